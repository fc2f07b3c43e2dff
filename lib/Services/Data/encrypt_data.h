#pragma once
// The reversible password cipher shared with the school server: Salsa20/20
// (256-bit key, 64-bit nonce, block counter 0) under the configured cipherKey
// and cipherNonce, carried as standard Base64. Every call starts from the key
// and nonce, so equal passwords give equal texts. Passwords never reach a log.

#include "Services/Network/Json.h"

#include <QString>

#include <optional>

class EncryptData {
public:
    // The Base64 text of the encrypted UTF-8 bytes; none when the cipher
    // cannot run (library not ready, key or nonce not the configured sizes).
    static std::optional<QString> encryptSalsa20(const QString& text);

    // The decrypted text. Never fails: none and the empty text give the
    // empty text; a value that is not Base64 (a password stored unencrypted)
    // comes back unchanged; malformed UTF-8 becomes U+FFFD.
    static QString decryptSalsa20(const QString& value);
    static QString decryptSalsa20(const std::optional<QString>& value);
    // A server value: null counts as none, others by their text form.
    static QString decryptSalsa20(const Json& value);

    // The decrypted text, or none when value is not a password encrypted
    // under the configured key: not canonical Base64, the cipher cannot run,
    // or the bytes are not UTF-8 text without control characters (a legacy
    // plain value or a changed key gives such bytes). The empty text is the
    // empty password.
    static std::optional<QString> tryDecryptSalsa20(const QString& value);
};
