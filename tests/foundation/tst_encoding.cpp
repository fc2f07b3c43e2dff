// Form bodies and query values: key order kept, every byte outside the
// unreserved set percent-encoded; JSON kept in order with its number forms.

#include "Services/Network/FormBody.h"
#include "Services/Network/Json.h"
#include "TestMain.h"

#include <QtTest>

// Checks that form bodies and JSON keep what they are given, byte for byte. Form values go through
// FormBody and percentEncode(), are compared with fixed text or Qt's own encoder, and are read
// back with decodeForm(). Files added as bytes have to give the same body as their Base64 added as
// text. JSON is parsed and dumped again, and json::field() is checked for the text it gives for
// each kind of value.
class TestEncoding : public QObject {
    Q_OBJECT

private slots:
    void formValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("encoded");
        // A bare plus would be read as a blank by common form decoders and so damage Base64; hence
        // %2B.
        QTest::newRow("plus of base64") << QStringLiteral("ab+c/d==") << QByteArray("ab%2Bc%2Fd%3D%3D");
        QTest::newRow("ampersand") << QStringLiteral("a&b") << QByteArray("a%26b");
        QTest::newRow("equals") << QStringLiteral("a=b") << QByteArray("a%3Db");
        // A blank becomes %20, not the plus that HTML forms use.
        QTest::newRow("blank") << QStringLiteral("a b") << QByteArray("a%20b");
        // The value is encoded as UTF-8, so each of the four letters gives two escapes.
        QTest::newRow("arabic") << QStringLiteral("طالب") << QByteArray("%D8%B7%D8%A7%D9%84%D8%A8");
        QTest::newRow("unreserved") << QStringLiteral("Az09-._~") << QByteArray("Az09-._~");
        QTest::newRow("hash and percent") << QStringLiteral("#1 100%") << QByteArray("%231%20100%25");
        QTest::newRow("empty") << QString() << QByteArray();
        // Every Latin-1 character, letters of other scripts and a character
        // outside the basic plane, as Qt's own percent-encoding writes them.
        QString every;
        // Starts at 1, leaving out the null character. From U+0080 on, each character takes two
        // bytes in UTF-8.
        for (char16_t c = 1; c < 0x100; ++c)
            every += QChar(c);
        // The last character is a surrogate pair in QString. Both halves have to be encoded
        // together as four bytes; taken one by one they are not valid UTF-8.
        every += QStringLiteral("ёअ€\U0001F600");
        QTest::newRow("every byte value") << every << every.toUtf8().toPercentEncoding();
    }

    void formValues()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, encoded);
        const FormBody form{{QStringLiteral("k"), value}};
        QCOMPARE(form.encoded(), QByteArray("k=") + encoded);
        QCOMPARE(percentEncode(value), QString::fromLatin1(encoded));
        // What a server decodes is what was sent.
        const auto decoded = decodeForm(form.encoded());
        // value(0) gives an empty pair if nothing was decoded, so a broken decoder fails the
        // comparison instead of reading past the list.
        QCOMPARE(decoded.value(0).second, value);
    }

    void formKeepsOrderAndRepeats()
    {
        FormBody form;
        // The key files[] is added twice and both entries must survive in order, which a map of
        // keys would not allow.
        form.add(QStringLiteral("usernamexmoro"), QStringLiteral("s1"))
            .add(QStringLiteral("passxmoro"), QStringLiteral("x+y"))
            .add(QStringLiteral("typexmoro"), QStringLiteral("طالب"))
            .add(QStringLiteral("files[]"), QStringLiteral("a"))
            .add(QStringLiteral("files[]"), QStringLiteral("b"));
        // Keys are encoded like values, so the brackets become %5B and %5D.
        QCOMPARE(form.encoded(), QByteArray("usernamexmoro=s1&passxmoro=x%2By&typexmoro=%D8%B7%D8%A7%D9%84%D8%A8"
                                            "&files%5B%5D=a&files%5B%5D=b"));
        // value() returns the text as it was added, not its encoded form.
        QCOMPARE(form.value(QStringLiteral("passxmoro")), QStringLiteral("x+y"));
    }

    // A file added as bytes is written as its Base64, percent-encoded, in one
    // pass: the body is byte for byte what the text path gives.
    void base64FieldMatchesTheTextEncoder_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ascii") << QByteArray("hello, school");
        QTest::newRow("arabic") << QStringLiteral("الوحدة الأولى").toUtf8();
        // Single characters with a meaning in form bodies. As file bytes they reach the body only
        // as Base64: "+" becomes Kw== and is written Kw%3D%3D.
        QTest::newRow("plus") << QByteArray("+");
        QTest::newRow("ampersand") << QByteArray("&");
        QTest::newRow("equals") << QByteArray("=");
        QTest::newRow("percent") << QByteArray("%");
        // Bytes whose Base64 holds "+" and "/", with one and two padding signs.
        QTest::newRow("plus and slash digits, one byte over") << QByteArray("\xFB\xFF\xBF\xFE");
        QTest::newRow("plus and slash digits, two bytes over") << QByteArray("\xFB\xEF\xFF\xFF\xFF");
        QByteArray every;
        // Includes the zero byte, so an encoder that stopped at a terminator would fail.
        for (int b = 0; b < 256; ++b)
            every.append(char(b));
        QTest::newRow("every byte value") << every;
        QByteArray binary("%PDF-1.4\n");
        // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same bytes on each
        // run, so a failure can be repeated.
        quint32 seed = 2026;
        // Ends at 204801 bytes, which is 68267 groups of three, so this long file has no padding
        // signs.
        while (binary.size() < 200 * 1024 + 1) {
            seed = seed * 1664525u + 1013904223u;
            binary.append(char(seed >> 24));
        }
        QTest::newRow("binary file") << binary;
    }

    void base64FieldMatchesTheTextEncoder()
    {
        QFETCH(QByteArray, file);
        // The title holds reserved characters too, and the file sits between two text fields, so a
        // mistake at either border would show.
        const QString title = QStringLiteral("وحدة +&=% 1");
        FormBody asText;
        asText.add(QStringLiteral("title"), title)
            .add(QStringLiteral("pdf"), QString::fromLatin1(file.toBase64()))
            .add(QStringLiteral("hasNewFile"), QStringLiteral("true"));
        FormBody asBytes;
        asBytes.add(QStringLiteral("title"), title)
            .addBase64(QStringLiteral("pdf"), file)
            .add(QStringLiteral("hasNewFile"), QStringLiteral("true"));
        const QByteArray body = asBytes.encoded();
        QCOMPARE(body, asText.encoded());
        // And what Qt's own encoders give.
        QCOMPARE(body, "title=" + title.toUtf8().toPercentEncoding() + "&pdf=" + file.toBase64().toPercentEncoding()
                           + "&hasNewFile=true");
        // The form returned by encodeNow() has to give the same body as the one it came from.
        QCOMPARE(asBytes.encodeNow().encoded(), body);
        // A field added as bytes reads back as its Base64 text, without percent-encoding.
        QCOMPARE(asBytes.value(QStringLiteral("pdf")), QString::fromLatin1(file.toBase64()));
        QCOMPARE(asBytes.fields(), asText.fields());
        const auto decoded = decodeForm(body);
        QCOMPARE(decoded.value(1).second.toLatin1(), file.toBase64());
        QCOMPARE(decoded.value(0).second, title);
    }

    void jsonRoundTripKeepsOrderAndNumbers()
    {
        // The keys are not in alphabetical order and 85.0 has a trailing zero, so sorting the keys
        // or shortening the number would change the dump.
        const QByteArray text = R"({"z":"1","a":85.0,"m":[1,2.5,null,true],"n":{"y":0,"b":"عربي"}})";
        const auto value = json::parse(QByteArrayView(text));
        QVERIFY(value.has_value());
        QCOMPARE(json::dump(*value), text);
        QCOMPARE(json::dump(*json::parse(QByteArrayView("7"))), QByteArray("7"));
        QCOMPARE(json::dump(*json::parse(QByteArrayView("\"x\""))), QByteArray("\"x\""));
        // A text that cannot be parsed gives no value, and empty input counts as such.
        QVERIFY(!json::parse(QByteArrayView("{broken")).has_value());
        QVERIFY(!json::parse(QByteArrayView("")).has_value());
    }

    void textForms_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("string") << QByteArray(R"({"v":"12"})") << QStringLiteral("12");
        QTest::newRow("null") << QByteArray(R"({"v":null})") << QStringLiteral("null");
        // A missing key and a JSON null give the same text, so a caller cannot tell them apart.
        QTest::newRow("missing") << QByteArray(R"({"w":1})") << QStringLiteral("null");
        QTest::newRow("integer") << QByteArray(R"({"v":12})") << QStringLiteral("12");
        QTest::newRow("decimal") << QByteArray(R"({"v":85.0})") << QStringLiteral("85.0");
        QTest::newRow("true") << QByteArray(R"({"v":true})") << QStringLiteral("true");
        // No field of a row is a list or map: such a value reads as absent.
        QTest::newRow("list") << QByteArray(R"({"v":[1,"a"]})") << QStringLiteral("null");
        QTest::newRow("map") << QByteArray(R"({"v":{"w":"x"}})") << QStringLiteral("null");
        // A row that is not an object has no fields, so the lookup gives "null" instead of
        // failing.
        QTest::newRow("not a map") << QByteArray(R"([1])") << QStringLiteral("null");
    }

    void textForms()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, text);
        // The parse result is dereferenced unchecked, so each row above has to be valid JSON.
        QCOMPARE(json::field(*json::parse(QByteArrayView(row)), "v"), text);
    }
};

VELMORA_TEST_GUILESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
