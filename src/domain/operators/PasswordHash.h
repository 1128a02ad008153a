#pragma once

#include <QString>

// Salted slow hashes (argon2id, libsodium's crypto_pwhash_str) of operator
// passwords and security answers. A stored value that is not such a hash is
// an old clear-text value; it still verifies, and the caller replaces it
// with a hash once it has matched.
namespace PasswordHash {

enum class Strength {
    Interactive, // the program's setting
    Minimum      // tests only: the smallest limits libsodium accepts
};
void setStrength(Strength strength);

// The hash of `secret` (callers pass the trimmed text). Empty on failure
// (out of memory).
QString hash(const QString &secret);
bool isHash(const QString &stored);
// True when `typed` matches `stored` exactly (letter case counts), whether
// stored is a hash or an old clear-text value.
bool verify(const QString &stored, const QString &typed);
// True when `stored` should be replaced by hash(typed) after it verified:
// clear text, or a hash made with other limits than the current ones.
bool needsUpgrade(const QString &stored);

} // namespace PasswordHash
