/*
 * Builds the web-site page: a top bar with filter, search, actions, a reveal button and export, a
 * seven-column grid bound to a WebInfoBook, and the framed memo. The binding reads most cells
 * straight from the book, but the password and 打开 columns go through overrides that mask, reveal
 * or lock passwords and show fixed link text. m_revealed names the single row whose password shows
 * in clear, or -1 for none; leaving that row, a book reset and hiding the page all clear it, and
 * the view's copy key is intercepted so a revealed password goes through the secret clipboard.
 */
#include "ui/records/WebInfoPage.h"

#include "core/data/Prompter.h"
#include "core/data/TDM.h"
#include "core/data/WebPasswordVault.h"
#include "ui/records/RecordBookBinding.h"
#include "ui/records/RecordPageFrame.h"
#include "ui/records/RecordTopBar.h"
#include "ui/shell/ActionList.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/ExportGrid.h"
#include "ui/widgets/SecretClipboard.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

namespace lumeno::ui {

namespace {
// Field name of the password column, shared by the column itself, its override and the copy check.
const QString kPwd = QStringLiteral("LoginPwd");
const QString kOpenUrl = QStringLiteral("OpenUrl");
} // namespace

// The default opener hands the URL to the desktop's browser; setUrlOpener can replace it, and
// OpenSite reports a false return as a warning.
WebInfoPage::WebInfoPage(TDM &dm, ActionList &actions, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_book(dm),
      m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); }), m_clipboard(new SecretClipboard(this))
{
    setObjectName(QStringLiteral("WebInfoPage"));
    auto *bar = new RecordTopBar(this);
    bar->addLabel(QStringLiteral("查询数据"));
    m_filter = bar->addList(QStringLiteral("WebTypeFilter"), {WebInfoBook::allTypes()});
    m_search = bar->addSearchField(QStringLiteral("WebQueryText"), QStringLiteral("请输入要查询的内容"));
    for (const char16_t *name : {u"WebInfoQueryAction", u"WebInfoAddAction", u"WebInfoDelAction"})
        bar->addAction(actions, QString::fromUtf16(name));
    m_reveal = bar->addButton(QStringLiteral("WebRevealButton"), QStringLiteral("显示密码"),
                              QStringLiteral("显示或隐藏当前网址的密码"));
    m_export = bar->addButton(QStringLiteral("WebInfoExportButton"), QStringLiteral("导出"),
                              QStringLiteral("可以将表格导出到EXCEL，文本文件等多种格式"));
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_refilling)
            ActionList::Guarded([this] { FilterChanged(); });
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { ActionList::Guarded([this] { Query(); }); });
    connect(m_reveal, &QToolButton::clicked, this, [this] { TogglePassword(); });

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("WebInfoGrid"));
    CellStyle link;
    link.foreground = QColor(Qt::blue);
    link.underline = true;
    m_grid->setColumns({
        GridColumn(QStringLiteral("分类"), QStringLiteral("WebType"), GridFormat::Text, 100).withPickList({}, {}),
        GridColumn(QStringLiteral("名称"), QStringLiteral("WebName"), GridFormat::Text, 140),
        // One line: Enter takes the address and moves on, as in the other cells.
        GridColumn(QStringLiteral("网址"), QStringLiteral("WebUrl"), GridFormat::Text, 240),
        GridColumn(QStringLiteral("用户"), QStringLiteral("LoginUser"), GridFormat::Text, 120),
        GridColumn(QStringLiteral("密码"), kPwd, GridFormat::Text, 120).maskedEditor(),
        GridColumn(QStringLiteral("打开"), kOpenUrl, GridFormat::Text, 60)
            .readOnlyColumn()
            .withStyle(link)
            .aligned(Qt::AlignHCenter),
        GridColumn(QStringLiteral("备注"), QStringLiteral("MyMemo"), GridFormat::Memo, 200),
    });

    // Columns named here bypass the book's plain text; each entry holds a getter and a setter that
    // work by row.
    QHash<QString, RecordBookBinding::Access> overrides;
    // The 打开 column stores nothing: every row shows the same link text, and the entry has no
    // setter.
    overrides.insert(kOpenUrl, {[](int) { return QStringLiteral("打开"); }, {}});
    // A password cell shows empty when nothing is stored, the locked text when the book cannot
    // open it, the plain password only on the revealed row, and the mask otherwise, including a
    // revealed row whose password() yields nothing.
    overrides.insert(kPwd, {[this](int row) -> QVariant {
                                if (m_book.text(row, kPwd).isEmpty())
                                    return QString();
                                if (m_book.passwordLocked(row))
                                    return lockedText();
                                if (row == m_revealed) {
                                    if (const std::optional<QString> plain = m_book.password(row))
                                        return *plain;
                                }
                                return maskText();
                            },
                            [this](int row, const QVariant &value) {
                                const QString typed = value.toString();
                                // An editor opened on the mask and left as it was changes nothing.
                                if ((typed == maskText() || typed == lockedText()) && row != m_revealed)
                                    return true;
                                // The binding gets setPassword's answer back; a logic_error from
                                // it becomes a warning, and the edit then counts as not taken.
                                bool taken = false;
                                try {
                                    ActionList::Guarded([&] { taken = m_book.setPassword(row, typed); });
                                } catch (const std::logic_error &) {
                                    ShowWarning(QStringLiteral("密码无法加密保存：请重新登录后再输入。"));
                                }
                                return taken;
                            }});
    m_binding = new RecordBookBinding(m_book, m_grid, overrides, this);
    // Edits still held by the binding are stored before the grid is exported.
    connect(m_export, &QToolButton::clicked, this, [this] {
        m_binding->save();
        ActionList::Guarded([this] { ExportGrid(*m_grid, QStringLiteral("网址录")); });
    });
    // Leaving the revealed row masks it again: m_revealed is cleared before rowChanged, so the
    // repaint reads the mask.
    connect(m_binding, &RecordBookBinding::currentRowChanged, this, [this](int row) {
        if (m_revealed >= 0 && row != m_revealed) {
            const int was = m_revealed;
            m_revealed = -1;
            m_binding->model()->rowChanged(was);
        }
    });
    // A book reset drops any reveal.
    connect(&m_book, &RecordBook::reset, this, [this] { m_revealed = -1; });
    connect(m_grid->view(), &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Only clicks in the 打开 column open a site, and OpenSite checks the row again.
        if (index.column() == m_grid->columnIndex(kOpenUrl))
            OpenSite(index.row());
    });

    // Filtering the view lets eventFilter see the copy key before the view handles it.
    m_grid->view()->installEventFilter(this);

    m_memo = FrameRecordPage(this, bar, m_grid, m_binding,
                             {QStringLiteral("备注"), QStringLiteral("WebInfoMemo"), QStringLiteral("MyMemo")});
}

void WebInfoPage::Show()
{
    m_dm.LoadWebTypes();
    // Unlike TopicInfoPage::Show, this applies the current filter again on every showing.
    FilterChanged();
}

void WebInfoPage::FilterChanged()
{
    m_book.ShowType(m_filter->currentIndex() <= 0 ? WebInfoBook::allTypes() : m_filter->currentText());
}

void WebInfoPage::Query()
{
    m_book.Query(m_search->text());
}

void WebInfoPage::Add()
{
    const int row = m_book.Add(m_binding->currentRow());
    m_binding->goTo(row, QStringLiteral("WebName"));
}

void WebInfoPage::Delete()
{
    const int row = m_binding->currentRow();
    if (row >= 0 && AskYesNo(QStringLiteral("您确实要删除此条记录吗?")))
        m_book.Remove({row});
}

void WebInfoPage::RefillTypes()
{
    m_grid->setPickList(QStringLiteral("WebType"), {}, m_dm.WebTypes());
    RefillTypeFilter(m_filter, WebInfoBook::allTypes(), m_dm.WebTypes(), m_refilling);
}

void WebInfoPage::OpenSite(int row)
{
    // A closed book or a row outside the book gives nothing to open, and an empty or blank address
    // is ignored without a message.
    if (!m_book.isOpen() || row < 0 || row >= m_book.rowCount())
        return;
    const QString address = m_book.text(row, QStringLiteral("WebUrl")).trimmed();
    if (address.isEmpty())
        return;
    QString scheme;
    const std::optional<QUrl> url = WebInfoBook::SiteUrl(address, &scheme);
    // After a refusal, an empty scheme gets the invalid-address warning, while a non-empty one,
    // say ftp, is named as something other than http or https.
    if (!url) {
        if (scheme.isEmpty())
            ShowWarning(QStringLiteral("网址\"%1\"不是有效的网页地址。").arg(address));
        else
            ShowWarning(QStringLiteral("只能打开http或https网址，不能打开\"%1:\"开头的地址。").arg(scheme));
        return;
    }
    if (!m_opener(*url))
        ShowWarning(QStringLiteral("无法打开网址\"%1\"：系统中没有可用的网页浏览器。").arg(url->toString()));
}

void WebInfoPage::TogglePassword()
{
    const int row = m_binding->currentRow();
    if (row < 0)
        return;
    // Pressing on the revealed row masks it. On any other row it reveals that row instead, unless
    // its password is locked; a locked password gets a warning whose wording depends on whether
    // the vault was unlocked in this run.
    const int was = m_revealed;
    if (was == row) {
        m_revealed = -1;
    } else {
        if (m_book.passwordLocked(row)) {
            ShowWarning(WebPasswordVault::instance().isUnlocked()
                            ? QStringLiteral("这个密码无法解密。")
                            : QStringLiteral("网址录的密码在这次登录时没有解锁，不能显示。"));
            return;
        }
        m_revealed = row;
    }
    // The earlier row is repainted only when a reveal existed; the current row is repainted every
    // time.
    if (was >= 0)
        m_binding->model()->rowChanged(was);
    m_binding->model()->rowChanged(row);
}

bool WebInfoPage::eventFilter(QObject *watched, QEvent *event)
{
    // The view itself would copy what the cell shows, a revealed password included, and
    // leave it on the clipboard for good.
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        const QModelIndex current = m_grid->view()->currentIndex();
        // Only a copy on the revealed row's password cell is taken over: the plain password goes
        // to the secret clipboard and the key is consumed, even when password() yields nothing.
        // Every other key and cell reaches the view as usual.
        if (current.isValid() && current.column() == m_grid->columnIndex(kPwd) && current.row() == m_revealed) {
            if (const std::optional<QString> plain = m_book.password(current.row()))
                m_clipboard->Copy(*plain);
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WebInfoPage::hideEvent(QHideEvent *event)
{
    m_binding->save();
    // Hiding the page also drops the reveal, so the password is masked when the page is shown
    // again.
    m_revealed = -1;
    QWidget::hideEvent(event);
}

} // namespace lumeno::ui
