#pragma once
// Notification messages from dialogs and the data module to the main window.
// post() never delivers at once: the message reaches the listeners from the event loop,
// after the sender's current step has finished, as a posted window message would.

#include <QObject>

namespace lumeno {

enum class Notice : int {
    LedgerCurrentChanged = 100, // the ledger list's current entry changed
    CategoriesSaved = 101,      // the category dataset saved a row
    CustTypesLoaded = 102,      // address-book groups re-read
    WebTypesLoaded = 103,       // web-book groups re-read
    EntrySaved = 104,           // an entry dialog saved a batch
    AccountSaved = 105,         // the account dialog saved; param = new account id or 0
    DiaryCurrentChanged = 106,  // the diary's current record changed
    TopicTypesLoaded = 107,     // topic groups re-read
};

class Notifier : public QObject
{
    Q_OBJECT
public:
    static Notifier &instance();
    // Queues the message; listeners get it from the event loop.
    static void post(Notice notice, int param = 0);

signals:
    void delivered(lumeno::Notice notice, int param);

private:
    using QObject::QObject;
};

} // namespace lumeno
