#pragma once
// The number editor for money: a set number of decimals, a calculator in the field,
// and text that is not a number refused with a red border and "请输入数字".

#include "core/data/Money.h"

#include <QWidget>
#include <optional>

class QAction;
class QLineEdit;

namespace lumeno::ui {

class CalculatorPopup;

class MoneyEdit : public QWidget
{
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget *parent = nullptr);

    // How many decimals the editor takes and shows (0..4); two unless set.
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }

    // The amount as of the last finished edit; refused text leaves it unchanged.
    Money value() const { return m_value; }
    void setValue(Money value);
    // Whether the text now is an amount (blank counts as 0).
    bool hasAcceptableInput() const;
    // For saving: the amount, or nothing with the hint popped up when the text is refused.
    std::optional<Money> checkedValue();

    QString text() const;
    void setReadOnly(bool readOnly);
    QLineEdit *lineEdit() const { return m_edit; }

    void showCalculator();

signals:
    void valueChanged(lumeno::Money value);
    // The user left the field or pressed Enter, or took a result from the calculator.
    void editingFinished();

private:
    void textEdited(const QString &text);
    void finishEditing();

    QLineEdit *m_edit;
    QAction *m_calcAction;
    CalculatorPopup *m_calculator = nullptr;
    Money m_value;
    int m_decimals = 2;
};

} // namespace lumeno::ui
