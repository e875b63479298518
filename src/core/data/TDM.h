#pragma once
// The data module: the program's one database connection and the shared services on it
// (statement runner, identifier counters, preset and lookup lists).
// Used from the main thread only.

#include "core/data/AccountType.h"
#include "core/data/BusinessKind.h"
#include "core/data/Money.h"
#include "core/data/PresetLists.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lumeno {

struct AccountRow {
    int finaId = 0;
    AccountType typeId{};
    QString name;
    Money balance;
};

struct CategoryRow {
    int id = 0;
    int type = 0;
    int group = 0;
    int level = 0;
    QString name;
};

struct SysCfg {
    bool present = false;
    QString sqlVer;
    QString appVer;
    QString softTitle;
    QDateTime busiDate;
    QString loginPwd;
    bool pwdFoundEnabled = false;
    QString pwdQuestion;
    QString pwdAnswer;
};

class TDM
{
public:
    explicit TDM(const QString &connectionName = QStringLiteral("lumeno"));
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // The program's data module, when one exists.
    static TDM *instance();

    // Opens the connection on the calling thread. False with the engine's message on failure.
    bool Connect(const QString &path, QString *error = nullptr);
    void Close();
    bool IsOpen() const;
    QSqlDatabase db() const;
    QString filePath() const { return m_path; }

    // Runs one statement; throws DbError with the engine's message.
    bool ExecSql(const QString &statement, const QVariantList &binds = {});
    // The next identifier of a named counter: "FinaID", "BatchNo", "SpeciID", "FinaItemID".
    int NewId(const QString &counter);

    SysCfg ReadSysCfg() const;

    PresetLists &presets() { return m_presets; }
    void RememberText(const QString &list, const QString &text) { m_presets.RememberText(list, text); }

    // Opens the lookup lists and loads the presets; once, at start.
    void LoadDictionaries();
    // Saves the presets and drops the lists; once, at shutdown.
    void CloseDictionaries();
    bool DictionariesLoaded() const { return m_dictionariesLoaded; }

    // Lookup lists.
    const QList<AccountRow> &Accounts() const { return m_accounts; } // types 1, 2, 3
    void RefreshAccounts();
    const QList<CategoryRow> &IncomeCategories() const { return m_income; }
    const QList<CategoryRow> &ExpenseCategories() const { return m_expense; }
    void RefreshCategoryLists();

    const QStringList &CustTypes() const { return m_custTypes; }
    const QStringList &WebTypes() const { return m_webTypes; }
    const QStringList &TopicTypes() const { return m_topicTypes; }
    // Refill a group list and post its notification.
    void LoadCustTypes();
    void LoadWebTypes();
    void LoadTopicTypes();

    // "系统" for the system kind, "收入" for the kinds that raise a balance, "支出" for those
    // that lower it, empty for a number no kind has.
    static QString BusinessKindText(BusinessKind kind);

private:
    QList<CategoryRow> readCategories(int type) const;
    QStringList readGroups(const QString &statement) const;

    QString m_connectionName;
    QString m_path;
    PresetLists m_presets;
    bool m_dictionariesLoaded = false;
    QList<AccountRow> m_accounts;
    QList<CategoryRow> m_income;
    QList<CategoryRow> m_expense;
    QStringList m_custTypes;
    QStringList m_webTypes;
    QStringList m_topicTypes;
};

} // namespace lumeno
