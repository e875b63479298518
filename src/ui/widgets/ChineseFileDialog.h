#pragma once
// The file dialog every part of the program opens: Qt's own dialog rather than the
// desktop's (which speaks the system's language), with Chinese labels and file dates in
// the program's "yyyy-MM-dd HH:mm" form whatever the system locale. Each kind of file
// (told apart by the dialog's caption: import, export, backup) opens in the folder it was
// last taken from or put in.

#include <QFileDialog>

namespace lumeno::ui {

class ChineseFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    ChineseFileDialog(QWidget *parent, const QString &caption, AcceptMode mode);

    // The date form of the list's 修改日期 column.
    static QString dateFormat() { return QStringLiteral("yyyy-MM-dd HH:mm"); }
    // The folder remembered for dialogs of this caption; empty before the first choice.
    static QString lastFolder(const QString &caption);
};

} // namespace lumeno::ui
