/*
 * Keeps one process-wide Prompter pointer that starts at a console prompter, which writes to
 * standard error and answers no, until the interface swaps in its own. ShowInfo, ShowWarning and
 * AskYesNo route through whatever is installed. RunGuarded turns any exception from an operation
 * into a box on that prompter.
 */
#include "core/data/Prompter.h"

#include "core/data/DbError.h"
#include "core/data/MoneyOverflow.h"

#include <QCoreApplication>
#include <QTextStream>
#include <exception>
#include <new>

namespace lumeno {

namespace {

// Used where no window exists (creating a data file from the build, early failures):
// messages go to standard error and questions are answered no.
class ConsolePrompter final : public Prompter
{
public:
    void message(Icon, const QString &caption, const QString &text) override
    {
        QTextStream(stderr) << caption << QStringLiteral(": ") << text << Qt::endl;
    }
    bool question(const QString &caption, const QString &text) override
    {
        // The question is printed like a message and always answered no.
        message(Icon::Question, caption, text);
        return false;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return std::nullopt; }
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
};

ConsolePrompter g_console;
Prompter *g_current = &g_console;

} // namespace

QString Prompter::saveTypedFileName(const QString &caption, const QString &suggested, const QStringList &types, int &)
{
    // This is the default for prompters without typed saves: the types joined with ';;' form one
    // filter, and type is left unchanged.
    return saveFileName(caption, suggested, types.join(QStringLiteral(";;")));
}

std::optional<int> Prompter::choose(const QString &, const QString &, const QStringList &)
{
    return std::nullopt;
}

Prompter &Prompter::current()
{
    return *g_current;
}

Prompter *Prompter::install(Prompter *p)
{
    // The console prompter is reported as nullptr, so passing the result back to install restores
    // it.
    Prompter *previous = g_current == &g_console ? nullptr : g_current;
    g_current = p ? p : &g_console;
    return previous;
}

void ShowInfo(const QString &text)
{
    Prompter::current().message(Prompter::Icon::Information, QStringLiteral("友情提示"), text);
}

void ShowWarning(const QString &text)
{
    Prompter::current().message(Prompter::Icon::Warning, QStringLiteral("友情提示"), text);
}

bool AskYesNo(const QString &text)
{
    return Prompter::current().question(QStringLiteral("询问"), text);
}

bool RunGuarded(const std::function<void()> &operation)
{
    QString failure;
    // MoneyOverflow is shown as a warning, and every other failure falls through to one Critical
    // box captioned with the application name. std::bad_alloc is caught before std::exception,
    // from which it derives, so memory failures such as those from the password hashes get their
    // own text.
    try {
        operation();
        return true;
    } catch (const MoneyOverflow &e) {
        // An amount or sum out of range is the user's to put right, not a fault.
        ShowWarning(e.message());
        return false;
    } catch (const DbError &e) {
        failure = e.message();
    } catch (const std::bad_alloc &) {
        failure = QStringLiteral("内存不足，操作未能完成。");
    } catch (const std::exception &e) {
        // what() is read in the local 8-bit encoding.
        failure = QStringLiteral("操作未能完成：%1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        failure = QStringLiteral("操作未能完成。");
    }
    Prompter::current().message(Prompter::Icon::Critical, QCoreApplication::applicationName(), failure);
    return false;
}

} // namespace lumeno
