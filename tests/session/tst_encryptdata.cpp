// The password cipher against an independent Salsa20/20 written here from
// its published definition, so a wrong key/nonce layout, round count or
// block counter in the library call shows up.

#include "Services/AppServices.h"
#include "Services/Data/encrypt_data.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <QtTest>

#include <array>
#include <cstdint>

namespace {

// ---- Reference Salsa20/20 ------------------------------------------------

using Block = std::array<std::uint8_t, 64>;

// Rotates left by c bits. c must be 1 to 31, since a count of 0 would shift right by 32, which is
// undefined for a 32-bit value. The calls below use 7, 9, 13 and 18.
std::uint32_t rotl(std::uint32_t v, int c)
{
    return (v << c) | (v >> (32 - c));
}

// Works in place through the references, so the order of the arguments alone decides whether a
// column or a row of the state is mixed.
void quarterRound(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d)
{
    // The four steps can't be reordered: each one reads the word the step before it has just
    // changed. The additions wrap modulo 2^32, as unsigned arithmetic does.
    b ^= rotl(a + d, 7);
    c ^= rotl(b + a, 9);
    d ^= rotl(c + b, 13);
    a ^= rotl(d + c, 18);
}

// Reads four bytes, lowest first, whatever the byte order of the machine: 01 02 03 04 gives
// 0x04030201. p must have four readable bytes.
std::uint32_t le32(const std::uint8_t* p)
{
    // Each byte is widened before its shift. Left as a byte it would be promoted to a signed int,
    // and a top byte of 0x80 or more shifted by 24 would not fit in it.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// The Salsa20 hash of the 64-byte input (20 rounds, feed-forward).
Block salsa20Hash(const std::array<std::uint32_t, 16>& in)
{
    // The rounds change this copy. The input words must stay as they were, because they are added
    // back at the end.
    std::array<std::uint32_t, 16> x = in;
    for (int i = 0; i < 10; ++i) {  // ten double rounds
        // column round
        quarterRound(x[0], x[4], x[8], x[12]);
        // Each column starts at its diagonal word (0, 5, 10, 15) and wraps around, so the second
        // one runs 5, 9, 13, 1 and not 1, 5, 9, 13.
        quarterRound(x[5], x[9], x[13], x[1]);
        quarterRound(x[10], x[14], x[2], x[6]);
        quarterRound(x[15], x[3], x[7], x[11]);
        // row round
        quarterRound(x[0], x[1], x[2], x[3]);
        // The rows start at the diagonal too: the second runs 5, 6, 7, 4.
        quarterRound(x[5], x[6], x[7], x[4]);
        quarterRound(x[10], x[11], x[8], x[9]);
        quarterRound(x[15], x[12], x[13], x[14]);
    }
    Block out{};
    for (int i = 0; i < 16; ++i) {
        // The feed-forward: without adding the input, the rounds could be run backwards from the
        // output. The sum wraps modulo 2^32.
        const std::uint32_t v = x[i] + in[i];
        for (int b = 0; b < 4; ++b)
            out[4 * i + b] = std::uint8_t(v >> (8 * b));
    }
    return out;
}

// Key expansion with "expand 32-byte k": 16 bytes of nonce-and-counter n.
Block salsa20Expand32(const std::uint8_t* key, const std::uint8_t* n16)
{
    // The array has 17 bytes with the terminating zero. Only the first 16 are read, as four words
    // at offsets 0, 4, 8 and 12.
    const std::uint8_t sigma[] = "expand 32-byte k";
    // The 4 by 4 state has the constants on its diagonal (words 0, 5, 10, 15), the key halves in
    // words 1 to 4 and 11 to 14, and the nonce and counter in words 6 to 9. All 16 words are
    // filled below.
    std::array<std::uint32_t, 16> in{};
    in[0] = le32(sigma);
    for (int i = 0; i < 4; ++i)
        in[1 + i] = le32(key + 4 * i);
    in[5] = le32(sigma + 4);
    for (int i = 0; i < 4; ++i)
        in[6 + i] = le32(n16 + 4 * i);
    in[10] = le32(sigma + 8);
    // The second half of the key, bytes 16 to 31. The caller must pass 32 bytes, since no length
    // comes with the pointer.
    for (int i = 0; i < 4; ++i)
        in[11 + i] = le32(key + 16 + 4 * i);
    in[15] = le32(sigma + 12);
    return salsa20Hash(in);
}

// The stream cipher: 8-byte nonce, 64-bit little-endian block counter from 0.
QByteArray referenceSalsa20(const QByteArray& key, const QByteArray& nonce, const QByteArray& input)
{
    // The input is copied and the key stream XORed over it, so the same call encrypts and decrypts
    // and the length never changes. The key must have at least 32 bytes and the nonce at least 8;
    // neither is checked here.
    QByteArray out = input;
    std::uint8_t n16[16] = {};
    std::memcpy(n16, nonce.constData(), 8);
    // One key stream block for each 64 bytes begun. Empty input never enters the loop and comes
    // back empty.
    for (qsizetype offset = 0; offset < input.size(); offset += 64) {
        // The number of the block, not of the byte: offsets 0, 64 and 128 give counters 0, 1 and
        // 2. It fills bytes 8 to 15 of n16, after the nonce.
        const std::uint64_t counter = std::uint64_t(offset / 64);
        for (int b = 0; b < 8; ++b)
            n16[8 + b] = std::uint8_t(counter >> (8 * b));
        const Block stream = salsa20Expand32(reinterpret_cast<const std::uint8_t*>(key.constData()), n16);
        // The last block may be short. For 165 bytes the third block uses 37 bytes of its stream
        // and drops the rest.
        for (qsizetype i = offset; i < input.size() && i < offset + 64; ++i)
            out[i] = char(std::uint8_t(out[i]) ^ stream[i - offset]);
    }
    return out;
}

// Consecutive byte values: bytesFrom(201, 16) is 201 to 216. Values above 127 may be negative as
// char, but keep their bit pattern.
QByteArray bytesFrom(int first, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(first + i));
    return bytes;
}

// The keys a school might hold: made from different seeds, so that a
// rule that lets noise through under some keys shows up.
void addKeyRows()
{
    // The column names and types must match the QFETCH lines of both tests that take their rows
    // from here.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("nonce");
    QTest::newRow("1..32") << bytesFrom(1, 32) << QByteArray::fromHex("a1b2c3d4e5f60718");
    QTest::newRow("zero key") << QByteArray(32, '\0') << QByteArray(8, '\0');
    // Fixed seeds give the same keys on each run, so a failing row can be repeated. Its name
    // carries the seed.
    for (const quint32 seed : {7u, 42u, 1420u, 2024u, 31337u, 99991u}) {
        QRandomGenerator random(seed);
        QByteArray key(32, '\0');
        // The key is drawn before the nonce from one generator, so swapping the two loops would
        // change both values in each seeded row.
        QByteArray nonce(8, '\0');
        for (char& b : key)
            b = char(random.bounded(256));
        for (char& b : nonce)
            b = char(random.bounded(256));
        QTest::addRow("seed %u", seed) << key << nonce;
    }
}

} // namespace

// Each test calls the application's cipher with the key and nonce held in the shared services.
// Expected cipher texts come from the reference above, which is itself tested against known
// outputs. The reference also makes cipher texts of bytes that no QString could supply, such as
// malformed UTF-8.
class TestEncryptData : public QObject {
    Q_OBJECT

    QByteArray m_key = bytesFrom(1, 32);
    // Sixteen hex digits, so exactly the 8 bytes the cipher wants. init() installs this pair, and
    // tests that call the reference with m_key and m_nonce rely on it still being in force.
    QByteArray m_nonce = QByteArray::fromHex("a1b2c3d4e5f60718");

    // Takes the Base64 texts as they would be configured, without checking them, so that a test
    // can install unusable ones. The settings object is new each time: anything but these two
    // fields has its default value.
    void configure(const QString& key, const QString& nonce)
    {
        AppSettings settings;
        settings.cipherKey = key;
        settings.cipherNonce = nonce;
        services().setSettings(settings);
    }

private slots:
    // Qt Test runs this before each test function and again before each data row, so a key
    // installed by one row can't reach the next.
    void init()
    {
        services().reset();
        configure(QString::fromLatin1(m_key.toBase64()), QString::fromLatin1(m_nonce.toBase64()));
    }
    void cleanupTestCase() { services().reset(); }

    // The reference itself, checked against published outputs first.
    void referenceMatchesPublishedValues()
    {
        // The expansion example from the Salsa20 paper: k0 = 1..16,
        // k1 = 201..216, n = 101..116.
        QByteArray key = bytesFrom(1, 16) + bytesFrom(201, 16);
        // This nonce argument has 16 bytes because the expansion is called directly; in the stream
        // cipher the last 8 of them would be the block counter.
        const QByteArray n = bytesFrom(101, 16);
        const Block expanded =
            salsa20Expand32(reinterpret_cast<const std::uint8_t*>(key.constData()),
                            reinterpret_cast<const std::uint8_t*>(n.constData()));
        const Block expected = {69,  37,  68,  39,  41,  15,  107, 193, 255, 139, 122, 6,   170, 233, 217, 98,
                                89,  144, 182, 106, 21,  51,  200, 65,  239, 49,  222, 34,  215, 114, 40,  126,
                                104, 197, 7,   225, 197, 153, 31,  2,   102, 78,  76,  176, 84,  245, 246, 184,
                                177, 160, 133, 130, 6,   72,  149, 119, 192, 195, 132, 236, 234, 103, 246, 74};
        QCOMPARE(expanded, expected);

        // eSTREAM Salsa20/20, 256-bit key, set 1 vector 0: key 80 00 .. 00,
        // IV 0; the first 64 bytes of key stream.
        key = QByteArray(32, '\0');
        key[0] = char(0x80);
        // XOR with zero bytes leaves the key stream itself, so the output can be compared with the
        // published stream.
        const QByteArray stream = referenceSalsa20(key, QByteArray(8, '\0'), QByteArray(64, '\0'));
        QCOMPARE(stream.toHex().toUpper(),
                 QByteArray("E3BE8FDD8BECA2E3EA8EF9475B29A6E7003951E1097A5C38D23B7A5FAD9F6844"
                            "B22C97559E2723C7CBBD3FE4FC8D9A0744652A83E72A9C461876AF4D7EF1A117"));
    }

    void encryptMatchesReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QStringLiteral("Secret-123");
        // Two bytes a letter in UTF-8, so this row fails if the text is encrypted in some other
        // encoding.
        QTest::newRow("arabic") << QStringLiteral("كلمة السر ٢٠٢٤");
        // Longer than one 64-byte block: the block counter must advance.
        QTest::newRow("three blocks") << QString(QStringLiteral("pässwörd-")).repeated(15);
    }
    void encryptMatchesReference()
    {
        QFETCH(QString, text);
        const std::optional<QString> encrypted = EncryptData::encryptSalsa20(text);
        QVERIFY(encrypted);
        // The reference gets the UTF-8 bytes, and the comparison is of the Base64 text, so text
        // encoding, cipher and output form are all checked at once.
        const QByteArray expected = referenceSalsa20(m_key, m_nonce, text.toUtf8()).toBase64();
        QCOMPARE(encrypted->toLatin1(), expected);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QStringLiteral("abc123!@#");
        QTest::newRow("arabic") << QStringLiteral("مرحبا بالعالم");
        QTest::newRow("empty") << QString();
        QTest::newRow("emoji and spaces") << QStringLiteral(" pass 🔑 word ");
        QTest::newRow("long") << QStringLiteral("x").repeated(1000);
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        const std::optional<QString> encrypted = EncryptData::encryptSalsa20(text);
        QVERIFY(encrypted);
        // Zero bytes give an empty Base64 text, so for the empty password the stored text can't be
        // required to differ.
        if (!text.isEmpty())
            QVERIFY(*encrypted != text);
        QCOMPARE(EncryptData::decryptSalsa20(*encrypted), text);
    }

    // Key and nonce come from the settings and nothing random is mixed in, so encrypting is
    // repeatable. The last check changes only the final letter, to show that the result still
    // depends on the text.
    void equalPasswordsGiveEqualTexts()
    {
        const auto first = EncryptData::encryptSalsa20(QStringLiteral("same"));
        const auto second = EncryptData::encryptSalsa20(QStringLiteral("same"));
        QVERIFY(first && second);
        QCOMPARE(*first, *second);
        QVERIFY(*EncryptData::encryptSalsa20(QStringLiteral("samf")) != *first);
    }

    void lengthRule_data()
    {
        QTest::addColumn<QString>("text");
        // The rows cover each remainder of the byte count divided by 3, which decides the fill: 1
        // byte ends in two "=", 2 bytes in one, 3 bytes in none. 65 bytes also go one past a
        // cipher block.
        QTest::newRow("1 byte") << QStringLiteral("a");
        QTest::newRow("2 bytes") << QStringLiteral("ab");
        QTest::newRow("3 bytes") << QStringLiteral("abc");
        QTest::newRow("arabic, 2 bytes a letter") << QStringLiteral("سر");
        QTest::newRow("65 bytes") << QStringLiteral("z").repeated(65);
    }
    void lengthRule()
    {
        QFETCH(QString, text);
        // Bytes, not characters: the two Arabic letters count as 4.
        const qsizetype n = text.toUtf8().size();
        // A failed encryption becomes an empty text, which fails the size check below instead of
        // dereferencing an empty optional.
        const QString encrypted = EncryptData::encryptSalsa20(text).value_or(QString());
        // Standard Base64 with its "=" fill, of exactly n bytes.
        QCOMPARE(encrypted.size(), 4 * ((n + 2) / 3));
        // The strict mode is needed because the default decoder skips characters it doesn't know
        // and would hide a stray one. For 65 bytes the text has 4 * 22 = 88 characters and decodes
        // to 65 again.
        const auto decoded = QByteArray::fromBase64Encoding(encrypted.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(decoded);
        QCOMPARE(decoded.decoded.size(), n);
    }

    void decryptOfNothingIsEmpty()
    {
        // The four forms of nothing are no value, a null string, an empty string that isn't null,
        // and JSON null. Qt compares null and empty strings as equal, so one expected value serves
        // for all.
        QCOMPARE(EncryptData::decryptSalsa20(std::optional<QString>()), QString());
        QCOMPARE(EncryptData::decryptSalsa20(QString()), QString());
        QCOMPARE(EncryptData::decryptSalsa20(QStringLiteral("")), QString());
        QCOMPARE(EncryptData::decryptSalsa20(Json(nullptr)), QString());
    }

    void decryptOfJsonUsesItsText()
    {
        const QString encrypted = *EncryptData::encryptSalsa20(QStringLiteral("4321"));
        QCOMPARE(EncryptData::decryptSalsa20(Json(encrypted.toStdString())), QStringLiteral("4321"));
        // A number is not Base64 text of anything here ("1234" would be):
        // its text form comes back.
        QCOMPARE(EncryptData::decryptSalsa20(Json(12.5)), QStringLiteral("12.5"));
    }

    void notBase64ComesBackUnchanged_data()
    {
        QTest::addColumn<QString>("value");
        // Each row breaks Base64 in its own way. The last two have the right length of four: one
        // has a letter after the fill, the other uses "-" and "_", which belong to the URL-safe
        // alphabet only.
        QTest::newRow("punctuation") << QStringLiteral("pass!word");
        QTest::newRow("space") << QStringLiteral("my pass");
        QTest::newRow("arabic") << QStringLiteral("كلمة");
        QTest::newRow("bad fill") << QStringLiteral("ab=c");
        QTest::newRow("url alphabet") << QStringLiteral("ab-_");
    }
    void notBase64ComesBackUnchanged()
    {
        QFETCH(QString, value);
        QCOMPARE(EncryptData::decryptSalsa20(value), value);
    }

    void malformedUtf8IsReplaced()
    {
        // Bytes that decrypt to a lone continuation byte.
        const QByteArray plain("\x80", 1);
        // The cipher text has to come from the reference, since encryptSalsa20 takes text and text
        // can't hold a lone 0x80 byte.
        const QString cipher = QString::fromLatin1(referenceSalsa20(m_key, m_nonce, plain).toBase64());
        // decryptSalsa20 puts a replacement character here, while tryDecryptSalsa20 refuses
        // malformed UTF-8, as implausibleDecryptionsShownAsStored checks.
        QCOMPARE(EncryptData::decryptSalsa20(cipher), QString(QChar::ReplacementCharacter));
    }

    // A value stored before passwords were encrypted is shown as it is
    // stored, under any key: every four-digit PIN and the accounts' legacy
    // passwords, which are Base64 text of three or nine bytes that decrypt
    // to noise.
    void legacyPasswordsShownAsStored_data() { addKeyRows(); }
    void legacyPasswordsShownAsStored()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, nonce);
        configure(QString::fromLatin1(key.toBase64()), QString::fromLatin1(nonce.toBase64()));
        // These are plain texts, not encrypted ones. "abcd" is also valid Base64 for three bytes
        // and "Student1pass" for nine, so being decodable is not enough to count as cipher text.
        QStringList legacy{QStringLiteral("Student1pass"), QStringLiteral("12345678"), QStringLiteral("Owner1pass"),
                           QStringLiteral("abcd")};
        // Padded to four digits, so 7 becomes "0007". Four digits are valid Base64 for three
        // bytes, which makes each PIN a possible cipher text.
        for (int pin = 0; pin <= 9999; ++pin)
            legacy << QStringLiteral("%1").arg(pin, 4, 10, QLatin1Char('0'));
        // Wrong values are collected rather than stopping at the first, so the message can tell
        // how many were taken under this key.
        QStringList taken;
        for (const QString& value : std::as_const(legacy)) {
            const EncryptData::Shown shown = EncryptData::shownPassword(value);
            // The text, the flag and tryDecryptSalsa20 must all agree that the value is not cipher
            // text.
            if (shown.text != value || shown.decrypted || EncryptData::tryDecryptSalsa20(value))
                taken << value;
        }
        QVERIFY2(taken.isEmpty(), qPrintable(QStringLiteral("taken for cipher text: %1 of %2, first %3")
                                                 .arg(taken.size())
                                                 .arg(legacy.size())
                                                 .arg(taken.mid(0, 5).join(u' '))));
    }

    // Passwords the application encrypted come back decrypted under any key:
    // the add form's numbers, the edit form's generated ones, typed ones.
    void encryptedPasswordsShownDecrypted_data() { addKeyRows(); }
    void encryptedPasswordsShownDecrypted()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, nonce);
        configure(QString::fromLatin1(key.toBase64()), QString::fromLatin1(nonce.toBase64()));
        // Some of these are also in the legacy list: "abcd" stays as it is when stored plainly,
        // but must come back as "abcd" when stored encrypted. "999" is a three-byte decryption
        // that has to be accepted, while "abc" is refused further down. "AAECAw==" is Base64
        // itself and must be decrypted once only. The last has the greatest length allowed.
        QStringList passwords{QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("42"), QStringLiteral("999"),
                              QStringLiteral("1420"), QStringLiteral("12345678"), QStringLiteral("99999999"),
                              QStringLiteral("Student1pass"), QStringLiteral("Owner1pass"), QStringLiteral("abcd"),
                              QStringLiteral("كلمة-سر-2"), QStringLiteral("P52445"), QStringLiteral("New-pass 9"),
                              QStringLiteral("Pw+/=1"), QStringLiteral("١٢٣٤٥٦"), QStringLiteral("AAECAw=="),
                              QStringLiteral("x").repeated(EncryptData::kMaxShownPasswordLength)};
        // The add form's numbers (0 to 99,999,999) and the edit form's four
        // bytes of 0 to 34 in URL-safe Base64.
        QRandomGenerator random(5);
        for (int i = 0; i < 500; ++i) {
            passwords << QString::number(random.bounded(100000000));
            // Four bytes make eight characters ending in "==": bytes 0, 1, 2, 3 give "AAECAw==".
            QByteArray bytes(4, '\0');
            for (char& b : bytes)
                b = char(random.bounded(35));
            passwords << QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
        }
        for (const QString& password : std::as_const(passwords)) {
            const std::optional<QString> stored = EncryptData::encryptSalsa20(password);
            QVERIFY(stored);
            const EncryptData::Shown shown = EncryptData::shownPassword(*stored);
            // The flag is checked as well, because a text that was merely passed through is not
            // marked as decrypted.
            QVERIFY2(shown.text == password && shown.decrypted, qPrintable(password));
        }
        // None and the empty value are the empty password.
        QCOMPARE(EncryptData::shownPassword(QString()).text, QString());
        // The cast picks the pointer form of the call. A null pointer and a pointer to JSON null
        // are separate cases, and both give the empty password.
        QCOMPARE(EncryptData::shownPassword(static_cast<const Json*>(nullptr)).text, QString());
        const Json null(nullptr);
        QCOMPARE(EncryptData::shownPassword(&null).text, QString());
    }

    // Decryptions that are no password are shown as stored: control bytes,
    // malformed UTF-8, U+FFFD, three letters, too long.
    void implausibleDecryptionsShownAsStored_data()
    {
        QTest::addColumn<QByteArray>("plain");
        // The literal is split because a hex escape takes all hex digits that follow: "\x01cd"
        // would be read as one escape.
        QTest::newRow("control byte") << QByteArray("ab\x01" "cd");
        QTest::newRow("line break") << QByteArray("pass\nword");
        QTest::newRow("lone continuation byte") << QByteArray("ab\x80" "cd");
        // EF BF BD is the valid UTF-8 form of U+FFFD, so this row decodes without an error and has
        // to be refused for the character itself.
        QTest::newRow("replacement character") << QByteArray("ab\xef\xbf\xbd" "cd");
        // Three bytes are what a four-character legacy password decodes to, so three letters may
        // be chance. Three digits are accepted in the test above.
        QTest::newRow("three letters") << QByteArray("abc");
        // One character over the limit; the test above accepts a password of exactly that length.
        QTest::newRow("too long") << QByteArray(EncryptData::kMaxShownPasswordLength + 1, 'x');
        // EE 80 80 is U+E000, well-formed UTF-8 but a private use character.
        QTest::newRow("private use") << QByteArray("ab\xee\x80\x80" "cd");
    }
    void implausibleDecryptionsShownAsStored()
    {
        QFETCH(QByteArray, plain);
        // Encrypted by the reference from raw bytes, so decrypting gives exactly the bytes of the
        // row, including those that are not valid text.
        const QString stored = QString::fromLatin1(referenceSalsa20(m_key, m_nonce, plain).toBase64());
        const EncryptData::Shown shown = EncryptData::shownPassword(stored);
        QCOMPARE(shown.text, stored);
        QVERIFY(!shown.decrypted);
        QVERIFY(!EncryptData::tryDecryptSalsa20(stored));
    }

    void badConfigurationGivesNoneAndInputBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("nonce");
        // Valid Base64 of the wrong length, as in the next row: 16 bytes for the key here, 24 for
        // the nonce there. Decoding alone would let both pass.
        QTest::newRow("short key") << QString::fromLatin1(QByteArray(16, 'k').toBase64())
                                   << QString::fromLatin1(m_nonce.toBase64());
        QTest::newRow("long nonce") << QString::fromLatin1(m_key.toBase64())
                                    << QString::fromLatin1(QByteArray(24, 'n').toBase64());
        QTest::newRow("key not Base64") << QStringLiteral("not a key") << QString::fromLatin1(m_nonce.toBase64());
        QTest::newRow("unset") << QString() << QString();
    }
    void badConfigurationGivesNoneAndInputBack()
    {
        QFETCH(QString, key);
        QFETCH(QString, nonce);
        // Encrypted while the key from init() is still in force. After configure() no cipher text
        // could be made.
        const QString encrypted = *EncryptData::encryptSalsa20(QStringLiteral("secret"));
        configure(key, nonce);
        const char* warning = "cipherKey or cipherNonce is not the Base64 text of 32 and 8 bytes";
        // Each call accounts for one warning, and Qt Test fails the test if an announced message
        // doesn't come. So encrypting and decrypting must each warn once.
        QTest::ignoreMessage(QtWarningMsg, warning);
        QTest::ignoreMessage(QtWarningMsg, warning);
        QVERIFY(!EncryptData::encryptSalsa20(QStringLiteral("secret")));
        QCOMPARE(EncryptData::decryptSalsa20(encrypted), encrypted);
    }
};

// Q_OBJECT is used in a .cpp file here, so the moc output has to be included at the end, after the
// class is complete.
VELMORA_TEST_GUILESS_MAIN(TestEncryptData)
#include "tst_encryptdata.moc"
