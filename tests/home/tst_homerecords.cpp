// The rules of the home pages' records and the geometry of the home pieces,
// without widgets: values of a record, picture addresses, notifications,
// event details, the explore announcements, the news carousel, the events
// grid and the home tab marker.

#include "Home/HomeRecords.h"
#include "Providers/ScrollController.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "TestMain.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace homerecords_test {

// Ends in a slash, so the expected addresses append their path directly: kBase plus
// "uploads/News/n7.jpg". Dropping the slash here would break those expectations, and the doubled
// slash in the event list's default picture shows as two only because of it.
const QString kBase = QStringLiteral("https://school.example/");

// The view over text ends at the first zero byte, so a JSON literal cannot contain one. The JSON
// word null is valid input and comes back as a null value, which is different from the empty
// optional that a syntax error gives.
Json parsed(const char* text)
{
    const std::optional<Json> value = json::parse(QByteArrayView(text));
    // qFatal ends the whole test program, so the dereference below is reached only with a value. A
    // typing error in a data row therefore stops the run instead of looking like a failed rule.
    if (!value)
        qFatal("test data is no JSON: %s", text);
    return *value;
}

// How an announcement block reads: its key, then either "empty" or the
// title's direction and the attachment line ("-" when it has none).
QString describe(const home::AdsBlock& block)
{
    QString text = block.key;
    // A block may exist without a row, as "all" does when the answer has none for it. This check
    // has to come before the first dereference of block.row.
    if (!block.row)
        return text + QStringLiteral(" empty");
    const QString title = home::displayText(*block.row, "ads_title");
    // The direction depends on both the title and the block's own flag: an English title gives ltr
    // in the homework block but rtl in the class block, where the flag is set.
    text += home::adsTitleDirection(title, block.alwaysRightToLeft) == Qt::RightToLeft ? QStringLiteral(" rtl")
                                                                                       : QStringLiteral(" ltr");
    if (!home::adsHasAttachment(*block.row))
        return text + QStringLiteral(" -");
    return text + u' ' + home::adsTypeChip(*block.row) + u'|' + home::adsSizeChip(*block.row);
}

// Builds the exact markup that linkify() expects. The colour is the lower-case form of the
// QColor(0x4A90B8) passed there, so the two have to change together. Nothing is escaped here:
// callers pass href and text as they should appear in the HTML, for example with &amp; already in
// place.
QString anchor(const QString& href, const QString& text)
{
    // Both values go into one arg() call, which replaces the two markers in a single pass. With
    // two chained calls, a percent sequence such as %2 inside the address could be taken for a
    // marker.
    return QStringLiteral("<a href=\"%1\" style=\"color:#4a90b8; text-decoration: underline;\">%2</a>")
        .arg(href, text);
}

} // namespace homerecords_test

using namespace homerecords_test;

// Qt Test finds the tests through the private slots. A slot named after a test with _data appended
// runs first and fills the table, then the test runs once for each row and picks up its columns by
// name with QFETCH or QTEST. The names of the two slots must therefore stay paired, and column
// names must match the strings used in the test. init() and cleanup() are also recognised by name.
class TestHomeRecords : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordValues_data();
    void recordValues();
    void parseDate_data();
    void parseDate();
    void relativeTime_data();
    void relativeTime();

    void pictureAddresses_data();
    void pictureAddresses();
    void albumSliderAndWebAddresses();

    void notificationSeen_data();
    void notificationSeen();
    void notificationColours_data();
    void notificationColours();

    void viewsText_data();
    void viewsText();
    void viewsTextIgnoresLocale();
    void shareText();

    void announcements_data();
    void announcements();
    void blockLooks();
    void latinUpper_data();
    void latinUpper();
    void linkify_data();
    void linkify();
    void linkifyShown_data();
    void linkifyShown();

    void carouselCard_data();
    void carouselCard();
    void safePage_data();
    void safePage();
    void frontCard_data();
    void frontCard();

    void grid_data();
    void grid();
    void pillMarker_data();
    void pillMarker();
};

// Runs before each data row, not just once per test function, so a row may change the settings or
// the language without affecting the next one.
void TestHomeRecords::init()
{
    AppSettings settings;
    // The address functions take no base address as an argument, so the expected values depend on
    // this setting being in place before they are called.
    settings.apiBaseUrl = kBase;
    // Appears at the end of the text that shareText() expects, so changing the name here means
    // changing it there too.
    settings.schoolFullNameAr = QStringLiteral("مدرسة الأفق الدولية");
    services().setSettings(settings);
    // Stops time at 12:30 on 10 December 2025, local time. relativeTime() depends on it: its rows
    // are dated 09:30 on the same day, which gives exactly 3 hours whenever the test runs.
    services().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2025, 12, 10), QTime(12, 30))));
    // relativeTime() switches this to Arabic for one row, so the language is set again before each
    // row.
    session().lang = QStringLiteral("en");
}

// Runs after each row, including a failed one, because a failing check only returns from the test
// function. The settings and the clock of one row are thus not carried on past it.
void TestHomeRecords::cleanup()
{
    services().reset();
}

// ---------------------------------------------------------------------------
// Values of a record

void TestHomeRecords::recordValues_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("textForm");
    QTest::addColumn<QString>("count");

    QTest::newRow("text") << QByteArray(R"({"v": "12"})") << "12" << "12" << "12";
    QTest::newRow("number") << QByteArray(R"({"v": 7})") << "7" << "7" << "7";
    QTest::newRow("null") << QByteArray(R"({"v": null})") << "" << "null" << "0";
    QTest::newRow("missing") << QByteArray(R"({"w": "1"})") << "" << "null" << "0";
    // Empty text is a value of its own: it stays empty in all three readings and becomes neither
    // "null" nor "0".
    QTest::newRow("empty text") << QByteArray(R"({"v": ""})") << "" << "" << "";
    // A count is passed on as sent and not checked for being a number, so callers of countText()
    // must be ready for text such as "12a".
    QTest::newRow("not a whole number") << QByteArray(R"({"v": "12a"})") << "12a" << "12a" << "12a";
    QTest::newRow("list") << QByteArray(R"({"v": [1, 2]})") << "" << "null" << "0";
    QTest::newRow("row is no map") << QByteArray(R"(["v"])") << "" << "null" << "0";
}

void TestHomeRecords::recordValues()
{
    QFETCH(QByteArray, row);
    const Json record = parsed(row.constData());
    QTEST(home::displayText(record, "v"), "display");
    QTEST(home::textForm(record, "v"), "textForm");
    QTEST(home::countText(record, "v"), "count");
}

// A blank or a T may stand between date and time, and a fraction of a second is accepted. An
// invalid QDateTime in the expected column stands for an empty optional, which is wanted for empty
// text, for words and for a month 13 with day 40.
void TestHomeRecords::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");  // invalid: no date

    const QDateTime morning(QDate(2025, 12, 10), QTime(9, 30));
    QTest::newRow("blank between") << "2025-12-10 09:30:00" << morning;
    QTest::newRow("T between") << "2025-12-10T09:30:00" << morning;
    QTest::newRow("milliseconds") << "2025-12-10 09:30:00.000" << morning;
    QTest::newRow("empty") << "" << QDateTime();
    QTest::newRow("words") << "yesterday" << QDateTime();
    QTest::newRow("day out of range") << "2025-13-40 09:30:00" << QDateTime();
}

void TestHomeRecords::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> date = home::parseDate(text);
    // Compared before the value is touched, so a row that should have no date fails here if one is
    // returned, and the dereference below happens only when there is one.
    QCOMPARE(date.has_value(), expected.isValid());
    if (date) {
        QCOMPARE(*date, expected);
        // QDateTime's equality compares moments, not the way they are expressed, so a UTC value
        // for the same moment would pass the line above. This check makes sure the date is held as
        // local time.
        QCOMPARE(date->timeSpec(), Qt::LocalTime);
    }
}

// The distance is measured from the fixed clock: 12:30 less 09:30 is 3 hours. A null, missing or
// unreadable date gives empty text and no error, so a caller can show the result as it is.
void TestHomeRecords::relativeTime_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("expected");

    QTest::newRow("english") << "en" << QByteArray(R"({"date": "2025-12-10 09:30:00"})") << "3 hours ago";
    QTest::newRow("arabic") << "ar" << QByteArray(R"({"date": "2025-12-10T09:30:00"})")
                            << QStringLiteral("منذُ 3 ساعات");
    QTest::newRow("null") << "en" << QByteArray(R"({"date": null})") << "";
    QTest::newRow("missing") << "en" << QByteArray(R"({})") << "";
    QTest::newRow("no date") << "en" << QByteArray(R"({"date": "soon"})") << "";
}

void TestHomeRecords::relativeTime()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, row);
    // Has to be set before the call, since relativeTime() gets only the record and the key and
    // takes the language from the session.
    session().lang = language;
    QTEST(home::relativeTime(parsed(row.constData()), "date"), "expected");
}

// ---------------------------------------------------------------------------
// Addresses

void TestHomeRecords::pictureAddresses_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("expected");

    // The default for news lies in the Events folder, while named news pictures come from
    // uploads/News. The folder therefore cannot be chosen once for both cases.
    const QString newsDefault = kBase + QStringLiteral("uploads/Events/0.jpg");
    QTest::newRow("news: no image1") << "news" << QByteArray(R"({"id": "1"})") << newsDefault;
    QTest::newRow("news: null") << "news" << QByteArray(R"({"image1": null})") << newsDefault;
    QTest::newRow("news: empty") << "news" << QByteArray(R"({"image1": ""})") << newsDefault;
    QTest::newRow("news: name") << "news" << QByteArray(R"({"image1": "n7.jpg"})")
                                << kBase + QStringLiteral("uploads/News/n7.jpg");

    // The list's default keeps the slash doubled after the base address.
    const QString listDefault = QStringLiteral("https://school.example//uploads/Events/0.jpg");
    QTest::newRow("list: no Poster") << "list" << QByteArray(R"({"id": "1"})") << listDefault;
    QTest::newRow("list: null") << "list" << QByteArray(R"({"Poster": null})") << listDefault;
    // An empty name names no file: no request for the posters folder itself.
    QTest::newRow("list: empty") << "list" << QByteArray(R"({"Poster": ""})") << listDefault;
    // The four letters "null" sent as text count as no poster, just like a real null. Without this
    // rule the address would end in Posters/null.
    QTest::newRow("list: null text") << "list" << QByteArray(R"({"Poster": "null"})") << listDefault;
    QTest::newRow("list: name") << "list" << QByteArray(R"({"Poster": "p3.jpg"})")
                                << kBase + QStringLiteral("uploads/Events/Posters/p3.jpg");
    // Keys are matched with their case: "poster" is not "Poster", so the record counts as having
    // no poster and gets the default.
    QTest::newRow("list: lower-case key") << "list" << QByteArray(R"({"poster": "p3.jpg"})") << listDefault;

    // Explore gives an empty address where the list falls back to a default picture. Both build
    // the same address once a file name is present.
    QTest::newRow("explore: no Poster") << "explore" << QByteArray(R"({"id": "1"})") << "";
    QTest::newRow("explore: null") << "explore" << QByteArray(R"({"Poster": null})") << "";
    QTest::newRow("explore: empty") << "explore" << QByteArray(R"({"Poster": ""})") << "";
    QTest::newRow("explore: name") << "explore" << QByteArray(R"({"Poster": "p3.jpg"})")
                                   << kBase + QStringLiteral("uploads/Events/Posters/p3.jpg");
}

// One table serves three functions, and kind selects which one runs. Whatever is neither "news"
// nor "list" goes to the explore function, so a further kind needs its own branch here.
void TestHomeRecords::pictureAddresses()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, row);
    const Json record = parsed(row.constData());
    QString url;
    if (kind == QLatin1String("news"))
        url = home::newsImageUrl(record);
    else if (kind == QLatin1String("list"))
        url = home::eventPosterUrl(record);
    else
        url = home::exploreEventPosterUrl(record);
    QTEST(url, "expected");
}

// The base addresses end in a slash so that a file name can follow directly, and photos lie in a
// folder named by the event's id: id 42 and a.jpg give uploads/Events/42/a.jpg. The web address
// carries the id as a query value instead.
void TestHomeRecords::albumSliderAndWebAddresses()
{
    QCOMPARE(home::eventPhotosBase(QStringLiteral("42")), kBase + QStringLiteral("uploads/Events/42/"));
    QCOMPARE(home::eventPhotoUrl(QStringLiteral("42"), parsed(R"({"image1": "a.jpg"})")),
             kBase + QStringLiteral("uploads/Events/42/a.jpg"));
    QCOMPARE(home::sliderBase(), kBase + QStringLiteral("uploads/Slider/"));
    QCOMPARE(home::sliderImageUrl(parsed(R"({"img": "s1.jpg"})")), kBase + QStringLiteral("uploads/Slider/s1.jpg"));
    QCOMPARE(home::eventWebUrl(QStringLiteral("42")), kBase + QStringLiteral("events-details?id=42"));
}

// ---------------------------------------------------------------------------
// Notifications

void TestHomeRecords::notificationSeen_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<bool>("seen");

    QTest::newRow("True") << QByteArray(R"({"view_state": "True"})") << true;
    QTest::newRow("true") << QByteArray(R"({"view_state": "true"})") << false;
    QTest::newRow("TRUE") << QByteArray(R"({"view_state": "TRUE"})") << false;
    QTest::newRow("boolean true") << QByteArray(R"({"view_state": true})") << false;
    QTest::newRow("False") << QByteArray(R"({"view_state": "False"})") << false;
    QTest::newRow("null") << QByteArray(R"({"view_state": null})") << false;
    QTest::newRow("missing") << QByteArray(R"({"title": "x"})") << false;
}

void TestHomeRecords::notificationSeen()
{
    QFETCH(QByteArray, row);
    QTEST(home::notificationSeen(parsed(row.constData())), "seen");
}

// Six pairs of dark and light repeat by position: 6 leaves remainder 0 and 13 leaves remainder 1,
// so they take the pairs of 0 and 1. The six-digit values have no alpha part, and QColor treats
// such a number as fully opaque.
void TestHomeRecords::notificationColours_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QColor>("dark");
    QTest::addColumn<QColor>("light");

    QTest::newRow("0") << 0 << QColor(0x1A0533) << QColor(0x6C0FA3);
    QTest::newRow("1") << 1 << QColor(0x0D1F4C) << QColor(0x1565C0);
    QTest::newRow("2") << 2 << QColor(0x1A0A00) << QColor(0xBF360C);
    QTest::newRow("3") << 3 << QColor(0x003322) << QColor(0x00695C);
    QTest::newRow("4") << 4 << QColor(0x1C0020) << QColor(0x880E4F);
    QTest::newRow("5") << 5 << QColor(0x0A1628) << QColor(0x0D47A1);
    QTest::newRow("6 as 0") << 6 << QColor(0x1A0533) << QColor(0x6C0FA3);
    QTest::newRow("13 as 1") << 13 << QColor(0x0D1F4C) << QColor(0x1565C0);
}

void TestHomeRecords::notificationColours()
{
    QFETCH(int, position);
    const auto [dark, light] = home::notificationColours(position);
    QTEST(dark, "dark");
    QTEST(light, "light");
    // Checks the period for each row and not just for the two wrapped rows above. Adding a seventh
    // pair would break this line as well as the table.
    const auto [nextDark, nextLight] = home::notificationColours(position + 6);
    QCOMPARE(nextDark, dark);
    QCOMPARE(nextLight, light);
}

// ---------------------------------------------------------------------------
// Event details

void TestHomeRecords::viewsText_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("expected");

    QTest::newRow("0") << "0" << "0";
    QTest::newRow("999") << "999" << "999";
    QTest::newRow("1000") << "1000" << "1,000";
    QTest::newRow("12345") << "12345" << "12,345";
    QTest::newRow("1000000") << "1000000" << "1,000,000";
    QTest::newRow("leading zeros") << "0012" << "12";
    QTest::newRow("negative") << "-1234" << "-1,234";
    // The value is above 9,223,372,036,854,775,807, the largest signed 64-bit number, and a double
    // could not keep all its digits. It still has to come out complete.
    QTest::newRow("past 64 bits") << "12345678901234567890" << "12,345,678,901,234,567,890";
    QTest::newRow("12a as sent") << "12a" << "12a";
    QTest::newRow("decimal as sent") << "12.5" << "12.5";
    QTest::newRow("empty as sent") << "" << "";
}

void TestHomeRecords::viewsText()
{
    QFETCH(QString, count);
    QTEST(home::viewsText(count), "expected");
}

// Grouping must not follow the user's region: German would put dots between the groups, and other
// locales may use other digits. Both results have to equal the comma form.
void TestHomeRecords::viewsTextIgnoresLocale()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = home::viewsText(QStringLiteral("1000000"));
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Iraq));
    const QString arabic = home::viewsText(QStringLiteral("1000000"));
    // The default locale is shared by the whole process. It is put back before the comparisons,
    // because a failing QCOMPARE returns at once and would leave the Arabic locale set for the
    // tests that follow.
    QLocale::setDefault(before);
    QCOMPARE(german, QStringLiteral("1,000,000"));
    QCOMPARE(arabic, QStringLiteral("1,000,000"));
}

// Fixes the order of the shared text: web address, title, English description, Arabic description,
// then the closing line with the school name from the settings. A dashed line follows each
// description as well as the title, and there is no line break at the end.
void TestHomeRecords::shareText()
{
    const QString text = home::eventShareText(QStringLiteral("17"), QStringLiteral("Science Fair"),
                                              QStringLiteral("Projects of grade 9."),
                                              QStringLiteral("مشاريع الصف التاسع."));
    const QString expected = QStringLiteral("https://school.example/events-details?id=17\n"
                                            "Science Fair\n"
                                            "----------------\n"
                                            "Projects of grade 9.\n"
                                            "----------------\n"
                                            "مشاريع الصف التاسع.\n"
                                            "----------------\n"
                                            "الموقع الرسمي للمدرسة مدرسة الأفق الدولية");
    QCOMPARE(text, expected);
}

// ---------------------------------------------------------------------------
// Explore announcements

void TestHomeRecords::announcements_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QStringList>("blocks");

    QTest::newRow("guest: only all")
        << QByteArray(R"({"all": {"ads_title": "Open day", "file_type": "text"}})") << false
        << QStringList{QStringLiteral("all ltr -")};
    QTest::newRow("all null, homework present")
        << QByteArray(R"({"homework": {"ads_title": "Maths p. 12", "file_type": "text"}, "all": null,
                          "class": null, "student": null})")
        << false << QStringList{QStringLiteral("homework ltr -"), QStringLiteral("all empty")};
    QTest::newRow("all missing, class and student")
        << QByteArray(R"({"student": {"ads_title": "Bring your kit", "file_type": "text"},
                          "class": {"ads_title": "Trip on Monday", "file_type": "text"}})")
        << false
        << QStringList{QStringLiteral("all empty"), QStringLiteral("class rtl -"), QStringLiteral("student rtl -")};
    QTest::newRow("English title: class rtl, homework ltr, Arabic homework rtl")
        << QByteArray(R"({"homework": {"ads_title": "Read chapter 3", "file_type": "text"},
                          "all": {"ads_title": "عطلة رسمية", "file_type": "text"},
                          "class": {"ads_title": "Class photo", "file_type": "text"}})")
        << false
        << QStringList{QStringLiteral("homework ltr -"), QStringLiteral("all rtl -"), QStringLiteral("class rtl -")};
    // Sizes are shown as sent when they are no number, so a size of "12a" would be visible in the
    // chip. The fixed word for video shows that the size is not used for this type, whether it is
    // sent or missing.
    QTest::newRow("youtube never reads size")
        << QByteArray(R"({"all": {"ads_title": "Concert", "file_type": "youtube", "size": "12a"},
                          "homework": {"ads_title": "Video lesson", "file_type": "youtube"}})")
        << false
        << QStringList{QStringLiteral("homework ltr YOUTUBE|فيديو"), QStringLiteral("all ltr YOUTUBE|فيديو")};
    // Size 0 counts as unknown and gets the Arabic wording for that, not "0 KB". 2048 divided by
    // 1024 is 2, shown with two decimals as 2.00 KB.
    QTest::newRow("pdf of size 0 and of 2048 bytes")
        << QByteArray(R"({"all": {"ads_title": "Menu", "file_type": "pdf", "size": "0"},
                          "class": {"ads_title": "Timetable", "file_type": "pdf", "size": "2048"}})")
        << false
        << QStringList{QStringLiteral("all ltr PDF|حجم غير معروف"), QStringLiteral("class rtl PDF|2.00 KB")};
    // 1572864 divided by 1024 twice is 1.5, hence 1.50 MB. A null size reads as unknown, like 0,
    // but "12a" is shown unchanged.
    QTest::newRow("img and file sizes")
        << QByteArray(R"({"all": {"ads_title": "Poster", "file_type": "img", "size": "1572864"},
                          "student": {"ads_title": "Form", "file_type": "file", "size": "12a"},
                          "homework": {"ads_title": "Sheet", "file_type": "file", "size": null}})")
        << false
        << QStringList{QStringLiteral("homework ltr FILE|حجم غير معروف"), QStringLiteral("all ltr IMG|1.50 MB"),
                       QStringLiteral("student rtl FILE|12a")};
    QTest::newRow("no file type: no attachment")
        << QByteArray(R"({"all": {"ads_title": "Note", "file_type": null, "size": "10"}})") << false
        << QStringList{QStringLiteral("all ltr -")};
    // Text or a number in place of a map is treated as null. Homework therefore disappears, while
    // "all" stays as an empty block.
    QTest::newRow("block that is no map counts as null")
        << QByteArray(R"({"homework": "x", "all": 5})") << false << QStringList{QStringLiteral("all empty")};
    // A map that has keys is not an empty answer, even if all its values are null: it still yields
    // the empty "all" block. Only the three rows below count as empty, and they yield no block at
    // all.
    QTest::newRow("map of nulls") << QByteArray(R"({"homework": null, "all": null})") << false
                                  << QStringList{QStringLiteral("all empty")};
    QTest::newRow("empty list") << QByteArray("[]") << true << QStringList{};
    QTest::newRow("empty map") << QByteArray("{}") << true << QStringList{};
    QTest::newRow("null") << QByteArray("null") << true << QStringList{};
}

void TestHomeRecords::announcements()
{
    QFETCH(QByteArray, answer);
    const Json value = parsed(answer.constData());
    QTEST(home::adsAnswerEmpty(value), "empty");
    QStringList described;
    for (const home::AdsBlock& block : home::adsBlocks(value))
        described.append(describe(block));
    QTEST(described, "blocks");
}

// The titles a to d are given in an order that differs from the order of the blocks. Finding "d"
// in the first block and "a" in the last proves that each was paired with its own row and not with
// its position in the answer.
void TestHomeRecords::blockLooks()
{
    const QList<home::AdsBlock> blocks = home::adsBlocks(parsed(
        R"({"student": {"ads_title": "a"}, "class": {"ads_title": "b"}, "all": {"ads_title": "c"},
            "homework": {"ads_title": "d"}})"));
    // Stops the test if a block is missing, since the at() calls below require an index that
    // exists.
    QCOMPARE(blocks.size(), 4);

    QVERIFY(blocks.at(0).kind == home::AdsKind::Homework);
    QCOMPARE(blocks.at(0).screenType, QString());
    QCOMPARE(blocks.at(0).accent, QColor(0xE8825A));
    QVERIFY(!blocks.at(0).alwaysRightToLeft);
    QCOMPARE(home::displayText(*blocks.at(0).row, "ads_title"), QStringLiteral("d"));

    QVERIFY(blocks.at(1).kind == home::AdsKind::All);
    QCOMPARE(blocks.at(1).screenType, QStringLiteral("All"));
    QCOMPARE(blocks.at(1).accent, QColor(0x4A90B8));
    QVERIFY(!blocks.at(1).alwaysRightToLeft);

    QVERIFY(blocks.at(2).kind == home::AdsKind::Class);
    QCOMPARE(blocks.at(2).screenType, QStringLiteral("Class"));
    QCOMPARE(blocks.at(2).accent, QColor(0x6AB187));
    QVERIFY(blocks.at(2).alwaysRightToLeft);

    QVERIFY(blocks.at(3).kind == home::AdsKind::Student);
    QCOMPARE(blocks.at(3).screenType, QStringLiteral("Student"));
    QCOMPARE(blocks.at(3).accent, QColor(0xB07CC6));
    QVERIFY(blocks.at(3).alwaysRightToLeft);
    QCOMPARE(home::displayText(*blocks.at(3).row, "ads_title"), QStringLiteral("a"));
}

// Arabic letters have no upper case and pass through unchanged, also when mixed with Latin letters
// and digits. The accented row shows that the change goes beyond a to z.
void TestHomeRecords::latinUpper_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("latin") << "homework" << "HOMEWORK";
    QTest::newRow("arabic kept") << QStringLiteral("واجب") << QStringLiteral("واجب");
    QTest::newRow("mixed with digits") << QStringLiteral("تبليغ pdf 2") << QStringLiteral("تبليغ PDF 2");
    QTest::newRow("accented latin") << QStringLiteral("café") << QStringLiteral("CAFÉ");
}

void TestHomeRecords::latinUpper()
{
    QFETCH(QString, text);
    QTEST(home::latinUpper(text), "expected");
}

// The result is HTML, so everything outside a link is escaped, and so are the address and the
// visible text within one. An & in an address therefore appears as &amp; in both places.
void TestHomeRecords::linkify_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("markup shown literally") << "<b>bold</b> & more" << "&lt;b&gt;bold&lt;/b&gt; &amp; more";
    QTest::newRow("https") << "See https://school.example/a?x=1&y=2 now"
                           << QStringLiteral("See ")
                                  + anchor(QStringLiteral("https://school.example/a?x=1&amp;y=2"),
                                           QStringLiteral("https://school.example/a?x=1&amp;y=2"))
                                  + QStringLiteral(" now");
    QTest::newRow("www gets https") << "Visit www.school.example."
                                    << QStringLiteral("Visit ")
                                           + anchor(QStringLiteral("https://www.school.example"),
                                                    QStringLiteral("www.school.example"))
                                           + QStringLiteral(".");
    QTest::newRow("e-mail") << "Write to office@school.example, please"
                            << QStringLiteral("Write to ")
                                   + anchor(QStringLiteral("mailto:office@school.example"),
                                            QStringLiteral("office@school.example"))
                                   + QStringLiteral(", please");
    QTest::newRow("arabic around an address")
        << QStringLiteral("زوروا http://school.example للمزيد")
        << QStringLiteral("زوروا ") + anchor(QStringLiteral("http://school.example"), QStringLiteral("http://school.example"))
               + QStringLiteral(" للمزيد");
    QTest::newRow("address inside markup")
        << "<i>https://x.example</i>"
        << QStringLiteral("&lt;i&gt;") + anchor(QStringLiteral("https://x.example"), QStringLiteral("https://x.example"))
               + QStringLiteral("&lt;/i&gt;");
    // A quotation mark ends the address. The rest follows as escaped text after the link, so it
    // cannot close the href attribute early.
    QTest::newRow("quote cannot leave the attribute")
        << "https://x.example/\"onclick=\"y"
        << anchor(QStringLiteral("https://x.example/"), QStringLiteral("https://x.example/"))
               + QStringLiteral("&quot;onclick=&quot;y");
    // A line feed and a carriage return with line feed each become one <br>, so text with Windows
    // line ends does not get doubled breaks.
    QTest::newRow("line breaks kept") << "one\ntwo\r\nthree" << "one<br>two<br>three";
    QTest::newRow("bare www is no address") << "www. and https://" << "www. and https://";
    QTest::newRow("plain") << "Nothing here" << "Nothing here";
}

void TestHomeRecords::linkify()
{
    QFETCH(QString, text);
    QTEST(home::linkifyPlainText(text, QColor(0x4A90B8)), "expected");
}

// The start of a longer text: an address the cut runs into may go on past
// it, so it is no link to the part that shows; one ended before the cut is.
void TestHomeRecords::linkifyShown_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("links");

    // The ellipsis at the end is what marks a text as cut. The row without it ends in an address
    // too, and there the address does become a link.
    const QString cut = QString(QChar(0x2026));
    QTest::newRow("address cut") << QStringLiteral("Read www.school.exa") + cut << QStringList();
    QTest::newRow("e-mail cut") << QStringLiteral("Write to office@school.ex") + cut << QStringList();
    QTest::newRow("address before the cut")
        << QStringLiteral("Read www.school.example and the rest of the not") + cut
        << QStringList{QStringLiteral("https://www.school.example")};
    QTest::newRow("uncut text ending in an address")
        << QStringLiteral("Read www.school.example") << QStringList{QStringLiteral("https://www.school.example")};
    QTest::newRow("two addresses, the second cut")
        << QStringLiteral("https://a.example then https://b.exam") + cut
        << QStringList{QStringLiteral("https://a.example")};
}

// Loads the result into a QTextDocument instead of comparing markup, so the test checks what a
// reader would see and could click, independent of how the HTML is written.
void TestHomeRecords::linkifyShown()
{
    QFETCH(QString, shown);
    QTextDocument document;
    document.setHtml(home::linkifyShownText(shown, QColor(0x4A90B8)));
    // Every character still shows, linked or not.
    QCOMPARE(document.toPlainText(), shown);
    QStringList links;
    // Walks the blocks and their fragments in reading order. A fragment is a run of one format, so
    // a single link can be spread over several of them, and the contains() check lists each target
    // once.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && !links.contains(format.anchorHref()))
                links.append(format.anchorHref());
        }
    }
    QTEST(links, "links");
}

// ---------------------------------------------------------------------------
// Explore news carousel

void TestHomeRecords::carouselCard_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<qreal>("page");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("height");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<qreal>("inset");
    QTest::addColumn<qreal>("opacity");

    // base = 1000 - 0.75 * 800 = 400.
    QTest::newRow("base 400, d -3") << 7 << 10.0 << 1000.0 << 800.0 << 20.0 << 110.0 << 1.0;
    QTest::newRow("base 400, d -2") << 8 << 10.0 << 1000.0 << 800.0 << 20.0 << 80.0 << 1.0;
    QTest::newRow("base 400, d -1") << 9 << 10.0 << 1000.0 << 800.0 << 220.0 << 50.0 << 1.0;
    // Fractions are interpolated: 20 + 400 - 0.5 * 200 is 320, and the inset is 20 + 0.5 * 30,
    // which is 35.
    QTest::newRow("base 400, d -0.5") << 10 << 10.5 << 1000.0 << 800.0 << 320.0 << 35.0 << 1.0;
    QTest::newRow("base 400, front") << 10 << 10.0 << 1000.0 << 800.0 << 420.0 << 20.0 << 1.0;
    QTest::newRow("base 400, half a page out") << 10 << 9.5 << 1000.0 << 800.0 << 1320.0 << 20.0 << 0.91;
    QTest::newRow("base 400, d 1") << 11 << 10.0 << 1000.0 << 800.0 << 2220.0 << 20.0 << 0.82;
    // 1 - 4 * 0.18 would be 0.28, so the lower limit of 0.4 applies. The left edge is 420 + 4 *
    // 1800, which is 7620.
    QTest::newRow("base 400, d 4 held at 0.4") << 14 << 10.0 << 1000.0 << 800.0 << 7620.0 << 20.0 << 0.4;
    // base = 600 - 0.75 * 800 = 0.
    QTest::newRow("base 0, front") << 2 << 2.0 << 600.0 << 800.0 << 20.0 << 20.0 << 1.0;
    QTest::newRow("base 0, d -1") << 1 << 2.0 << 600.0 << 800.0 << 20.0 << 50.0 << 1.0;
    // base = 500 - 0.75 * 800 = -100.
    QTest::newRow("base -100, d -2") << 0 << 2.0 << 500.0 << 800.0 << 20.0 << 80.0 << 1.0;
    QTest::newRow("base -100, d -1") << 1 << 2.0 << 500.0 << 800.0 << 20.0 << 50.0 << 1.0;
    QTest::newRow("base -100, d -0.5") << 1 << 1.5 << 500.0 << 800.0 << 20.0 << 35.0 << 1.0;
    QTest::newRow("base -100, front") << 2 << 2.0 << 500.0 << 800.0 << 20.0 << 20.0 << 1.0;
    // With a negative base the sum stays below 0 here, so the card rests at 20 and only its
    // opacity shows that it is half a page out.
    QTest::newRow("base -100, d 0.5") << 2 << 1.5 << 500.0 << 800.0 << 20.0 << 20.0 << 0.91;
    QTest::newRow("base -100, d 1") << 3 << 2.0 << 500.0 << 800.0 << 20.0 << 20.0 << 0.82;
    // base = 1000 - 0.75 * 1200 = 100; d = -3 would fall left of the edge.
    QTest::newRow("base 100, d -1") << 4 << 5.0 << 1000.0 << 1200.0 << 70.0 << 50.0 << 1.0;
    // 100 - 3 * 50 is -50, which is held at 0 before the margin of 20 is added. The inset has no
    // such limit and reaches 110.
    QTest::newRow("base 100, d -3") << 2 << 5.0 << 1000.0 << 1200.0 << 20.0 << 110.0 << 1.0;
}

void TestHomeRecords::carouselCard()
{
    QFETCH(int, index);
    QFETCH(qreal, page);
    QFETCH(qreal, width);
    QFETCH(qreal, height);
    QFETCH(qreal, left);
    QFETCH(qreal, inset);
    QFETCH(qreal, opacity);
    const home::CarouselCard card = home::carouselCard(index, page, width, height);
    // QCOMPARE allows a tiny relative difference between floating-point values, so results such as
    // 1 - 0.09 match 0.91 despite rounding.
    QCOMPARE(card.left, left);
    QCOMPARE(card.inset, inset);
    QCOMPARE(card.opacity, opacity);
}

// With a view, the page is the offset divided by the viewport: 1000 / 400 gives 2.5. Without one
// the answer is 10, even for a controller that starts at page 3, so the fallback does not come
// from the controller.
void TestHomeRecords::safePage_data()
{
    QTest::addColumn<bool>("withController");
    QTest::addColumn<int>("initialPage");
    QTest::addColumn<qreal>("viewport");
    QTest::addColumn<qreal>("offset");
    QTest::addColumn<qreal>("expected");

    QTest::newRow("no controller") << false << 0 << 0.0 << 0.0 << 10.0;
    QTest::newRow("controller without a view") << true << 10 << 0.0 << 0.0 << 10.0;
    QTest::newRow("other start page, no view") << true << 3 << 0.0 << 0.0 << 10.0;
    QTest::newRow("view on page 2") << true << 10 << 400.0 << 800.0 << 2.0;
    QTest::newRow("view between pages") << true << 10 << 400.0 << 1000.0 << 2.5;
    QTest::newRow("view on page 0") << true << 10 << 400.0 << 0.0 << 0.0;
}

void TestHomeRecords::safePage()
{
    QFETCH(bool, withController);
    QFETCH(int, initialPage);
    QFETCH(qreal, viewport);
    QFETCH(qreal, offset);
    if (!withController) {
        QTEST(home::safePage(nullptr), "expected");
        return;
    }
    PageController controller(initialPage);
    // A viewport of 0 in the table stands for a controller without a view. It then gets neither a
    // dimension nor a position, which is the state the fallback has to recognise.
    if (viewport > 0) {
        controller.setViewportDimension(viewport);
        controller.setPosition(offset, viewport * 20);
    }
    QTEST(home::safePage(&controller), "expected");
}

void TestHomeRecords::frontCard_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one row") << 1;
    QTest::newRow("three rows") << 3;
}

// Joins safePage() and carouselCard(), as the page from one feeds the other. With three rows the
// offset is 2000 and the width 1000, which gives page 2, so the last card is in front.
void TestHomeRecords::frontCard()
{
    // The view starts at page 10 and springs back to the last item's page.
    QFETCH(int, rows);
    const qreal width = 1000;
    const qreal height = 800;  // base 400
    PageController controller(home::kCarouselStartPage);
    QCOMPARE(home::safePage(&controller), 10.0);
    controller.setViewportDimension(width);
    controller.setPosition((rows - 1) * width, (rows - 1) * width);
    const qreal page = home::safePage(&controller);
    QCOMPARE(page, qreal(rows - 1));

    const home::CarouselCard front = home::carouselCard(rows - 1, page, width, height);
    QCOMPARE(front.left, 420.0);
    QCOMPARE(front.inset, 20.0);
    QCOMPARE(front.opacity, 1.0);
    // The cards before the last one lie behind it at d = -1 and d = -2. Their insets grow to 50
    // and 80, and their left edges step back from 420 to 220 and 20.
    if (rows == 3) {
        const home::CarouselCard second = home::carouselCard(1, page, width, height);
        const home::CarouselCard first = home::carouselCard(0, page, width, height);
        QCOMPARE(second.inset, 50.0);
        QCOMPARE(first.inset, 80.0);
        QCOMPARE(second.left, 220.0);
        QCOMPARE(first.left, 20.0);
    }
}

// ---------------------------------------------------------------------------
// Events grid and tab marker

void TestHomeRecords::grid_data()
{
    QTest::addColumn<int>("events");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("rows");

    QTest::newRow("none") << 0 << 0 << 0;
    QTest::newRow("one") << 1 << 1 << 1;
    QTest::newRow("three") << 3 << 3 << 1;
    QTest::newRow("four") << 4 << 4 << 2;
    QTest::newRow("six") << 6 << 6 << 2;
    QTest::newRow("seven") << 7 << 6 << 2;
    QTest::newRow("ten") << 10 << 6 << 2;
    QTest::newRow("negative") << -1 << 0 << 0;
}

void TestHomeRecords::grid()
{
    QFETCH(int, events);
    QFETCH(int, cells);
    QCOMPARE(home::gridCells(events), cells);
    // Rows are worked out from the limited number of cells, not from the events. Ten events give 6
    // cells and 2 rows, where the events themselves would have given 4.
    QTEST(home::gridRows(cells), "rows");
}

// The pill keeps the full width and leaves 8 free above and below: a height of 56 gives 40. The
// line covers the middle half of the width, 1 above the lower edge: for x 200 and width 80 it runs
// from 220 to 260 at 4 + 60 - 1 = 63.
void TestHomeRecords::pillMarker_data()
{
    QTest::addColumn<QRectF>("content");
    QTest::addColumn<QRectF>("pill");
    QTest::addColumn<QLineF>("line");

    QTest::newRow("at the origin") << QRectF(0, 0, 100, 56) << QRectF(0, 8, 100, 40) << QLineF(25, 55, 75, 55);
    QTest::newRow("moved") << QRectF(200, 4, 80, 60) << QRectF(200, 12, 80, 44) << QLineF(220, 63, 260, 63);
    // 12 - 16 would be negative, so the height is held at 0 and the rectangle stays valid for
    // drawing. The line is still placed as usual, at 11.
    QTest::newRow("too low for a pill") << QRectF(10, 0, 40, 12) << QRectF(10, 8, 40, 0) << QLineF(20, 11, 40, 11);
}

void TestHomeRecords::pillMarker()
{
    QFETCH(QRectF, content);
    const home::PillMarker marker = home::pillMarker(content);
    QTEST(marker.pill, "pill");
    QTEST(marker.line, "line");
}

// The class is declared in a .cpp file, so the moc output included below belongs to this file and
// must come after the class definition, which it needs in full.
VELMORA_TEST_GUILESS_MAIN(TestHomeRecords)
#include "tst_homerecords.moc"
