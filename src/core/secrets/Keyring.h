#pragma once
// The ways into an encrypted book: its key sealed (wrapped) once under a key made with
// Argon2id from the login password, once from the recovery answer when recovery by
// question is on, and once from the recovery code shown when encryption was turned on.
// The keyring rests in the clear part of the file, before the sealed content.

#include "core/secrets/BookKey.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace lumeno {

class Keyring
{
public:
    enum class Way { Password, Answer, RecoveryCode };

    // Seals `key` under `secret` for `way`, replacing the way's earlier slot. Throws
    // std::bad_alloc when the key derivation cannot get its memory.
    void Add(Way way, const QString &secret, const BookKey &key);
    void Remove(Way way);
    bool Has(Way way) const;
    // The book's key when `secret` opens the slot of `way`; a null key otherwise.
    BookKey Unlock(Way way, const QString &secret) const;

    // The recovery question, kept beside the answer's slot so that the login panel can
    // ask it before anything of the book is read.
    QString question() const { return m_question; }
    void setQuestion(const QString &question) { m_question = question; }

    QByteArray Serialize() const;
    // Nothing when `bytes` is not a keyring this program wrote.
    static std::optional<Keyring> Parse(const QByteArray &bytes);

private:
    struct Slot {
        Way way = Way::Password;
        QByteArray salt;
        unsigned long long ops = 0;
        size_t mem = 0;
        QByteArray nonce;
        QByteArray box;
    };
    const Slot *slot(Way way) const;

    QList<Slot> m_slots;
    QString m_question;
};

} // namespace lumeno
