/*
 * Shows the due recurring occurrences from RecurringPosting::DueOccurrences in a grid and acts on
 * the selected one. Each action that changes data ends in done(), which reports the outcome, emits
 * handled() unless the outcome is Refused, and reloads. Reload rebuilds m_rows and the grid
 * together, so a grid row index is an index into m_rows. Occurrences whose entry is in m_later
 * stay out of the list for the life of this dialog.
 */
#include "ui/recurring/DueListDialog.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "ui/recurring/RecurringPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lumeno::ui {

DueListDialog::DueListDialog(TDM &dm, const QDate &today, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_today(today), m_text(new QLabel(this)), m_grid(new QTableWidget(this)),
      m_post(new QPushButton(QStringLiteral("记账"), this)),
      m_postChanged(new QPushButton(QStringLiteral("改金额记账"), this)),
      m_skip(new QPushButton(QStringLiteral("跳过"), this)), m_laterButton(new QPushButton(QStringLiteral("稍后"), this)),
      m_close(new QPushButton(QStringLiteral("关闭"), this))
{
    setObjectName(QStringLiteral("DueListDialog"));
    setWindowTitle(QStringLiteral("到期的周期账"));
    m_text->setObjectName(QStringLiteral("DueText"));
    m_grid->setObjectName(QStringLiteral("DueGrid"));
    m_post->setObjectName(QStringLiteral("DuePost"));
    m_postChanged->setObjectName(QStringLiteral("DuePostChanged"));
    m_skip->setObjectName(QStringLiteral("DueSkip"));
    m_laterButton->setObjectName(QStringLiteral("DueLater"));
    m_close->setObjectName(QStringLiteral("DueClose"));
    m_post->setToolTip(QStringLiteral("按周期账的内容记账，日期是它的到期日"));
    m_postChanged->setToolTip(QStringLiteral("先修改本期的金额再记账"));
    m_skip->setToolTip(QStringLiteral("本期不记账，以后也不再提醒"));
    m_laterButton->setToolTip(QStringLiteral("这次先不处理，下次登录时再问"));
    RecurringPage::SetUpList(m_grid, {QStringLiteral("到期日"), QStringLiteral("项目"), QStringLiteral("类型"),
                                      QStringLiteral("账户"), QStringLiteral("金额")});

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_post, m_postChanged, m_skip, m_laterButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(720, 380);

    // Posting and skipping run through RunGuarded; 稍后 only changes the dialog's own set and
    // reloads.
    connect(m_post, &QPushButton::clicked, this, [this] { RunGuarded([this] { PostCurrent(); }); });
    connect(m_postChanged, &QPushButton::clicked, this, [this] { RunGuarded([this] { PostCurrentChanged(); }); });
    connect(m_skip, &QPushButton::clicked, this, [this] { RunGuarded([this] { SkipCurrent(); }); });
    connect(m_laterButton, &QPushButton::clicked, this, [this] { LaterCurrent(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });
    // Reloading here, before the dialog is shown, fills the grid; an empty list does not accept
    // yet because isVisible() is still false.
    Reload();
}

void DueListDialog::Reload()
{
    // The current row index is kept so the cursor stays near the handled occurrence after a
    // reload.
    const int keep = m_grid->currentRow();
    m_rows.clear();
    for (const DueOccurrence &d : RecurringPosting::DueOccurrences(m_dm, m_today))
        if (!m_later.contains(d.recurId))
            m_rows.append(d);
    // Setting the count to zero first drops every old item before the rows are filled anew.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const DueOccurrence &d = m_rows[r];
        const QStringList texts{d.date.toString(QStringLiteral("yyyy-MM-dd")), d.name, d.kindText, d.accounts,
                                d.amount.toString(2, true)};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            if (c == 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // An occurrence that waits for an earlier one of its entry is shown greyed with a
            // hint, and updateButtons keeps it from being posted or skipped.
            if (d.waitsForEarlier) {
                item->setForeground(QColor(0x80, 0x80, 0x80));
                item->setToolTip(QStringLiteral("请先处理这笔周期账更早的一期"));
            }
            m_grid->setItem(r, c, item);
        }
    }
    m_text->setText(QStringLiteral("以下%1笔周期账已经到期，请选择一笔后记账、跳过或稍后再说：").arg(m_rows.size()));
    // The old row is clamped into the new list, e.g. row 4 with three rows left becomes row 2, and
    // -1 becomes 0; an empty list leaves no current cell.
    m_grid->setCurrentCell(m_rows.isEmpty() ? -1 : std::clamp(keep, 0, int(m_rows.size()) - 1), 0);
    updateButtons();
    // When the last occurrence has been dealt with, the dialog closes as accepted.
    if (m_rows.isEmpty() && isVisible())
        accept();
}

void DueListDialog::setCurrentRow(int row)
{
    m_grid->setCurrentCell(row, 0);
}

const DueOccurrence *DueListDialog::current() const
{
    const int r = m_grid->currentRow();
    return r >= 0 && r < m_rows.size() ? &m_rows[r] : nullptr;
}

void DueListDialog::updateButtons()
{
    const DueOccurrence *d = current();
    const bool can = d && !d->waitsForEarlier;
    for (QPushButton *b : {m_post, m_postChanged, m_skip})
        b->setEnabled(can);
    // 稍后 stays usable on a waiting occurrence, so it can be set aside along with the rest of its
    // entry.
    m_laterButton->setEnabled(d != nullptr);
}

void DueListDialog::done(RecurringPosting::Outcome outcome)
{
    // Only a refused outcome is kept from handled(); the list is reloaded in every case.
    if (outcome == RecurringPosting::Outcome::AlreadyHandled)
        ShowInfo(QStringLiteral("这一期已经处理过了。"));
    if (outcome != RecurringPosting::Outcome::Refused)
        emit handled();
    Reload();
}

void DueListDialog::PostCurrent()
{
    if (const DueOccurrence *d = current(); d && !d->waitsForEarlier)
        done(RecurringPosting::Post(m_dm, d->recurId, d->seq));
}

void DueListDialog::PostCurrentChanged()
{
    const DueOccurrence *d = current();
    if (!d || d->waitsForEarlier)
        return;
    // The prompt starts from the occurrence's amount with two decimals, and a cancelled prompt
    // does nothing.
    const std::optional<QString> typed = Prompter::current().input(
        QStringLiteral("改金额记账"), QStringLiteral("%1 本期金额:").arg(d->name), d->amount.toString(2));
    if (!typed)
        return;
    const std::optional<Money> amount = Money::parse(*typed);
    // A text that does not parse and a zero amount both get the same warning.
    if (!amount || amount->isZero()) {
        ShowWarning(QStringLiteral("发生金额不能是0!"));
        return;
    }
    done(RecurringPosting::Post(m_dm, d->recurId, d->seq, amount));
}

void DueListDialog::SkipCurrent()
{
    const DueOccurrence *d = current();
    if (!d || d->waitsForEarlier)
        return;
    if (!AskYesNo(QStringLiteral("跳过%1的[%2]，本期不记账吗?").arg(d->date.toString(QStringLiteral("yyyy-MM-dd")), d->name)))
        return;
    done(RecurringPosting::Skip(m_dm, d->recurId, d->seq));
}

void DueListDialog::LaterCurrent()
{
    if (const DueOccurrence *d = current()) {
        // The key is the recurring entry's id, so every occurrence of that entry leaves the list,
        // not just this one.
        m_later.insert(d->recurId);
        Reload();
    }
}

} // namespace lumeno::ui
