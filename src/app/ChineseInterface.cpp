#include "app/ChineseInterface.h"

#include "core/install/InstallLayout.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lumeno::app {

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
    return true;
}

} // namespace lumeno::app
