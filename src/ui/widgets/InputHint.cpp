#include "ui/widgets/InputHint.h"

#include <QToolTip>
#include <QWidget>

namespace lumeno::ui {

namespace {
const char *const kMarked = "lumenoInputRefused";
const char *const kSavedStyle = "lumenoSavedStyleSheet";
const char *const kSavedTip = "lumenoSavedToolTip";
} // namespace

QString InputHint::tooManyDecimals(int decimals)
{
    return QStringLiteral("最多%1位小数").arg(decimals);
}

void InputHint::mark(QWidget *field, const QString &text)
{
    if (!field)
        return;
    if (!isMarked(field)) {
        field->setProperty(kSavedStyle, field->styleSheet());
        field->setProperty(kSavedTip, field->toolTip());
        field->setProperty(kMarked, true);
        field->setStyleSheet(field->styleSheet()
                             + QStringLiteral("\nQLineEdit { border: 1px solid #d93025; border-radius: 3px;"
                                              " background: #fff5f5; }"));
    }
    field->setToolTip(text);
}

void InputHint::show(QWidget *field, const QString &text)
{
    if (!field)
        return;
    mark(field, text);
    // The tip is tied to the field's parent: the field may be a cell editor about to close.
    QWidget *anchor = field->parentWidget() ? field->parentWidget() : field;
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), text, anchor);
}

void InputHint::clear(QWidget *field)
{
    if (!field || !isMarked(field))
        return;
    field->setStyleSheet(field->property(kSavedStyle).toString());
    field->setToolTip(field->property(kSavedTip).toString());
    field->setProperty(kMarked, false);
}

bool InputHint::isMarked(const QWidget *field)
{
    return field && field->property(kMarked).toBool();
}

} // namespace lumeno::ui
