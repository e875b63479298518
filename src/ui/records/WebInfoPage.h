#pragma once
// The "网址登录" page: web sites with their logins edited in place, a type filter that
// keeps its choice when the types are re-read, search, the "打开" link column and the memo.
// Passwords show masked; "显示密码" reveals the current row's until the row is left. A
// revealed password copied with the copy key leaves the clipboard again after a while.

#include "core/records/WebInfoBook.h"
#include "ui/widgets/ExportGrid.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace lumeno {
class TDM;
}

namespace lumeno::ui {

class ActionList;
class DataGrid;
class RecordBookBinding;
class SecretClipboard;

class WebInfoPage : public QWidget
{
    Q_OBJECT
public:
    // Hands an accepted address to the system's browser; false when nothing could take it.
    using UrlOpener = std::function<bool(const QUrl &)>;

    WebInfoPage(TDM &dm, ActionList &actions, QWidget *parent = nullptr);

    static QString maskText() { return MaskedCellText(); }
    // A stored password that cannot be opened in this run.
    static QString lockedText() { return QStringLiteral("（已锁定）"); }

    // The page is shown: the type list rebuilt, then the sites of the filter.
    void Show();
    void FilterChanged();
    void Query();
    void Add();
    void Delete();
    // The type column's pick list and the filter from the data module's list; the filter
    // keeps its choice when the type is still there.
    void RefillTypes();
    // The "打开" cell of a row.
    void OpenSite(int row);
    // Shows the current row's password in clear, or masks it again.
    void TogglePassword();
    int revealedRow() const { return m_revealed; }

    void setUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }

    WebInfoBook &book() { return m_book; }
    RecordBookBinding *binding() const { return m_binding; }
    DataGrid *grid() const { return m_grid; }
    QComboBox *typeFilter() const { return m_filter; }
    QLineEdit *searchField() const { return m_search; }
    QPlainTextEdit *memo() const { return m_memo; }
    QToolButton *exportButton() const { return m_export; }
    // Takes a copied password off the clipboard again after a while.
    SecretClipboard *secretClipboard() const { return m_clipboard; }

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TDM &m_dm;
    WebInfoBook m_book;
    QComboBox *m_filter;
    QLineEdit *m_search;
    QToolButton *m_reveal;
    QToolButton *m_export;
    DataGrid *m_grid;
    QPlainTextEdit *m_memo;
    RecordBookBinding *m_binding;
    UrlOpener m_opener;
    SecretClipboard *m_clipboard;
    int m_revealed = -1;
    bool m_refilling = false;
};

} // namespace lumeno::ui
