#pragma once
// The help window opened from the status bar: a frameless window cut to the shape of its
// own picture, with the link to the help page shipped beside the program and the button
// "谢谢!". Any loss of focus hides it; it is kept and shown again on the next click.

#include <QPixmap>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;

namespace lumeno::ui {

class THelpForm : public QWidget
{
    Q_OBJECT
public:
    explicit THelpForm(QWidget *owner);

    // The help page shipped with the program, in its "help" folder.
    static QUrl helpAddress();

    // Places the window in the middle of `over` and shows it without waiting.
    void ShowCentredOn(QWidget *over);

    QLabel *link() const { return m_link; }
    QPushButton *thanksButton() const { return m_thanks; }

protected:
    bool event(QEvent *event) override;
    // Esc closes it, and Enter or Space on "谢谢!" as well, as in a dialog window.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void openHelp();

    QPixmap m_picture;
    QLabel *m_link;
    QPushButton *m_thanks;
};

} // namespace lumeno::ui
