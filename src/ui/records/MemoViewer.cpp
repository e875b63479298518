/*
 * A modal, frameless dialog that shows a text in a large editable field, with a single OK button.
 * The caller runs exec() and then reads text(), which returns whatever the field holds, however
 * the dialog was closed.
 */
#include "ui/records/MemoViewer.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeno::ui {

MemoViewer::MemoViewer(const QString &text, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_edit(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("MemoViewer"));
    // Modal, so the caller's exec() blocks until the dialog closes.
    setModal(true);
    resize(700, 450);
    setStyleSheet(QStringLiteral("QDialog#MemoViewer { background: #ffffff; border: 1px solid #9aa7b8; }"
                                 "QPlainTextEdit { border: 1px solid #dfe3e8; background: #fffef6; }"));
    m_edit->setObjectName(QStringLiteral("MemoViewerEdit"));
    m_edit->setPlainText(text);
    // Tab goes on to "OK", which the keyboard could not reach otherwise.
    m_edit->setTabChangesFocus(true);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("MemoViewerOk"));
    ok->setDefault(true);
    // OK is the only way to accept. There is no Cancel, and text() reads the field whatever the
    // result, so closing with Escape still leaves the edits readable.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(m_edit, 1);
    layout->addLayout(buttons);
}

QString MemoViewer::text() const
{
    return m_edit->toPlainText();
}

} // namespace lumeno::ui
