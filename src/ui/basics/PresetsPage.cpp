/*
 * Builds one heading and one QPlainTextEdit per Slot, with m_slots and m_editors kept
 * index-aligned, and moves text between the editors and the TDM's preset lists. Fill writes each
 * list as one entry per line, and Save reads the lines back and replaces each list whole.
 * accountSlots and memoSlots give the two slot sets the program uses.
 */
#include "ui/basics/PresetsPage.h"

#include "core/data/TDM.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno::ui {

namespace {
const QString kStyle = QStringLiteral(
    "QLabel[presetHeading=\"true\"] { color: #2f3b4c; font-weight: bold; padding: 2px 0px; }"
    "QPlainTextEdit { border: 1px solid #c9d1db; border-radius: 6px; background: #ffffff; padding: 4px; }"
    "QPlainTextEdit:focus { border-color: #1a5fb4; }");
}

QList<PresetsPage::Slot> PresetsPage::accountSlots()
{
    return {{QStringLiteral("现金"), QStringLiteral("FinaMoney")},
            {QStringLiteral("银行"), QStringLiteral("FinaBank")},
            {QStringLiteral("投资"), QStringLiteral("FinaStock")},
            {QStringLiteral("债务"), QStringLiteral("FinaDebit")}};
}

QList<PresetsPage::Slot> PresetsPage::memoSlots()
{
    return {{QStringLiteral("收入摘要选项"), QStringLiteral("FinaGet")},
            {QStringLiteral("支出摘要选项"), QStringLiteral("FinaPay")}};
}

PresetsPage::PresetsPage(TDM &dm, const QList<Slot> &lists, QWidget *parent) : QWidget(parent), m_dm(dm), m_slots(lists)
{
    setStyleSheet(kStyle);
    auto *editors = new QGridLayout;
    editors->setHorizontalSpacing(14);
    editors->setVerticalSpacing(4);
    // Two editors a row, each under its heading.
    for (int i = 0; i < m_slots.size(); ++i) {
        auto *heading = new QLabel(m_slots[i].heading, this);
        heading->setProperty("presetHeading", true);
        auto *edit = new QPlainTextEdit(this);
        // The object name is the list key; editor itself finds editors through m_slots.
        edit->setObjectName(m_slots[i].list);
        edit->setTabChangesFocus(true);
        m_editors << edit;
        // Example: slot i = 3 goes to column 1, with its heading in grid row 2 and its editor in
        // row 3; only the editor rows stretch.
        const int row = (i / 2) * 2;
        editors->addWidget(heading, row, i % 2);
        editors->addWidget(edit, row + 1, i % 2);
        editors->setRowStretch(row + 1, 1);
    }

    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("PresetsSaveButton"));
    connect(save, &QPushButton::clicked, this, &PresetsPage::Save);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    layout->addLayout(editors, 1);
    layout->addLayout(buttons);
}

void PresetsPage::Fill()
{
    for (int i = 0; i < m_slots.size(); ++i) {
        m_editors[i]->clear();
        // An empty list leaves the editor empty.
        m_editors[i]->setPlainText(m_dm.presets().list(m_slots[i].list).join(QLatin1Char('\n')));
    }
}

void PresetsPage::Save()
{
    for (int i = 0; i < m_slots.size(); ++i) {
        // A blank line would become an empty choice in the drop-downs; it is left out.
        QStringList entries;
        const QStringList lines = m_editors[i]->toPlainText().split(QLatin1Char('\n'));
        for (const QString &line : lines)
            if (!line.trimmed().isEmpty())
                entries << line;
        m_dm.presets().setList(m_slots[i].list, entries);
    }
}

QPlainTextEdit *PresetsPage::editor(const QString &list) const
{
    for (int i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].list == list)
            return m_editors[i];
    // Null for a key that is not among the slots.
    return nullptr;
}

} // namespace lumeno::ui
