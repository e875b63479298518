#include "app/ChineseInterface.h"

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

    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace lumeno::app
