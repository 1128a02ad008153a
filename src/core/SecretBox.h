#pragma once

#include <QString>

// Seals short secrets (server passwords) kept in the settings file. The key
// is a random 32-byte file beside the settings file, readable by its owner
// only, so a copied SysSet.ini alone reveals nothing.
//
// Stored form: "enc1:" + Base64(nonce | ciphertext). Older files hold plain
// Base64; open() still reads those, and the next save seals them.
class SecretBox
{
public:
    explicit SecretBox(QString keyFile) : m_keyFile(std::move(keyFile)) {}

    // The key file that belongs to a settings file.
    static QString keyFileFor(const QString &settingsFile);

    // Empty text stays empty (nothing to hide, and no key file needed).
    // Creates the key file on first use; false with *error when it cannot.
    bool seal(const QString &plain, QString *sealed, QString *error) const;

    // The plain text of a stored value; empty when it cannot be opened (a
    // missing or different key), never the stored bytes themselves.
    QString open(const QString &stored) const;

    static bool isSealed(const QString &stored) { return stored.startsWith(QLatin1String("enc1:")); }

private:
    bool readKey(QByteArray *key) const;
    bool createKey(QByteArray *key, QString *error) const;

    QString m_keyFile;
};
