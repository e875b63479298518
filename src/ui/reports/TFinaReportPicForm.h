#pragma once
// The secretary standing beside the report window: borderless, on top, her picture and a
// hint that tells what she is saying.

#include <QWidget>

namespace lumeno::ui {

class TFinaReportPicForm : public QWidget
{
    Q_OBJECT
public:
    explicit TFinaReportPicForm(QWidget *parent = nullptr);

    void setHint(const QString &hint);
    QString hint() const { return toolTip(); }
    // Shows the window and its hint as a balloon beside it.
    void showWithHint();
};

} // namespace lumeno::ui
