#pragma once
// The daily copies of a book made before its secrets were sealed still hold them in clear:
// the login password, the recovery answer and the web login book's passwords. This seals
// them in every kept copy, as the copy's own first start would, so that no copy on disk
// gives them away and a copy put back still opens with its own password.

#include <QString>
#include <optional>

namespace lumeno {

// Rewrites every kept copy in `backupDir` that holds a secret in clear; copies with none
// are left untouched, byte for byte. A copy's web passwords are sealed under a key from
// its own login password: the one it keeps in clear, or `loginPassword` (the password in
// force, known after the login) when it keeps a hash. Without either they stay for the
// call made after the login. A copy that cannot be read or rewritten is left as it was.
// Returns the number of copies rewritten.
int SealSecretsInBackups(const QString &backupDir, const std::optional<QString> &loginPassword);

} // namespace lumeno
