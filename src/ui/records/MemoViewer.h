#pragma once
// The memo viewer: a borderless window showing a memo large, edited in place and closed
// with "OK".

#include <QDialog>

class QPlainTextEdit;

namespace lumeno::ui {

class MemoViewer : public QDialog
{
    Q_OBJECT
public:
    explicit MemoViewer(const QString &text, QWidget *parent = nullptr);
    QString text() const;
    QPlainTextEdit *edit() const { return m_edit; }

private:
    QPlainTextEdit *m_edit;
};

} // namespace lumeno::ui
