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
    // comes back unchanged; malformed UTF-8 becomes U+FFFD. Not for showing
    // a stored password: a legacy plain value that happens to be Base64
    // comes back as noise (shownPassword decides).
    static QString decryptSalsa20(const QString& value);
    static QString decryptSalsa20(const std::optional<QString>& value);
    // A server value: null counts as none, others by their text form.
    static QString decryptSalsa20(const Json& value);

    // The decrypted text, or none when value is not, with near certainty, a
    // password this cipher encrypted under the configured key. The cipher
    // keeps the length (n bytes in, n out, Base64 of 4 * ceil(n / 3)
    // characters) and has no tag, so a legacy value stored as plain text
    // that happens to be canonical Base64 ("abcd", "Student1pass") decrypts
    // to n bytes of noise; what tells them apart is how unlikely noise is to
    // read as a password:
    //   - a value of digits only is a legacy PIN or number, never taken for
    //     cipher text (an encrypted password is all digits about once in
    //     1,600 for the shortest, far less for longer ones);
    //   - not canonical Base64, or the cipher cannot run: none;
    //   - the decryption must be UTF-8 of password characters only (printable
    //     ASCII, the blank, Arabic letters and digits; no control or format
    //     character, no U+FFFD), 1 to kMaxShownPasswordLength characters:
    //     n random bytes pass that about once in 2.7^n;
    //   - three bytes (four Base64 characters without "=", the length of
    //     every four-letter legacy value) only when they decrypt to digits,
    //     as the add form writes them: three bytes of noise read as three
    //     printable characters about once in twenty keys.
    // The empty text is the empty password.
    static std::optional<QString> tryDecryptSalsa20(const QString& value);

    // How a stored password is shown, printed, shared, put into a login QR
    // code or an edit form: its decryption when tryDecryptSalsa20 takes it
    // for cipher text, otherwise the value as stored. Every place that shows
    // a stored password goes through here.
    struct Shown {
        QString text;
        // text is the decryption (false: the stored value as it is).
        bool decrypted = false;
    };
    static Shown shownPassword(const QString& stored);
    // A server value: absent (nullptr) or null is the empty password, others
    // by their text form.
    static Shown shownPassword(const Json* stored);

    // An edit form sends the stored value back byte for byte (kept: the
    // stored value when it was not decrypted) while its field still shows
    // that value or was emptied; anything else typed is a new password.
    static bool keepsStoredPassword(const std::optional<QString>& kept, const QString& typed)
    {
        return kept && (typed.isEmpty() || typed == *kept);
    }

    // The longest decryption taken for a password.
    static constexpr int kMaxShownPasswordLength = 64;
};
