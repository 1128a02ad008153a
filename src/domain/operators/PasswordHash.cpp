/*
 * Wraps libsodium's crypto_pwhash_str functions to hash secrets, verify typed text against a hash
 * or an old clear-text value, and decide when a stored value should be rehashed. The cost limits
 * come from a process-wide strength read on each call, so setStrength affects every later hash and
 * rehash check.
 */
#include "domain/operators/PasswordHash.h"

#include <sodium.h>

#include <atomic>

namespace PasswordHash {

namespace {

std::atomic<Strength> g_strength{Strength::Interactive};

bool ready()
{
    // sodium_init runs once, on first use. If it fails, every hash is empty and every hashed value
    // fails to verify, while clear-text values still compare.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

unsigned long long opsLimit()
{
    return g_strength == Strength::Minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
}

size_t memLimit()
{
    return g_strength == Strength::Minimum ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

} // namespace

void setStrength(Strength strength) { g_strength = strength; }

QString hash(const QString &secret)
{
    if (!ready())
        return {};
    const QByteArray utf8 = secret.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), opsLimit(),
                          memLimit()) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

bool verify(const QString &stored, const QString &typed)
{
    if (!isHash(stored))
        return stored.trimmed() == typed; // an old clear-text value, compared exactly
    if (!ready())
        return false;
    const QByteArray h = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size()))
           == 0;
}

bool needsUpgrade(const QString &stored)
{
    if (!isHash(stored))
        return true;
    if (!ready())
        return false;
    const QByteArray h = stored.toLatin1();
    // Reports a rehash when the hash was made with limits other than the current strength's, for
    // example after setStrength switched them.
    return crypto_pwhash_str_needs_rehash(h.constData(), opsLimit(), memLimit()) != 0;
}

} // namespace PasswordHash
