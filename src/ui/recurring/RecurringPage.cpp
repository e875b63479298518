/*
 * Lists recurring templates in a read-only QTableWidget, one row each. The template id and paused
 * flag are kept in custom roles on each row's column-0 item. The buttons and a double click act
 * through currentId, and each action loads the template again from the database rather than
 * trusting the grid's text. After every change Reload rebuilds all rows and puts the selection
 * back on the same id. Edit runs RecurTemplateDialog modally, or hands it to a test hook.
 */
#include "ui/recurring/RecurringPage.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "core/recurring/RecurTemplate.h"
#include "ui/recurring/RecurTemplateDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {
// These roles sit above Qt::UserRole so they do not clash with the display text. Only the column-0
// item carries them.
constexpr int IdRole = Qt::UserRole + 1;
constexpr int PausedRole = Qt::UserRole + 2;
} // namespace

RecurringPage::RecurringPage(TDM &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_grid(new QTableWidget(this)),
      m_add(new QPushButton(QStringLiteral("增加"), this)), m_edit(new QPushButton(QStringLiteral("修改"), this)),
      m_pause(new QPushButton(QStringLiteral("暂停"), this)), m_delete(new QPushButton(QStringLiteral("删除"), this))
{
    setObjectName(QStringLiteral("RecurringPage"));
    m_grid->setObjectName(QStringLiteral("RecurringGrid"));
    m_add->setObjectName(QStringLiteral("RecurAdd"));
    m_edit->setObjectName(QStringLiteral("RecurEdit"));
    m_pause->setObjectName(QStringLiteral("RecurPause"));
    m_delete->setObjectName(QStringLiteral("RecurDelete"));
    SetUpList(m_grid, {QStringLiteral("项目"), QStringLiteral("类型"), QStringLiteral("账户"), QStringLiteral("金额"),
                       QStringLiteral("周期"), QStringLiteral("下次日期"), QStringLiteral("记账方式"),
                       QStringLiteral("状态")});

    auto *text = new QLabel(QStringLiteral("房租、工资、还款、订阅等定期发生的收支：到期时在登录后提醒您记账，"
                                           "或者自动记账。在记账页的账目上点右键“设为周期记账”也可以增加。"),
                            this);
    text->setWordWrap(true);
    auto *bar = new QHBoxLayout;
    bar->addWidget(text, 1);
    for (QPushButton *b : {m_add, m_edit, m_pause, m_delete})
        bar->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    connect(m_add, &QPushButton::clicked, this, [this] { RunGuarded([this] { Add(); }); });
    connect(m_edit, &QPushButton::clicked, this, [this] { RunGuarded([this] { EditCurrent(); }); });
    connect(m_pause, &QPushButton::clicked, this, [this] { RunGuarded([this] { TogglePause(); }); });
    connect(m_delete, &QPushButton::clicked, this, [this] { RunGuarded([this] { DeleteCurrent(); }); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { RunGuarded([this] { EditCurrent(); }); });
    // The pause button reads 恢复 for a paused row and 暂停 otherwise. With no current row (r == -1),
    // edit, pause and delete are disabled.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] {
        const int r = m_grid->currentRow();
        const bool paused = r >= 0 && m_grid->item(r, 0)->data(PausedRole).toBool();
        m_pause->setText(paused ? QStringLiteral("恢复") : QStringLiteral("暂停"));
        for (QPushButton *b : {m_edit, m_pause, m_delete})
            b->setEnabled(r >= 0);
    });
}

// This is static so other recurring lists can set up their grids the same way.
void RecurringPage::SetUpList(QTableWidget *grid, const QStringList &titles)
{
    grid->setColumnCount(int(titles.size()));
    grid->setHorizontalHeaderLabels(titles);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
}

int RecurringPage::currentId() const
{
    const int r = m_grid->currentRow();
    // 0 stands for "no row selected". DeleteCurrent stops on it.
    return r >= 0 ? m_grid->item(r, 0)->data(IdRole).toInt() : 0;
}

void RecurringPage::Reload()
{
    // The id is read before the rows are cleared, so the same template can be reselected after the
    // rebuild.
    const int keep = currentId();
    const QList<RecurTemplate> all = RecurTemplates::All(m_dm.db());
    // Setting the count to 0 first drops every old item before the grid is resized.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(all.size()));
    // Row 0 is the fallback, or -1 when there are no templates. If the kept id 7 is now on row 3,
    // current becomes 3. If that template is gone, current stays 0.
    int current = all.isEmpty() ? -1 : 0;
    for (int r = 0; r < all.size(); ++r) {
        const RecurTemplate &t = all[r];
        // A template with no next due date shows 已结束.
        const std::optional<QDate> next = t.nextDue();
        const QStringList texts{t.name,
                                t.kindText(),
                                t.accountsText(m_dm.db()),
                                t.amount.toString(2, true),
                                t.rule.text(),
                                next ? next->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("已结束"),
                                t.autoPost ? QStringLiteral("自动记账") : QStringLiteral("到期提醒"),
                                t.paused ? QStringLiteral("暂停") : QStringLiteral("进行中")};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A paused template is greyed in every column, not only in the status column.
            if (t.paused)
                item->setForeground(QColor(0x80, 0x80, 0x80));
            m_grid->setItem(r, c, item);
        }
        m_grid->item(r, 0)->setData(IdRole, t.id);
        m_grid->item(r, 0)->setData(PausedRole, t.paused);
        if (t.id == keep)
            current = r;
    }
    m_grid->setCurrentCell(current, 0);
    // With no rows, currentCellChanged may not fire, so the buttons are disabled here explicitly.
    if (current < 0)
        for (QPushButton *b : {m_edit, m_pause, m_delete})
            b->setEnabled(false);
}

bool RecurringPage::Edit(const RecurTemplate &t)
{
    RecurTemplateDialog dialog(m_dm, t, this);
    // The hook takes the place of exec(). Either way, the result check below decides whether
    // anything was saved.
    if (m_hook) {
        m_hook(dialog);
    } else if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    if (dialog.result() != QDialog::Accepted)
        return false;
    Reload();
    // The saved copy carries the id the save produced, so a newly added template gets selected
    // too.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, 0)->data(IdRole).toInt() == dialog.saved().id)
            m_grid->setCurrentCell(r, 0);
    return true;
}

void RecurringPage::Add()
{
    // A new template starts as a monthly expense from today at 08:00.
    RecurTemplate t;
    t.kind = BusinessKind::Expense;
    t.name = QStringLiteral("新支出");
    t.rule = RecurRule::starting(QDate::currentDate(), RecurUnit::Month, 1);
    t.time = QTime(8, 0);
    Edit(t);
}

void RecurringPage::EditCurrent()
{
    if (const std::optional<RecurTemplate> t = RecurTemplates::Load(m_dm.db(), currentId()))
        Edit(*t);
}

void RecurringPage::TogglePause()
{
    if (const std::optional<RecurTemplate> t = RecurTemplates::Load(m_dm.db(), currentId())) {
        // The flag is flipped from the freshly loaded template, not from the grid's PausedRole.
        RecurTemplates::SetPaused(m_dm.db(), t->id, !t->paused);
        Reload();
    }
}

void RecurringPage::DeleteCurrent()
{
    const int id = currentId();
    if (id == 0)
        return;
    // The confirmation quotes the current row's first-column text.
    if (!AskYesNo(QStringLiteral("您确实要删除周期账[%1]吗? 已经记过的账不受影响。")
                      .arg(m_grid->item(m_grid->currentRow(), 0)->text())))
        return;
    RecurTemplates::Remove(m_dm.db(), id);
    Reload();
}

} // namespace lumeno::ui
