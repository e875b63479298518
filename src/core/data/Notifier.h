#pragma once
// Notification messages from dialogs and the data module to the main window.
// post() never delivers at once: the message reaches the listeners from the event loop,
// after the sender's current step has finished, as a posted window message would. The same
// notice posted again before it arrived is delivered once.

#include <QDate>
#include <QObject>
#include <QPair>
#include <QSet>

namespace lumeno {

enum class Notice : int {
    LedgerCurrentChanged = 100, // the ledger list's current entry changed
    CategoriesSaved = 101,      // the category dataset saved a row
    CustTypesLoaded = 102,      // address-book groups re-read
    WebTypesLoaded = 103,       // web-book groups re-read
    EntrySaved = 104,           // the book's entries or balances changed: an entry written, edited or
                                // deleted, posted by a template, imported or undone, a balance adjusted;
                                // param = monthKey() of an income or expense entry written, else 0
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
    // The month of a day as EntrySaved carries it: yyyymm.
    static int monthKey(const QDate &day) { return day.isValid() ? day.year() * 100 + day.month() : 0; }

signals:
    void delivered(lumeno::Notice notice, int param);

private:
    using QObject::QObject;
    QSet<QPair<int, int>> m_pending;
};

} // namespace lumeno
