/*
 * Attaches the update flow to the main window. The constructor fills in default options, adds a
 * hidden progress bar to the status bar and registers the version check as a login step. The
 * check's signals lead either to the hidden after-check browser or to StartDownload. StartDownload
 * declines package-manager installs and unusable keys, then runs one download. A finished download
 * starts the self-replacement and closes the window through the event queue.
 */
#include "ui/online/UpdateFeature.h"

#include "core/data/Prompter.h"
#include "core/install/InstallLayout.h"
#include "core/online/SelfReplace.h"
#include "core/online/UpdateDownload.h"
#include "core/online/UpdateSignature.h"
#include "core/online/VersionCheck.h"
#include "ui/shell/MainStatusBar.h"
#include "ui/shell/TfrmMain.h"
#include "ui/widgets/TRestrictedWebBrowser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>

namespace lumeno::ui {

UpdateFeature::UpdateFeature(TfrmMain &window, const Options &options)
    : QObject(&window), m_window(window), m_options(options), m_check(new VersionCheck(this)),
      m_progress(new QProgressBar)
{
    setObjectName(QStringLiteral("UpdateFeature"));
    // This run's arguments are taken only when the path was also defaulted; an explicit path with
    // empty arguments keeps them empty.
    if (m_options.programPath.isEmpty()) {
        m_options.programPath = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
        if (m_options.arguments.isEmpty())
            m_options.arguments = QCoreApplication::arguments().mid(1);
    }
    if (!m_options.publicKey)
        m_options.publicKey = UpdateSignature::builtInPublicKey();

    m_progress->setObjectName(QStringLiteral("UpdateProgress"));
    m_progress->setFixedSize(220, 20);
    m_progress->setTextVisible(true);
    m_progress->setFormat(QStringLiteral("下载新版本 %p%"));
    m_progress->hide();
    window.mainStatusBar()->addPermanentWidget(m_progress);

    connect(m_check, &VersionCheck::downloadWanted, this, &UpdateFeature::StartDownload);
    connect(m_check, &VersionCheck::afterCheck, this, &UpdateFeature::showAfterCheck);
    // The check does not start here; it runs when the window reaches its version-check login step.
    window.setLoginStep(TfrmMain::LoginStep::VersionCheck, [this] { m_check->Start(); });
}

UpdateFeature *UpdateFeature::Install(TfrmMain &window)
{
    return new UpdateFeature(window, Options());
}

UpdateFeature *UpdateFeature::Install(TfrmMain &window, const Options &options)
{
    return new UpdateFeature(window, options);
}

UpdateFeature *UpdateFeature::of(const TfrmMain &window)
{
    // Looks up the feature by the object name set in the constructor, among the window's direct
    // children, since the feature is parented to the window.
    return window.findChild<UpdateFeature *>(QStringLiteral("UpdateFeature"), Qt::FindDirectChildrenOnly);
}

UpdateDownload *UpdateFeature::download() const
{
    return m_download;
}

TRestrictedWebBrowser *UpdateFeature::hiddenBrowser() const
{
    return m_hidden;
}

void UpdateFeature::showAfterCheck(const QUrl &page)
{
    if (!m_hidden) {
        // The browser is made on first use and parented to the window. QPointer clears itself if
        // the browser is destroyed, so a new one is made then.
        m_hidden = new TRestrictedWebBrowser(false, &m_window);
        m_hidden->setObjectName(QStringLiteral("UpdateBrowser"));
        m_hidden->hide();
    }
    m_hidden->setUrl(page);
}

void UpdateFeature::StartDownload(const QUrl &address, const QString &version)
{
    // While a download object exists, or once the package-manager message was shown, further
    // offers are ignored.
    if (m_download || m_toldPackageManager)
        return;
    // A program the package manager installed is never replaced by its own hand: the user
    // learns of the new version and updates it with the package manager.
    if (updateWayFor(InstallLayout(QFileInfo(m_options.programPath).absolutePath())) == UpdateWay::PackageManager) {
        m_toldPackageManager = true;
        ShowInfo(packageManagerUpdateMessage(version));
        return;
    }
    // A file that cannot be checked is not worth fetching.
    if (!UpdateSignature::IsPublicKey(*m_options.publicKey)) {
        downloadFailed();
        return;
    }
    m_download
        = new UpdateDownload(address, version, SelfReplace::newFile(m_options.programPath), *m_options.publicKey, this);
    if (m_options.sizeLimit > 0)
        m_download->setSizeLimit(m_options.sizeLimit);
    connect(m_download, &UpdateDownload::progress, this, [this](qint64 received, qint64 total) {
        // An unknown total gives the range 0..0, which shows a busy bar. Otherwise progress is in
        // tenths of a percent: 512 of 2048 bytes sets 250.
        m_progress->setRange(0, total > 0 ? 1000 : 0);
        if (total > 0)
            m_progress->setValue(int(received * 1000 / total));
        m_progress->show();
    });
    connect(m_download, &UpdateDownload::done, this, &UpdateFeature::downloadDone);
    connect(m_download, &UpdateDownload::failed, this, &UpdateFeature::downloadFailed);
    m_download->Start();
}

void UpdateFeature::downloadFailed()
{
    m_progress->hide();
    ShowWarning(failedMessage());
}

void UpdateFeature::downloadDone()
{
    m_progress->hide();
    ShowInfo(doneMessage());
    QString error;
    // A nonzero pid makes the replacement wait for that process; 0 falls back to this one.
    const qint64 pid = m_options.pid ? m_options.pid : QCoreApplication::applicationPid();
    const bool started = SelfReplace::Start(m_options.programPath, m_options.arguments, pid, &error);
    emit handedOver(started);
    // The replacement waits for this process to end.
    QMetaObject::invokeMethod(&m_window, &QWidget::close, Qt::QueuedConnection);
}

} // namespace lumeno::ui
