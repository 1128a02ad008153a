/*
 * Seals and opens settings secrets with libsodium's secretbox under a key kept in a file beside
 * the settings file. seal reads that key or, failing that, creates it, then stores a fresh random
 * nonce ahead of the MAC and ciphertext; open reverses this but never creates a key, so without
 * the file every sealed value opens as empty.
 */
#include "core/SecretBox.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sodium.h>

namespace {
const QLatin1String Prefix("enc1:");
}

QString SecretBox::keyFileFor(const QString &settingsFile)
{
    return QFileInfo(settingsFile).absolutePath() + QStringLiteral("/.qinghe-secret.key");
}

bool SecretBox::readKey(QByteArray *key) const
{
    QFile f(m_keyFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *key = f.read(crypto_secretbox_KEYBYTES + 1);
    return key->size() == crypto_secretbox_KEYBYTES;
}

bool SecretBox::createKey(QByteArray *key, QString *error) const
{
    if (sodium_init() < 0) {
        *error = QStringLiteral("加密库初始化失败。");
        return false;
    }
    key->resize(crypto_secretbox_KEYBYTES);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key->data()));
    QSaveFile f(m_keyFile);
    // The permissions are set before the first byte is written, so the key
    // is never readable by others, not even for a moment.
    if (!f.open(QIODevice::WriteOnly)
        || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write(*key) != key->size() || !f.commit()) {
        *error = QStringLiteral("无法写入密钥文件：%1").arg(m_keyFile);
        return false;
    }
    return true;
}

bool SecretBox::seal(const QString &plain, QString *sealed, QString *error) const
{
    if (plain.isEmpty()) {
        sealed->clear();
        return true;
    }
    if (sodium_init() < 0) {
        *error = QStringLiteral("加密库初始化失败。");
        return false;
    }
    QByteArray key;
    // A key file that is missing or of the wrong size is replaced by a new key, after which values
    // sealed under the old file no longer open.
    if (!readKey(&key) && !createKey(&key, error))
        return false;
    const QByteArray message = plain.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A fresh random nonce for each seal, so sealing the same password twice gives different
    // stored text.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()), message.size(), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), key.size());
    *sealed = Prefix + QString::fromLatin1(box.toBase64());
    return true;
}

QString SecretBox::open(const QString &stored) const
{
    if (!isSealed(stored))
        return QString::fromUtf8(QByteArray::fromBase64(stored.trimmed().toLatin1()));
    const QByteArray box = QByteArray::fromBase64(stored.mid(Prefix.size()).trimmed().toLatin1());
    // Too short to hold a nonce and MAC, or no working library: empty.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) || sodium_init() < 0)
        return {};
    QByteArray key;
    if (!readKey(&key))
        return {};
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const auto *cipher = nonce + crypto_secretbox_NONCEBYTES;
    const qsizetype cipherSize = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // open_easy checks the MAC first, so a wrong key or altered text fails and yields empty rather
    // than garbage.
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), cipher, cipherSize,
                                              nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), key.size());
    return rc == 0 ? QString::fromUtf8(plain) : QString();
}
