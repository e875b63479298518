/*
 * Adds an import action and an undo-import action to the main window's action list, its ledger
 * group bar and its ledger menu, and runs them. Import asks for a file and reads it on a worker.
 * When the read asks for a bank template or a day order, the user is asked and the file is read
 * again. A readable result, with at least one account on record, opens TImportForm. Undo lists
 * past imports, asks which one and confirms, then undoes it. Two static hooks, when set, are
 * called with the mapping or import dialog once its modal loop runs.
 */
#include "ui/import/ImportFeature.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "core/import/BillImport.h"
#include "core/import/BillReadJob.h"
#include "core/import/BillReaders.h"
#include "ui/import/TBankTemplateForm.h"
#include "ui/import/TImportForm.h"
#include "ui/shell/ActionList.h"
#include "ui/shell/TfrmMain.h"
#include "ui/widgets/GroupBar.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <QMenu>
#include <QTimer>

namespace lumeno::ui {

namespace {

std::function<void(TImportForm &)> &shownHook()
{
    // A function-local static, so one hook is shared by every ImportFeature and stays set across
    // imports; empty until set.
    static std::function<void(TImportForm &)> hook;
    return hook;
}

std::function<void(TBankTemplateForm &)> &templateHook()
{
    static std::function<void(TBankTemplateForm &)> hook;
    return hook;
}

// Reads the file on a worker while a dialog says so and offers 取消, so that a file that
// holds the reader never holds the window. nullopt when the user cancelled or the read failed.
std::optional<BillRead> readShowingProgress(QWidget *parent, const QString &path, DayOrder order,
                                            const QList<BankTemplate> &templates)
{
    BillReadJob job(path, order, templates);
    // A read that finishes within 150 ms shows no dialog at all.
    if (!job.wait(150)) {
        // A range of 0 to 0 makes the progress dialog a busy indicator; minimum duration 0
        // together with show() puts it up at once.
        QProgressDialog dialog(QStringLiteral("正在读取 %1 …").arg(QFileInfo(path).fileName()), QStringLiteral("取消"),
                               0, 0, parent);
        dialog.setObjectName(QStringLiteral("ImportReading"));
        dialog.setWindowTitle(QStringLiteral("导入账单"));
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setMinimumDuration(0);
        dialog.show();
        // Between 40 ms waits, events are processed for up to 40 ms, so the dialog repaints and a
        // press of 取消 is seen.
        while (!job.wait(40)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 40);
            if (dialog.wasCanceled())
                return std::nullopt; // the worker finishes alone; its result is dropped
        }
    }
    std::optional<BillRead> read;
    // take runs under RunGuarded; if it does not complete, read stays nullopt, which callers treat
    // the same as a cancel.
    RunGuarded([&] { read = job.take(); });
    return read;
}

const QString kImportAction = QStringLiteral("FinaImportAction");
const QString kUndoAction = QStringLiteral("FinaImportUndoAction");

} // namespace

// Parented to the window, which owns it, and named so that of() can find it.
ImportFeature::ImportFeature(TfrmMain &window, TDM &dm) : QObject(&window), m_window(window), m_dm(dm)
{
    setObjectName(QStringLiteral("ImportFeature"));
}

ImportFeature *ImportFeature::Install(TfrmMain &window, TDM &dm)
{
    auto *feature = new ImportFeature(window, dm);
    ActionList &actions = window.actions();
    QAction *import = actions.add(kImportAction, importCaption(),
                                  QStringLiteral("导入微信支付、支付宝账单或银行对账单，导入前先预览"));
    QAction *undo = actions.add(kUndoAction, undoCaption(), QStringLiteral("删除以前的一次导入，恢复相关账户的余额"));
    actions.setHandler(kImportAction, [feature] { feature->OpenImport(); });
    actions.setHandler(kUndoAction, [feature] { feature->UndoImport(); });

    // Either place may be missing; the actions still work from the action list.
    if (GroupBar *bar = window.groupBar(TfrmMain::LedgerIndex)) {
        const int group = bar->addGroup(QStringLiteral("导入"));
        bar->addItem(group, import);
        bar->addItem(group, undo);
    }
    if (QMenu *menu = window.ledgerMenu()) {
        menu->addSeparator();
        menu->addAction(import);
        menu->addAction(undo);
    }
    return feature;
}

ImportFeature *ImportFeature::of(const TfrmMain &window)
{
    // Looks only among the window's direct children, by the name the constructor sets; null when
    // Install never ran.
    return window.findChild<ImportFeature *>(QStringLiteral("ImportFeature"), Qt::FindDirectChildrenOnly);
}

void ImportFeature::setShownHook(std::function<void(TImportForm &)> hook)
{
    shownHook() = std::move(hook);
}

void ImportFeature::setTemplateHook(std::function<void(TBankTemplateForm &)> hook)
{
    templateHook() = std::move(hook);
}

void ImportFeature::OpenImport()
{
    const QString path = Prompter::current().openFileName(
        QStringLiteral("导入账单"),
        QStringLiteral("账单和对账单 (*.csv *.tsv *.txt *.qif *.ofx *.qfx *.xlsx);;所有文件 (*)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // The first read uses an unknown day order and every saved template.
    std::optional<BillRead> first = readShowingProgress(&m_window, path, DayOrder::Unknown, BankStatement::Templates(m_dm.db()));
    if (!first)
        return;
    BillRead read = std::move(*first);
    // The bank table goes to the mapping dialog; the accepted template is saved first, so the
    // second read finds it among the templates.
    if (read.needsTemplate) {
        const std::optional<BankTable> table = BillReaders::BankTableOf(path);
        if (!table)
            return;
        TBankTemplateForm mapping(*table, &m_window);
        if (templateHook()) {
            auto hook = templateHook();
            // The hook is copied, and the zero-delay timer fires only once exec's loop is running,
            // so the hook sees the dialog already shown.
            QTimer::singleShot(0, &mapping, [&mapping, hook] { hook(mapping); });
        }
        if (mapping.exec() != QDialog::Accepted)
            return;
        if (!RunGuarded([&] { BankStatement::Save(m_dm.db(), mapping.currentTemplate()); }))
            return;
        std::optional<BillRead> again
            = readShowingProgress(&m_window, path, DayOrder::Unknown, BankStatement::Templates(m_dm.db()));
        if (!again)
            return;
        read = std::move(*again);
    }
    // Checked after the template step, since that reread can raise it. Choice 0 means month first;
    // any other choice means day first.
    if (read.needsDayOrder) {
        const std::optional<int> order = Prompter::current().choose(
            QStringLiteral("日期顺序"), QStringLiteral("文件中的日期分不出日和月的先后，请选择:"),
            {QStringLiteral("月/日/年（01/02/2024 是 1 月 2 日）"),
             QStringLiteral("日/月/年（01/02/2024 是 2 月 1 日）")});
        if (!order)
            return;
        std::optional<BillRead> again = readShowingProgress(
            &m_window, path, *order == 0 ? DayOrder::MonthFirst : DayOrder::DayFirst, BankStatement::Templates(m_dm.db()));
        if (!again)
            return;
        read = std::move(*again);
    }
    if (!read.ok()) {
        // A line number is added only when errorLine is positive.
        const QString where = read.errorLine > 0 ? QStringLiteral("（第 %1 行）").arg(read.errorLine) : QString();
        ShowWarning(QStringLiteral("无法导入这个文件：%1%2").arg(read.error, where));
        return;
    }
    // Accounts are refreshed before the check, so ones added since the last load count.
    m_dm.RefreshAccounts();
    if (m_dm.Accounts().isEmpty()) {
        ShowWarning(QStringLiteral("请在[我的账户]-->[账户管理]处，先登记账户!"));
        return;
    }
    TImportForm form(m_dm, path, read, &m_window);
    if (shownHook()) {
        auto hook = shownHook();
        QTimer::singleShot(0, &form, [&form, hook] { hook(form); });
    }
    form.exec();
}

void ImportFeature::UndoImport()
{
    const QList<PastImport> imports = BillImport::List(m_dm.db());
    if (imports.isEmpty()) {
        // Said the same whether nothing was imported or every import was undone.
        ShowInfo(QStringLiteral("没有可以撤销的导入。"));
        return;
    }
    QStringList items;
    for (const PastImport &i : imports)
        items << QStringLiteral("%1  %2（%3，%4 条）")
                     .arg(i.when.toString(QStringLiteral("yyyy-MM-dd HH:mm")), i.fileName, i.format)
                     .arg(i.entries);
    const std::optional<int> chosen
        = Prompter::current().choose(QStringLiteral("撤销导入"), QStringLiteral("选择要撤销的导入:"), items);
    // A cancelled choice or an index outside the list does nothing.
    if (!chosen || *chosen < 0 || *chosen >= imports.size())
        return;
    const PastImport &i = imports[*chosen];
    if (!AskYesNo(QStringLiteral("这个操作将删除导入的 %1 条账目（%2），同时恢复相关账户余额, 是否继续?")
                      .arg(i.entries)
                      .arg(i.fileName)))
        return;
    // The success message appears only when RunGuarded reports that Undo completed.
    if (RunGuarded([&] { BillImport::Undo(m_dm, i.id); }))
        ShowInfo(QStringLiteral("已撤销导入：%1，删除 %2 条账目。").arg(i.fileName).arg(i.entries));
}

} // namespace lumeno::ui
