/*
 * Lays out a record page as its bar above a splitter holding the grid and a captioned memo box,
 * and binds that memo to the box's field. Also refills a type filter from a fresh list while
 * keeping the earlier choice where it still exists.
 */
#include "ui/records/RecordPageFrame.h"

#include "ui/records/RecordBookBinding.h"
#include "ui/widgets/DataGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace lumeno::ui {

QPlainTextEdit *FrameRecordPage(QWidget *page, QWidget *bar, DataGrid *grid, RecordBookBinding *binding,
                                const RecordTextBox &box)
{
    auto *group = new QGroupBox(box.caption, page);
    auto *text = new QPlainTextEdit(group);
    text->setObjectName(box.objectName);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(8, 4, 8, 8);
    groupLayout->addWidget(text);
    // Bound at once, so the memo already holds the current row's field.
    binding->addMemo(text, box.field);

    auto *split = new QSplitter(box.orientation, page);
    split->addWidget(grid);
    split->addWidget(group);
    split->setStretchFactor(0, box.gridStretch);
    split->setStretchFactor(1, box.textStretch);
    // Neither pane can be dragged shut.
    split->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    return text;
}

void RefillTypeFilter(QComboBox *filter, const QString &allTypes, const QStringList &types, bool &refilling)
{
    const QString chosen = filter->currentText();
    refilling = true;
    filter->clear();
    filter->addItem(allTypes);
    filter->addItems(types);
    const int again = filter->findText(chosen);
    // The test is again > 0, not >= 0, so a choice that was allTypes or is gone falls back to
    // index 0. For example, "B" in A, B is found at index 2.
    filter->setCurrentIndex(again > 0 ? again : 0);
    refilling = false;
}

} // namespace lumeno::ui
