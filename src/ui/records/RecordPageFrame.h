#pragma once
// The frame every record book page shares: its bar on top, and under it the grid beside (or
// over) a titled text box that shows and edits one long field of the current row. Also the
// refill of a page's type filter, which keeps the user's choice when the types are reloaded.

#include <QString>
#include <QStringList>
#include <Qt>

class QComboBox;
class QPlainTextEdit;
class QWidget;

namespace lumeno::ui {

class DataGrid;
class RecordBookBinding;

struct RecordTextBox {
    QString caption;    // the box's title, such as "备注"
    QString objectName; // of the text field
    QString field;      // the row's field it edits
    Qt::Orientation orientation = Qt::Vertical;
    int gridStretch = 4;
    int textStretch = 1;
};

// Lays out `page` and returns the text field, already bound to the field of the box.
QPlainTextEdit *FrameRecordPage(QWidget *page, QWidget *bar, DataGrid *grid, RecordBookBinding *binding,
                                const RecordTextBox &box);

// Fills `filter` with `allTypes` followed by `types`, choosing again what was chosen when it
// is still there (else `allTypes`). `refilling` is set while the list changes, so that the
// page can ignore the changes of the current item this makes.
void RefillTypeFilter(QComboBox *filter, const QString &allTypes, const QStringList &types, bool &refilling);

} // namespace lumeno::ui
