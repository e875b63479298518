/*
 * Builds the contacts page: a top bar with a query item list, a search field, shared actions and
 * an export button, over an editable grid bound to the contact book through a RecordBookBinding.
 * Grid edits, the current row and the memo pane go through the binding. Query, Add, Delete and the
 * item list call the book directly. Pending edits are saved before export and whenever the page
 * hides.
 */
#include "ui/records/CustInfoPage.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "ui/records/RecordBookBinding.h"
#include "ui/records/RecordPageFrame.h"
#include "ui/records/RecordTopBar.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/ExportGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

namespace lumeno::ui {

CustInfoPage::CustInfoPage(TDM &dm, ActionList &actions, QWidget *parent) : QWidget(parent), m_dm(dm), m_book(dm)
{
    setObjectName(QStringLiteral("CustInfoPage"));
    auto *bar = new RecordTopBar(this);
    bar->addLabel(QStringLiteral("查询项目"));
    m_item = bar->addList(QStringLiteral("CustQueryItem"), CustInfoBook::queryItems());
    bar->addLabel(QStringLiteral("查询数据"));
    m_search = bar->addSearchField(QStringLiteral("CustQueryText"), QStringLiteral("请输入要查询的项目内容"));
    for (const char16_t *name :
         {u"CustInfoQueryAction", u"CustInfoAddAction", u"CustInfoDelAction", u"CustInfoAllAction"})
        bar->addAction(actions, QString::fromUtf16(name));
    m_export = bar->addButton(QStringLiteral("CustInfoExportButton"), QStringLiteral("导出"),
                              QStringLiteral("可以将表格导出到EXCEL，文本文件等多种格式"));
    connect(m_item, &QComboBox::currentIndexChanged, this, [this] { ActionList::Guarded([this] { itemChanged(); }); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { ActionList::Guarded([this] { Query(); }); });

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("CustInfoGrid"));
    const int ch = fontMetrics().averageCharWidth();
    // Widths mix fixed pixels with widths based on characters. At an average character width of 7,
    // the type column is 12*7+24 = 108 pixels and the sex column 4*7+40 = 68. The type pick list
    // starts empty and is filled by RefillTypes.
    m_grid->setColumns({
        GridColumn(QStringLiteral("分类"), QStringLiteral("CustType"), GridFormat::Text, 12 * ch + 24)
            .withPickList({}, {}),
        GridColumn(QStringLiteral("称呼"), QStringLiteral("CustAlias"), GridFormat::Text, 90),
        GridColumn(QStringLiteral("姓名"), QStringLiteral("CustName"), GridFormat::Text, 90),
        GridColumn(QStringLiteral("性别"), QStringLiteral("Sex"), GridFormat::Text, 4 * ch + 40)
            .withPickList({}, {QStringLiteral("男"), QStringLiteral("女")}),
        GridColumn(QStringLiteral("电话/手机"), QStringLiteral("Tel"), GridFormat::Text, 150),
        GridColumn(QStringLiteral("单位"), QStringLiteral("CustCorp"), GridFormat::Text, 150),
        GridColumn(QStringLiteral("EMAIL"), QStringLiteral("EMAIL"), GridFormat::Text, 150),
        GridColumn(QStringLiteral("QQ"), QStringLiteral("QQ"), GridFormat::Text, 100),
        GridColumn(QStringLiteral("地址"), QStringLiteral("Address"), GridFormat::Text, 180),
        GridColumn(QStringLiteral("备注"), QStringLiteral("MyMemo"), GridFormat::Memo, 180),
        GridColumn(QStringLiteral("隐藏"), QStringLiteral("IsDel"), GridFormat::Check, 50),
    });
    m_grid->setMultiSelect(true);
    m_binding = new RecordBookBinding(m_book, m_grid, {}, this);
    connect(m_export, &QToolButton::clicked, this, [this] {
        // Pending grid edits are saved first, so the export holds what the user typed.
        m_binding->save();
        ActionList::Guarded([this] { ExportGrid(*m_grid, QStringLiteral("通讯录")); });
    });

    // FrameRecordPage lays out the bar, the grid and a memo pane bound to the MyMemo field, and
    // returns that pane's editor.
    m_memo = FrameRecordPage(this, bar, m_grid, m_binding,
                             {QStringLiteral("备注"), QStringLiteral("CustInfoMemo"), QStringLiteral("MyMemo")});
}

void CustInfoPage::Show()
{
    ShowAll();
    m_dm.LoadCustTypes();
}

void CustInfoPage::ShowAll()
{
    m_book.ShowAll();
}

void CustInfoPage::Query()
{
    // Only an empty field is refused; the warning is followed by moving focus back to the field.
    if (m_search->text().isEmpty()) {
        ShowWarning(QStringLiteral("请输入查询内容!"));
        m_search->setFocus();
        return;
    }
    m_book.Query(m_item->currentText(), m_search->text());
}

void CustInfoPage::itemChanged()
{
    const QString item = m_item->currentText();
    m_search->setPlaceholderText(QStringLiteral("请输入要查询的%1").arg(item));
    // Picking the hidden item lists hidden contacts at once, without a search. Other items only
    // change the placeholder text.
    if (item == CustInfoBook::hiddenItem())
        m_book.ShowHidden();
}

void CustInfoPage::Add()
{
    // The book receives the current row and returns the new row's index. The cursor then moves to
    // that row's CustType cell for editing.
    const int row = m_book.Add(m_binding->currentRow());
    m_binding->goTo(row, QStringLiteral("CustType"));
}

void CustInfoPage::Delete()
{
    const QList<int> selected = m_grid->selectedRows();
    // With several rows selected, one confirmation covers all of them. Otherwise only the current
    // row is removed, and nothing happens when there is none (row -1).
    if (selected.size() > 1) {
        if (AskYesNo(QStringLiteral("您确实要删除所有选择的[%1]条记录吗?").arg(selected.size())))
            m_book.Remove(selected);
        return;
    }
    const int row = m_binding->currentRow();
    if (row >= 0 && AskYesNo(QStringLiteral("您确实要删除此条记录吗?")))
        m_book.Remove({row});
}

void CustInfoPage::RefillTypes()
{
    m_grid->setPickList(QStringLiteral("CustType"), {}, m_dm.CustTypes());
}

void CustInfoPage::hideEvent(QHideEvent *event)
{
    // Edits are saved before the base handler runs, so they are kept when the user moves to
    // another page.
    m_binding->save();
    QWidget::hideEvent(event);
}

} // namespace lumeno::ui
