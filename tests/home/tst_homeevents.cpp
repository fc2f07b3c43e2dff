// The events list and an event's details against the local school server:
// the view counted once per opening, the information tab's count, share and
// web site buttons, the photo album, the two layouts and the two origins of
// the list, the poster addresses of rows without a poster, and the state a
// reopened list starts in.

#include "HomeTestSupport.h"

#include "Home/Event.h"
#include "Home/EventText.h"
#include "Home/Event_details.h"
#include "Home/Events_Photos.h"
#include "Home/HomeRecords.h"
#include "Home/Info_info.h"
#include "Providers/Events_Provider.h"
#include "Services/SnackBar_Message.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "Services/Viewer/ZoomablePhotoView.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/HeroFlight.h"
#include "UI/Theme/BidiText.h"
#include "TestMain.h"
#include "localization/Languages.h"

#include "Services/Network/WriteTransport.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

namespace homeevents_test {

// The text without direction marks and isolates.
QString withoutMarks(QString text)
{
    // The string comes in by value, so the caller's text keeps its marks. QString::remove(QChar)
    // takes out each occurrence, so a count wrapped in an isolate compares as plain "1,000"
    // however many marks surround it.
    for (const char16_t mark : {bidi::kFirstStrongIsolate, bidi::kLeftToRightIsolate, bidi::kPopIsolate,
                                bidi::kRightToLeftMark, bidi::kLeftToRightMark})
        text.remove(QChar(mark));
    return text;
}

// The shown pictures under root that carry tag.
QList<CachedNetworkImage*> picturesTagged(QWidget* root, const QString& tag)
{
    // The search covers the whole tree below root, not just direct children. isVisible() is false
    // as soon as a parent is hidden, but stays true for a widget merely scrolled out of the
    // viewport, so a match need not be on screen.
    QList<CachedNetworkImage*> found;
    for (CachedNetworkImage* picture : root->findChildren<CachedNetworkImage*>()) {
        if (picture->isVisible() && hero::tagOf(picture) == tag)
            found.append(picture);
    }
    return found;
}

// The visible widgets of an object name under root.
template <class T = QWidget>
QList<T*> visibleNamed(QWidget* root, const QString& name)
{
    // findChildren matches both the type T and the object name. With the default T the name alone
    // decides; a caller that needs text() or a click target names the narrower type.
    QList<T*> found;
    for (T* widget : root->findChildren<T*>(name)) {
        if (widget->isVisible())
            found.append(widget);
    }
    return found;
}

// The texts of the labels of the message bar shown now.
QStringList messageTexts(QWidget* context)
{
    QStringList texts;
    // Without a host or a current bar the list stays empty, so a caller may take an empty result
    // as "no message is shown".
    MessageHost* host = MessageHost::of(context);
    if (!host || !host->currentBar())
        return texts;
    for (const QLabel* label : host->currentBar()->findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

// An event row of the server with the given id, as the list receives it.
Json serverEvent(TestSchoolServer& school, const QString& id)
{
    // Walks the server's data afresh on each call, so the row returned holds what the server has
    // counted by then. It is a copy: a test that waits for a change has to call again instead of
    // keeping the row.
    for (const Json& row : school.data().value("events")) {
        if (json::field(row, "id") == id)
            return row;
    }
    // A null value when no row has the id; fields read from it hold nothing useful, so callers
    // pass ids taken from the same data.
    return Json();
}

// The server's event row at a position of its list (null when there is none).
Json sampleEvent(TestSchoolServer& school, std::size_t position)
{
    const Json& events = school.data().value("events");
    // The type and the bound are tested before at(), which throws past the end. The result is a
    // copy, so a test may alter it without changing the server's row, and callers check
    // is_object() before they go on.
    return events.is_array() && position < events.size() ? events.at(position) : Json();
}

// The first event row of the server whose album holds photos, or null.
Json eventWithPhotos(TestSchoolServer& school)
{
    // Albums are keyed by the event's id as a string. contains() has to come before at(), which
    // throws for an id that has no album, and an album that is present but empty counts as having
    // no photos.
    const Json& albums = school.data().value("event_photos");
    for (const Json& row : school.data().value("events")) {
        const std::string id = json::toStd(json::field(row, "id"));
        if (albums.is_object() && albums.contains(id) && !albums.at(id).empty())
            return row;
    }
    return Json();
}

} // namespace homeevents_test

using namespace homeevents_test;

// Each test function, and each data row of one, runs in a world of its own: init() builds it,
// cleanup() destroys it, so requests, faults and server data changed by one test do not reach the
// next. The helpers below report failure by returning null, because QVERIFY returns without a
// value and cannot stand in a function that returns a pointer; the tests check the result before
// using it.
class TestHomeEvents : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void viewCountedOncePerOpening();
    void viewCountFailureIsQuiet();
    void viewsText_data();
    void viewsText();
    void englishDescriptionTypesOutOnce();
    void shareCopiesTheShareText_data();
    void shareCopiesTheShareText();
    void websiteOpensTheEventPage();
    void photosTabShowsTheAlbum_data();
    void photosTabShowsTheAlbum();
    void photosReadAgainWhenTheTabIsBuiltAgain();
    void longAlbumMadeAsItScrolls();
    void galleryOfLongAlbumOpensAtThePhotoTapped();
    void backButtonAndBackKeyClose_data();
    void backButtonAndBackKeyClose();
    void tabHeaderStaysPinned();
    void argsOfRowWithNulls();
    void originDecidesTheLayoutButton_data();
    void originDecidesTheLayoutButton();
    void layoutSwitchKeepsRowsAndPaging();
    void furtherPageShowsLoadingStrip();
    void translationSwitchesEveryCard();
    void posterAddressesOfRowsWithoutPoster_data();
    void posterAddressesOfRowsWithoutPoster();
    void reopenedListStartsInEnglishColumns();
    void listShownAgainTakesTheProviderBack();
    void sameRowsReadAgainKeepTheCards();

private:
    // A shown page to open the details from.
    QWidget* host();
    Event_details* openDetails(const Event_details::Args& args);
    // Pushes the events list above the host page and returns it once its first rows are loaded, or
    // null when they do not come in time.
    Event* showList(const QString& origin);
    // The photos tab of the first event's details over an album of count
    // photos, "p0.jpg" on, once read (null when it is not); details: the page.
    Events_Photos* openAlbum(int count, Event_details** details = nullptr);
    // Looked up on each call and not kept as a member, so that no reference to the provider
    // outlives the world it was taken in.
    Events_Provider& provider() { return ProviderList::get<Events_Provider>(); }

    // Owns the server, the navigator and the window the tests reach through it. Page pointers
    // taken from it must not be used after cleanup().
    std::unique_ptr<hometest::World> m_world;
};

void TestHomeEvents::init()
{
    // The world records its own start-up failure instead of asserting. When the check on the next
    // line fails, Qt Test skips the test function, so no test runs on a world that is not ready.
    m_world = std::make_unique<hometest::World>(QStringLiteral("student"));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
}

void TestHomeEvents::cleanup()
{
    // Destroyed here and not left to the assignment in init(): there the new world would be built
    // first, while the old one was still alive.
    m_world.reset();
}

QWidget* TestHomeEvents::host()
{
    // Makes the bottom page once; later calls find the navigator filled and return that same page.
    // Tests can therefore call it freely, directly or through openDetails() and showList(),
    // without stacking extra pages.
    if (m_world->navigator->depth() == 0)
        m_world->show(new QWidget);
    return m_world->navigator->pageAt(0);
}

Event_details* TestHomeEvents::openDetails(const Event_details::Args& args)
{
    // host() may push the bottom page itself, so the depth is read after it. On an empty navigator
    // host() brings the depth to 1, and the details must then bring it to exactly 2.
    QWidget* from = host();
    const int depth = m_world->navigator->depth();
    Event_details::open(from, args);
    m_world->navigator->finishTransition();
    if (m_world->navigator->depth() != depth + 1)
        return nullptr;
    // The cast gives null when the page on top is of another type, so a wrong page is reported
    // just like no page.
    return qobject_cast<Event_details*>(m_world->navigator->topPage());
}

Event* TestHomeEvents::showList(const QString& origin)
{
    // Ensures there is a page underneath, so that the list can be popped again.
    host();
    auto* list = new Event(origin);
    m_world->navigator->push(SlideRightRoute(list));
    m_world->navigator->finishTransition();
    // Both conditions are needed. The provider keeps its rows when a list is left, so a size above
    // 0 may come from an earlier visit, while a finished load without rows would give the tests
    // nothing to look at.
    if (!QTest::qWaitFor([this] { return !provider().isFirstLoadRunning() && provider().size() > 0; }))
        return nullptr;
    return list;
}

void TestHomeEvents::viewCountedOncePerOpening()
{
    // A copy taken before any view is counted. Its view_total is the base for the check at the
    // end: a row that starts at 41 must stand at 43 after two openings.
    const Json row = sampleEvent(m_world->school(), 0);
    QVERIFY(row.is_object());
    QVERIFY(row.is_object());
    const Event_details::Args args = Event_details::argsFor(row, home::eventPosterUrl(row));

    QVERIFY(openDetails(args));
    // The request goes out asynchronously, so the test polls for it. The recorded requests add up
    // over the test, which is why the second opening is expected to bring the size to 2 and not to
    // another 1.
    QTRY_COMPARE(m_world->server().requestsTo(QStringLiteral("API/Views_insert")).size(), 1);
    // The first page is closed so that the second opening makes a new one; the count belongs to
    // the opening, not to the event.
    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();
    QVERIFY(openDetails(args));
    QTRY_COMPARE(m_world->server().requestsTo(QStringLiteral("API/Views_insert")).size(), 2);

    for (const RecordedRequest& request : m_world->server().requestsTo(QStringLiteral("API/Views_insert"))) {
        QCOMPARE(request.method, QStringLiteral("POST"));
        // The whole key list is compared, so an extra form field fails the test as much as a
        // missing one.
        QCOMPARE(hometest::formKeys(request), (QStringList{QStringLiteral("id"), QStringLiteral("type")}));
        QCOMPARE(request.formValue(QStringLiteral("id")), args.id);
        QCOMPARE(request.formValue(QStringLiteral("type")), QStringLiteral("event"));
        QVERIFY(request.hasHeader("X-API-KEY"));
        QVERIFY(request.hasHeader("authorization"));
    }
    // The server counted both views.
    QTRY_COMPARE(json::field(serverEvent(m_world->school(), args.id), "view_total"),
                 QString::number(json::field(row, "view_total").toInt() + 2));
    // Checked once more after the server's total has moved, to catch a third request sent late.
    QCOMPARE(m_world->server().requestsTo(QStringLiteral("API/Views_insert")).size(), 2);
}

void TestHomeEvents::viewCountFailureIsQuiet()
{
    // Set before the page opens, because opening it is what sends the request.
    m_world->server().setFault(QStringLiteral("API/Views_insert"), Fault{503});
    const Json row = sampleEvent(m_world->school(), 0);
    QVERIFY(row.is_object());
    Event_details* details = openDetails(Event_details::argsFor(row, home::eventPosterUrl(row)));
    QVERIFY(details);
    QTRY_COMPARE(m_world->server().requestsTo(QStringLiteral("API/Views_insert")).size(), 1);
    // Opening the photos tab gives the page further work after the failed count, and shows that
    // the rest of it still loads.
    details->setCurrentTab(1);
    auto* photos = qobject_cast<Events_Photos*>(details->tabPage());
    QVERIFY(photos);
    QTRY_VERIFY(!photos->isLoading());
    // The view count goes out on a connection of its own: the album's answer
    // says nothing of it, so its own end is waited for.
    QTRY_COMPARE(net::writesInFlight(), 0);

    // An empty list means something only once the write has ended; before that, a message about
    // the failure could still be on its way.
    QVERIFY(messageTexts(details).isEmpty());
    QCOMPARE(m_world->navigator->topPage(), details);
    // Still one request: the failed count is not sent again.
    QCOMPARE(m_world->server().requestsTo(QStringLiteral("API/Views_insert")).size(), 1);
}

void TestHomeEvents::viewsText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("shown");
    // The count arrives as text. Digits are grouped by threes from 1000 on, 999 stays as it is,
    // and text that is not a number, such as "12a", is shown unchanged. The Arabic row expects the
    // same digits and commas as the English one.
    QTest::newRow("thousand") << "en" << "1000" << "Views: 1,000";
    QTest::newRow("million") << "en" << "1000000" << "Views: 1,000,000";
    QTest::newRow("below a thousand") << "en" << "999" << "Views: 999";
    QTest::newRow("not a number") << "en" << "12a" << "Views: 12a";
    QTest::newRow("arabic million") << "ar" << "1000000" << "المشاهدات: 1,000,000";
}

void TestHomeEvents::viewsText()
{
    QFETCH(QString, language);
    QFETCH(QString, count);
    QFETCH(QString, shown);
    // Set before the widget is made, so that the first text of its label is already in this
    // language.
    m_world->setLanguage(language);
    // The host page is the parent, so the widget sits in the world's window and is destroyed with
    // it.
    auto* info = new Info_info(QStringLiteral("7"), QStringLiteral("Title"), QStringLiteral("نص"),
                               QStringLiteral("Text"), count, QString(), host());
    info->show();
    auto* label = info->findChild<QLabel*>(QStringLiteral("eventViews"));
    QVERIFY(label);
    // Compared without marks first, for the wording alone. The check after it takes the part
    // behind ": ", so "1,000" out of "Views: 1,000", and looks for it in the raw text wrapped in
    // its isolate.
    QCOMPARE(withoutMarks(label->text()), shown);
    // The count stays one left-to-right unit inside an Arabic line.
    QVERIFY(label->text().contains(bidi::isolateLtr(withoutMarks(shown).section(QStringLiteral(": "), 1))));
}

void TestHomeEvents::englishDescriptionTypesOutOnce()
{
    // The scale is 1 only while the two widgets are made. The checks below still expect typing
    // after it is back at 0, so the scale in force at construction is the one that has to count.
    animation::setDurationScale(1.0);
    const QString english = QStringLiteral("Sports day");
    // Two widgets with the same content: one is left to type by itself, the other is tapped. This
    // way the tap cannot influence the run that is being measured.
    auto* typed = new Info_info(QStringLiteral("7"), QStringLiteral("Title"), QStringLiteral("نص"), english,
                                QStringLiteral("3"), QString(), host());
    auto* tapped = new Info_info(QStringLiteral("7"), QStringLiteral("Title"), QStringLiteral("نص"), english,
                                 QStringLiteral("3"), QString(), host());
    // Put back here and not at the end, since a failed check returns early and would leave the
    // process-wide scale at 1 for the tests that follow.
    animation::setDurationScale(0.0);
    typed->show();
    tapped->show();
    auto* typedText = typed->findChild<JustifiedText*>(QStringLiteral("eventDescriptionEn"));
    auto* tappedText = tapped->findChild<JustifiedText*>(QStringLiteral("eventDescriptionEn"));
    QVERIFY(typedText);
    QVERIFY(tappedText);
    // Read directly after show(), before the event loop has run, while the text cannot yet be
    // complete.
    QVERIFY(!typed->englishShownInFull());
    QVERIFY(typedText->shownLength() < english.size());

    // A tap shows the whole text at once, and it stays whole.
    QTest::mouseClick(tappedText, Qt::LeftButton);
    // No waiting between the click and this check: the tap has to complete the text within its own
    // event.
    QVERIFY(tapped->englishShownInFull());
    QCOMPARE(tappedText->shownText(), english);

    // Typed out character by character from the start, and then left whole.
    QList<int> lengths{typedText->shownLength()};
    // The comma expression is evaluated on each poll: it records the current length, then yields
    // whether the text is complete. The list thus becomes a sample of the typing over time, up to
    // 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((lengths.append(typedText->shownLength()), typed->englishShownInFull()), 10000);
    QCOMPARE(typedText->shownText(), english);
    // Sorted lengths show that the text did not shrink or start over. The check for a length
    // strictly between 0 and 10, the size of "Sports day", shows that it grew in steps and did not
    // jump from nothing to whole.
    QVERIFY(std::is_sorted(lengths.cbegin(), lengths.cend()));
    QVERIFY(lengths.first() < english.size());
    QVERIFY(std::any_of(lengths.cbegin(), lengths.cend(),
                        [&english](int length) { return length > 0 && length < english.size(); }));
    // Looked at again after the other widget's full run, time enough for a typing animation that
    // survived the tap to cut the text short again.
    QCOMPARE(tappedText->shownText(), english);
}

void TestHomeEvents::shareCopiesTheShareText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("arabic") << "ar" << "تم نسخ نص المشاركة";
    QTest::newRow("english") << "en" << "Share text copied";
}

void TestHomeEvents::shareCopiesTheShareText()
{
    QFETCH(QString, language);
    QFETCH(QString, message);
    m_world->setLanguage(language);
    // The clipboard belongs to the application, not to the world. Both data rows share the same
    // event and the share text takes no language, so text left by the first row would let the
    // second pass without a copy.
    QGuiApplication::clipboard()->clear();
    const Json row = sampleEvent(m_world->school(), 1);
    QVERIFY(row.is_object());
    Event_details* details = openDetails(Event_details::argsFor(row, home::eventPosterUrl(row)));
    QVERIFY(details);
    // The buttons are looked up once a tab page exists, since it may not be there directly after
    // opening.
    QTRY_VERIFY(details->tabPage());
    auto* share = details->findChild<QToolButton*>(QStringLiteral("eventShareButton"));
    QVERIFY(share);
    QCOMPARE(share->text(), AppScope::textsOf(details).share());

    QTest::mouseClick(share, Qt::LeftButton);
    // The expected text is built from both descriptions, whatever the language of the app; the
    // language decides only the message checked below.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             home::eventShareText(json::field(row, "id"), json::field(row, "title"), json::field(row, "description_en"),
                                  json::field(row, "description_ar")));
    QVERIFY(messageTexts(details).contains(message));
    // Sharing copies and does not open an address.
    QVERIFY(m_world->opener->urls.isEmpty());
}

void TestHomeEvents::websiteOpensTheEventPage()
{
    const Json row = sampleEvent(m_world->school(), 2);
    QVERIFY(row.is_object());
    Event_details* details = openDetails(Event_details::argsFor(row, home::eventPosterUrl(row)));
    QVERIFY(details);
    QTRY_VERIFY(details->tabPage());
    auto* website = details->findChild<QToolButton*>(QStringLiteral("eventWebsiteButton"));
    auto* admin = details->findChild<QToolButton*>(QStringLiteral("eventAdminButton"));
    QVERIFY(website);
    QVERIFY(admin);

    // Clicked first, while the opener's list is still empty, so that an address opened by this
    // button cannot be mistaken for the one from the web site button.
    QTest::mouseClick(admin, Qt::LeftButton);
    QVERIFY(m_world->opener->urls.isEmpty());
    QCOMPARE(m_world->navigator->topPage(), details);

    QTest::mouseClick(website, Qt::LeftButton);
    QCOMPARE(m_world->opener->urls.size(), 1);
    const QString id = json::field(row, "id");
    // Compared twice: with the function that builds the address, and then with the address written
    // out from the server's base. An error inside the function would pass the first check but not
    // the second.
    QCOMPARE(m_world->opener->urls.first(), QUrl(home::eventWebUrl(id)));
    QCOMPARE(m_world->opener->urls.first().toString(), m_world->school().url(QStringLiteral("events-details?id=") + id));
}

void TestHomeEvents::photosTabShowsTheAlbum_data()
{
    QTest::addColumn<bool>("withPhotos");
    QTest::newRow("event with photos") << true;
    QTest::newRow("event without photos") << false;
}

void TestHomeEvents::photosTabShowsTheAlbum()
{
    QFETCH(bool, withPhotos);
    // An event of the server's album document, or one that it lacks.
    const Json& albums = m_world->school().data().value("event_photos");
    // Without this, a server lacking the album document would make each event look like one
    // without photos.
    QVERIFY(albums.is_object() && !albums.empty());
    QString id;
    Json album = Json::array();
    for (const Json& row : m_world->school().data().value("events")) {
        const QString rowId = json::field(row, "id");
        // An id missing from the document and an id with an empty album both count as without
        // photos; contains() guards at(), which throws for a missing key.
        const bool has = albums.contains(json::toStd(rowId)) && !albums.at(json::toStd(rowId)).empty();
        // Takes the first event that fits the data row. For an event without photos, album stays
        // the empty array it was made as, so the counts below are compared with 0.
        if (has == withPhotos) {
            id = rowId;
            if (has)
                album = albums.at(json::toStd(rowId));
            break;
        }
    }
    // Fails here, before a page is opened, when the server's data has no event of the wanted kind.
    QVERIFY(!id.isEmpty());

    const Json row = serverEvent(m_world->school(), id);
    Event_details* details = openDetails(Event_details::argsFor(row, home::eventPosterUrl(row)));
    QVERIFY(details);
    // Nothing is asked for while the first tab is shown: the album is read when its tab is opened.
    QCOMPARE(m_world->server().requestsTo(QStringLiteral("API/Events_Photos.php")).size(), 0);
    details->setCurrentTab(1);
    auto* photos = qobject_cast<Events_Photos*>(details->tabPage());
    QVERIFY(photos);
    QTRY_VERIFY(!photos->isLoading());

    const QList<RecordedRequest> requests = m_world->server().requestsTo(QStringLiteral("API/Events_Photos.php"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QStringLiteral("GET"));
    QCOMPARE(requests.first().queryValue(QStringLiteral("code")), QStringLiteral("25-26"));
    QCOMPARE(requests.first().queryValue(QStringLiteral("x")), id);

    // Holds for the short albums of the server's data. A long album makes its cells as it scrolls,
    // so there the cell count stays below the number of photos.
    QCOMPARE(photos->cellCount(), int(album.size()));
    const QList<CachedNetworkImage*> pictures = photos->findChildren<CachedNetworkImage*>(QStringLiteral("eventPhoto"));
    QCOMPARE(pictures.size(), int(album.size()));
    // Compared position by position, so the photos must stand in the album's order and not merely
    // all be present.
    for (int index = 0; index < int(album.size()); ++index)
        QCOMPARE(pictures.at(index)->url(), home::eventPhotoUrl(id, album.at(std::size_t(index))));
    // An empty album asks for no height, whatever the width, so it leaves no gap in the scrolled
    // page.
    if (!withPhotos)
        QCOMPARE(photos->heightForWidth(600), 0);
}

void TestHomeEvents::photosReadAgainWhenTheTabIsBuiltAgain()
{
    const Json row = eventWithPhotos(m_world->school());
    QVERIFY(row.is_object());
    Event_details* details = openDetails(Event_details::argsFor(row, home::eventPosterUrl(row)));
    QVERIFY(details);
    details->setCurrentTab(1);
    // Waits for the request, not for its answer, so the tab may be left while the first read is
    // still running.
    QTRY_COMPARE(m_world->server().requestsTo(QStringLiteral("API/Events_Photos.php")).size(), 1);
    details->setCurrentTab(0);
    QVERIFY(qobject_cast<Info_info*>(details->tabPage()));
    details->setCurrentTab(1);
    auto* photos = qobject_cast<Events_Photos*>(details->tabPage());
    QVERIFY(photos);
    // A new page starts loading and asks the server again.
    QVERIFY(photos->isLoading());
    // The new page starts without cells: nothing is carried over from the page shown before.
    QCOMPARE(photos->cellCount(), 0);
    QTRY_COMPARE(m_world->server().requestsTo(QStringLiteral("API/Events_Photos.php")).size(), 2);
    QTRY_VERIFY(!photos->isLoading());
    QVERIFY(photos->cellCount() > 0);

    // A tap opens the gallery at that photo.
    QSignalSpy pages(m_world->navigator, &Navigator::pagesChanged);
    photos->openPhoto(1);
    // Counted without waiting, so the gallery has to be pushed within the call, and exactly once.
    QCOMPARE(pages.count(), 1);
    QVERIFY(m_world->navigator->topPage() != details);
    QCOMPARE(m_world->navigator->topPage()->metaObject()->className(), "GalleryPhotosWidget");
}

Events_Photos* TestHomeEvents::openAlbum(int count, Event_details** details)
{
    const Json row = sampleEvent(m_world->school(), 0);
    if (!row.is_object())
        return nullptr;
    // The answer is written out as JSON text. For a count of 2 the body is
    // [{"image1":"p0.jpg"},{"image1":"p1.jpg"}], which makes a photo's number readable from its
    // address.
    QStringList album;
    for (int i = 0; i < count; ++i)
        album.append(QStringLiteral(R"({"image1":"p%1.jpg"})").arg(i));
    // Despite the name, a fault with status 200 and a body simply replaces the server's answer. It
    // must be in place before the photos tab is opened, since that sends the request.
    m_world->server().setFault(QStringLiteral("API/Events_Photos.php"),
                               Fault{.status = 200, .body = (u'[' + album.join(u',') + u']').toUtf8()});
    Event_details* page = openDetails(Event_details::argsFor(row, home::eventPosterUrl(row)));
    if (!page)
        return nullptr;
    // Handed out before the album is read, so the caller has the page even when null is returned
    // below.
    if (details)
        *details = page;
    page->setCurrentTab(1);
    auto* photos = qobject_cast<Events_Photos*>(page->tabPage());
    if (!photos || !QTest::qWaitFor([photos] { return !photos->isLoading(); }, 5000))
        return nullptr;
    return photos;
}

// An album of hundreds of photos opens with those near the view and makes
// the rest as the page scrolls: scrolled to its end, the last photo is made,
// three to a row in the album's order, and opens the gallery at it.
void TestHomeEvents::longAlbumMadeAsItScrolls()
{
    constexpr int kPhotos = 600;
    Event_details* details = nullptr;
    Events_Photos* photos = openAlbum(kPhotos, &details);
    QVERIFY(photos);
    QCOMPARE(photos->photos().size(), kPhotos);
    // Some cells but not all 600: the ones near the view are there from the start, the others are
    // left for scrolling.
    QVERIFY2(photos->cellCount() > 0 && photos->cellCount() < kPhotos, qPrintable(QString::number(photos->cellCount())));

    QScrollBar* bar = details->scrollArea()->verticalScrollBar();
    // Finds a photo by its address. With cells for only part of the album, a picture's place among
    // the children says nothing about its number in the album.
    const auto pictureOf = [photos](int index) -> CachedNetworkImage* {
        const QString url = home::eventPhotoUrl(photos->eventId(), Json{{"image1", "p" + std::to_string(index) + ".jpg"}});
        for (CachedNetworkImage* picture : photos->findChildren<CachedNetworkImage*>(QStringLiteral("eventPhoto"))) {
            if (picture->url() == url)
                return picture;
        }
        return nullptr;
    };
    // The photos near the end come a turn or more after the view got there
    // (later still on a busy machine).
    CachedNetworkImage* last = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Scrolled to the end again on each poll, so that a range that has changed since the
            // last one is followed to its new end.
            bar->setValue(bar->maximum());
            last = pictureOf(kPhotos - 1);
            return last != nullptr;
        }(),
        10000);
    // New cells get their place through posted layout requests. They are delivered now, because
    // the geometry is read directly below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Even at the end some photos have no cell, so jumping there did not make the whole album on
    // the way.
    QVERIFY(photos->cellCount() < kPhotos);
    // Where the album places it: the last row's first place (600 photos, three to a row).
    QWidget* cell = last->parentWidget();
    // Cells are square, so the width also gives the row height. The last photo has index 599, and
    // 599 / 3 leaves 199 full rows above it: its y is the end inset plus 199 times side and gap.
    const int side = cell->width();
    QCOMPARE(cell->y(), Events_Photos::kEndInset + (kPhotos - 1) / 3 * (side + Events_Photos::kGap));
    // Index 596 is three before 599, so it stands in the same column one row higher: equal x,
    // smaller y.
    CachedNetworkImage* above = pictureOf(kPhotos - 1 - 3);
    QVERIFY(above);
    QCOMPARE(above->parentWidget()->x(), cell->x());
    QVERIFY(above->parentWidget()->y() < cell->y());
    // In view, at the page's end.
    const QRect shown(cell->mapTo(details->scrollArea()->viewport(), QPoint(0, 0)), cell->size());
    QVERIFY(details->scrollArea()->viewport()->rect().intersects(shown));

    hometest::tap(cell);
    auto* gallery = m_world->window->findChild<GalleryPhotosWidget*>();
    QVERIFY(gallery);
    // The cell tapped was one of the last made, so this also shows that a late cell knows its
    // number in the album, 599, and not its place among the cells.
    QCOMPARE(gallery->currentIndex(), kPhotos - 1);
}

// A photo of an album of thousands opens the gallery at that photo, with
// pages made for it and its neighbours only; from there the gallery reaches
// the album's first and last photos, each at its own address.
void TestHomeEvents::galleryOfLongAlbumOpensAtThePhotoTapped()
{
    constexpr int kPhotos = 5000;
    constexpr int kTapped = 3217;
    Events_Photos* photos = openAlbum(kPhotos);
    QVERIFY(photos);
    QCOMPARE(photos->photos().size(), kPhotos);
    // The address the album gives a photo, built from its number in the same form openAlbum() puts
    // into the answer.
    const auto addressOf = [photos](int index) {
        return home::eventPhotoUrl(photos->eventId(), Json{{"image1", "p" + std::to_string(index) + ".jpg"}});
    };

    photos->openPhoto(kTapped);
    m_world->navigator->finishTransition();
    auto* gallery = qobject_cast<GalleryPhotosWidget*>(m_world->navigator->topPage());
    QVERIFY(gallery);
    QCOMPARE(gallery->count(), kPhotos);
    QCOMPARE(gallery->currentIndex(), kTapped);
    // The index counts from 0 and the counter from 1: photo 3217 reads "3218/5000".
    QCOMPARE(gallery->counterText(), QStringLiteral("%1/%2").arg(kTapped + 1).arg(kPhotos));
    QVERIFY(gallery->currentView());
    QCOMPARE(gallery->currentView()->url(), addressOf(kTapped));
    // The photo shown and the two beside it, not a page for every photo.
    auto* pages = gallery->findChild<QStackedWidget*>(QStringLiteral("galleryPages"));
    QVERIFY(pages);
    QVERIFY2(pages->count() <= 3, qPrintable(QString::number(pages->count())));

    gallery->slider()->setValue(0);
    QCOMPARE(gallery->currentIndex(), 0);
    QCOMPARE(gallery->currentView()->url(), addressOf(0));
    // At the first photo a step back changes nothing; the gallery does not wrap round to the last.
    gallery->previous();
    QCOMPARE(gallery->currentIndex(), 0);
    gallery->next();
    QCOMPARE(gallery->currentView()->url(), addressOf(1));
    gallery->slider()->setValue(gallery->slider()->maximum());
    QCOMPARE(gallery->currentIndex(), kPhotos - 1);
    QCOMPARE(gallery->currentView()->url(), addressOf(kPhotos - 1));
    QCOMPARE(gallery->currentUrl(), addressOf(kPhotos - 1));
    // The same at the other end: a step past the last photo stays on it.
    gallery->next();
    QCOMPARE(gallery->currentIndex(), kPhotos - 1);
    // Both places carry the same number, so one argument fills the two: "5000/5000".
    QCOMPARE(gallery->counterText(), QStringLiteral("%1/%1").arg(kPhotos));
    // Three places were visited: photo 3217, the start and the end. With at most three pages for
    // each, 9 is the limit; pages made for the photos jumped over would go far beyond it.
    QVERIFY2(pages->count() <= 9, qPrintable(QString::number(pages->count())));
}

void TestHomeEvents::backButtonAndBackKeyClose_data()
{
    QTest::addColumn<bool>("withKey");
    QTest::newRow("back button") << false;
    QTest::newRow("back key") << true;
}

void TestHomeEvents::backButtonAndBackKeyClose()
{
    QFETCH(bool, withKey);
    const Json row = sampleEvent(m_world->school(), 0);
    QVERIFY(row.is_object());
    Event_details* details = openDetails(Event_details::argsFor(row, home::eventPosterUrl(row)));
    QVERIFY(details);
    const int depth = m_world->navigator->depth();
    // Becomes null when the page is destroyed, which lets the test tell a closed page from one
    // that was only taken off the navigator and kept alive.
    QPointer<Event_details> watched(details);
    if (withKey) {
        // Sent to the scroll area's viewport, deep inside the page, so the key has to find its way
        // from there to whatever closes the page.
        QTest::keyClick(details->scrollArea()->viewport(), Qt::Key_Escape);
    } else {
        auto* back = details->findChild<QAbstractButton*>(QStringLiteral("eventDetailsBack"));
        QVERIFY(back);
        QVERIFY(back->isVisible());
        QCOMPARE(back->size(), QSize(65, 65));
        QTest::mouseClick(back, Qt::LeftButton);
    }
    m_world->navigator->finishTransition();
    QCOMPARE(m_world->navigator->depth(), depth - 1);
    // Polled, as the page may be deleted some time after it has left the navigator.
    QTRY_VERIFY(watched.isNull());
}

void TestHomeEvents::tabHeaderStaysPinned()
{
    // A description longer than the window.
    Json row = sampleEvent(m_world->school(), 0);
    QVERIFY(row.is_object());
    // 50 characters repeated 80 times, 4000 in all, so the page is sure to scroll. Only the test's
    // copy of the row changes; the details take the text from their arguments, not from the
    // server.
    row["description_en"] = json::toStd(QStringLiteral("A long day of games and songs in the school yard. ").repeated(80));
    Event_details* details = openDetails(Event_details::argsFor(row, home::eventPosterUrl(row)));
    QVERIFY(details);
    QTRY_VERIFY(details->tabPage());
    QWidget* tabs = details->tabBar();
    QWidget* header = details->header();
    // Unscrolled, the header takes 300 pixels and the tabs start directly below it.
    QCOMPARE(header->height(), 300);
    QCOMPARE(tabs->y(), 300);

    QScrollBar* bar = details->scrollArea()->verticalScrollBar();
    // The header shrinks by 244 pixels, from 300 to 56. With a shorter scroll range it could not
    // collapse fully and the checks below would not apply.
    QVERIFY(bar->maximum() > 300 - 56);
    bar->setValue(bar->maximum());
    // Collapsed to the toolbar, the black tab header right under it, above
    // the scrolled page.
    QCOMPARE(header->height(), 56);
    QVERIFY(tabs->isVisible());
    QCOMPARE(tabs->y(), 56);
    QVERIFY(details->tabPage()->y() < tabs->y());
    // A pixel near the corner, away from the tabs' labels, so that the background is what gets
    // read.
    QCOMPARE(tabs->grab().toImage().pixelColor(2, 2), QColor(Qt::black));
    // childAt() returns the widget on top at that point, so this shows that the scrolled page lies
    // under the tabs and does not cover them.
    QCOMPARE(details->scrollArea()->viewport()->childAt(tabs->geometry().center()), tabs);
}

void TestHomeEvents::argsOfRowWithNulls()
{
    // Covers a missing field as well as null ones: description_en is left out entirely and must
    // come out as an empty string like the others.
    const Json row = Json::parse(R"({"id": "5", "title": null, "description_ar": null, "creationdate": null,
                                     "Poster": null, "view_total": null})");
    const Event_details::Args args = Event_details::argsFor(row, home::eventPosterUrl(row));
    QCOMPARE(args.id, QStringLiteral("5"));
    QCOMPARE(args.title, QString());
    QCOMPARE(args.descriptionAr, QString());
    QCOMPARE(args.descriptionEn, QString());
    // Unlike the texts, a null count becomes "0" and not an empty string.
    QCOMPARE(args.views, QStringLiteral("0"));
    QCOMPARE(args.timeAgo, QString());
    QCOMPARE(args.posterUrl, m_world->school().url(QStringLiteral("/uploads/Events/0.jpg")));
    // The page opens on such values.
    Event_details* details = openDetails(args);
    QVERIFY(details);
    QTRY_VERIFY(qobject_cast<Info_info*>(details->tabPage()));
}

void TestHomeEvents::originDecidesTheLayoutButton_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("withBar");
    QTest::addColumn<QString>("columnIcon");
    QTest::addColumn<QString>("gridIcon");
    // The icon columns name the layout a tap leads away from: columnIcon shows while the list is
    // in columns, gridIcon while it is a grid. Only "explore" puts the list in a page frame with a
    // bar; an origin the code does not know behaves like "tabbar".
    QTest::newRow("explore") << "explore" << true << "list" << "view_list";
    QTest::newRow("tabbar") << "tabbar" << false << "abc" << "list";
    QTest::newRow("any other origin") << "home" << false << "abc" << "list";
}

void TestHomeEvents::originDecidesTheLayoutButton()
{
    QFETCH(QString, origin);
    QFETCH(bool, withBar);
    QFETCH(QString, columnIcon);
    QFETCH(QString, gridIcon);
    Event* list = showList(origin);
    QVERIFY(list);
    QCOMPARE(list->isExplore(), withBar);

    auto* frame = list->findChild<PageFrame*>();
    // The frame has to be there exactly when the row expects a bar, so both a missing and a
    // surplus one fail. It also makes the use of frame below valid.
    QCOMPARE(frame != nullptr, withBar);
    QAbstractButton* button = nullptr;
    if (withBar) {
        QCOMPARE(frame->title(), AppScope::textsOf(list).eventList());
        // One action besides the back button.
        QList<QAbstractButton*> actions;
        for (QAbstractButton* action : frame->appBar()->findChildren<QAbstractButton*>()) {
            // The back button and hidden actions are left out, so what remains is what the user
            // can tap for the list itself.
            if (!qobject_cast<BackButton*>(action) && action->isVisible())
                actions.append(action);
        }
        QCOMPARE(actions.size(), 1);
        button = actions.first();
        QVERIFY(visibleNamed(list, QStringLiteral("eventsLayoutButton")).isEmpty());
    } else {
        const QList<QAbstractButton*> floating = visibleNamed<QAbstractButton>(list, QStringLiteral("eventsLayoutButton"));
        QCOMPARE(floating.size(), 1);
        button = floating.first();
        // Looked for among hidden widgets too: without a bar, the bar's action must not exist at
        // all.
        QVERIFY(list->findChildren<QWidget*>(QStringLiteral("eventsLayoutAction")).isEmpty());
    }
    QCOMPARE(button->property("iconName").toString(), columnIcon);
    QVERIFY(!list->isGrid());

    // The same button pointer is used for both taps and for the icons between them, so the button
    // has to survive the layout switch and only change its icon.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(list->isGrid());
    QCOMPARE(button->property("iconName").toString(), gridIcon);
    // Polled, because the grid's cells may be made after the switch itself. Once they are there,
    // no card of the column layout may still be visible.
    QTRY_VERIFY(!visibleNamed(list, QStringLiteral("eventCell")).isEmpty());
    QVERIFY(visibleNamed(list, QStringLiteral("eventCard")).isEmpty());

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!list->isGrid());
    QCOMPARE(button->property("iconName").toString(), columnIcon);
    QVERIFY(!visibleNamed(list, QStringLiteral("eventCard")).isEmpty());
}

void TestHomeEvents::furtherPageShowsLoadingStrip()
{
    Event* list = showList(QStringLiteral("tabbar"));
    QVERIFY(list);
    // The first page holds 20 rows; a larger size below therefore means that a further page has
    // arrived.
    QTRY_COMPARE(int(provider().size()), 20);
    auto* area = list->findChild<QAbstractScrollArea*>(QStringLiteral("eventsList"));
    QVERIFY(area);
    auto* strip = list->findChild<QWidget*>(QStringLiteral("loadingStrip"));
    QVERIFY(strip);
    QVERIFY(!strip->isVisible());
    // A slow further page: the strip shows while it loads and goes after.
    m_world->server().setFault(QStringLiteral("API/Events_show.php"), Fault{.delayMs = 600, .times = 1});
    // Reaching the end is what asks for the next page, so the delay has to be set before this
    // line. Its 600 ms leave the polls below time to see the strip while the load is running.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QTRY_VERIFY(provider().isLoadMoreRunning());
    QTRY_VERIFY(strip->isVisible());
    QTRY_VERIFY(provider().size() > 20);
    QTRY_VERIFY(!strip->isVisible());
}

void TestHomeEvents::layoutSwitchKeepsRowsAndPaging()
{
    Event* list = showList(QStringLiteral("tabbar"));
    QVERIFY(list);
    QTRY_COMPARE(int(provider().size()), 20);
    auto* area = list->findChild<QAbstractScrollArea*>(QStringLiteral("eventsList"));
    QVERIFY(area);
    // Scrolling to the end loads the next page.
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTRY_VERIFY(provider().size() > 20);
    QTRY_VERIFY(!provider().isLoadMoreRunning());
    // Back to the top, so that the first row is in view for the check on its picture in each
    // round.
    bar->setValue(0);
    const int page = provider().page();
    const bool hasNext = provider().hasNextPage();
    // Copies of the page number, the paging flag and the rows, taken after loading has ended; a
    // load still running would change them for reasons that have nothing to do with the layout.
    const QList<Json> rows = provider().items();
    QVERIFY(page >= 1);
    QCOMPARE(list->shownRows(), int(rows.size()));

    // Round 0 goes from columns to grid, round 1 back again, so both directions are checked
    // against the same copies.
    for (int round = 0; round < 2; ++round) {
        list->switchLayout();
        QCOMPARE(list->isGrid(), round == 0);
        QCOMPARE(provider().page(), page);
        QCOMPARE(provider().hasNextPage(), hasNext);
        QCOMPARE(provider().items(), rows);
        QCOMPARE(list->shownRows(), int(rows.size()));
        const QString name = round == 0 ? QStringLiteral("eventCell") : QStringLiteral("eventCard");
        const int shown = visibleNamed(list, name).size();
        QVERIFY(shown > 0);
        // The first row is the one in view.
        QCOMPARE(picturesTagged(list, QStringLiteral("event_") + json::field(rows.first(), "id")).size(), 1);
    }
    // After two switches the provider still holds the list's own scroll controller, the link
    // through which scrolling asks for more rows.
    QCOMPARE(provider().controller(), list->findChild<ScrollController*>());
}

void TestHomeEvents::translationSwitchesEveryCard()
{
    m_world->setLanguage(QStringLiteral("en"));
    Event* list = showList(QStringLiteral("tabbar"));
    QVERIFY(list);
    // At least two cards are needed: with one, a tap could not show that the other cards change
    // with it.
    QTRY_VERIFY(visibleNamed<AppButton>(list, QStringLiteral("eventTranslationButton")).size() >= 2);
    const Languages& texts = AppScope::textsOf(list);
    QList<AppButton*> buttons = visibleNamed<AppButton>(list, QStringLiteral("eventTranslationButton"));
    for (AppButton* button : buttons)
        QCOMPARE(button->text(), texts.translationToArabic());

    // The last button is tapped, so the change has to reach the cards before it as well.
    QTest::mouseClick(buttons.last(), Qt::LeftButton);
    QCOMPARE(list->descriptionLanguage(), QStringLiteral("ar"));
    // The buttons are looked up again and not taken from the list above, since the switch may have
    // replaced the cards.
    for (AppButton* button : visibleNamed<AppButton>(list, QStringLiteral("eventTranslationButton")))
        QCOMPARE(button->text(), texts.translationToEnglish());

    // Cards made afterwards follow the list's language.
    auto* area = list->findChild<QAbstractScrollArea*>(QStringLiteral("eventsList"));
    // Half way down, cards are shown that were not in view when the language was switched.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
    for (AppButton* button : visibleNamed<AppButton>(list, QStringLiteral("eventTranslationButton")))
        QCOMPARE(button->text(), texts.translationToEnglish());

    QTest::mouseClick(visibleNamed<AppButton>(list, QStringLiteral("eventTranslationButton")).first(), Qt::LeftButton);
    QCOMPARE(list->descriptionLanguage(), QStringLiteral("en"));
}

void TestHomeEvents::posterAddressesOfRowsWithoutPoster_data()
{
    QTest::addColumn<bool>("grid");
    QTest::newRow("column") << false;
    QTest::newRow("grid") << true;
}

void TestHomeEvents::posterAddressesOfRowsWithoutPoster()
{
    QFETCH(bool, grid);
    // The first two rows of the first page lose their poster.
    Json& events = m_world->school().data().value("events");
    // The size is checked because indexing past the end of a non-const array would add rows to the
    // server's data instead of failing.
    QVERIFY(events.is_array() && events.size() >= 2);
    // A reference into the server's own data, changed before the list is opened, so the first read
    // already delivers one null poster and one empty one.
    events[0]["Poster"] = nullptr;
    events[1]["Poster"] = "";
    const QString nullId = json::field(events[0], "id");
    const QString emptyId = json::field(events[1], "id");

    Event* list = showList(QStringLiteral("tabbar"));
    QVERIFY(list);
    if (grid)
        list->switchLayout();
    const QString defaultPoster = m_world->school().url(QStringLiteral("/uploads/Events/0.jpg"));
    // An empty name names no file: the default, not the posters folder itself.
    const QString emptyPoster = defaultPoster;

    QList<CachedNetworkImage*> nullPictures;
    // The assignment inside the comparison runs on each poll, so nullPictures ends up holding the
    // pictures of the poll that succeeded.
    QTRY_COMPARE((nullPictures = picturesTagged(list, QStringLiteral("event_") + nullId)).size(), 1);
    QCOMPARE(nullPictures.first()->url(), defaultPoster);
    // The expected address is also built from the provider's first row, which ties the picture
    // shown to the row the list holds at position 0.
    QCOMPARE(nullPictures.first()->url(), home::eventPosterUrl(provider().itemAt(0)));
    const QList<CachedNetworkImage*> emptyPictures = picturesTagged(list, QStringLiteral("event_") + emptyId);
    QCOMPARE(emptyPictures.size(), 1);
    QCOMPARE(emptyPictures.first()->url(), emptyPoster);

    // A tap opens the details with that same address.
    QWidget* card = nullPictures.first()->parentWidget();
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    m_world->navigator->finishTransition();
    auto* details = qobject_cast<Event_details*>(m_world->navigator->topPage());
    QVERIFY(details);
    QCOMPARE(details->args().id, nullId);
    QCOMPARE(details->args().posterUrl, defaultPoster);
    // The details' picture carries the same tag as the one in the list, so the two can be matched
    // as one poster across the pages.
    QTRY_COMPARE(picturesTagged(details, QStringLiteral("event_") + nullId).size(), 1);
    QCOMPARE(picturesTagged(details, QStringLiteral("event_") + nullId).first()->url(), defaultPoster);
}

void TestHomeEvents::reopenedListStartsInEnglishColumns()
{
    Event* list = showList(QStringLiteral("explore"));
    QVERIFY(list);
    // Both settings are moved away from their starting values, or the checks on the reopened list
    // would hold without a reset.
    list->switchLanguage();
    list->switchLayout();
    QCOMPARE(list->descriptionLanguage(), QStringLiteral("ar"));
    QVERIFY(list->isGrid());
    // Leaving the list resets the provider's paging; the rows stay.
    QPointer<Event> watched(list);
    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();
    QTRY_VERIFY(watched.isNull());
    // The provider is back in its starting state, with the first load marked as running although
    // no list is open. showList() relies on this mark to wait for the new read and not accept the
    // rows left over.
    QVERIFY(provider().isFirstLoadRunning());
    QCOMPARE(provider().page(), 0);

    Event* again = showList(QStringLiteral("explore"));
    QVERIFY(again);
    QCOMPARE(again->descriptionLanguage(), QStringLiteral("en"));
    QVERIFY(!again->isGrid());
    const QList<AppButton*> buttons = visibleNamed<AppButton>(again, QStringLiteral("eventTranslationButton"));
    QVERIFY(!buttons.isEmpty());
    QCOMPARE(buttons.first()->text(), AppScope::textsOf(again).translationToArabic());
    QVERIFY(visibleNamed(again, QStringLiteral("eventCell")).isEmpty());
}

void TestHomeEvents::listShownAgainTakesTheProviderBack()
{
    Event* below = showList(QStringLiteral("tabbar"));
    QVERIFY(below);
    auto* belowController = below->findChild<ScrollController*>();
    QCOMPARE(provider().controller(), belowController);

    // The same list as a page of its own takes the provider over; leaving it
    // resets the paging.
    Event* above = showList(QStringLiteral("explore"));
    QVERIFY(above);
    // Two lists share one provider, and it holds one controller at a time: the list opened last
    // has it, and the one below is cut off until it is shown again.
    QVERIFY(provider().controller() != belowController);
    QPointer<Event> watched(above);
    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();
    QTRY_VERIFY(watched.isNull());

    // Shown again, the list below hands its controller back and loads.
    QCOMPARE(m_world->navigator->topPage(), below);
    // Compared without waiting: the list below must have taken the provider back by the time the
    // other is gone. Otherwise scrolling it would load nothing, as checked at the end.
    QCOMPARE(provider().controller(), belowController);
    QTRY_VERIFY(!provider().isFirstLoadRunning());
    QVERIFY(!visibleNamed(below, QStringLiteral("eventCard")).isEmpty());
    // Scrolling it still loads further pages.
    QScrollBar* bar = below->findChild<QAbstractScrollArea*>(QStringLiteral("eventsList"))->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTRY_VERIFY(provider().size() > 20);
    // Pages count from 0, so the first 20 rows are page 0 and one further read makes it 1.
    QCOMPARE(provider().page(), 1);
}

// Scrolled into the list, the user opens the list again as a page of its
// own and comes back: both read the rows the list shows, and the cards in
// view, the scroll position and the row count stay as they were.
// Before: every such read made the cards in view anew.
void TestHomeEvents::sameRowsReadAgainKeepTheCards()
{
    Event* below = showList(QStringLiteral("tabbar"));
    QVERIFY(below);
    QScrollBar* bar = below->findChild<QAbstractScrollArea*>(QStringLiteral("eventsList"))->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // A third of the way in: far from the end, where a further page is read.
    bar->setValue(bar->maximum() / 3);
    // Lets the scrolled list make its cards for the new position before they are noted down.
    QCoreApplication::processEvents();
    const int value = bar->value();
    const int rows = below->shownRows();
    // Guarded pointers turn null when their widget is destroyed, so a card made anew is noticed
    // even if another one with the same content stands in its place.
    QList<QPointer<QWidget>> made;
    for (QWidget* card : visibleNamed(below, QStringLiteral("eventCard")))
        made.append(card);
    QVERIFY(!made.isEmpty());

    // The number of reads so far; the requests add up, so later ones are told by a larger size.
    const qsizetype reads = m_world->server().requestsTo(QStringLiteral("API/Events_show.php")).size();
    Event* above = showList(QStringLiteral("explore"));
    QVERIFY(above);
    QPointer<Event> watched(above);
    QVERIFY(m_world->navigator->pop());
    m_world->navigator->finishTransition();
    QTRY_VERIFY(watched.isNull());
    // The cards could still be rebuilt while a read is on its way or its answer is being parsed.
    // All three conditions have to hold together, or the checks below might run too early and
    // pass.
    QTRY_VERIFY(!provider().isFirstLoadRunning() && hometest::readsRunning() == 0 && net::parsesInFlight() == 0);
    // Shows that the rows really were read again; without a read, unchanged cards would prove
    // nothing.
    QVERIFY(m_world->server().requestsTo(QStringLiteral("API/Events_show.php")).size() > reads);
    QCoreApplication::processEvents();

    QCOMPARE(below->shownRows(), rows);
    // The exact position is compared: cards kept but moved by a reset scroll bar would still be a
    // jump for the user.
    QCOMPARE(bar->value(), value);
    for (int index = 0; index < made.size(); ++index)
        QVERIFY2(made.at(index) && made.at(index)->isVisible(), qPrintable(QString::number(index)));
}

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// here, after the class, for its slots to be found and run.
VELMORA_TEST_MAIN(TestHomeEvents)
#include "tst_homeevents.moc"
