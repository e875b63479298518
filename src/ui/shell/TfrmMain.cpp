#include "ui/shell/TfrmMain.h"

#include "core/data/TDM.h"
#include "ui/shell/ActionList.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lumeno::ui {

TfrmMain::TfrmMain(TDM &dm, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_actions(new ActionList(this)), m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(QStringLiteral("Lumeno"));
    m_pages->setObjectName(QStringLiteral("MainPages"));
    for (const QString &caption : pageCaptions()) {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(new QLabel(caption));
        m_pages->addTab(page, caption);
    }
    setCentralWidget(m_pages);
    resize(1024, 700);
    connect(&Notifier::instance(), &Notifier::delivered, this, &TfrmMain::onNotice);
}

TfrmMain::~TfrmMain() = default;

QStringList TfrmMain::pageCaptions()
{
    return {QStringLiteral("欢迎"), QStringLiteral("我的账户"), QStringLiteral("记账"),
            QStringLiteral("查询统计"), QStringLiteral("基础资料"), QStringLiteral("相关信息")};
}

void TfrmMain::ResetPages()
{
    m_pages->setCurrentIndex(0);
}

void TfrmMain::SetTitle(const QString &title)
{
    setWindowTitle(title);
}

void TfrmMain::PrepareWindow() {}

void TfrmMain::RestoreFromHotKey()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TfrmMain::onNotice(Notice, int) {}

} // namespace lumeno::ui
