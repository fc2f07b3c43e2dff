/*
 * Encrypts and decrypts short texts with one stream cipher, and judges whether a stored value was
 * encrypted at all. Encrypting goes from UTF-8 through runSalsa20 to Base64, and decrypting takes
 * the reverse path. The lenient decryptSalsa20 hands its input back when it cannot decrypt, while
 * tryDecryptSalsa20 gives none at the first failed check, which shownPassword turns into the
 * stored value. Key and nonce are read from the settings on every run that finds the library
 * ready.
 */
#include "Services/Data/encrypt_data.h"

#include "Services/AppServices.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QStringDecoder>

#include <sodium.h>

namespace {

Q_LOGGING_CATEGORY(lcCipher, "velmora.cipher")

constexpr qsizetype KeyBytes = crypto_stream_salsa20_KEYBYTES;      // 32
constexpr qsizetype NonceBytes = crypto_stream_salsa20_NONCEBYTES;  // 8

bool sodiumReady()
{
    // sodium_init gives 1 when the library was already initialised, so only a negative result is a
    // failure. The static keeps the first answer, a failure included, for the life of the process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Wipes a buffer that held a key or a password when it goes out of scope.
class Wiped {
public:
    // QByteArray copies share storage. Detaching now gives this object its own buffer, so the
    // destructor clears the bytes that were in use and not a fresh duplicate made by data().
    explicit Wiped(QByteArray bytes) : m_bytes(std::move(bytes)) { m_bytes.detach(); }
    ~Wiped()
    {
        if (!m_bytes.isEmpty())
            sodium_memzero(m_bytes.data(), size_t(m_bytes.size()));
    }
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;

    QByteArray& bytes() { return m_bytes; }
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(m_bytes.constData()); }
    qsizetype size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
};

// Strict standard Base64 (with its "=" fill); none for anything else.
std::optional<QByteArray> fromBase64(const QString& text)
{
    // toLatin1 cannot carry every character, so other text is refused before the conversion could
    // change it.
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
    }
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::Base64Encoding
                                                                     | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

// Runs bytes through Salsa20 under the configured key and nonce (the same
// operation encrypts and decrypts). False when the cipher cannot run.
bool runSalsa20(const QByteArray& input, QByteArray& output)
{
    if (!sodiumReady()) {
        qCWarning(lcCipher) << "the crypto library could not be initialised";
        return false;
    }
    const AppSettings& settings = appSettings();
    Wiped key(fromBase64(settings.cipherKey).value_or(QByteArray()));
    Wiped nonce(fromBase64(settings.cipherNonce).value_or(QByteArray()));
    // A setting that is not Base64 became an empty array above, so this test catches it too. It
    // must precede the cipher call, which takes bare pointers and reads 32 and 8 bytes whatever
    // the buffers hold.
    if (key.size() != KeyBytes || nonce.size() != NonceBytes) {
        qCWarning(lcCipher) << "cipherKey or cipherNonce is not the Base64 text of" << KeyBytes << "and"
                            << NonceBytes << "bytes";
        return false;
    }
    output.resize(input.size());
    if (input.isEmpty())
        return true;
    return crypto_stream_salsa20_xor(reinterpret_cast<unsigned char*>(output.data()),
                                     reinterpret_cast<const unsigned char*>(input.constData()),
                                     static_cast<unsigned long long>(input.size()), nonce.data(), key.data())
        == 0;
}

} // namespace

std::optional<QString> EncryptData::encryptSalsa20(const QString& text)
{
    Wiped plain(text.toUtf8());
    QByteArray cipher;
    if (!runSalsa20(plain.bytes(), cipher))
        return std::nullopt;
    return QString::fromLatin1(cipher.toBase64());
}

QString EncryptData::decryptSalsa20(const QString& value)
{
    if (value.isEmpty())
        return QString();
    const std::optional<QByteArray> cipher = fromBase64(value);
    if (!cipher)
        return value;
    Wiped plain{QByteArray()};
    if (!runSalsa20(*cipher, plain.bytes()))
        return value;
    return QString::fromUtf8(plain.bytes());
}

QString EncryptData::decryptSalsa20(const std::optional<QString>& value)
{
    return value ? decryptSalsa20(*value) : QString();
}

QString EncryptData::decryptSalsa20(const Json& value)
{
    return value.is_null() ? QString() : decryptSalsa20(json::textOf(value));
}

namespace encrypt_data {

bool onlyDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

// What people type into a password field here: printable ASCII with the
// blank, Arabic letters and digits.
bool passwordCharacter(QChar c)
{
    if (c.unicode() >= 0x20 && c.unicode() <= 0x7e)
        return true;
    // Both tests count: the script alone would let Arabic punctuation through, the letter test
    // alone would admit other alphabets.
    return c.script() == QChar::Script_Arabic && c.isLetterOrNumber();
}

} // namespace encrypt_data

std::optional<QString> EncryptData::tryDecryptSalsa20(const QString& value)
{
    if (value.isEmpty())
        return QString();
    // Must come before decoding: "1234" is also canonical Base64, of three bytes.
    if (encrypt_data::onlyDigits(value))
        return std::nullopt;
    const std::optional<QByteArray> cipher = fromBase64(value);
    // A text with other fill bits or line breaks decodes too, but is not
    // what encrypting would give: it was not written by this cipher.
    if (!cipher || QString::fromLatin1(cipher->toBase64()) != value)
        return std::nullopt;
    Wiped plain{QByteArray()};
    if (!runSalsa20(*cipher, plain.bytes()))
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error, instead of being held back for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(plain.bytes());
    if (decoder.hasError() || text.isEmpty() || text.size() > kMaxShownPasswordLength)
        return std::nullopt;
    for (const QChar c : std::as_const(text)) {
        if (!encrypt_data::passwordCharacter(c))
            return std::nullopt;
    }
    // Counts bytes, not characters: an Arabic letter takes two in UTF-8, so one beside a Latin
    // letter is refused here as well.
    if (plain.size() == 3 && !encrypt_data::onlyDigits(text))
        return std::nullopt;
    return text;
}

EncryptData::Shown EncryptData::shownPassword(const QString& stored)
{
    // An empty stored value succeeds with an empty text, yet nothing was decrypted, so the flag
    // stays false for it.
    if (std::optional<QString> plain = tryDecryptSalsa20(stored))
        return {std::move(*plain), !stored.isEmpty()};
    return {stored, false};
}

EncryptData::Shown EncryptData::shownPassword(const Json* stored)
{
    if (!stored || stored->is_null())
        return {};
    return shownPassword(json::textOf(*stored));
}
