#pragma once
// A strip above the page with what the program did or found by itself (a budget passed,
// entries posted at login): every notice stays, listed whole, until the user presses
// "知道了".

#include <QFrame>
#include <QStringList>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace lumeno::ui {

class NoticeStrip : public QFrame
{
    Q_OBJECT
public:
    explicit NoticeStrip(QWidget *parent = nullptr);

    // Adds a notice under those not yet acknowledged and shows the strip.
    void add(const QString &title, const QString &text);
    // What is listed, "title：text" each (the text alone when it starts with the title),
    // oldest first.
    QStringList notices() const { return m_notices; }
    QPushButton *acknowledgeButton() const { return m_ok; }
    // Clears the list and hides the strip, as "知道了" does.
    void acknowledge();

private:
    QStringList m_notices;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_lines;
    QPushButton *m_ok;
};

} // namespace lumeno::ui
