/*
 * Builds the dialog that collects a book export's format, period, accounts and target file, then
 * runs BookExport::Run on them with a progress bar. The constructor lays out and wires the
 * widgets. options() reads them into a BookExportOptions and checks them, and Export() validates,
 * confirms any overwrite and then runs the export. While a run lasts, m_running disables the
 * period and account inputs through updateEnabled(), and both buttons only set m_stop. The
 * progress callback pumps events so those clicks arrive, and it returns false to ask the export to
 * stop. formatChanged() and browse() keep the file's suffix matched to the chosen format.
 */
#include "ui/bookexport/TBookExportForm.h"

#include "core/bookexport/BookExport.h"
#include "core/data/DbError.h"
#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "core/ledger/Accounts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {

// The combo box is filled in this order, so index i of m_format stands for kFormats[i].
// QList::value returns a default-constructed format for an index out of range, such as -1 on an
// empty combo.
const QList<BookFormat> kFormats = {BookFormat::Beancount, BookFormat::Ledger, BookFormat::Qif, BookFormat::Csv};

} // namespace

TBookExportForm::TBookExportForm(TDM &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("导出账本"));
    setObjectName(QStringLiteral("TBookExportForm"));
    auto *layout = new QVBoxLayout(this);

    auto *form = new QFormLayout;
    m_format = new QComboBox(this);
    for (BookFormat f : kFormats)
        m_format->addItem(BookExportOptions::formatText(f));
    form->addRow(QStringLiteral("格式:"), m_format);
    layout->addLayout(form);

    auto *period = new QGroupBox(QStringLiteral("期间"), this);
    auto *periodLayout = new QVBoxLayout(period);
    m_all = new QRadioButton(QStringLiteral("全部"), period);
    m_yearly = new QRadioButton(QStringLiteral("年份:"), period);
    m_range = new QRadioButton(QStringLiteral("从"), period);
    m_year = new QSpinBox(period);
    // The year box accepts 1990 to 2100 and starts at the current year.
    m_year->setRange(1990, 2100);
    m_year->setValue(QDate::currentDate().year());
    // The range starts at the first of January of this year and ends today.
    m_from = new QDateEdit(QDate(QDate::currentDate().year(), 1, 1), period);
    m_to = new QDateEdit(QDate::currentDate(), period);
    for (QDateEdit *e : {m_from, m_to}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        // The whole date beside the drop-down button.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 48);
    }
    // "全部" is the default, and options() leaves the dates of the options untouched for it.
    m_all->setChecked(true);
    periodLayout->addWidget(m_all);
    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(m_yearly);
    yearRow->addWidget(m_year);
    yearRow->addStretch();
    periodLayout->addLayout(yearRow);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_range);
    rangeRow->addWidget(m_from);
    rangeRow->addWidget(new QLabel(QStringLiteral("到"), period));
    rangeRow->addWidget(m_to);
    rangeRow->addStretch();
    periodLayout->addLayout(rangeRow);
    layout->addWidget(period);

    auto *accounts = new QGroupBox(QStringLiteral("账户"), this);
    auto *accountLayout = new QVBoxLayout(accounts);
    auto *accountChoice = new QHBoxLayout;
    m_everyAccount = new QRadioButton(QStringLiteral("全部账户"), accounts);
    m_chosen = new QRadioButton(QStringLiteral("指定账户:"), accounts);
    m_everyAccount->setChecked(true);
    accountChoice->addWidget(m_everyAccount);
    accountChoice->addWidget(m_chosen);
    accountChoice->addStretch();
    accountLayout->addLayout(accountChoice);
    m_accounts = new QListWidget(accounts);
    // Every account of each type in kAccountTypes is listed and checked. Its finaId is kept under
    // Qt::UserRole, where options() reads it back as an int.
    for (AccountType type : kAccountTypes) {
        for (const Account &a : Accounts::ListOfType(dm.db(), type)) {
            auto *item = new QListWidgetItem(
                QStringLiteral("%1（%2）").arg(a.name, Accounts::typeCaption(type)), m_accounts);
            item->setData(Qt::UserRole, a.finaId);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    accountLayout->addWidget(m_accounts);
    layout->addWidget(accounts);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("导出到:"), this));
    m_file = new QLineEdit(this);
    fileRow->addWidget(m_file, 1);
    auto *browseButton = new QPushButton(QStringLiteral("浏览…"), this);
    fileRow->addWidget(browseButton);
    layout->addLayout(fileRow);

    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_export = new QPushButton(QStringLiteral("导出"), this);
    m_export->setDefault(true);
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addWidget(m_export);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // The default target is the documents folder, or the home folder when that is empty or not a
    // directory. The file is named with today's date as yyyyMMdd and the Beancount suffix, which
    // matches the combo's first entry.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    m_file->setText(QDir::toNativeSeparators(
        QDir(folder).filePath(QStringLiteral("Lumeno账本_%1.").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))
                              + BookExportOptions::suffix(BookFormat::Beancount))));

    connect(m_format, &QComboBox::currentIndexChanged, this, &TBookExportForm::formatChanged);
    for (QRadioButton *b : {m_all, m_yearly, m_range, m_everyAccount, m_chosen})
        connect(b, &QRadioButton::toggled, this, &TBookExportForm::updateEnabled);
    connect(browseButton, &QPushButton::clicked, this, &TBookExportForm::browse);
    // Export() renames this button to "停止" while a run lasts, so the same click either starts an
    // export or asks the running one to stop.
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (m_running)
            m_stop = true;
        else
            Export();
    });
    // While an export runs, closing only asks it to stop, so the dialog is not rejected in the
    // middle of a run.
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (m_running)
            m_stop = true;
        else
            reject();
    });
    // Sets the starting enabled states before the dialog is first shown.
    updateEnabled();
    resize(520, 560);
}

// Each input is enabled only while its own radio button is checked and no export is running.
void TBookExportForm::updateEnabled()
{
    m_year->setEnabled(m_yearly->isChecked() && !m_running);
    m_from->setEnabled(m_range->isChecked() && !m_running);
    m_to->setEnabled(m_range->isChecked() && !m_running);
    m_accounts->setEnabled(m_chosen->isChecked() && !m_running);
}

// Leaves an empty path alone. Otherwise it swaps everything after the last dot for the new suffix:
// "books/my.book.csv" keeps "my.book" and gets the new ending, and a name without a dot just gains
// one.
void TBookExportForm::formatChanged()
{
    // The file's ending follows the form, so that the programs that read it know it.
    const QString path = m_file->text().trimmed();
    const QFileInfo info(path);
    const QString suffix = BookExportOptions::suffix(kFormats.value(m_format->currentIndex()));
    if (!path.isEmpty())
        m_file->setText(QDir::toNativeSeparators(info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + suffix)));
}

// The filter reads like "<format text> (*.<suffix>)". A cancelled dialog returns an empty name and
// leaves the field unchanged.
void TBookExportForm::browse()
{
    const BookFormat f = kFormats.value(m_format->currentIndex());
    const QString chosen = Prompter::current().saveFileName(
        QStringLiteral("导出账本"), m_file->text(),
        QStringLiteral("%1 (*.%2)").arg(BookExportOptions::formatText(f), BookExportOptions::suffix(f)));
    if (!chosen.isEmpty())
        m_file->setText(QDir::toNativeSeparators(chosen));
}

// Returns the options even when something is wrong, so callers must check `error`. Only the first
// problem found is reported, in the order: no file, end before start, chosen accounts with none
// checked.
BookExportOptions TBookExportForm::options(QString *error) const
{
    BookExportOptions o;
    o.format = kFormats.value(m_format->currentIndex());
    // Native separators are turned back into '/' for the export.
    o.path = QDir::fromNativeSeparators(m_file->text().trimmed());
    if (m_yearly->isChecked()) {
        // A year period covers 1 January to 31 December of the spin box's year.
        o.from = QDate(m_year->value(), 1, 1);
        o.to = QDate(m_year->value(), 12, 31);
    } else if (m_range->isChecked()) {
        o.from = m_from->date();
        o.to = m_to->date();
    }
    // Accounts are collected only under "指定账户". Otherwise the list stays empty.
    if (m_chosen->isChecked())
        for (int i = 0; i < m_accounts->count(); ++i)
            if (m_accounts->item(i)->checkState() == Qt::Checked)
                o.accounts.append(m_accounts->item(i)->data(Qt::UserRole).toInt());
    QString problem;
    if (o.path.isEmpty())
        problem = QStringLiteral("请选择导出的文件。");
    else if (o.from.isValid() && o.to.isValid() && o.to < o.from)
        problem = QStringLiteral("结束日期早于开始日期。");
    else if (m_chosen->isChecked() && o.accounts.isEmpty())
        problem = QStringLiteral("请至少选择一个账户。");
    if (error)
        *error = problem;
    return o;
}

// Validation and the overwrite question both come before any state changes. Declining either
// returns false with nothing written.
bool TBookExportForm::Export()
{
    QString problem;
    const BookExportOptions o = options(&problem);
    if (!problem.isEmpty()) {
        ShowWarning(problem);
        return false;
    }
    if (QFileInfo::exists(o.path)
        && !AskYesNo(QStringLiteral("文件 %1 已存在，是否替换？").arg(QDir::toNativeSeparators(o.path))))
        return false;

    // m_stop is cleared here so that a stop asked for in an earlier run cannot end this one at
    // once.
    m_running = true;
    m_stop = false;
    m_export->setText(QStringLiteral("停止"));
    updateEnabled();
    BookExportResult result;
    bool readFailed = false;
    QString readError;
    try {
        // Each progress report updates the bar and processes pending events, so clicks on 停止 or 关闭
        // can set m_stop. Returning !m_stop tells the export whether to go on.
        result = BookExport::Run(m_dm.db(), o, [this](int percent) {
            m_progress->setValue(percent);
            QApplication::processEvents();
            return !m_stop;
        });
    } catch (const DbError &e) {
        readFailed = true;
        readError = e.message();
    }
    // On both the normal path and the DbError path, the running state and button text are restored
    // before any message is shown.
    m_running = false;
    m_export->setText(QStringLiteral("导出"));
    updateEnabled();
    if (readFailed) {
        m_progress->setValue(0);
        ShowWarning(QStringLiteral("无法读取账本：%1").arg(readError));
        return false;
    }
    // Written leaves the bar where the export left it, while Stopped and Failed reset it to 0.
    switch (result.outcome) {
    case BookExportResult::Written:
        ShowInfo(QStringLiteral("已导出 %1 笔到 %2").arg(result.entries).arg(QDir::toNativeSeparators(o.path)));
        return true;
    case BookExportResult::Stopped:
        m_progress->setValue(0);
        ShowInfo(QStringLiteral("导出已停止，没有写入文件。"));
        return false;
    case BookExportResult::Failed:
        m_progress->setValue(0);
        ShowWarning(QStringLiteral("无法写入 %1：%2").arg(QDir::toNativeSeparators(o.path), result.error));
        return false;
    }
    // Reached only for an outcome outside the three cases above.
    return false;
}

} // namespace lumeno::ui
