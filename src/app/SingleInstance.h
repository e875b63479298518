#pragma once
// One running program per book: the first start on a data folder holds a lock file in
// that folder for its whole run and listens on a local socket named after the folder's
// real path. A later start on the same book, from whichever copy of the program, asks the
// running one to restore and raise its main window, then ends. Other books run beside it.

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
    // `bookDir` is the data folder; it must exist.
    explicit SingleInstance(const QString &bookDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket name every start on the book finds, whatever path leads to the folder.
    static QString socketName(const QString &bookDir);
    // The lock file held in the data folder while the book is in use.
    static QString lockFileName(const QString &bookDir);

    enum class Claim {
        Claimed, // this process now runs the book
        Running, // another process runs it
        Failed,  // the folder cannot hold a lock (read-only, gone): see error()
    };
    // A lock left by a process that no longer runs is taken over.
    Claim claim();
    QString error() const { return m_error; }
    // The data folder, as the file system names it.
    QString bookDir() const { return m_dir; }
    // Asks the running copy to come to the front. True when it answered that it did.
    bool activateRunningCopy();
    // Gives the book up before the process ends (so that a restart can claim it).
    void release();

signals:
    // Another start on this book asked for the window.
    void activationRequested();

private:
    QString m_dir;
    QString m_key;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

// A later start on a book in use: asks the running copy to come to the front. When it
// cannot be reached (it runs on another machine sharing the folder, or the folder was
// reached through another mount), the user is told that the book is in use. True when
// the running copy answered.
bool HandOverToRunningCopy(SingleInstance &instance);

} // namespace lumeno::app
