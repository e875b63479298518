#pragma once
// Puts a secret (a revealed password) on the clipboard and takes it off again after a
// while, or when its owner goes, but only while the clipboard still holds that secret:
// whatever the user copied since stays.

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>

namespace lumeno::ui {

class SecretClipboard : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDelay{30000};

    explicit SecretClipboard(QObject *parent = nullptr);
    ~SecretClipboard() override;

    void setDelay(std::chrono::milliseconds delay) { m_timer.setInterval(delay); }
    std::chrono::milliseconds delay() const { return m_timer.intervalAsDuration(); }

    void Copy(const QString &secret);
    bool holdsSecret() const { return !m_digest.isEmpty(); }

private:
    void clearIfStillHeld();

    QTimer m_timer;
    // Only a digest is kept to recognise the secret by, never the secret itself.
    QByteArray m_digest;
};

} // namespace lumeno::ui
