#pragma once
// The keys an entry or account dialog answers, as a dialog window would: Enter in a
// single-line field presses "确定", Ctrl+Enter presses it from anywhere (also from inside a
// line's cell), Esc presses "取消", and Enter on a focused push button presses that button.
// Inside a lines grid Enter keeps its own meaning.

#include <QObject>

class QPushButton;
class QWidget;

namespace lumeno::ui {

class EntryKeys : public QObject
{
    Q_OBJECT
public:
    // Owned by `form`; install after the form's fields exist.
    static EntryKeys *Install(QWidget *form, QPushButton *ok, QPushButton *cancel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EntryKeys(QWidget *form, QPushButton *ok, QPushButton *cancel);

    QWidget *m_form;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace lumeno::ui
