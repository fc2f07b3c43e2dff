// The library's book list and the book details page against the local school
// server: the separator rows between books, the search rule and the searches
// the field sends, the empty result, the clear button, a late answer of an
// earlier search, a second visit, and the details a tap opens.

#include "../home/HomeTestSupport.h"

#include "Home/Home.h"
#include "Home/HomeRecords.h"
#include "Home/LibraryDetails.h"
#include "Home/Library_Book.h"
#include "Providers/Library_Book_Provider.h"
#include "Services/Network/FormBody.h"
#include "UI/Design/PageFrame.h"
#include "Widget/LottieWidget.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace books_test {

// Used both to pick the book requests out of the server's record and to attach a fault to them, so
// it has to match the path the page really asks for.
const QString kBooksPath = QStringLiteral("API/library_show.php");

// The books that exist as widgets now, top to bottom.
QList<QWidget*> entriesOf(QWidget* page)
{
    QList<QWidget*> entries;
    // Hidden entries are left out, so an entry that is still a child of the page but no longer
    // shown does not count.
    for (QWidget* entry : page->findChildren<QWidget*>(QStringLiteral("bookEntry"))) {
        if (entry->isVisible())
            entries.append(entry);
    }
    // findChildren gives no order by position. y() counts from the parent widget, so the sorting
    // is right as long as the entries share one parent.
    std::sort(entries.begin(), entries.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return entries;
}

// The search texts of the first-page requests, in the order they came.
QStringList searches(SchoolServer& server)
{
    QStringList texts;
    for (const RecordedRequest& request : server.requestsTo(kBooksPath)) {
        // Later pages of the same search are skipped, which leaves one text per search. The page's
        // own first load appears as an empty text at the front.
        if (request.queryValue(QStringLiteral("_page")) == QLatin1String("0"))
            texts.append(request.queryValue(QStringLiteral("s")));
    }
    return texts;
}

// The query strings as sent, for every page and not only the first. The encoding can be checked
// only here, because searches() returns values by parameter.
QList<QByteArray> rawQueries(SchoolServer& server)
{
    QList<QByteArray> queries;
    for (const RecordedRequest& request : server.requestsTo(kBooksPath))
        queries.append(request.rawQuery);
    return queries;
}

// Typed into the field key by key, as a keyboard does (any script).
void type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    // One press and release per UTF-16 unit, sent without returning to the event loop in between.
    // The field changes with each key, yet the tests expect a word typed this way to reach the
    // server as one search: "Tolkien" and not "T", "To" and so on. The text in the event is what
    // the field inserts; the key code plays no part.
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(field, &release);
    }
}

using hometest::tap;

// The sample books whose title, author, publisher or genre holds needle.
int matching(hometest::World& world, const QString& needle)
{
    // Counts the expected hits from the server's own sample data, so the tests need no fixed
    // numbers. The result covers all books and is not cut to a page; callers compare it with
    // std::min(20, ...) where the list may hold only the first page.
    const Json& books = world.school().data().value("books");
    return int(std::count_if(books.begin(), books.end(), [&needle](const Json& book) {
        for (const char* key : {"title", "author", "publisher", "genre"}) {
            if (home::displayText(book, key).contains(needle, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }));
}

// Read from a dynamic property of the entry, not from a label. An entry without that property
// gives an empty string.
QString titleOf(QWidget* entry)
{
    return entry->property("bookTitle").toString();
}

} // namespace books_test

// Tests that show a page follow one order: start() builds the world, showBooks() or a Home puts up
// the page, waitForList() waits for the rows, and only then are entries touched. The rule tests
// for separators, searching and card texts call static functions of Library_Book and need no
// world. The provider comes from ProviderList, so the tests reach the same object as the page
// does.
class TestBooks : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void separatorRule_data();
    void separatorRule();
    void separatorsOnScreen_data();
    void separatorsOnScreen();
    void searchRule_data();
    void searchRule();
    void cardTexts_data();
    void cardTexts();

    void singleSpaceSearchesNothing();
    void everyChangeSearchesEncoded_data();
    void everyChangeSearchesEncoded();
    void searchWithoutResultSaysSo();
    void clearButtonEmptiesAndListsAll();
    void lateAnswerOfEarlierSearchIsDropped();
    void searchedListPagesOnScrolling();
    void secondVisitStartsEmptyWithLastSearch();
    void tapOpensDetailsWithSixValues();
    void detailsTitleInEveryLanguage_data();
    void detailsTitleInEveryLanguage();

private:
    bool start(const QString& language = QStringLiteral("ar"));
    Library_Book* showBooks();
    bool waitForList(Library_Book* page, int rows);

    // Holds the school server, the window and the navigator of the running test; null between
    // tests.
    std::unique_ptr<hometest::World> m_world;
};

// Reports failure through the return value, because a QVERIFY in here would leave only this helper
// and let the test run on. Callers wrap the call in QVERIFY.
bool TestBooks::start(const QString& language)
{
    // cleanup() has emptied m_world by now. That matters, as make_unique builds the new world
    // before the assignment would destroy an old one.
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), language, QSize(900, 700));
    if (!m_world->ready)
        qWarning("%s", qPrintable(m_world->error));
    return m_world->ready;
}

Library_Book* TestBooks::showBooks()
{
    // Returns before the first page of books has arrived; follow it with waitForList().
    return m_world->show(new Library_Book);
}

bool TestBooks::waitForList(Library_Book* page, int rows)
{
    Library_Book_Provider& provider = ProviderList::get<Library_Book_Provider>();
    // The row count alone would not do: a search that again finds 20 books would match the old
    // list at once. Typing sets the first-load flag immediately, so the wait holds until the new
    // answer is in. Rows can be in the provider before their widgets exist, hence the check for an
    // entry, which is skipped when no row is expected. Gives false on timeout.
    return QTest::qWaitFor([&] {
        return !provider.isFirstLoadRunning() && provider.size() == rows
            && (rows == 0 || !books_test::entriesOf(page).isEmpty());
    });
}

// QTest calls this after every function and every data row, also after a failed one, so each row
// starts with a new server and an empty request record.
void TestBooks::cleanup()
{
    m_world.reset();
}

// index counts from 0 while the number shown counts from 1, so index 1 of 3 books gives "#2". A
// separator stands only between two books: none follows the last one, nor an index past the end.
void TestBooks::separatorRule_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("separated");
    QTest::addColumn<QString>("number");

    QTest::newRow("one book") << 1 << 0 << false << QString();
    QTest::newRow("three books, first") << 3 << 0 << true << "#1";
    QTest::newRow("three books, second") << 3 << 1 << true << "#2";
    QTest::newRow("three books, last") << 3 << 2 << false << QString();
    QTest::newRow("past the end") << 3 << 3 << false << QString();
}

void TestBooks::separatorRule()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(bool, separated);
    QFETCH(QString, number);
    QCOMPARE(Library_Book::hasSeparatorAfter(index, count), separated);
    // Without a separator there are no texts to compare.
    if (!separated)
        return;
    // The quantity is kept apart from the number: index 0 gives "#1" with quantity 5, so swapping
    // the two would show. The expected text ends with a space after the quantity.
    const Json row = {{"title", "x"}, {"quantity", std::to_string(index + 5)}};
    const Languages& english = Languages::of(QStringLiteral("en"));
    const Languages& arabic = Languages::of(QStringLiteral("ar"));
    const QString quantity = QString::number(index + 5);
    QCOMPARE(Library_Book::separatorTexts(index, row, english),
             QStringList({number, QStringLiteral("Quantity Available : ") + quantity + QStringLiteral(" ")}));
    QCOMPARE(Library_Book::separatorTexts(index, row, arabic),
             QStringList({number, QStringLiteral("الكمية المتوفرة : ") + quantity + QStringLiteral(" ")}));
}

void TestBooks::separatorsOnScreen_data()
{
    QTest::addColumn<int>("books");
    QTest::addColumn<QString>("language");

    QTest::newRow("one book") << 1 << "ar";
    QTest::newRow("three books, Arabic") << 3 << "ar";
    QTest::newRow("three books, English") << 3 << "en";
}

void TestBooks::separatorsOnScreen()
{
    QFETCH(int, books);
    QFETCH(QString, language);
    QVERIFY(start(language));
    // A reference into the server's data. It has to be cut down before the page is shown, because
    // the page asks for its books as soon as it is up.
    Json& sample = m_world->school().data().value("books");
    Json kept = Json::array();
    for (int i = 0; i < books; ++i)
        kept.push_back(sample.at(size_t(i)));
    sample = kept;

    Library_Book* page = showBooks();
    QVERIFY(waitForList(page, books));
    const QList<QWidget*> entries = books_test::entriesOf(page);
    // A list this short has to exist as widgets completely, which lets the loop below pair entry i
    // with book i.
    QCOMPARE(entries.size(), books);
    const Languages& texts = AppScope::textsOf(page);
    for (int i = 0; i < books; ++i) {
        const bool last = i == books - 1;
        // The same rule as in separatorRule, now read from the entries on screen: with three books
        // the first two have a separator and the third has none.
        QCOMPARE(entries[i]->property("hasSeparator").toBool(), !last);
        const QStringList expected = last ? QStringList()
                                          : QStringList({QStringLiteral("#") + QString::number(i + 1),
                                                         texts.quantityAvailable() + QStringLiteral(" : ")
                                                             + home::displayText(kept.at(size_t(i)), "quantity")
                                                             + QStringLiteral(" ")});
        QCOMPARE(entries[i]->property("separatorTexts").toStringList(), expected);
        QCOMPARE(books_test::titleOf(entries[i]), home::displayText(kept.at(size_t(i)), "title"));
    }
    // The last book ends without a separator row: its entry is the card alone.
    QVERIFY(entries.last()->height() < entries.first()->height() || books == 1);
}

// Exactly one space is the single text that starts no search. The empty text does search, as that
// is how the full list comes back, and two spaces or a space with a letter count as ordinary text.
void TestBooks::searchRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("searches");

    QTest::newRow("one space") << " " << false;
    QTest::newRow("a letter") << "a" << true;
    QTest::newRow("two spaces") << "  " << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("space and letter") << " a" << true;
}

void TestBooks::searchRule()
{
    QFETCH(QString, text);
    QFETCH(bool, searches);
    QCOMPARE(Library_Book::searchesFor(text), searches);
}

// The rows are JSON text, so that a null, a number and a missing key can each be told apart from a
// string.
void TestBooks::cardTexts_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QStringList>("details");

    // Turns the literals into a QStringList, reading them as UTF-8. The order is title, author,
    // publisher, genre, quantity and time.
    const auto texts = [](std::initializer_list<const char*> values) {
        QStringList list;
        for (const char* value : values)
            list.append(QString::fromUtf8(value));
        return list;
    };
    // The time at the end is empty in all three rows, since none has a createdate. Null and
    // missing values differ by place: the card leaves them blank after its label, while the
    // details page gets the word "null".
    QTest::newRow("complete")
        << QByteArray("{\"title\":\"T\",\"author\":\"A\",\"publisher\":\"P\",\"genre\":\"G\",\"quantity\":\"4\"}")
        << QStringLiteral("التصنيف:\nG") << QStringLiteral("تاليف :A") << texts({"T", "A", "P", "G", "4", ""});
    QTest::newRow("nulls and numbers")
        << QByteArray("{\"title\":\"T\",\"author\":null,\"publisher\":null,\"genre\":null,\"quantity\":3}")
        << QStringLiteral("التصنيف:\n") << QStringLiteral("تاليف :") << texts({"T", "null", "null", "null", "3", ""});
    QTest::newRow("missing keys") << QByteArray("{}") << QStringLiteral("التصنيف:\n") << QStringLiteral("تاليف :")
                                  << texts({"null", "null", "null", "null", "null", ""});
}

void TestBooks::cardTexts()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, genre);
    QFETCH(QString, author);
    QFETCH(QStringList, details);
    const Json book = Json::parse(row.toStdString());
    QCOMPARE(Library_Book::genreText(book), genre);
    QCOMPARE(Library_Book::authorText(book), author);
    QCOMPARE(Library_Book::detailsValues(book), details);
}

void TestBooks::singleSpaceSearchesNothing()
{
    QVERIFY(start());
    Library_Book* page = showBooks();
    QVERIFY(waitForList(page, 20));
    Library_Book_Provider& provider = ProviderList::get<Library_Book_Provider>();
    // The baseline: showing the page has made one first-page request, with an empty text.
    QCOMPARE(books_test::searches(m_world->server()), QStringList({QString()}));

    books_test::type(page->searchField(), QStringLiteral(" "));
    QCOMPARE(page->searchField()->text(), QStringLiteral(" "));
    // Nothing was reset or started: the list stays as it was.
    QVERIFY(!provider.isFirstLoadRunning());
    // Checked without waiting, which is enough because a change that does search sets the
    // provider's state within the key press, as everyChangeSearchesEncoded shows.
    QCOMPARE(provider.searchText(), QString());
    QCOMPARE(int(provider.size()), 20);
    QVERIFY(!books_test::entriesOf(page).isEmpty());

    // The next character searches for both.
    books_test::type(page->searchField(), QStringLiteral("b"));
    QCOMPARE(provider.searchText(), QStringLiteral(" b"));
    // The list goes from the empty text straight to " b", so the lone space was not sent. It still
    // belongs to the text, and the raw query carries it as "%20".
    QTRY_COMPARE(books_test::searches(m_world->server()), QStringList({QString(), QStringLiteral(" b")}));
    QVERIFY(books_test::rawQueries(m_world->server()).last().contains("&s=%20b&"));
}

// The first text is a single character in each row, so typing it is one change. "&", "+" and "="
// have a meaning of their own in a query string; sent raw, "&" would end the value of s.
void TestBooks::everyChangeSearchesEncoded_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("Latin") << "a" << "b";
    QTest::newRow("Arabic") << "ك" << "ليلة";
    QTest::newRow("reserved characters") << "&" << "+=";
}

void TestBooks::everyChangeSearchesEncoded()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QVERIFY(start());
    Library_Book* page = showBooks();
    QVERIFY(waitForList(page, 20));
    Library_Book_Provider& provider = ProviderList::get<Library_Book_Provider>();

    books_test::type(page->searchField(), first);
    // Each change resets the paging and shows the loading animation.
    QVERIFY(provider.isFirstLoadRunning());
    QVERIFY(page->findChild<LottieWidget*>(QStringLiteral("booksLoading"))->isVisible());
    // Waiting until the first search has reached the server and been answered keeps it a request
    // of its own. The second text is added to what the field holds, so the row "Latin" searches
    // for "a" and then "ab".
    QTRY_COMPARE(books_test::searches(m_world->server()).size(), 2);
    QTRY_VERIFY(!provider.isFirstLoadRunning());
    books_test::type(page->searchField(), second);
    const QString both = first + second;
    QTRY_COMPARE(books_test::searches(m_world->server()), QStringList({QString(), first, both}));
    QTRY_VERIFY(!provider.isFirstLoadRunning());

    // Sent percent-encoded, page 0 again each time.
    const QList<QByteArray> queries = books_test::rawQueries(m_world->server());
    // Query 0 is the page's own load, so 1 and 2 belong to the two searches. The "&_page=0&" right
    // after the text fixes its end: a query for "ab" would not pass as one for "a".
    const QByteArray firstQuery = QByteArray("&s=") + percentEncode(first).toLatin1() + QByteArray("&_page=0&");
    const QByteArray bothQuery = QByteArray("&s=") + percentEncode(both).toLatin1() + QByteArray("&_page=0&");
    QVERIFY2(queries.at(1).contains(firstQuery), queries.at(1).constData());
    QVERIFY2(queries.at(2).contains(bothQuery), queries.at(2).constData());
    // Never the raw text where it needs encoding.
    if (percentEncode(both) != both)
        QVERIFY(!queries.at(2).contains(both.toUtf8()));
    // The list holds the first page at most, which is 20 books, or fewer when fewer match.
    QCOMPARE(int(provider.size()), std::min(20, books_test::matching(*m_world, both)));
}

// Runs in English to pin down that the message for an empty result is the same Arabic text there.
void TestBooks::searchWithoutResultSaysSo()
{
    QVERIFY(start(QStringLiteral("en")));
    Library_Book* page = showBooks();
    QVERIFY(waitForList(page, 20));

    // No sample book holds this text, so the answer is an empty list. The message, the entries and
    // the loading animation exclude each other, hence the checks on all three.
    books_test::type(page->searchField(), QStringLiteral("zzqx"));
    auto* empty = page->findChild<QLabel*>(QStringLiteral("booksEmpty"));
    QVERIFY(empty);
    QTRY_VERIFY(empty->isVisible());
    QCOMPARE(empty->text(), QStringLiteral("لايوجد كتب هنا"));
    QVERIFY(books_test::entriesOf(page).isEmpty());
    QVERIFY(!page->findChild<LottieWidget*>(QStringLiteral("booksLoading"))->isVisible());
}

void TestBooks::clearButtonEmptiesAndListsAll()
{
    QVERIFY(start());
    Library_Book* page = showBooks();
    QVERIFY(waitForList(page, 20));
    Library_Book_Provider& provider = ProviderList::get<Library_Book_Provider>();

    books_test::type(page->searchField(), QStringLiteral("Tolkien"));
    const int tolkien = books_test::matching(*m_world, QStringLiteral("Tolkien"));
    // Needs some hits but fewer than a full page; otherwise the row count could not tell the
    // search result from the full list before or after it.
    QVERIFY(tolkien > 0 && tolkien < 20);
    QVERIFY(waitForList(page, tolkien));

    // The sizes the rows had at each replacement.
    QList<int> sizes;
    // The lambda refers to local variables, so it has to be disconnected before this function can
    // return. That is why no check stands between the tap and the disconnect.
    const QMetaObject::Connection watch = connect(&provider, &QAbstractItemModel::modelReset, page,
                                                  [&] { sizes.append(int(provider.size())); });
    books_test::tap(page->clearButton());
    // The rows were emptied before the first page for the empty text came
    // (from the cache, at once); the field is empty and the search reset.
    disconnect(watch);
    QVERIFY(!sizes.isEmpty());
    QCOMPARE(sizes.first(), 0);
    QCOMPARE(page->searchField()->text(), QString());
    QCOMPARE(provider.searchText(), QString());
    // Clearing has to leave the paging ready for use: back on page 0 and still attached, so that
    // scrolling can load more.
    QCOMPARE(provider.page(), 0);
    QVERIFY(provider.isLoadMoreAttached());

    QVERIFY(waitForList(page, 20));
    // The cached rows do not replace the request: the server still has to see a third first-page
    // search with the empty text. It may come after the rows are shown, so it is waited for.
    QTRY_COMPARE(books_test::searches(m_world->server()),
                 QStringList({QString(), QStringLiteral("Tolkien"), QString()}));
    QVERIFY(books_test::rawQueries(m_world->server()).last().contains("&s=&_page=0&"));
}

void TestBooks::lateAnswerOfEarlierSearchIsDropped()
{
    QVERIFY(start());
    Library_Book* page = showBooks();
    QVERIFY(waitForList(page, 20));
    Library_Book_Provider& provider = ProviderList::get<Library_Book_Provider>();
    // Created after the first list is in, so that load is not counted in the single change
    // expected at the end.
    QSignalSpy changes(&provider, &JsonListModel::changed);

    // The earlier search is answered late, the later one at once.
    constexpr int kDelayMs = 700;
    // Applies to one request only, so the next search is held back and the one after it is
    // answered normally.
    m_world->server().setFault(books_test::kBooksPath, Fault{.delayMs = kDelayMs, .times = 1});
    books_test::type(page->searchField(), QStringLiteral("Tolkien"));
    // The delayed request has to be at the server before the next text is typed, or the fault
    // could fall on the later search instead.
    QTRY_COMPARE(books_test::searches(m_world->server()).size(), 2);
    // With everything selected, the first key replaces the old text. Clearing the field separately
    // would add a search for the empty text and break the expected list below.
    page->searchField()->selectAll();
    books_test::type(page->searchField(), QStringLiteral("Hawking"));
    const int hawking = books_test::matching(*m_world, QStringLiteral("Hawking"));
    QVERIFY(hawking > 0);
    QVERIFY(waitForList(page, hawking));

    // Long after the earlier answer was due, the list is still the later one.
    QTest::qWait(kDelayMs + 300);
    QCOMPARE(int(provider.size()), hawking);
    // The count alone might be equal for both searches, so the rows and the entries are checked
    // for their content as well.
    for (const Json& row : provider.items())
        QVERIFY(home::displayText(row, "author").contains(QStringLiteral("Hawking")));
    for (QWidget* entry : books_test::entriesOf(page))
        QVERIFY(!books_test::titleOf(entry).contains(QStringLiteral("Hobbit")));
    QCOMPARE(books_test::searches(m_world->server()),
             QStringList({QString(), QStringLiteral("Tolkien"), QStringLiteral("Hawking")}));
    // One notification for the later list only.
    QCOMPARE(changes.size(), 1);
}

void TestBooks::searchedListPagesOnScrolling()
{
    QVERIFY(start());
    Library_Book* page = showBooks();
    QVERIFY(waitForList(page, 20));
    Library_Book_Provider& provider = ProviderList::get<Library_Book_Provider>();
    const int found = books_test::matching(*m_world, QStringLiteral("-"));
    // More than one page of hits is needed, or there would be no second page to load.
    QVERIFY(found > 20);

    books_test::type(page->searchField(), QStringLiteral("-"));
    QVERIFY(waitForList(page, 20));
    QScrollBar* bar = page->findChild<QScrollArea*>(QStringLiteral("booksListArea"))->verticalScrollBar();
    // The range is 0 until the rows are laid out; moving the bar before that would change nothing
    // and load nothing.
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    // Two pages at most: 25 hits would give 25 rows, 60 hits would give 40.
    QTRY_COMPARE(int(provider.size()), std::min(40, found));
    const QList<RecordedRequest> requests = m_world->server().requestsTo(books_test::kBooksPath);
    QCOMPARE(requests.last().queryValue(QStringLiteral("_page")), QStringLiteral("1"));
    // The second page has to carry the search text too, or books outside the search would be
    // appended.
    QCOMPARE(requests.last().queryValue(QStringLiteral("s")), QStringLiteral("-"));
}

void TestBooks::secondVisitStartsEmptyWithLastSearch()
{
    QVERIFY(start());
    auto* home = m_world->show(new Home);
    // Index 3 is the library tab. Here the page is made by Home and not by showBooks(), because
    // leaving and returning is what is tested.
    home->setCurrentIndex(3);
    auto* first = qobject_cast<Library_Book*>(home->currentPage());
    QVERIFY(first);
    QVERIFY(waitForList(first, 20));
    Library_Book_Provider& provider = ProviderList::get<Library_Book_Provider>();
    books_test::type(first->searchField(), QStringLiteral("Tolkien"));
    const int tolkien = books_test::matching(*m_world, QStringLiteral("Tolkien"));
    QVERIFY(waitForList(first, tolkien));

    // Leaving the tab: the page goes, the paging is reset, the text stays.
    QPointer<Library_Book> gone(first);
    home->setCurrentIndex(0);
    QTRY_VERIFY(gone.isNull());
    QVERIFY(!provider.isLoadMoreAttached());
    // The flag is set by the reset and stands for no request: the list of searches below has just
    // one entry after the first "Tolkien", the one of the second visit.
    QVERIFY(provider.isFirstLoadRunning());
    QCOMPARE(provider.searchText(), QStringLiteral("Tolkien"));

    home->setCurrentIndex(3);
    auto* second = qobject_cast<Library_Book*>(home->currentPage());
    QVERIFY(second);
    // Field and provider differ on purpose here: the new page shows an empty field, while its list
    // is still the one for "Tolkien".
    QCOMPARE(second->searchField()->text(), QString());
    QVERIFY(waitForList(second, tolkien));
    QTRY_COMPARE(books_test::searches(m_world->server()),
                 QStringList({QString(), QStringLiteral("Tolkien"), QStringLiteral("Tolkien")}));
    QVERIFY(provider.isLoadMoreAttached());
}

void TestBooks::tapOpensDetailsWithSixValues()
{
    QVERIFY(start());
    Json& sample = m_world->school().data().value("books");
    // Set before the page asks for its books, so the null travels through the server. The copy in
    // row is taken afterwards and holds it too.
    sample.at(1)["publisher"] = nullptr;
    const Json row = sample.at(1);

    Library_Book* page = showBooks();
    QVERIFY(waitForList(page, 20));
    const QList<QWidget*> entries = books_test::entriesOf(page);
    QVERIFY(entries.size() >= 2);
    QCOMPARE(books_test::titleOf(entries[1]), home::displayText(row, "title"));

    // 40 pixels below the top of the entry, because an entry that is not the last also carries its
    // separator row, and the tap is meant for the card.
    books_test::tap(entries[1], QPoint(entries[1]->width() / 2, 40));
    QTRY_COMPARE(m_world->navigator->depth(), 2);
    // Ends the page change at once, so that what is checked next is the settled page and not one
    // still moving in.
    m_world->navigator->finishTransition();
    auto* details = qobject_cast<LibraryDetails*>(m_world->navigator->topPage());
    QVERIFY(details);
    const QString time = home::relativeTime(row, "createdate");
    QVERIFY(!time.isEmpty());
    // The order is title, author, publisher, genre, quantity and time. The null publisher has to
    // show as the word "null".
    const QStringList expected = {home::displayText(row, "title"), home::displayText(row, "author"),
                                  QStringLiteral("null"), home::displayText(row, "genre"),
                                  home::displayText(row, "quantity"), time};
    QCOMPARE(details->values(), expected);
    // Shown in that order, one per line, centred.
    QList<QLabel*> labels = details->findChildren<QLabel*>(QStringLiteral("libraryDetailsValue"));
    // Sorting by position makes the comparison cover the order on screen, which the order of the
    // child widgets would not prove.
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    QStringList shown;
    for (QLabel* label : labels) {
        shown.append(label->text());
        QVERIFY(label->isVisible());
        QVERIFY(label->alignment() & Qt::AlignHCenter);
    }
    QCOMPARE(shown, expected);
    // The same relative time as on the card.
    QCOMPARE(entries[1]->property("timeText").toString(), time);
}

// Both languages expect the same English title.
void TestBooks::detailsTitleInEveryLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("Arabic") << "ar";
}

void TestBooks::detailsTitleInEveryLanguage()
{
    QFETCH(QString, language);
    QVERIFY(start(language));
    // Five characters 80 times, so 400 in all, far too long for one line of a 900 pixel window.
    const QString longText = QStringLiteral("كتاب ").repeated(80);
    auto* details = m_world->show(new LibraryDetails(longText, QStringLiteral("author"), QStringLiteral("null"),
                                                     QStringLiteral("genre"), QStringLiteral("3"),
                                                     QStringLiteral("3 Day ago")));
    // The positions and heights below are final only once the window has been shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    QCOMPARE(details->frame()->title(), QStringLiteral("Library Book Details"));
    QVERIFY(details->frame()->appBar()->isVisible());
    // The page extends behind its bar: the bar sits on top of it.
    QCOMPARE(details->frame()->appBar()->mapTo(details, QPoint(0, 0)), QPoint(0, 0));
    // Long texts wrap within the page; nothing scrolls.
    QVERIFY(!details->findChild<QAbstractScrollArea*>());
    QList<QLabel*> labels = details->findChildren<QLabel*>(QStringLiteral("libraryDetailsValue"));
    QCOMPARE(labels.size(), 6);
    for (QLabel* label : labels) {
        QVERIFY(label->wordWrap());
        // geometry() counts from the label's parent, while mapTo() gives the position within the
        // whole page, which is used for the left edge.
        QVERIFY(label->geometry().right() <= details->width());
        QVERIFY(label->mapTo(details, QPoint(0, 0)).x() >= 0);
    }
    // Found by its valueIndex, 0 being the title, and not by its place in the list.
    auto* title = *std::find_if(labels.begin(), labels.end(),
                                [](QLabel* label) { return label->property("valueIndex").toInt() == 0; });
    // More than three line heights prove that the long title really wrapped and was not cut to one
    // line.
    QVERIFY(title->height() > 3 * title->fontMetrics().height());
    // As the page reaches behind the bar, the content has to start at or below the bar's lower
    // edge to stay readable.
    QVERIFY(title->mapTo(details, QPoint(0, 0)).y() >= details->frame()->appBar()->height());
}

// Widgets need a full application object, so this test takes this main and not the GUILESS one
// that the log tests use.
VELMORA_TEST_MAIN(TestBooks)

#include "tst_books.moc"
