// The new post screen against the local school server: hashtags typed without
// blanks, kept with their repeats and removed one chip at a time; the parts
// of the multipart request, their order and the pictures' file names; a second
// pick replacing the first; the push sent only after the server accepted the
// post; every failure keeping the page and its content; the progress text.

#include "../home/HomeTestSupport.h"

#include "Screen/Posts/Post_Add.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Chip.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/TextField.h"
#include "TestMain.h"
#include "Widget/LottieWidget.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>

namespace postadd_test {

// Answers every pick with the preset paths (none: the user cancelled).
class FakePicker final : public FilePicker {
public:
    // Three kinds of answer can be preset: no value for a cancelled picker, an empty list for an
    // answer without files, and a list of paths for a real pick.
    std::optional<QStringList> nextFiles;
    int askedFiles = 0;
    // Raised only after the page's callback has returned, so a test that sees the new count knows
    // the page has already dealt with the answer, even when nothing visible changed.
    int answeredFiles = 0;
    void pickFile(const QString&, const QStringList&, std::function<void(std::optional<QString>)> done) override
    {
        // Picking a single file is always answered as cancelled; the tests preset answers only for
        // the pick of several files.
        QTimer::singleShot(0, [done = std::move(done)] { done(std::nullopt); });
    }
    void pickFiles(const QString&, const QStringList&, std::function<void(std::optional<QStringList>)> done) override
    {
        ++askedFiles;
        // The zero timer delivers the answer from the event loop, after pickFiles has returned, so
        // a test must wait for it. The preset is copied at the moment of the call; changing
        // nextFiles later does not alter a pick already under way. The timer uses this picker,
        // which therefore has to live until it has fired.
        QTimer::singleShot(0, [this, paths = nextFiles, done = std::move(done)] {
            done(paths);
            ++answeredFiles;
        });
    }
};

// An empty result can mean no message host, no bar on show, no text label or a label without text.
// A comparison with an empty string therefore accepts all four.
QString shownMessage(QWidget* context)
{
    MessageHost* host = MessageHost::of(context);
    if (!host || !host->currentBar())
        return {};
    auto* text = host->currentBar()->findChild<QLabel*>(QStringLiteral("messageText"));
    return text ? text->text() : QString();
}

// Null when the page has no field of that name; otherwise the inner line edit, which is what takes
// the key events and holds the typed text.
QLineEdit* hashtagEdit(Post_Add* page)
{
    auto* field = page->findChild<TextField*>(QStringLiteral("postHashtagField"));
    return field ? field->lineEdit() : nullptr;
}

// The chips in the order laid out (chips being deleted are no longer in it).
QList<Chip*> chips(Post_Add* page)
{
    QList<Chip*> result;
    auto* row = page->findChild<QWidget*>(QStringLiteral("postHashtags"));
    if (!row || !row->layout())
        return result;
    // Walking the layout gives the order on screen, which a search through the children would not
    // promise. Spacers and other widgets fail the cast and are skipped.
    for (int i = 0; i < row->layout()->count(); ++i) {
        if (auto* chip = qobject_cast<Chip*>(row->layout()->itemAt(i)->widget()))
            result.append(chip);
    }
    return result;
}

// The texts come with the leading "#" that the chips show, while the page's own hashtags() list
// holds the bare tags.
QStringList chipTexts(Post_Add* page)
{
    QStringList texts;
    for (const Chip* chip : chips(page))
        texts.append(chip->text());
    return texts;
}

// Enters one tag the way a user does: a press and a release for each character, then Return to
// hand the entry over. Typing "a b" sends three characters and the Return, so the page itself has
// to drop the blank.
void typeHashtag(Post_Add* page, const QString& text)
{
    QLineEdit* edit = hashtagEdit(page);
    // Key by key with its text: keyClicks takes Latin-1 only.
    for (const QChar c : text) {
        // The line edit inserts the text carried by the event, so letters can go without a key
        // code of their own. Only the blank gets its real key.
        const Qt::Key key = c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, edit, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, edit, key, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(edit, Qt::Key_Return);
}

// Order and repeats are kept, so one comparison covers both the sequence of the parts and how many
// pictures were sent under the same name.
QStringList partNames(const RecordedRequest& request)
{
    QStringList names;
    for (const RecordedPart& part : request.parts)
        names.append(part.name);
    return names;
}

// A list of UTF-8 literals.
QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    // The literals hold Arabic text, so they are decoded as UTF-8 explicitly; reading them as
    // Latin-1 would break each letter into several characters.
    for (const char* item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// The same path serves as the key for a fault set on the server and as the filter for the requests
// it recorded, so both must match what the page really calls.
const QString kPostPath = QStringLiteral("API/Post/Post_Add");
const QString kPushPath = QStringLiteral("API/Notification/Notification");

} // namespace postadd_test

using namespace postadd_test;

// Qt Test calls init() and cleanup() around each test function and around each row of its data, so
// no row sees the server, the pictures or the picker's presets of the row before. The usual path
// through a test is open(), filling the page, publishAndWait(), then reading what the server
// recorded.
class TestPostAdd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hashtags_data();
    void hashtags();
    void chipTapRemovesFirstOccurrence();
    void textParts_data();
    void textParts();
    void secondPickReplacesFirst();
    void pushOnlyAfterAcceptance();
    void failureKeepsContent_data();
    void failureKeepsContent();
    void unreadablePicture();
    void progressReachesWhole();
    void uploadingAnimation();
    void registeredByName();

private:
    // A page over a first one, so that it can close.
    Post_Add* open();
    QString picture(const QString& name, const QColor& colour);
    // Presses "نشر الان" and waits until the page is no longer uploading.
    void publishAndWait(Post_Add* page);

    // The world carries the server, the window and the navigator that the tests work with; a page
    // from open() is valid only as long as the navigator keeps it.
    std::unique_ptr<hometest::World> m_world;
    std::shared_ptr<FakePicker> m_picker;
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestPostAdd::init()
{
    // The world comes first because everything after it relies on it. When it is not ready, the
    // check fails and Qt Test does not run the test function.
    m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // The push's text begins with this name; pushOnlyAfterAcceptance() expects it in front of
    // "منشور جديد".
    session().userLoginFullname = QStringLiteral("مدير المدرسة");
    m_picker = std::make_shared<FakePicker>();
    // The platform and the test share the one picker, so a preset made through m_picker is what
    // the page gets on its next pick.
    platform().setFilePicker(m_picker);
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
}

void TestPostAdd::cleanup()
{
    // The platform lets go of the picker before the test does, so a later test cannot reach this
    // one's. The directory goes last: the picture files exist for as long as the world does.
    platform().setFilePicker(nullptr);
    m_picker.reset();
    m_world.reset();
    m_files.reset();
}

Post_Add* TestPostAdd::open()
{
    // The empty widget underneath makes the depth 2 once the page is pushed. A page that closes
    // itself after publishing brings it back to 1, and a page that stays leaves it at 2.
    m_world->show(new QWidget);
    // The author "0" comes back in the request's "user" part and in the push's "user" and
    // "fromUser".
    auto* page = new Post_Add(QStringLiteral("0"));
    m_world->navigator->push(SlideRightRoute(page));
    // Finishing the transition here spares the tests from clicking while the page is still sliding
    // in.
    m_world->navigator->finishTransition();
    return page;
}

// Writes a small one-coloured PNG and returns its full path. Different colours give different
// bytes, so a test comparing the uploaded bytes would notice two pictures that changed places.
QString TestPostAdd::picture(const QString& name, const QColor& colour)
{
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = m_files->filePath(name);
    image.save(path, "PNG");
    return path;
}

void TestPostAdd::publishAndWait(Post_Add* page)
{
    // An accepted post closes the page, which may be deleted during the wait. The guarded pointer
    // turns null then, and that counts as finished; a plain pointer would dangle.
    QPointer<Post_Add> guard(page);
    QSignalSpy uploading(page, &Post_Add::uploadingChanged);
    page->findChild<AppButton*>(QStringLiteral("postPublish"))->click();
    // The count is read straight after the click, without a wait: uploading has to begin within
    // the click itself. A failing check leaves only this helper, but the test is still marked as
    // failed.
    QCOMPARE(uploading.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!guard || !guard->isUploading(), 20000);
}

void TestPostAdd::hashtags_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("expected");

    // Blanks go from the middle as well as from the ends: "a b" becomes "ab" and " c " becomes
    // "c".
    QTest::newRow("blanks dropped") << texts({"a b", " c "}) << texts({"ab", "c"});
    QTest::newRow("repeats kept") << texts({"x", "x"}) << texts({"x", "x"});
    // Three blanks leave nothing once they are dropped, so no tag, no chip and no signal may come
    // from them; only "y" counts.
    QTest::newRow("blank entry ignored") << texts({"   ", "y"}) << texts({"y"});
    QTest::newRow("arabic") << texts({"مدرسة الأمل", "news"}) << texts({"مدرسةالأمل", "news"});
}

void TestPostAdd::hashtags()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, expected);
    Post_Add* page = open();
    QSignalSpy changed(page, &Post_Add::hashtagsChanged);

    for (const QString& text : typed) {
        typeHashtag(page, text);
        // The field has to be empty after each Return, also after an entry that was ignored, or
        // the next tag would be appended to the leftover.
        QCOMPARE(hashtagEdit(page)->text(), QString());
    }
    QCOMPARE(page->hashtags(), expected);
    // One signal for each tag taken, none for an ignored entry: the row with "   " and "y" types
    // two entries and expects a count of 1.
    QCOMPARE(changed.count(), int(expected.size()));
    QStringList expectedChips;
    for (const QString& tag : expected)
        expectedChips.append(QStringLiteral("#") + tag);
    QCOMPARE(chipTexts(page), expectedChips);
    const QList<Chip*> shown = chips(page);
    for (int i = 0; i < shown.size(); ++i) {
        QVERIFY(shown.at(i)->isChecked());
        // The first letter of the bare tag decides, not the "#" in front of it. "مدرسةالأمل"
        // starts with U+0645, inside the range 0600 to 06FF, and reads right to left; "news"
        // starts with U+006E and reads left to right.
        const bool arabic = expected.at(i).front().unicode() >= 0x0600 && expected.at(i).front().unicode() <= 0x06FF;
        QCOMPARE(shown.at(i)->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
    }
}

void TestPostAdd::chipTapRemovesFirstOccurrence()
{
    Post_Add* page = open();
    for (const char* tag : {"x", "y", "x"})
        typeHashtag(page, QString::fromLatin1(tag));
    // The starting point is checked first, because the next step tells the two equal tags apart
    // only by their places.
    QCOMPARE(chipTexts(page), (texts({"#x", "#y", "#x"})));

    // The last chip's tap takes the list's first "x".
    chips(page).at(2)->click();
    // Taking out the tapped position would leave x, y. Getting y, x shows that the removal goes by
    // value and hits the first match.
    QCOMPARE(page->hashtags(), (texts({"y", "x"})));
    QCOMPARE(chipTexts(page), (texts({"#y", "#x"})));

    // The chips are looked up again instead of being kept from before, since a removal may have
    // deleted or replaced them. The first one is now "#y", which occurs once, so "x" remains.
    chips(page).at(0)->click();
    QCOMPARE(page->hashtags(), texts({"x"}));
    QCOMPARE(chipTexts(page), texts({"#x"}));
}

void TestPostAdd::textParts_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("hashtag");

    // Only the ends of the description are trimmed; the line break inside stays. The tags are
    // joined with a comma and a blank, "a, b, c", without the "#".
    QTest::newRow("three tags") << QStringLiteral("  رحلة المدرسة\nإلى المتحف  ") << texts({"a", "b", "c"})
                                << QStringLiteral("رحلة المدرسة\nإلى المتحف") << QStringLiteral("a, b, c");
    // Without a tag the "hashtag" part is still sent, with an empty value, so the list of parts
    // stays the same.
    QTest::newRow("no tag") << QStringLiteral("Sports day") << QStringList{} << QStringLiteral("Sports day")
                            << QString();
    // Only the empty text is refused: blanks go out as the empty title.
    QTest::newRow("blanks only") << QStringLiteral("   ") << texts({"x", "x"}) << QString()
                                 << QStringLiteral("x, x");
}

void TestPostAdd::textParts()
{
    QFETCH(QString, description);
    QFETCH(QStringList, tags);
    QFETCH(QString, title);
    QFETCH(QString, hashtag);
    Post_Add* page = open();
    page->findChild<QPlainTextEdit*>(QStringLiteral("postDescription"))->setPlainText(description);
    for (const QString& tag : tags)
        typeHashtag(page, tag);

    publishAndWait(page);
    const QList<RecordedRequest> sent = m_world->server().requestsTo(kPostPath);
    QCOMPARE(sent.size(), 1);
    const RecordedRequest& request = sent.first();
    QCOMPARE(request.method, QStringLiteral("POST"));
    // Only the beginning is compared, because the boundary that follows in this header is not
    // fixed.
    QVERIFY(request.header("content-type").startsWith("multipart/form-data"));
    // These two headers are checked for being there and for the Basic scheme, not for their
    // values.
    QVERIFY(!request.header("x-api-key").isEmpty());
    QVERIFY(request.header("authorization").startsWith("Basic "));
    // Without pictures there is no "images[]" part at all; "withImg" is "false" and ends the
    // request.
    QCOMPARE(partNames(request), (texts({"user", "title", "hashtag", "withImg"})));
    // A part with a file name is commonly taken for an uploaded file by servers, so the plain
    // values must go without one.
    for (const RecordedPart& part : request.parts)
        QVERIFY(!part.hasFileName);
    QCOMPARE(request.partValue(QStringLiteral("user")), QStringLiteral("0"));
    QCOMPARE(request.partValue(QStringLiteral("title")), title);
    QCOMPARE(request.partValue(QStringLiteral("hashtag")), hashtag);
    QCOMPARE(request.partValue(QStringLiteral("withImg")), QStringLiteral("false"));
}

void TestPostAdd::secondPickReplacesFirst()
{
    Post_Add* page = open();
    auto* media = page->findChild<QStackedWidget*>(QStringLiteral("postMedia"));
    QVERIFY(media);
    // Until pictures are picked, the stack shows the animation. After the pick a different page of
    // the stack is current, recognised below by having no object name.
    QCOMPARE(media->currentWidget()->objectName(), QStringLiteral("postUploadingAnimation"));
    auto* pick = page->findChild<AppButton*>(QStringLiteral("postPickImages"));
    QCOMPARE(pick->text(), QStringLiteral("رفع الصور"));
    QSignalSpy picked(page, &Post_Add::imagesChanged);

    m_picker->nextFiles = QStringList{picture(QStringLiteral("first.png"), Qt::red),
                                      picture(QStringLiteral("second.png"), Qt::green)};
    pick->click();
    // The picker answers from the event loop, so the signal cannot have come yet when click()
    // returns. The whole pick counts as one change, however many pictures it holds.
    QTRY_COMPARE(picked.count(), 1);
    QCOMPARE(page->images().size(), 2);
    QCOMPARE(media->currentWidget()->objectName(), QString());
    QTRY_COMPARE(page->findChildren<QWidget*>(QStringLiteral("postAddImage")).size(), 2);

    const QStringList others{picture(QStringLiteral("c.png"), Qt::blue), picture(QStringLiteral("d.png"), Qt::yellow),
                             picture(QStringLiteral("e.png"), Qt::cyan)};
    m_picker->nextFiles = others;
    pick->click();
    QTRY_COMPARE(picked.count(), 2);
    QCOMPARE(page->images(), others);
    // The search also finds widgets still waiting to be deleted: two old tiles and three new ones
    // would make five. Waiting for exactly three proves that the old ones are gone.
    QTRY_COMPARE(page->findChildren<QWidget*>(QStringLiteral("postAddImage")).size(), 3);

    // A cancelled picker and an empty answer leave the pictures.
    for (const std::optional<QStringList>& answer : {std::optional<QStringList>(), std::optional(QStringList{})}) {
        // These answers change nothing, so there is no signal to wait for. The picker's own count,
        // one higher than before, tells that the page has seen the answer.
        const int answered = m_picker->answeredFiles;
        m_picker->nextFiles = answer;
        pick->click();
        QTRY_COMPARE(m_picker->answeredFiles, answered + 1);
        QCOMPARE(page->images(), others);
    }
    // Still 2 after four picks: the two without files must not report a change.
    QCOMPARE(picked.count(), 2);

    // A description is needed for the request to go out, because the page refuses an empty one.
    page->findChild<QPlainTextEdit*>(QStringLiteral("postDescription"))->setPlainText(QStringLiteral("صور"));
    publishAndWait(page);
    const QList<RecordedRequest> sent = m_world->server().requestsTo(kPostPath);
    QCOMPARE(sent.size(), 1);
    const RecordedRequest& request = sent.first();
    // Each picture is a part of its own under the same name "images[]", placed after the text
    // parts.
    QCOMPARE(partNames(request),
             (texts({"user", "title", "hashtag", "withImg", "images[]", "images[]", "images[]"})));
    QCOMPARE(request.partValue(QStringLiteral("withImg")), QStringLiteral("true"));
    const QList<RecordedPart> files = request.partsNamed(QStringLiteral("images[]"));
    QCOMPARE(files.size(), 3);
    for (int i = 0; i < files.size(); ++i) {
        QVERIFY(files.at(i).hasFileName);
        // The file names are the positions counted from 1, so c.png, d.png and e.png are sent as
        // "1", "2" and "3".
        QCOMPARE(files.at(i).fileName, QString::number(i + 1));
        QFile source(others.at(i));
        QVERIFY(source.open(QIODevice::ReadOnly));
        // The uploaded bytes equal the file on disk, so the page must not scale or re-encode the
        // pictures.
        QCOMPARE(files.at(i).bytes, source.readAll());
    }
}

void TestPostAdd::pushOnlyAfterAcceptance()
{
    Post_Add* page = open();
    QPointer<Post_Add> guard(page);
    QCOMPARE(m_world->navigator->depth(), 2);
    // The blanks around the text are there on purpose: the push's title is expected without them.
    page->findChild<QPlainTextEdit*>(QStringLiteral("postDescription"))->setPlainText(QStringLiteral(" يوم رياضي "));
    typeHashtag(page, QStringLiteral("sport"));

    publishAndWait(page);
    QTRY_COMPARE(m_world->navigator->depth(), 1);
    // The message is looked up from the window, since the page has left the navigator and may
    // already be deleted.
    QCOMPARE(shownMessage(m_world->window.get()), QStringLiteral("تم نشر المنشور بنجاح"));

    const QList<RecordedRequest> all = m_world->server().requests();
    // -1 stands for "not seen". A missing push keeps it and fails the comparison with the post's
    // place, which is at least 0.
    int postAt = -1;
    int pushAt = -1;
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).path == kPostPath)
            postAt = i;
        if (all.at(i).path == kPushPath)
            pushAt = i;
    }
    QVERIFY(postAt >= 0);
    QVERIFY2(pushAt > postAt, "the push follows the accepted post");
    const QList<RecordedRequest> pushes = m_world->server().requestsTo(kPushPath);
    QCOMPARE(pushes.size(), 1);
    const RecordedRequest& push = pushes.first();
    // "data" is expected among the keys although its value is empty: the key has to be sent all
    // the same. "with_img" is "false" here because no picture was picked.
    QCOMPARE(hometest::formKeys(push),
             (texts({"type", "title", "body", "user", "data", "fromUser", "with_img", "code"})));
    QCOMPARE(push.formValue(QStringLiteral("type")), QStringLiteral("post"));
    QCOMPARE(push.formValue(QStringLiteral("title")), QStringLiteral("يوم رياضي"));
    QCOMPARE(push.formValue(QStringLiteral("body")), QStringLiteral("مدير المدرسة منشور جديد"));
    QCOMPARE(push.formValue(QStringLiteral("user")), QStringLiteral("0"));
    QCOMPARE(push.formValue(QStringLiteral("data")), QString());
    QCOMPARE(push.formValue(QStringLiteral("fromUser")), QStringLiteral("0"));
    QCOMPARE(push.formValue(QStringLiteral("with_img")), QStringLiteral("false"));
    QCOMPARE(push.formValue(QStringLiteral("code")), QStringLiteral("25-26"));
    // The page may be deleted a little after it left the navigator, so its end is waited for.
    QTRY_VERIFY(guard.isNull());
}

void TestPostAdd::failureKeepsContent_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("malformed");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("message");  // the whole message, or its beginning when it ends in "…"

    // The status is 200 and the refusal stands only in the body, so a good status alone must not
    // count as acceptance. The server's "msg" is shown as it came.
    QTest::newRow("refused with a message") << 200 << QByteArray(R"({"error": true, "msg": "المنشور مرفوض"})")
                                            << false << false << QStringLiteral("المنشور مرفوض");
    // With an empty "msg" nothing is made up in its place: the text read back from the page has to
    // be empty.
    QTest::newRow("refused without a message") << 200 << QByteArray(R"({"error": true, "msg": ""})") << false
                                               << false << QString();
    QTest::newRow("server error") << 500 << QByteArray() << false << false
                                  << QStringLiteral("تاكد من الاتصال بالانترنيت");
    QTest::newRow("not found") << 404 << QByteArray() << false << false
                               << QStringLiteral("تاكد من الاتصال بالانترنيت");
    // Taken with an answer nobody can read: the post may be stored.
    // Answered with what nobody can read, or without saying: the post may be stored.
    QTest::newRow("not JSON") << 0 << QByteArray() << true << false
                              << net::unknownText(net::apiAddress(kPostPath), true);
    // The text "false" is not the boolean false. It must not pass for acceptance, so the row
    // expects the message for an unknown outcome.
    QTest::newRow("error as text") << 200 << QByteArray(R"({"error": "false"})") << false << false
                                   << net::unknownText(net::apiAddress(kPostPath), true);
    // Sent whole, no answer: the post may be stored; it says where to look.
    QTest::newRow("closed without an answer") << 0 << QByteArray() << false << true
                                              << net::unknownText(QStringLiteral("API/Post/Post_Add"));
}

void TestPostAdd::failureKeepsContent()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, malformed);
    QFETCH(bool, drop);
    QFETCH(QString, message);
    Fault fault;
    fault.status = status;
    fault.body = body;
    fault.malformed = malformed;
    fault.drop = drop;
    // The fault is set before the page is even opened, so the one request it sends is sure to meet
    // it.
    m_world->server().setFault(kPostPath, fault);
    Post_Add* page = open();
    auto* description = page->findChild<QPlainTextEdit*>(QStringLiteral("postDescription"));
    description->setPlainText(QStringLiteral("نص المنشور"));
    typeHashtag(page, QStringLiteral("a"));
    const QString path = picture(QStringLiteral("kept.png"), Qt::magenta);
    m_picker->nextFiles = QStringList{path};
    page->findChild<AppButton*>(QStringLiteral("postPickImages"))->click();
    // The picture has to have reached the page before publishing, or the checks at the end would
    // compare a page that never had it.
    QTRY_COMPARE(page->images(), QStringList{path});

    publishAndWait(page);
    // Sent once, whatever the answer.
    QCOMPARE(m_world->server().requestsTo(kPostPath).size(), 1);
    const QString shown = shownMessage(page);
    // For an expected "abc…" the shown text must begin with "abc" and be longer than three
    // characters. Any other expected text is compared whole.
    if (message.endsWith(QStringLiteral("…"))) {
        QVERIFY2(shown.startsWith(message.chopped(1)), qPrintable(shown));
        QVERIFY2(shown.size() > message.size() - 1, "a reason follows");
    } else {
        QCOMPARE(shown, message);
    }
    QVERIFY(m_world->server().requestsTo(kPushPath).isEmpty());
    QCOMPARE(m_world->navigator->depth(), 2);
    // The depth alone would not tell whether this page was replaced by another, so the page on top
    // is compared as well.
    QCOMPARE(m_world->navigator->topPage(), page);
    QCOMPARE(description->toPlainText(), QStringLiteral("نص المنشور"));
    QCOMPARE(page->hashtags(), texts({"a"}));
    QCOMPARE(page->images(), QStringList{path});
    QVERIFY(!page->isUploading());
    // isHidden() asks whether the widget itself was hidden, so the answer does not depend on its
    // parents being on screen.
    QVERIFY(!page->findChild<AppButton*>(QStringLiteral("postPublish"))->isHidden());
    QVERIFY(page->findChild<ProgressRing*>(QStringLiteral("postPublishing"))->isHidden());
}

void TestPostAdd::unreadablePicture()
{
    Post_Add* page = open();
    QSignalSpy uploading(page, &Post_Add::uploadingChanged);
    page->findChild<QPlainTextEdit*>(QStringLiteral("postDescription"))->setPlainText(QStringLiteral("نص"));
    const QString kept = picture(QStringLiteral("kept.png"), Qt::red);
    const QString gone = picture(QStringLiteral("gone.png"), Qt::blue);
    m_picker->nextFiles = QStringList{kept, gone};
    page->findChild<AppButton*>(QStringLiteral("postPickImages"))->click();
    QTRY_COMPARE(page->images().size(), 2);
    // The file vanishes only after the page has taken its path, so the pick succeeds and reading
    // it for publishing fails.
    QVERIFY(QFile::remove(gone));

    page->findChild<AppButton*>(QStringLiteral("postPublish"))->click();
    // Read without waiting: the pictures are read within the click, and the refusal is on show
    // when it returns.
    const QString shown = shownMessage(page);
    // Why in the user's words, and which picture by its name; never the
    // file system's own text.
    QVERIFY2(shown.startsWith(QStringLiteral("تعذرت قراءة الملف المختار، فلم يُرسل شيء. اختر الملف من جديد.")),
             qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("gone.png")));
    QVERIFY2(!shown.contains(QStringLiteral("No such file")), qPrintable(shown));
    // No change of the uploading state is reported at all, so the pictures are read before
    // uploading begins. "kept.png" is readable, yet it is not sent alone.
    QCOMPARE(uploading.count(), 0);
    QVERIFY(!page->isUploading());
    QCOMPARE(page->images(), (QStringList{kept, gone}));
    QVERIFY(m_world->server().requestsTo(kPostPath).isEmpty());

    // The empty description is refused first, before any picture is read.
    page->findChild<QPlainTextEdit*>(QStringLiteral("postDescription"))->setPlainText(QString());
    // "gone.png" is still among the chosen pictures here, so a page that read them first would
    // show the other message again.
    page->findChild<AppButton*>(QStringLiteral("postPublish"))->click();
    QCOMPARE(shownMessage(page), QStringLiteral("ادخل الوصف اولاً"));
    QCOMPARE(uploading.count(), 0);
    QVERIFY(m_world->server().requestsTo(kPostPath).isEmpty());
    QVERIFY(m_world->server().requestsTo(kPushPath).isEmpty());
}

void TestPostAdd::progressReachesWhole()
{
    // Refused, so that the page stays to be looked at.
    Fault refusal;
    refusal.status = 200;
    refusal.body = R"({"error": true})";
    m_world->server().setFault(kPostPath, refusal);
    Post_Add* page = open();
    page->findChild<QPlainTextEdit*>(QStringLiteral("postDescription"))->setPlainText(QStringLiteral("نص"));
    m_picker->nextFiles = QStringList{picture(QStringLiteral("a.png"), Qt::red), picture(QStringLiteral("b.png"), Qt::blue)};
    page->findChild<AppButton*>(QStringLiteral("postPickImages"))->click();
    QTRY_COMPARE(page->images().size(), 2);
    auto* text = page->findChild<QLabel*>(QStringLiteral("postProgressText"));
    auto* ring = page->findChild<ProgressRing*>(QStringLiteral("postPublishing"));
    auto* publish = page->findChild<AppButton*>(QStringLiteral("postPublish"));
    QVERIFY(text && ring && publish);
    QVERIFY(text->isHidden());
    QCOMPARE(publish->text(), QStringLiteral("نشر الان"));

    // The spies start only now, so what they count belongs to this one upload.
    QSignalSpy progress(page, &Post_Add::progressChanged);
    QSignalSpy uploading(page, &Post_Add::uploadingChanged);
    publish->click();
    // At once: the spinning mark in the button's place and the text at 0.
    QVERIFY(page->isUploading());
    QVERIFY(!text->isHidden());
    QCOMPARE(text->text(), QStringLiteral("0% / 100%"));
    QVERIFY(!ring->isHidden());
    QVERIFY(publish->isHidden());

    QTRY_VERIFY_WITH_TIMEOUT(!page->isUploading(), 20000);
    // One change when the upload begins and one when it ends.
    QCOMPARE(uploading.count(), 2);
    QVERIFY(progress.count() >= 2);
    // Starting below zero lets a first report of 0 pass. Equal reports in a row are allowed, a
    // step back is not.
    qreal last = -1;
    for (const QList<QVariant>& report : progress) {
        QVERIFY(report.at(0).toReal() >= last);
        last = report.at(0).toReal();
    }
    // Progress is counted in per cent, from 0 to 100, and has to end on the whole even though the
    // server refuses the post.
    QCOMPARE(last, 100.0);
    // The label keeps its last text when it is hidden, so it can still be read after the upload.
    QCOMPARE(text->text(), QStringLiteral("100% / 100%"));
    QVERIFY(text->isHidden());
    QVERIFY(ring->isHidden());
    QVERIFY(!publish->isHidden());
}

void TestPostAdd::uploadingAnimation()
{
    const QString asset = QStringLiteral("assets/images/Animation/uploading.json");
    const QFileInfo file(assets::path(asset));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    // The limit is 15360 bytes, and the file has to stay below it.
    QVERIFY(file.size() < 15 * 1024);
    LottieWidget animation(asset);
    QVERIFY(animation.isValid());
    QVERIFY(animation.frameCount() > 1);
    const QImage first = animation.renderFrame(0, QSize(100, 100));
    bool moves = false;
    // Looks at frames 1, 6, 11 and so on and stops at the first that differs from frame 0. An
    // animation that renders the same picture in all of them fails.
    for (int frame = 1; frame < animation.frameCount() && !moves; frame += 5)
        moves = animation.renderFrame(frame, QSize(100, 100)) != first;
    QVERIFY(moves);
}

void TestPostAdd::registeredByName()
{
    // The name is taken out first, so that finding the screen afterwards can only be the work of
    // registerPostScreens().
    screens::unregisterScreen(QStringLiteral("Post_Add"));
    QVERIFY(!screens::has(QStringLiteral("Post_Add")));
    registerPostScreens();
    // The screen is made without a navigator or a parent, so the test owns it and deletes it at
    // the end.
    std::unique_ptr<QWidget> screen(screens::make(QStringLiteral("Post_Add"), {{QStringLiteral("author"), QStringLiteral("0")}}));
    auto* page = qobject_cast<Post_Add*>(screen.get());
    QVERIFY(page);
    // Shows that the "author" entry of the arguments reaches the page.
    QCOMPARE(page->author(), QStringLiteral("0"));
    auto* frame = page->findChild<PageFrame*>();
    QVERIFY(frame);
    QCOMPARE(frame->title(), QStringLiteral("أضافة منشور جديد (مدير تطبيق)"));
    QCOMPARE(page->findChild<QPlainTextEdit*>(QStringLiteral("postDescription"))->accessibleDescription(),
             QStringLiteral("وصف المنشور"));
    QCOMPARE(hashtagEdit(page)->placeholderText(), QStringLiteral("أدخل الهاشتاكات"));
}

// The test class is declared in a source file instead of a header, so its moc output has to be
// included here at the end.
VELMORA_TEST_MAIN(TestPostAdd)
#include "tst_postadd.moc"
