#pragma once
// The version check after login and the signed self-update: reads the update page, shows
// the after-check page in a hidden restricted browser, fetches a newer program beside the
// running one with progress in the status bar, and on a verified file hands over to the
// replacement script and closes the window. A program the system's package manager installed
// is not replaced: the user is told to update it with that package manager.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <optional>

class QProgressBar;

namespace lumeno {
class UpdateDownload;
class VersionCheck;
} // namespace lumeno

namespace lumeno::ui {

class TRestrictedWebBrowser;
class TfrmMain;

class UpdateFeature : public QObject
{
    Q_OBJECT
public:
    struct Options {
        QString programPath;   // empty: the running program
        QStringList arguments; // the new program's; empty with an empty path: this run's own
        // unset: the key built into the program; anything but a key: no update is taken
        std::optional<QByteArray> publicKey;
        qint64 sizeLimit = 0; // the largest download taken; 0: the standard limit
        qint64 pid = 0;       // the process the replacement waits for; 0: this one
    };

    static UpdateFeature *Install(TfrmMain &window);
    static UpdateFeature *Install(TfrmMain &window, const Options &options);
    static UpdateFeature *of(const TfrmMain &window);

    static QString failedMessage() { return QStringLiteral("请升级新的版本！谢谢！"); }
    static QString doneMessage() { return QStringLiteral("升级完成, 请重启动."); }

    VersionCheck *check() const { return m_check; }
    UpdateDownload *download() const;
    // The hidden browser of the after-check page; made when first needed.
    TRestrictedWebBrowser *hiddenBrowser() const;
    QProgressBar *progressBar() const { return m_progress; }

    // Fetches the release offered as `version`; without a public key nothing is fetched
    // and the failure is told at once.
    void StartDownload(const QUrl &address, const QString &version);

signals:
    // The replacement script was started (or could not be); the window closes next.
    void handedOver(bool started);

private:
    UpdateFeature(TfrmMain &window, const Options &options);
    void showAfterCheck(const QUrl &page);
    void downloadDone();
    void downloadFailed();

    TfrmMain &m_window;
    Options m_options;
    VersionCheck *m_check;
    QPointer<UpdateDownload> m_download;
    QPointer<TRestrictedWebBrowser> m_hidden;
    QProgressBar *m_progress;
    bool m_toldPackageManager = false;
};

} // namespace lumeno::ui
