// The rules of a post row (pictures, hashtags, the like state and counter,
// the name line, the edit stamp, addresses, short texts and their links, the
// picture grid) and the like request with its push, sent to the local school
// server from the feed and from the post details.

#include "../providers/ProviderTestSupport.h"
#include "TestSchoolServer.h"

#include "Screen/Posts/LikeRequest.h"
#include "Screen/Posts/PostItem.h"
#include "Services/AppServices.h"
#include "Services/Network/Network.h"
#include "TestMain.h"

#include "Services/Network/WriteTransport.h"

#include <QColor>
#include <QTest>

#include <optional>

using namespace providertest;

namespace postrecords_test {

// Ends with a slash because the address tests build their expected values as kBase plus a relative
// path such as "uploads/post/0/".
const QString kBase = QStringLiteral("https://school.example/");
// Has to equal the name of the student that startSchool signs in: a feed push carries it as the
// title, and a details push puts it at the start of the body.
const QString kMyName = QStringLiteral("أحمد علي حسن");
const QString kLikedText = QStringLiteral("حاز منشورك على اعجاب");
const QString kLikeAdd = QStringLiteral("API/Post/Post_Like/add_post_like");
const QString kLikeRemove = QStringLiteral("API/Post/Post_Like/remove_post_like");
const QString kPush = QStringLiteral("API/Notification/Notification");
const QString kPushRemove = QStringLiteral("API/Notification/remove_Notification");
// Reserved for sendMarker. pathsOf drops this path from its lists, so a request that post code
// itself made here would not show up in the path comparisons.
const QString kMarker = QStringLiteral("API/Slider.php");

// Passes on a default-constructed AppSettings with only the address filled in, so rows that
// compare whole addresses do not depend on settings made elsewhere.
void useBase()
{
    AppSettings settings;
    settings.apiBaseUrl = kBase;
    services().setSettings(settings);
}

// Keeps the form's order and drops the keys. Read together with formKeys, position by position, it
// pins both the order of the fields and which value belongs to which key.
QStringList valuesOf(const RecordedRequest& request)
{
    QStringList list;
    for (const auto& [key, value] : request.form())
        list.append(value);
    return list;
}

// The expected link markup, character for character; the colour here must stay the one that
// linkify() passes in. Both arguments go into a single arg call, which replaces them in one pass,
// so a percent sign inside an address is not mistaken for a place marker.
QString linkHtml(const QString& href, const QString& shown)
{
    return QStringLiteral("<a href=\"%1\" style=\"color:#1e88e5; text-decoration: underline;\">%2</a>").arg(href, shown);
}

// Requests other than the marker, by path.
QStringList pathsOf(const QList<RecordedRequest>& requests)
{
    // Arrival order is kept, so comparing the list also proves that the like came before its push.
    QStringList paths;
    for (const RecordedRequest& request : requests) {
        if (request.path != kMarker)
            paths.append(request.path);
    }
    return paths;
}

} // namespace postrecords_test

using namespace postrecords_test;

// Checks post rows as pure functions from JSON to values, then sends likes over the network to the
// local school server. Qt Test runs a slot once for each row of its _data partner and calls
// cleanup after every row. Row tests need at most a role or a base address; request tests call
// startSchool first, act through like() or sendPostLike, and then read what the server recorded.
// Tests expecting that nothing more is sent call sendMarker before looking, since an absence means
// something only after a wait.
class tst_PostRecords : public QObject, private SchoolFixture {
    Q_OBJECT

private:
    // A request sent after everything the code under test may have started;
    // once it is answered, whatever was started before has had its turn.
    void sendMarker()
    {
        bool answered = false;
        // The reply is delivered by the event loop, which QTRY_VERIFY keeps running while it
        // waits. A plain QVERIFY would look before the answer could arrive.
        net::get(net::apiAddress(kMarker), this, [&answered](const net::Reply&) { answered = true; });
        QTRY_VERIFY(answered);
        // Writes go out on connections of their own and may arrive after the
        // marker: they are waited for, follow-ups included.
        QTRY_COMPARE(net::writesInFlight(), 0);
    }

    // A post like through sendPostLike that waits for its answer.
    std::optional<bool> like(const QString& postId, const QString& author, bool liked, post::LikeSender sender)
    {
        // Empty has two causes: sendPostLike refused and sent nothing, or no answer came in time.
        // An answered request gives true or false, so callers compare with a filled optional to
        // tell a rejected like from one that never went out.
        std::optional<bool> accepted;
        if (!post::sendPostLike(postId, author, liked, sender, this, [&accepted](bool ok) { accepted = ok; }))
            return std::nullopt;
        // QTRY_VERIFY leaves its function with a bare return, which does not compile in a function
        // that returns a value. The lambda, called on the spot, returns void and takes that
        // return; after a timeout, accepted is still empty and is handed back that way.
        [&] { QTRY_VERIFY(accepted.has_value()); }();
        return accepted;
    }

private slots:
    // Qt Test calls this after every test function and every data row, failed ones included. Going
    // back to guest keeps one row's role from deciding the next row's result, as isLiked and
    // isOwnPost depend on it.
    void cleanup()
    {
        stopSchool();
        signIn(QStringLiteral("guest"));
    }

    // ---- the row's values

    void images_data()
    {
        // Only a text under "img" yields pictures. Null, a missing key, the word "null", a list,
        // or JSON that is no object at all must give an empty list rather than throw.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two") << "{\"img\": \"a.jpg,b.jpg\"}" << QStringList{"a.jpg", "b.jpg"};
        QTest::newRow("one") << "{\"img\": \"a.jpg\"}" << QStringList{"a.jpg"};
        QTest::newRow("empty text") << "{\"img\": \"\"}" << QStringList{};
        QTest::newRow("null") << "{\"img\": null}" << QStringList{};
        QTest::newRow("missing") << "{}" << QStringList{};
        QTest::newRow("the text null") << "{\"img\": \"null\"}" << QStringList{};
        // Splitting at the commas gives "a.jpg", "", "b.jpg" and ""; the two empty pieces are
        // dropped, so no tile is made for a picture without a name.
        QTest::newRow("stray commas") << "{\"img\": \"a.jpg,,b.jpg,\"}" << QStringList{"a.jpg", "b.jpg"};
        QTest::newRow("a list") << "{\"img\": [\"a.jpg\"]}" << QStringList{};
        QTest::newRow("not a row") << "\"a.jpg\"" << QStringList{};
    }

    void images()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, expected);
        QCOMPARE(post::images(Json::parse(json.toStdString())), expected);
    }

    void hashtags_data()
    {
        // The separator is a comma followed by a blank, unlike the bare comma between pictures.
        // "a, b" would be two tags, while "a,b" stays one.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two") << "{\"hashtag\": \"رياضة, مدرسة\"}" << QStringList{"رياضة", "مدرسة"};
        QTest::newRow("one") << "{\"hashtag\": \"science\"}" << QStringList{"science"};
        QTest::newRow("the text null") << "{\"hashtag\": \"null\"}" << QStringList{};
        QTest::newRow("empty text") << "{\"hashtag\": \"\"}" << QStringList{};
        QTest::newRow("null") << "{\"hashtag\": null}" << QStringList{};
        QTest::newRow("missing") << "{}" << QStringList{};
        QTest::newRow("comma without blank stays one tag") << "{\"hashtag\": \"a,b\"}" << QStringList{"a,b"};
        // A card shows a post's first 24 tags, each at most 200 characters.
        QStringList thirty;
        for (int i = 1; i <= 30; ++i)
            thirty << QStringLiteral("tag%1").arg(i);
        // The first tags win and their order is kept: tag1 to tag24 are expected, and tag25 to
        // tag30 are left out.
        QTest::newRow("thirty tags: the first 24") << QStringLiteral("{\"hashtag\": \"%1\"}").arg(thirty.join(", "))
                                                   << thirty.mid(0, 24);
        // Joined, these 200000 tags make a text of about 1.7 million characters, yet the result is
        // still just t1 to t24. The limit has to hold for whatever length a server sends.
        QStringList many;
        for (int i = 1; i <= 200000; ++i)
            many << QStringLiteral("t%1").arg(i);
        QTest::newRow("a field of megabytes: the first 24") << QStringLiteral("{\"hashtag\": \"%1\"}").arg(many.join(", "))
                                                            << many.mid(0, 24);
        // Of the 300 characters 200 stay and an ellipsis is added, so the cut tag is 201
        // characters long. The short tag in front of it is untouched.
        const QString longTag(300, QLatin1Char('x'));
        QTest::newRow("a long tag cut") << QStringLiteral("{\"hashtag\": \"a, %1\"}").arg(longTag)
                                        << QStringList{"a", QString(200, QLatin1Char('x')) + QChar(0x2026)};
        // With no separator in it, the whole million characters are one tag. The limit of 24 does
        // nothing here, and only the limit on length keeps the result small.
        const QString hugeTag(1000000, QLatin1Char('y'));
        QTest::newRow("one tag of megabytes cut") << QStringLiteral("{\"hashtag\": \"%1\"}").arg(hugeTag)
                                                  << QStringList{QString(200, QLatin1Char('y')) + QChar(0x2026)};
    }

    void hashtags()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, expected);
        QCOMPARE(post::hashtags(Json::parse(json.toStdString())), expected);
    }

    void liked_data()
    {
        // For a student, any "like" value other than null or a missing key means liked, even an
        // empty text. Other roles are never shown as having liked, whatever the row holds.
        // detailsValue is the same state as text: the value itself, with the number 1 becoming
        // "1", or the word "null" when not liked.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("liked");
        QTest::addColumn<QString>("detailsValue");
        QTest::newRow("student, liked") << "student" << "{\"like\": \"1001\"}" << true << "1001";
        QTest::newRow("student, liked as a number") << "student" << "{\"like\": 1}" << true << "1";
        QTest::newRow("student, empty text counts") << "student" << "{\"like\": \"\"}" << true << "";
        QTest::newRow("student, null") << "student" << "{\"like\": null}" << false << "null";
        QTest::newRow("student, missing") << "student" << "{}" << false << "null";
        QTest::newRow("guest") << "guest" << "{\"like\": \"1\"}" << false << "null";
        QTest::newRow("teacher") << "staff" << "{\"like\": \"3\"}" << false << "null";
        QTest::newRow("administrator") << "admin" << "{\"like\": \"2\"}" << false << "null";
    }

    void liked()
    {
        QFETCH(QString, role);
        QFETCH(QString, json);
        QFETCH(bool, liked);
        QFETCH(QString, detailsValue);
        // Must come before the checks, because the same JSON gives different results for different
        // roles.
        signIn(role);
        const Json item = Json::parse(json.toStdString());
        QCOMPARE(post::isLiked(item), liked);
        QCOMPARE(post::likeValueForDetails(item), detailsValue);
    }

    void likeCount_data()
    {
        // Text and number are both accepted, and whatever cannot be read as a number counts as 0.
        // The counter shows a word instead of the digit at 0, so "many" ends up with the same
        // label as a post without likes.
        QTest::addColumn<QString>("json");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("counter");
        QTest::newRow("none yet") << "{\"total_likes\": \"0\"}" << 0 << "أعجاب";
        QTest::newRow("one") << "{\"total_likes\": \"1\"}" << 1 << "1";
        QTest::newRow("twelve") << "{\"total_likes\": \"12\"}" << 12 << "12";
        QTest::newRow("a number") << "{\"total_likes\": 7}" << 7 << "7";
        QTest::newRow("null") << "{\"total_likes\": null}" << 0 << "أعجاب";
        QTest::newRow("missing") << "{}" << 0 << "أعجاب";
        QTest::newRow("not a number") << "{\"total_likes\": \"many\"}" << 0 << "أعجاب";
    }

    void likeCount()
    {
        QFETCH(QString, json);
        QFETCH(int, count);
        QFETCH(QString, counter);
        const int parsed = post::likeCount(Json::parse(json.toStdString()));
        QCOMPARE(parsed, count);
        // Fed with the parsed count, not the expected one, so the row follows the path from JSON
        // to the visible label.
        QCOMPARE(post::likeCounterText(parsed), counter);
    }

    void nameLine_data()
    {
        // The author id alone makes a school account: 0 as text or as a number, while a missing
        // author does not count. The school's line always carries the user name, even as "/
        // @null". Other authors lose the "/ @" part when the user name is null, missing or the
        // word "null".
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("school");
        QTest::addColumn<QString>("line");
        QTest::newRow("school account") << "{\"user\": \"0\", \"fullname\": \"مدرسة فيلمورا\", \"username\": \"school\"}" << true
                                        << "مدرسة فيلمورا/ @school";
        QTest::newRow("school account, user name null") << "{\"user\": \"0\", \"fullname\": \"مدرسة فيلمورا\", \"username\": \"null\"}"
                                                        << true << "مدرسة فيلمورا/ @null";
        QTest::newRow("school account as a number") << "{\"user\": 0, \"fullname\": \"S\", \"username\": \"school\"}" << true
                                                    << "S/ @school";
        QTest::newRow("student") << "{\"user\": \"1001\", \"fullname\": \"أحمد\", \"username\": \"student1\"}" << false
                                 << "أحمد/ @student1";
        QTest::newRow("student, user name null text") << "{\"user\": \"1001\", \"fullname\": \"أحمد\", \"username\": \"null\"}"
                                                      << false << "أحمد";
        QTest::newRow("student, user name null") << "{\"user\": \"1001\", \"fullname\": \"Omar\", \"username\": null}" << false
                                                 << "Omar";
        QTest::newRow("student, user name missing") << "{\"user\": \"1001\", \"fullname\": \"Omar\"}" << false << "Omar";
        QTest::newRow("author missing") << "{\"fullname\": \"Omar\", \"username\": \"omar.y\"}" << false << "Omar/ @omar.y";
    }

    void nameLine()
    {
        QFETCH(QString, json);
        QFETCH(bool, school);
        QFETCH(QString, line);
        const Json item = Json::parse(json.toStdString());
        QCOMPARE(post::isSchoolAccount(item), school);
        QCOMPARE(post::nameLine(item), line);
    }

    void editStamp_data()
    {
        // The stamp is the date as sent, followed by a fixed label. The blank at the end of the
        // label is part of the expected text, so trimming it in an editor would fail the rows.
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("edited") << "{\"post_dateupdate\": \"2025-12-07 13:00:00\"}" << true
                                << "2025-12-07 13:00:00 : اخر تعديل ";
        QTest::newRow("never edited: null") << "{\"post_dateupdate\": null}" << false << "";
        QTest::newRow("missing") << "{}" << false << "";
        // Only JSON null means never edited: any text is a stamp as sent.
        QTest::newRow("empty text") << "{\"post_dateupdate\": \"\"}" << true << " : اخر تعديل ";
        QTest::newRow("the text null") << "{\"post_dateupdate\": \"null\"}" << true << "null : اخر تعديل ";
    }

    void editStamp()
    {
        QFETCH(QString, json);
        QFETCH(bool, edited);
        QFETCH(QString, stamp);
        // An empty optional means never edited, which an empty string could not express: the row
        // with an empty date still has a stamp, made of the label alone.
        const std::optional<QString> result = post::editStamp(Json::parse(json.toStdString()));
        QCOMPARE(result.has_value(), edited);
        // Reading the optional is allowed only when it holds a value. The stamp column of rows
        // that were never edited is therefore just a filler.
        if (edited)
            QCOMPARE(*result, stamp);
    }

    void addresses_data()
    {
        // The expected columns are relative; addresses() puts kBase in front. A null, missing or
        // empty avatar, or the word "null", falls back to the default picture, while the picture
        // folder comes from the author id.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("avatar");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("pictureUrl");
        QTest::newRow("student") << "{\"user\": \"1001\", \"image1\": \"student-1.jpg\"}" << "uploads/Student/student-1.jpg"
                                 << "uploads/post/1001/" << "club-1.jpg" << "uploads/post/1001/club-1.jpg";
        QTest::newRow("avatar null") << "{\"user\": \"0\", \"image1\": null}" << "userprofile/img_avatar1.png"
                                     << "uploads/post/0/" << "post-1.jpg" << "uploads/post/0/post-1.jpg";
        QTest::newRow("avatar missing") << "{\"user\": \"0\"}" << "userprofile/img_avatar1.png" << "uploads/post/0/"
                                        << "a.png" << "uploads/post/0/a.png";
        QTest::newRow("avatar empty") << "{\"user\": \"0\", \"image1\": \"\"}" << "userprofile/img_avatar1.png"
                                      << "uploads/post/0/" << "a.png" << "uploads/post/0/a.png";
        QTest::newRow("avatar text null") << "{\"user\": \"0\", \"image1\": \"null\"}" << "userprofile/img_avatar1.png"
                                          << "uploads/post/0/" << "a.png" << "uploads/post/0/a.png";
        // Each part of the path is percent-encoded on its own: a blank becomes %20, "#" becomes
        // %23, "?" becomes %3F, and Arabic letters become their UTF-8 bytes. Left as they are, "#"
        // would start a fragment and "?" a query, and the file name would be cut there.
        QTest::newRow("encoded segments") << "{\"user\": \"a b#c\", \"image1\": \"my pic#1.jpg\"}"
                                          << "uploads/Student/my%20pic%231.jpg" << "uploads/post/a%20b%23c/"
                                          << "صورة ?1.jpg" << "uploads/post/a%20b%23c/%D8%B5%D9%88%D8%B1%D8%A9%20%3F1.jpg";
    }

    // Names that are empty or paths name no file: nothing is asked for.
    void noAddressForPaths()
    {
        useBase();
        // The author id is used as a folder, so ".." there would climb out of uploads/post. With
        // no valid folder, imageUrl must stay empty as well, even though "a.jpg" is a fine name.
        const Json up = Json::parse(R"({"user": "..", "image1": "../x"})");
        QCOMPARE(post::avatarUrl(up), QString());
        QCOMPARE(post::imageBase(up), QString());
        QCOMPARE(post::imageUrl(up, QStringLiteral("a.jpg")), QString());
        const Json folder = Json::parse(R"({"user": "a/b", "image1": "a/b.jpg"})");
        QCOMPARE(post::imageBase(folder), QString());
        QCOMPARE(post::avatarUrl(folder), QString());
        // The reverse case: the folder is valid, so an empty result can only come from the picture
        // name.
        const Json fine = Json::parse(R"({"user": "7"})");
        for (const QString& name : {QString(), QStringLiteral(".."), QStringLiteral("../x"), QStringLiteral("a/b")})
            QCOMPARE(post::imageUrl(fine, name), QString());
    }

    void addresses()
    {
        QFETCH(QString, json);
        QFETCH(QString, avatar);
        QFETCH(QString, folder);
        QFETCH(QString, picture);
        QFETCH(QString, pictureUrl);
        // Comes before any address is built, as the expected values start with kBase.
        useBase();
        const Json item = Json::parse(json.toStdString());
        QCOMPARE(post::avatarUrl(item), kBase + avatar);
        QCOMPARE(post::imageBase(item), kBase + folder);
        QCOMPARE(post::imageUrl(item, picture), kBase + pictureUrl);
    }

    void ownPost_data()
    {
        // The signed-in student has the id 1001. Only students own posts here: a teacher whose id
        // equals the author's does not, and neither does a guest when the author is the word
        // "null", which must not match an absent id.
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("own");
        QTest::newRow("my post") << "student" << "{\"user\": \"1001\"}" << true;
        QTest::newRow("somebody else's") << "student" << "{\"user\": \"1002\"}" << false;
        QTest::newRow("no author") << "student" << "{}" << false;
        QTest::newRow("teacher's own id") << "staff" << "{\"user\": \"3\"}" << false;
        QTest::newRow("guest, author null text") << "guest" << "{\"user\": \"null\"}" << false;
    }

    void ownPost()
    {
        QFETCH(QString, role);
        QFETCH(QString, json);
        QFETCH(bool, own);
        signIn(role);
        QCOMPARE(post::isOwnPost(Json::parse(json.toStdString())), own);
    }

    // ---- short texts and their links

    void shortText_data()
    {
        // Short means fewer than 20 UTF-16 units. Arabic letters count as one each although they
        // take two bytes in UTF-8, and the emoji counts as two: 17 + 2 = 19 is short, 18 + 2 = 20
        // is not.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isShort");
        QTest::newRow("19 letters") << QString(19, u'a') << true;
        QTest::newRow("20 letters") << QString(20, u'a') << false;
        QTest::newRow("19 Arabic letters") << QString(19, QChar(0x0628)) << true;
        QTest::newRow("20 Arabic letters") << QString(20, QChar(0x0628)) << false;
        // An emoji is two UTF-16 units.
        QTest::newRow("17 letters and an emoji") << QString(17, u'a') + QStringLiteral("😀") << true;
        QTest::newRow("18 letters and an emoji") << QString(18, u'a') + QStringLiteral("😀") << false;
        QTest::newRow("empty") << QString() << true;
    }

    void shortText()
    {
        QFETCH(QString, text);
        QFETCH(bool, isShort);
        QCOMPARE(post::isShortText(text), isShort);
    }

    void linkify_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("final full stop outside") << "https://a.org." << linkHtml("https://a.org", "a.org") + QStringLiteral(".");
        QTest::newRow("http with path") << "see http://x.io/p?q=1" << QStringLiteral("see ") + linkHtml("http://x.io/p?q=1", "x.io/p?q=1");
        QTest::newRow("www") << "www.a.org" << linkHtml("https://www.a.org", "www.a.org");
        QTest::newRow("arabic around") << "هنا https://v.test." << QStringLiteral("هنا ") + linkHtml("https://v.test", "v.test") + QStringLiteral(".");
        QTest::newRow("e-mail") << "راسلونا a@v.test" << QStringLiteral("راسلونا ") + linkHtml("mailto:a@v.test", "a@v.test");
        QTest::newRow("markup escaped") << "<b>x</b> & y" << "&lt;b&gt;x&lt;/b&gt; &amp; y";
        // A quote inside the href would close the attribute and let the rest of the text act as
        // markup. The address ends before it, and the quote follows as &quot;.
        QTest::newRow("quote ends the address") << "https://a.org/\"x" << linkHtml("https://a.org/", "a.org/") + QStringLiteral("&quot;x");
        QTest::newRow("javascript") << "javascript:alert(1)" << "javascript:alert(1)";
        // An address glued to another scheme must not be picked out of it, so the whole word stays
        // plain text.
        QTest::newRow("javascript before an address") << "javascript:https://a.org" << "javascript:https://a.org";
        QTest::newRow("other schemes") << "ftp://a.org tel:+1" << "ftp://a.org tel:+1";
        QTest::newRow("a scheme alone") << "https:// ok" << "https:// ok";
        QTest::newRow("line break") << "a\nb" << "a<br>b";
    }

    void linkify()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        // The same colour as in linkHtml; changing one without the other breaks every row that
        // contains a link.
        QCOMPARE(post::linkifyShortText(text, QColor(QStringLiteral("#1e88e5"))), html);
    }

    // ---- the picture grid

    void grid_data()
    {
        // There are at most three columns and six tiles. Up to three pictures take one row with a
        // height of 140, and more take two rows with 300. Pictures beyond the sixth are only
        // counted: nine give six tiles and more = 3. Without pictures everything is 0, so the grid
        // takes no space.
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("more");
        QTest::newRow("none") << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("one") << 1 << 1 << 140 << 1 << 0;
        QTest::newRow("three") << 3 << 3 << 140 << 3 << 0;
        QTest::newRow("four") << 4 << 3 << 300 << 4 << 0;
        QTest::newRow("five") << 5 << 3 << 300 << 5 << 0;
        QTest::newRow("six") << 6 << 3 << 300 << 6 << 0;
        QTest::newRow("seven") << 7 << 3 << 300 << 6 << 1;
        QTest::newRow("nine") << 9 << 3 << 300 << 6 << 3;
    }

    void grid()
    {
        QFETCH(int, pictures);
        QFETCH(int, columns);
        QFETCH(int, area);
        QFETCH(int, tiles);
        QFETCH(int, more);
        const post::Grid grid = post::gridFor(pictures);
        QCOMPARE(grid.columns, columns);
        QCOMPARE(grid.areaHeight, area);
        QCOMPARE(grid.tiles, tiles);
        QCOMPARE(grid.more, more);
    }

    // ---- the like request

    void likeForm_data()
    {
        // The enum travels as an int and is cast back in likeForm(), so it needs no registration
        // as a meta type.
        QTest::addColumn<int>("keys");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("likeType");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("post") << int(LikeRequest::Keys::Full) << "post" << "like"
                              << QStringList{"post", "12", "user", "1001", "type", "post", "like_type", "like"};
        QTest::newRow("comment dislike") << int(LikeRequest::Keys::Full) << "Comment" << "dislike"
                                         << QStringList{"post", "12", "user", "1001", "type", "Comment", "like_type", "dislike"};
        // PostAndUser leaves out type and like_type even though the request has both set; the key
        // set decides what is sent, not whether a field is filled.
        QTest::newRow("post details") << int(LikeRequest::Keys::PostAndUser) << "post" << "like"
                                      << QStringList{"post", "12", "user", "1001"};
    }

    void likeForm()
    {
        QFETCH(int, keys);
        QFETCH(QString, type);
        QFETCH(QString, likeType);
        QFETCH(QStringList, fields);
        LikeRequest request{QStringLiteral("12"), QStringLiteral("1001"), type, likeType, LikeRequest::Keys(keys)};
        QStringList sent;
        const FormBody form = request.form();
        // Keys and values are laid out alternately in one list, so a single comparison covers
        // names, values and order.
        for (const auto& [key, value] : form.fields())
            sent << key << value;
        QCOMPARE(sent, fields);
        QCOMPARE(LikeRequest::addPath(), kLikeAdd);
        QCOMPARE(LikeRequest::removePath(), kLikeRemove);
    }

    void likeThenPush_data()
    {
        // The liked column is the state before the tap: false sends the like, true withdraws it.
        // Field lists are ordered, because the test compares them position by position.
        QTest::addColumn<int>("sender");
        QTest::addColumn<bool>("liked");
        QTest::addColumn<QString>("likePath");
        QTest::addColumn<QStringList>("likeFields");
        QTest::addColumn<QString>("pushPath");
        QTest::addColumn<QStringList>("pushKeys");
        QTest::addColumn<QStringList>("pushValues");
        // Feed and details send the same keys, but the feed puts body before title and details the
        // other way round. Adding a push takes one more key, "code", which its removal does not
        // have.
        const QStringList social{"type", "body", "title", "user", "data", "fromUser", "with_img"};
        const QStringList titleFirst{"type", "title", "body", "user", "data", "fromUser", "with_img"};
        // In details the name is part of the body and the title is a fixed word; in the feed the
        // name is the title and the body is the bare sentence.
        const QString detailsBody = kMyName + QLatin1Char(' ') + kLikedText;
        // Read against the keys: "user" is the type, 1003 the post's author who gets the push, 297
        // the post in "data", and 1001 the student who liked it.
        QTest::newRow("feed, like") << int(post::LikeSender::Feed) << false << kLikeAdd
                                    << QStringList{"297", "1001", "post", "like"} << kPush << social + QStringList{"code"}
                                    << QStringList{"user", kLikedText, kMyName, "1003", "297", "1001", "false", "25-26"};
        QTest::newRow("feed, withdraw") << int(post::LikeSender::Feed) << true << kLikeRemove
                                        << QStringList{"297", "1001", "post", "like"} << kPushRemove << social
                                        << QStringList{"user", kLikedText, kMyName, "1003", "297", "1001", "false"};
        QTest::newRow("details, like") << int(post::LikeSender::Details) << false << kLikeAdd
                                       << QStringList{"297", "1001"} << kPush << titleFirst + QStringList{"code"}
                                       << QStringList{"user", "أعجاب", detailsBody, "1003", "297", "1001", "false", "25-26"};
        QTest::newRow("details, withdraw") << int(post::LikeSender::Details) << true << kLikeRemove
                                           << QStringList{"297", "1001"} << kPushRemove << titleFirst
                                           << QStringList{"user", "أعجاب", detailsBody, "1003", "297", "1001", "false"};
    }

    void likeThenPush()
    {
        QFETCH(int, sender);
        QFETCH(bool, liked);
        QFETCH(QString, likePath);
        QFETCH(QStringList, likeFields);
        QFETCH(QString, pushPath);
        QFETCH(QStringList, pushKeys);
        QFETCH(QStringList, pushValues);
        startSchool(QStringLiteral("student"));

        // 1003 is not the signed-in student, which is what makes a push due at all.
        QCOMPARE(like(QStringLiteral("297"), QStringLiteral("1003"), liked, post::LikeSender(sender)), std::optional<bool>(true));
        const QList<RecordedRequest> likes = server().requestsTo(likePath);
        QCOMPARE(likes.size(), 1);
        QCOMPARE(likes.first().method, QStringLiteral("POST"));
        QCOMPARE(valuesOf(likes.first()), likeFields);
        // The expected keys are cut to the number of expected values: all four for the feed, only
        // post and user for details.
        QStringList keys{"post", "user", "type", "like_type"};
        QCOMPARE(formKeys(likes.first()), keys.mid(0, likeFields.size()));

        // like() returns once the like itself is answered, when the push may still be on its way,
        // so the count is polled instead of checked once.
        QTRY_COMPARE(server().requestsTo(pushPath).size(), 1);
        const RecordedRequest push = server().requestsTo(pushPath).first();
        QCOMPARE(formKeys(push), pushKeys);
        QCOMPARE(valuesOf(push), pushValues);
        QVERIFY(!push.form().isEmpty() && push.hasHeader("x-api-key"));
        // The push follows the like and nothing else was sent.
        QCOMPARE(pathsOf(server().requests()), (QStringList{likePath, pushPath}));
    }

    void noPush_data()
    {
        // Two reasons for no push: the author is the signed-in student 1001, or the server turned
        // the like down. The first still reports success to the caller, the second reports false.
        // A faultStatus of 0 means the server answers normally.
        QTest::addColumn<QString>("author");
        QTest::addColumn<bool>("liked");
        QTest::addColumn<int>("faultStatus");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("my own post, like") << "1001" << false << 0 << true;
        QTest::newRow("my own post, withdraw") << "1001" << true << 0 << true;
        QTest::newRow("like answered 500") << "1003" << false << 500 << false;
        QTest::newRow("withdrawal answered 404") << "1003" << true << 404 << false;
    }

    void noPush()
    {
        QFETCH(QString, author);
        QFETCH(bool, liked);
        QFETCH(int, faultStatus);
        QFETCH(bool, accepted);
        startSchool(QStringLiteral("student"));
        const QString likePath = liked ? kLikeRemove : kLikeAdd;
        if (faultStatus != 0)
            server().setFault(likePath, Fault{faultStatus});

        // Both senders run against the same server, so the two expected paths are one like request
        // each. A push from either would appear as a third entry.
        for (const post::LikeSender sender : {post::LikeSender::Feed, post::LikeSender::Details})
            QCOMPARE(like(QStringLiteral("299"), author, liked, sender), std::optional<bool>(accepted));
        // Without this wait the list would be read right after the like's answer, and a push sent
        // by mistake could arrive too late to be noticed.
        sendMarker();
        QCOMPARE(pathsOf(server().requests()), (QStringList{likePath, likePath}));
    }

    void notAStudent_data()
    {
        // For these roles sendPostLike must return false, never call back and send nothing, so the
        // caller has to rely on the return value alone.
        QTest::addColumn<QString>("role");
        QTest::newRow("guest") << "guest";
        QTest::newRow("teacher") << "staff";
        QTest::newRow("administrator") << "admin";
    }

    void notAStudent()
    {
        QFETCH(QString, role);
        startSchool(role);
        bool called = false;
        for (const post::LikeSender sender : {post::LikeSender::Feed, post::LikeSender::Details}) {
            QVERIFY(!post::sendPostLike(QStringLiteral("297"), QStringLiteral("1003"), false, sender, this,
                                        [&called](bool) { called = true; }));
        }
        // Gives a wrongly started request the time to reach the server and a wrong callback the
        // time to set called, before either is ruled out.
        sendMarker();
        QVERIFY(!called);
        // The marker did reach the server, but pathsOf leaves it out, so an empty list is the
        // right expectation.
        QCOMPARE(pathsOf(server().requests()), QStringList{});
    }
};

// A class with Q_OBJECT inside a .cpp file needs the moc output included after it, as done below.
// No GUI application is needed: QColor is a plain value type.
VELMORA_TEST_GUILESS_MAIN(tst_PostRecords)
#include "tst_postrecords.moc"
