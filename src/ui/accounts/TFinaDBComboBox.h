#pragma once
// The account drop-down of the entry dialogs: shows the chosen account's name and, instead
// of a list of its own, drops down the shared account picker (TFinaInfoSelectForm).

#include "core/data/AccountType.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace lumeno::ui {

class TFinaDBComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit TFinaDBComboBox(QWidget *parent = nullptr);

    // The account types the picker offers for this drop-down; empty means every type.
    void setAllowedTypes(const QList<AccountType> &types);
    QList<AccountType> allowedTypes() const { return m_types; }

    int finaId() const { return m_finaId; }
    void setFinaId(int id);
    // The name shown for the chosen account.
    QString text() const;
    // Reads the chosen account's name again (after it was renamed, say).
    void refreshText();

    // Opens the shared picker under the drop-down, as the button, Alt+Down and a click do.
    void showPopup();

    QSize sizeHint() const override;

signals:
    void finaIdChanged(int id);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The name field never takes the focus itself, so the focus is drawn around it.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_text;
    QToolButton *m_button;
    QList<AccountType> m_types;
    int m_finaId = 0;
};

} // namespace lumeno::ui
