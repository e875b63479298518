/*
 * Builds the column-mapping dialog for a bank statement: one combo box per BankTemplate role, a
 * date-order box and a name field. Each change re-reads the first rows through the mapping into a
 * preview table. currentTemplate turns the widgets into a BankTemplate. refresh reads up to 30
 * rows with BankStatement::Read, then updates the status line and whether saving is allowed.
 * m_table is a member copy of the table passed in, so the dialog does not depend on the caller's
 * object after construction.
 */
#include "ui/import/TBankTemplateForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// A column whose name says what it holds is proposed for that role.
int guess(const QStringList &header, BankTemplate::Role role)
{
    // The list is indexed by role, so its rows must stay in the order of BankTemplate::Role.
    static const QList<QStringList> hints = {
        {QStringLiteral("记账日期"), QStringLiteral("交易日期"), QStringLiteral("日期"), QStringLiteral("交易时间")},
        {QStringLiteral("交易金额"), QStringLiteral("金额"), QStringLiteral("发生额")},
        {QStringLiteral("支出"), QStringLiteral("支出金额"), QStringLiteral("借方发生额")},
        {QStringLiteral("收入"), QStringLiteral("存入金额"), QStringLiteral("贷方发生额")},
        {QStringLiteral("对手信息"), QStringLiteral("对方户名"), QStringLiteral("交易对方"),
         QStringLiteral("对方名称")},
        {QStringLiteral("交易摘要"), QStringLiteral("摘要"), QStringLiteral("用途")},
        {QStringLiteral("交易流水号"), QStringLiteral("流水号"), QStringLiteral("交易号")},
        {QStringLiteral("联机余额"), QStringLiteral("余额"), QStringLiteral("账户余额")},
    };
    // Hints are tried in list order, and a hint must equal a header name exactly. With a header of
    // 日期 and 记账日期, the date role gets column 1, because 记账日期 is checked first.
    for (const QString &h : hints[role])
        if (const qsizetype i = header.indexOf(h); i >= 0)
            return int(i);
    // -1 means "no column", the same value the "（无）" item carries.
    return -1;
}

} // namespace

TBankTemplateForm::TBankTemplateForm(const BankTable &table, QWidget *parent)
    : QDialog(parent), m_table(table), m_order(new QComboBox(this)), m_name(new QLineEdit(this)),
      m_preview(new QTableWidget(this)), m_state(new QLabel(this)),
      m_save(new QPushButton(QStringLiteral("保存模板并预览"), this))
{
    setObjectName(QStringLiteral("TBankTemplateForm"));
    setWindowTitle(QStringLiteral("对账单的列"));
    resize(900, 560);
    auto *form = new QFormLayout;
    for (int r = 0; r < BankTemplate::RoleCount; ++r) {
        auto *box = new QComboBox(this);
        // Item data is the column index, so item i+1 holds column i. With no guess, findData(-1)
        // lands on this first item.
        box->addItem(QStringLiteral("（无）"), -1);
        for (int c = 0; c < table.header.size(); ++c)
            box->addItem(table.header[c], c);
        const int guessed = guess(table.header, BankTemplate::Role(r));
        // a single amount column is preferred to a pair when both are there
        if (!(r == BankTemplate::Debit || r == BankTemplate::Credit) || guess(table.header, BankTemplate::Amount) < 0)
            box->setCurrentIndex(box->findData(guessed));
        m_roles[r] = box;
        form->addRow(BankTemplate::roleText(BankTemplate::Role(r)) + QLatin1Char(':'), box);
        // The connection is made after the initial guess is set, so the guesses do not each
        // trigger a refresh. The single refresh at the end covers them.
        connect(box, &QComboBox::currentIndexChanged, this, &TBankTemplateForm::refresh);
    }
    // The item data is the DayOrder value as int, and currentTemplate casts it back.
    m_order->addItem(QStringLiteral("年月日（2024-01-02、20240102）或自动"), int(DayOrder::Unknown));
    m_order->addItem(QStringLiteral("月/日/年（01/02/2024 是 1 月 2 日）"), int(DayOrder::MonthFirst));
    m_order->addItem(QStringLiteral("日/月/年（01/02/2024 是 2 月 1 日）"), int(DayOrder::DayFirst));
    form->addRow(QStringLiteral("日期写法:"), m_order);
    connect(m_order, &QComboBox::currentIndexChanged, this, &TBankTemplateForm::refresh);
    m_name->setObjectName(QStringLiteral("TemplateName"));
    m_name->setPlaceholderText(QStringLiteral("如：招商银行借记卡"));
    form->addRow(QStringLiteral("模板名称:"), m_name);
    connect(m_name, &QLineEdit::textChanged, this, &TBankTemplateForm::refresh);

    // The five columns must match the five strings each preview line carries in refresh.
    m_preview->setColumnCount(5);
    m_preview->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("日期"), QStringLiteral("收/支"),
                                          QStringLiteral("金额"), QStringLiteral("交易对方 / 摘要 或 原因")});
    m_preview->horizontalHeader()->setStretchLastSection(true);
    m_preview->verticalHeader()->hide();
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    m_save->setObjectName(QStringLiteral("TemplateSave"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_state, 1);
    buttons->addWidget(m_save);
    buttons->addWidget(cancel);
    auto *top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(m_preview, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("这份对账单的格式还没有模板：请指出各列的含义，下面即时显示读出的前几行。"), this));
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    // Accepting only closes the dialog; nothing here stores the template. The caller reads it back
    // through currentTemplate.
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the preview, the status and the save button once before the dialog is shown.
    refresh();
}

BankTemplate TBankTemplateForm::currentTemplate() const
{
    BankTemplate t;
    t.name = m_name->text().trimmed();
    t.headerKey = m_table.headerKey();
    for (int r = 0; r < BankTemplate::RoleCount; ++r)
        t.columns[r] = m_roles[r]->currentData().toInt();
    // one amount column, or the pair: never both
    if (t.columns[BankTemplate::Amount] >= 0)
        t.columns[BankTemplate::Debit] = t.columns[BankTemplate::Credit] = -1;
    t.dayOrder = DayOrder(m_order->currentData().toInt());
    return t;
}

void TBankTemplateForm::refresh()
{
    // The template is rebuilt from the widgets on every change, so the preview always matches what
    // is on screen.
    const BankTemplate t = currentTemplate();
    constexpr int kSampleRows = 30;
    // An unusable mapping reads nothing, which clears the preview table.
    const BillRead read = t.usable() ? BankStatement::Read(m_table, t, kSampleRows) : BillRead{};
    QList<std::pair<int, QStringList>> lines;
    for (const BillRow &r : read.rows)
        lines.append({r.line,
                      {QString::number(r.line), r.time.toString(QStringLiteral("yyyy-MM-dd")),
                       r.flow == BillFlow::Expense ? QStringLiteral("支出") : QStringLiteral("收入"),
                       r.amount.toString(2, true), r.counterparty + QStringLiteral(" / ") + r.item}});
    for (const BadRow &b : read.bad)
        lines.append({b.line, {QString::number(b.line), QString(), QString(), QString(), b.reason}});
    // Read rows and unreadable rows are merged by line number, so the preview follows the order of
    // the file.
    std::sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    m_preview->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        for (int c = 0; c < 5; ++c)
            m_preview->setItem(i, c, new QTableWidgetItem(lines[i].second.value(c)));
    m_preview->resizeColumnsToContents();
    QString state;
    // Only one message is shown, in this order: the missing columns first, then the missing name,
    // then the read counts.
    if (!t.usable())
        state = QStringLiteral("请指定日期列，以及金额列或支出、收入两列");
    else if (t.name.isEmpty())
        state = QStringLiteral("请给模板起个名字");
    else
        state = QStringLiteral("前 %1 行中读出 %2 行，%3 行无法读取")
                    .arg(read.rowCount())
                    .arg(read.rows.size())
                    .arg(read.bad.size());
    m_state->setText(state);
    // Saving needs a usable mapping, a name and at least one row read from the sample. If all 30
    // sample rows fail, the button stays off.
    m_save->setEnabled(t.usable() && !t.name.isEmpty() && !read.rows.isEmpty());
}

} // namespace lumeno::ui
