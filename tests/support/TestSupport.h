#pragma once
// Fixtures shared by the tests.

#include "core/data/Prompter.h"

#include <QList>
#include <QString>

namespace lumeno::test {

// A Prompter that records every box and answers questions and input boxes from queues.
class RecordingPrompter final : public Prompter
{
public:
    struct Shown {
        Icon icon;
        QString caption;
        QString text;
    };

    RecordingPrompter() { m_previous = Prompter::install(this); }
    ~RecordingPrompter() override { Prompter::install(m_previous); }

    QList<Shown> shown;
    QList<bool> answers;                  // for question(); default no
    QList<std::optional<QString>> inputs; // for input(); default cancel
    QStringList fileNames;                // for file dialogs; default cancel
    QList<int> fileTypes;                 // the type chosen in a typed save dialog; default the first
    QStringList offeredTypes;             // what the last typed save dialog offered
    QString suggestedName;                // the name the last save dialog proposed
    QList<std::optional<int>> choices;    // for choose(); default cancel
    QStringList offered;                  // the items of the last choose()

    void message(Icon icon, const QString &caption, const QString &text) override
    {
        shown.append({icon, caption, text});
    }
    bool question(const QString &caption, const QString &text) override
    {
        shown.append({Icon::Question, caption, text});
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &) override
    {
        shown.append({Icon::Question, caption, prompt});
        return inputs.isEmpty() ? std::nullopt : inputs.takeFirst();
    }
    QString openFileName(const QString &, const QString &) override
    {
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString saveFileName(const QString &, const QString &suggested, const QString &) override
    {
        suggestedName = suggested;
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString saveTypedFileName(const QString &, const QString &suggested, const QStringList &types, int &type) override
    {
        suggestedName = suggested;
        offeredTypes = types;
        if (!fileTypes.isEmpty())
            type = fileTypes.takeFirst();
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    std::optional<int> choose(const QString &caption, const QString &prompt, const QStringList &items) override
    {
        shown.append({Icon::Question, caption, prompt});
        offered = items;
        return choices.isEmpty() ? std::nullopt : choices.takeFirst();
    }
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }

private:
    Prompter *m_previous = nullptr;
};

} // namespace lumeno::test

#include "core/data/DataPaths.h"
#include "core/data/TDM.h"

#include <QTemporaryDir>
#include <memory>

namespace lumeno::test {

// A new book in a temporary folder, with its data module connected.
class TempBook
{
public:
    explicit TempBook(bool connect = true);
    ~TempBook();

    QString dir() const { return m_dir.path(); }
    DataPaths paths() const { return DataPaths(m_dir.path()); }
    QString dataFile() const { return paths().dataFile(); }
    TDM &dm() { return *m_dm; }
    QSqlDatabase db() const { return m_dm->db(); }

    // Shorthands for fixtures.
    QVariant scalar(const QString &statement, const QVariantList &binds = {}) const;
    void exec(const QString &statement, const QVariantList &binds = {}) const;
    // A new account of `type` with no batches; returns its FinaID.
    int addAccount(int type, const QString &name);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDM> m_dm;
};

} // namespace lumeno::test
