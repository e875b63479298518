#pragma once
// A statement the engine rejected, carrying the engine's message. Operations let it
// travel up to the handler of the user's action, which shows it.

#include <QString>
#include <stdexcept>

namespace lumeno {

class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace lumeno
