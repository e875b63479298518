#include "ui/entry/EntryFormLayout.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {
// The key is active only while the focus is inside the form, and it clicks the button, so the
// button's own handler runs.
void bindKey(QWidget *form, QKeyCombination key, QPushButton *button)
{
    auto *shortcut = new QShortcut(QKeySequence(key), form);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
}
} // namespace

void BuildEntryFormLayout(QWidget *form, const EntryFormParts &p)
{
    // Alt+I and Alt+D come with the captions.
    bindKey(form, Qt::CTRL | Qt::Key_I, p.add);
    bindKey(form, Qt::CTRL | Qt::Key_D, p.remove);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(8);
    fields->addWidget(new QLabel(QStringLiteral("发生日期:"), form), 0, 0);
    fields->addWidget(p.date, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("结算账户:"), form), 0, 2);
    fields->addWidget(p.account, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("项目:"), form), 1, 0);
    // The name spans the three columns after its label, lining up under the date and account.
    fields->addWidget(p.name, 1, 1, 1, 3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);

    auto *totalRow = new QHBoxLayout;
    totalRow->addStretch(1);
    totalRow->addWidget(new QLabel(QStringLiteral("合计金额:"), form));
    totalRow->addWidget(p.total);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(p.add);
    buttons->addWidget(p.remove);
    buttons->addStretch(1);
    buttons->addWidget(p.ok);
    buttons->addWidget(p.cancel);

    // Passing form makes this the form's top layout; the caption labels are parented to form, so
    // they are destroyed with it.
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(14, 10, 14, 12);
    layout->setSpacing(8);
    layout->addWidget(p.title);
    layout->addLayout(fields);
    // Stretch 1 gives the lines grid all spare height.
    layout->addWidget(p.lines, 1);
    layout->addLayout(totalRow);
    layout->addWidget(new QLabel(QStringLiteral("备注:"), form));
    layout->addWidget(p.memo);
    layout->addLayout(buttons);
}

} // namespace lumeno::ui
