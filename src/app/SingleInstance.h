#pragma once
// One running copy per program file: the first start claims a name made from the
// program's path; a later start of the same file asks that copy to restore and raise
// its main window, then ends. Copies stored elsewhere have other names and run side by side.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace lumeno::app {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &programPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The name two starts of the same program file share.
    static QString instanceName(const QString &programPath);

    // True when this process is now the running copy; false when another copy runs.
    bool claim();
    // Asks the running copy to come to the front. True when it answered.
    bool activateRunningCopy();

signals:
    // Another start of this program asked for the window.
    void activationRequested();

private:
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace lumeno::app
