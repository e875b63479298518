/*
 * Holds the fixed table of the main window's actions, grouped by menu, each with object name,
 * caption and hint, and adds them to an ActionList in table order. The order matters because
 * ActionList matches detached handlers to actions by position in this list. Features find actions
 * by the name column. An entry with an empty hint gets its caption as tooltip and an empty status
 * tip from ActionList::add.
 */
#include "ui/shell/MainActions.h"

#include "ui/shell/ActionList.h"

namespace lumeno::ui {

const QList<MainActions::Entry> &MainActions::entries()
{
    // A function-local static, built on the first call and shared by every later call. The UTF-16
    // literals last for the whole run, so Entry can hold raw pointers to them. Every name in the
    // table is distinct, while captions such as 增加, 删除 and 修改 repeat. Since ActionList keys its
    // name map by name, a repeated name would replace the earlier action there.
    static const QList<Entry> list = {
        // 我的账户
        {u"FinaTypeMoneyAction", u"现金", u"管理您的现金账户，如钱包，消费卡"},
        {u"FinaTypeBankAction", u"银行", u"管理您的银行资金，如工资卡，银行定期存款等"},
        {u"FinaTypeDebitAction", u"负债", u"管理您的债务和债权，如信用卡，应收款，应付款"},
        {u"FinaTypeStockAction", u"股票", u"管理您的投资的股票，基金，债券等理财产品"},
        {u"FinaInfoAddAction", u"增加", u"增加一个账户"},
        {u"FinaInfoDelAction", u"删除", u"删除指定的账户"},
        {u"FinaInfoEditAction", u"修改", u"修改账户信息和账户余额"},
        {u"StockInfoAddAction", u"增加", u"增加现有的投资的股票"},
        {u"StockInfoDelAction", u"删除", u"删除投资的股票"},
        // 记账
        {u"FinaLogGetAction", u"收入", u"现金收入"},
        {u"FinaLogPayAction", u"支出", u"现金支出"},
        {u"FinaLogSaveAction", u"存款", u"银行存款，如钱从现金账户存到银行"},
        {u"FinaLogTakeAction", u"取款", u"银行取款，如钱从银行取到现金账户"},
        {u"FinaLogPreoutAction", u"借出", u"钱向外借出，将来需要收回"},
        {u"FinaLogPreinAction", u"借入", u"钱从外借入，将来需要归还"},
        {u"FinaLogNewBackOutAction", u"借出归还", u""},
        {u"FinaLogNewBackInAction", u"借入归还", u""},
        {u"FinaLogStockBuyAction", u"买股", u"购买股票，资金从投资账户转出"},
        {u"FinaLogStockSaleAction", u"卖股", u"卖出股票，资金存到投资账户转出"},
        // the ledger list's pop-up menu
        {u"FinaLogEditAction", u"修改", u""},
        {u"FinaLogDelBackAction", u"删除并还原", u""},
        {u"FinaLogDelAction", u"直接删除", u""},
        {u"FinaLogBackOutAction", u"借出归还", u""},
        {u"FinaLogBackInAction", u"借入归还", u""},
        {u"FinaLogHadBackAction", u"设为已还款", u"该笔借款已还过，设置还款标志。"},
        {u"FinaLogEditBalAction", u"调整余额", u""},
        {u"FinaLogExportAction", u"导出", u"可以将表格导出到EXCEL，文本文件等多种格式"},
        // 查询统计
        {u"FinaQueryChgAction", u"账户变动查询", u"查询指定账户（如现金），在某段时间的变化情况"},
        {u"FinaQueryItemAction", u"指定科目查询", u"查询某个科目（如交通费用），在某段时间的变化情况"},
        {u"FinaQueryItemTypeAction", u"按业务查询", u"根据收入，支出，存款，取款等类别，查询指定时间段的变化"},
        {u"FinaQueryHisAction", u"历史交易查询", u"查询过去某一天的所有账户变化情况"},
        {u"FinaQueryMonthAction", u"当月余额变化", u"查询当月的账户,每天余额变化情况"},
        {u"FinaQueryYearAction", u"当年余额变化", u"查询当年的账户,每月余额变化情况"},
        {u"FinaStatItemAction", u"收支科目统计", u"统计收支科目的交易金额和所占比例."},
        {u"FinaStat0Action", u"收支对比分析", u"统计一段时间内每天的收入及支出"},
        {u"FinaStat1Action", u"收入分配分析", u"统计一段时间内收入的情况"},
        {u"FinaStat2Action", u"支出分配分析", u"统计一段时间内支出的情况"},
        {u"FinaMonthAction", u"月份收支统计", u"统计某月中的收支发生情况"},
        {u"FinaYearAction", u"年度收支统计", u"统计某年中的收支统计发生情况"},
        // 基础资料
        {u"DefFinaItemAction", u"收支科目", u"管理账户收入及支出的科目"},
        {u"DefFinaAction", u"账户属性", u"默认的现金，银行，债务，股票账户包含哪些具体账户"},
        {u"DefMemoAction", u"收支摘要", u"默认的收支摘要"},
        {u"DefPwdAction", u"登录密码", u"管理用户的登录密码"},
        {u"CustInfoAction", u"通讯录", u"管理联系人信息"},
        {u"WebInfoAction", u"网址录", u"管理网址信息"},
        {u"PlanInfoAction", u"理财计划", u"管理理财计划"},
        {u"LogInfoAction", u"记事", u"记录本:日记, 周记, 月记, 年记"},
        {u"TopicInfoAction", u"专题", u"专题记录"},
        // buttons of the 基础资料 sub-pages
        {u"FinaItemAddAction", u"增加", u""},
        {u"FinaItemDelAction", u"删除", u""},
        {u"FinaItemRefreshAction", u"刷新", u""},
        {u"FinaItemBackDelAction", u"回收", u""},
        {u"CustInfoQueryAction", u"查询", u"联系人查询"},
        {u"CustInfoAddAction", u"增加", u"增加联系人"},
        {u"CustInfoDelAction", u"删除", u"删除联系人"},
        {u"CustInfoAllAction", u"显示全部", u"显示全部"},
        {u"WebInfoQueryAction", u"查询", u""},
        {u"WebInfoAddAction", u"增加", u"增加网址"},
        {u"WebInfoDelAction", u"删除", u"删除网址"},
        {u"PlanInfoQueryAction", u"查询", u"理财计划查询"},
        {u"PlanInfoAddAction", u"增加", u"增加理财计划"},
        {u"PlanInfoDelAction", u"删除", u"删除理财计划"},
        {u"LogInfoQueryAction", u"查询", u"记事查询"},
        {u"TopicInfoQueryAction", u"查询", u"专题查询"},
        {u"TopicInfoAddAction", u"增加", u"增加专题"},
        {u"TopicInfoDelAction", u"删除", u"删除专题"},
        // 相关信息
        {u"StockInfoHAAction", u"上海A股", u"显示上海A股资讯"},
        {u"StockInfoHBAction", u"上海B股", u"显示上海B股资讯"},
        {u"StockInfoHJAction", u"上海基金", u"显示上海基金资讯"},
        {u"StockInfoSAAction", u"深圳A股", u"显示深圳A股资讯"},
        {u"StockInfoSBAction", u"深圳B股", u"显示深圳B股资讯"},
        {u"StockInfoSJAction", u"深圳基金", u"显示深圳基金资讯"},
        {u"StockInfoStudyAction", u"知识专栏", u"股票专业知识"},
    };
    return list;
}

void MainActions::Create(ActionList &list)
{
    // Each literal is converted from null-terminated UTF-16; an empty hint becomes an empty
    // QString. Every action added here stays disabled until some feature calls setHandler with its
    // name.
    for (const Entry &e : entries())
        list.add(QString::fromUtf16(e.name), QString::fromUtf16(e.caption), QString::fromUtf16(e.hint));
}

} // namespace lumeno::ui
