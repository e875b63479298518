#pragma once
// The small calculator that drops down from a money editor: the user types or clicks a
// sum, "=" shows its result, "确定" hands the result back and closes.

#include "core/data/Money.h"

#include <QFrame>

class QLineEdit;

namespace lumeno::ui {

class CalculatorPopup : public QFrame
{
    Q_OBJECT
public:
    explicit CalculatorPopup(QWidget *parent = nullptr);

    void setExpression(const QString &text);
    QString expression() const;
    // Shows the calculator under `anchor`, inside the screen.
    void popUp(QWidget *anchor);

    // The text shown when a line cannot be worked out.
    static QString badExpression() { return QStringLiteral("算式有误"); }

signals:
    void accepted(lumeno::Money value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void press(const QString &key);
    void calculate();
    void accept();

    QLineEdit *m_display;
    bool m_showingResult = false;
};

} // namespace lumeno::ui
