#pragma once
// Puts bill import into the main window: "导入账单…" and "撤销导入…" on the 记账 page's
// group bar and in the ledger list's pop-up menu.

#include <QObject>
#include <functional>

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class TBankTemplateForm;
class TImportForm;
class TfrmMain;

class ImportFeature : public QObject
{
    Q_OBJECT
public:
    static ImportFeature *Install(TfrmMain &window, TDM &dm);
    static ImportFeature *of(const TfrmMain &window);

    static QString importCaption() { return QStringLiteral("导入账单…"); }
    static QString undoCaption() { return QStringLiteral("撤销导入…"); }

    // Asks for a file, reads it and shows the preview.
    void OpenImport();
    // Lists past imports and removes the chosen one after a question.
    void UndoImport();

    // Called with each preview once it is shown and before it waits: lets a test drive it.
    static void setShownHook(std::function<void(TImportForm &)> hook);
    // The same for the column mapping of a bank statement without a template.
    static void setTemplateHook(std::function<void(TBankTemplateForm &)> hook);

private:
    ImportFeature(TfrmMain &window, TDM &dm);

    TfrmMain &m_window;
    TDM &m_dm;
};

} // namespace lumeno::ui
