#include "app/ChineseInterface.h"

#include "core/install/InstallLayout.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lumeno::app {

namespace {

// Texts Qt's own Chinese translations lack, which the file dialogs show: the kind of an
// entry in the file list.
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !sourceText)
            return {};
        static const std::pair<const char *, const char16_t *> texts[] = {
            {"Folder", u"文件夹"}, {"File Folder", u"文件夹"}, {"File", u"文件"},  {"%1 File", u"%1 文件"},
            {"Drive", u"驱动器"},  {"Shortcut", u"快捷方式"},  {"Alias", u"别名"}, {"Unknown", u"未知"},
        };
        for (const auto &[source, chinese] : texts)
            if (qstrcmp(sourceText, source) == 0)
                return QString::fromUtf16(chinese);
        return {};
    }
};

} // namespace

bool UseChineseInterface()
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Windows read the default locale when they are built, so this comes first.
    QLocale::setDefault(chinese);

    // The translations of Qt's own texts come with Qt; a copy in the program's own
    // translations folder (beside it, or in its share folder when installed) is taken first.
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString own = InstallLayout::ofRunningProgram().file(QStringLiteral("translations"));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), own)
        && !translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
    return true;
}

} // namespace lumeno::app
