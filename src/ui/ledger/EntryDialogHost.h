#pragma once
// The place beside the ledger list where the embedded entry dialogs open: one at a time,
// in place of the detail pane. Opening one, or hiding them all, discards what the others hold.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace lumeno::ui {

class EntryDialogHost : public QWidget
{
    Q_OBJECT
public:
    explicit EntryDialogHost(QWidget *parent = nullptr);
    ~EntryDialogHost() override;

    // What shows while no dialog is open.
    void setBaseWidget(QWidget *base);
    QWidget *baseWidget() const { return m_base; }

    // Takes the dialog in, hidden. `discard` drops what it holds, as its own cancel does;
    // it runs whenever the host hides the dialog. A dialog that hides itself (after
    // saving or cancelling) gives its place back by itself.
    void addDialog(QWidget *dialog, std::function<void()> discard = {});
    QList<QWidget *> dialogs() const;

    using QWidget::show;
    // Hides and discards every other dialog, then shows this one.
    void show(QWidget *dialog);
    void hideAll();
    // The dialog on show, or nullptr.
    QWidget *currentDialog() const;

signals:
    void currentDialogChanged(QWidget *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> dialog; // gone when the dialog was deleted
        std::function<void()> discard;
    };

    void hideDialog(const Entry &e);
    void updateBase();

    QWidget *m_base = nullptr;
    QList<Entry> m_dialogs;
    // Where the keyboard was before a dialog took it (the group item that opened it, say),
    // and whether the dialog being hidden holds the focus: then it goes back there.
    QPointer<QWidget> m_returnFocus;
    bool m_hidingFocused = false;
};

} // namespace lumeno::ui
