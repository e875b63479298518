/*
 * Copy puts the secret on the clipboard, keeps its SHA-256 digest and starts a one-shot timer.
 * clearIfStillHeld runs on timeout or destruction and clears the clipboard only if its text still
 * hashes to that digest.
 */
#include "ui/widgets/SecretClipboard.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>

namespace lumeno::ui {

namespace {

QByteArray digestOf(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

SecretClipboard::SecretClipboard(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(defaultDelay);
    connect(&m_timer, &QTimer::timeout, this, &SecretClipboard::clearIfStillHeld);
}

SecretClipboard::~SecretClipboard()
{
    clearIfStillHeld();
}

void SecretClipboard::Copy(const QString &secret)
{
    QGuiApplication::clipboard()->setText(secret);
    m_digest = digestOf(secret);
    // A second Copy restarts the delay and replaces the digest.
    m_timer.start();
}

void SecretClipboard::clearIfStillHeld()
{
    // Stopping first means a call from the destructor leaves no timeout pending.
    m_timer.stop();
    // When nothing was copied or the application object is gone, there is nothing to check.
    if (m_digest.isEmpty() || !qGuiApp)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard && digestOf(clipboard->text()) == m_digest)
        clipboard->clear();
    m_digest.clear();
}

} // namespace lumeno::ui
