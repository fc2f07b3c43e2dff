// The announcement cards and the announcement video page: the look of each
// file type, the size chip, what opening a row shows (addresses encoded),
// the class chip of an administrator's class list, the footer, taps against
// presses that slide away, the loading mark and the end-of-list banner, the
// entrance of the first cards, and the video page's right-to-left texts and
// relative time from the app's clock.

#include "../home/HomeTestSupport.h"

#include "Providers/PagedListProvider.h"
#include "Providers/ScrollController.h"
#include "Services/Clock.h"
#include "Services/Network/Network.h"
#include "Services/Pdf/FileViewerPro.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Video/WebVideoPlugin.h"
#include "Services/Video/youtubeVideoPlayer.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "Services/Viewer/GalleryRules.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StoredTextEdit.h"
#include "Widget/NoMoreData.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "library/AdsItem.h"
#include "library/AdsPlayer.h"
#include "library/buildIsAdsDataShow.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtMath>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace adscards_test {

// The page address and the fault set in loadingMarkWhileAFurtherPageLoads() both use this path, so
// the fault meets the request the provider really makes. Changing one without the other would
// leave the loading test without its fault.
const QString kAdsPath = QStringLiteral("API/Ads/Ads_Show.php");

// A list provider whose rows and flags the test sets.
class FakeAdsProvider : public PagedListProvider {
public:
    // The 20 agrees with the _limit=20 that address() writes; change the two together.
    FakeAdsProvider() : PagedListProvider(20, FurtherPageStatus::Checked) {}

    // Only the page number varies: page 2 ends in "_page=2&_limit=20". The other query values are
    // fixed, whatever role or list type the test shows.
    QString address(int page) const override
    {
        return net::apiAddress(kAdsPath + QStringLiteral("?code=25-26&admin=true&type=All&_page=")
                               + QString::number(page) + QStringLiteral("&_limit=20"));
    }

    // Puts the rows in place without a request. The first-load flag is cleared before listeners
    // are told, so a list already on screen rebuilds once it can see both the new rows and the
    // finished load. showList() calls this before any list exists; missingValuesNeverBreakACard()
    // calls it again on a live one.
    void setRows(QList<Json> rows)
    {
        replaceItems(std::move(rows));
        setFirstLoadRunning(false);
        notifyListeners();
    }

    // Both flags are set before this method notifies, because the banner depends on the two
    // together: it needs hasNext false and banner true.
    void setEnd(bool hasNext, bool banner)
    {
        setHasNextPage(hasNext);
        setShowNoMoreData(banner);
        notifyListeners();
    }
};

// A null type or files leaves its key out of the row, while an empty string is written as an empty
// value. Tests lean on this to tell a missing key from a blank one; for an explicit JSON null they
// overwrite the key afterwards.
Json row(const QString& type, const QString& files, const QString& title = QStringLiteral("عنوان"))
{
    // "ads_title" is the announcement's own title and "title" is the name of the class, which the
    // class chip shows. The fixed date comes back in footerButtonOpensEachKind() as 14 December
    // 2025, 12:00, so the two must agree.
    Json value = {{"ads_title", json::toStd(title)},
                  {"ads_desc", "نص الإعلان"},
                  {"ads_date", "2025-12-14 12:00:00"},
                  {"size", "1536"},
                  {"title", "الصف الخامس"}};
    if (!type.isNull())
        value["file_type"] = json::toStd(type);
    if (!files.isNull())
        value["files"] = json::toStd(files);
    return value;
}

// The cards that exist now, top to bottom.
QList<QWidget*> cardsOf(QWidget* list)
{
    // The list is a snapshot of pointers. Scrolling, new rows or a return from another page can
    // change which cards exist, so tests ask again after such steps instead of keeping the old
    // result.
    QList<QWidget*> cards;
    for (QWidget* card : list->findChildren<QWidget*>(QStringLiteral("adsCard"))) {
        if (card->isVisible())
            cards.append(card);
    }
    // findChildren() follows the object tree, not the screen, so the order has to come from the
    // position. y() is relative to the parent, which makes the comparison meaningful for cards
    // sharing one parent.
    std::sort(cards.begin(), cards.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    return cards;
}

// Numbered sentences up to length characters, so a part shown can be told
// from the whole.
QString sentences(const QString& words, qsizetype length)
{
    QString text;
    // Whole sentences are added until the size reaches length, so the result can run past it by
    // part of the last sentence. The words need a %1 for the number, which makes each sentence
    // differ from the others.
    for (int n = 0; text.size() < length; ++n)
        text += words.arg(n) + QLatin1Char(' ');
    // Drops the space after the last sentence, so the text has no blank at its end that a later
    // comparison could trip over.
    return text.trimmed();
}

// The lines a card's text shows, over all its paragraphs.
int shownLines(QTextEdit* text)
{
    // The size itself is not used. Asking for it makes Qt finish the layout, which it otherwise
    // does lazily; blocks not yet laid out would add no lines to the count.
    text->document()->documentLayout()->documentSize();
    int lines = 0;
    // lineCount() counts lines after wrapping, so one paragraph wrapped over three lines adds 3,
    // and seven paragraphs of one short line each add 7.
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    return lines;
}

using hometest::tap;

} // namespace adscards_test

namespace act = adscards_test;

// The tests of adsitem work on plain JSON rows and open no window. The card tests go through
// showList(), which builds a World, a fake provider and the list, and the player tests put an
// AdsPlayer in a World of their own. init() and cleanup() run around each test and around each
// data row.
class TestAdsCards : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Hosted videos fall back to the browser link: no web engine here.
        webvideo::setPluginPath(m_noPlugin.filePath(QStringLiteral("webvideo.so")));
    }
    void cleanup()
    {
        // The world goes first, while the provider its list was built on is still alive. The
        // provider itself stays until the next showList() replaces it.
        m_world.reset();
        // Takes away the fixed clock of playerShowsTheRelativeTime(), so that its time does not
        // carry over into the next test.
        services().setClock(nullptr);
    }

    void styleForType_data();
    void styleForType();
    void fileTypeDefaultsToText();
    void sizeLabel_data();
    void sizeLabel();
    void openTarget_data();
    void openTarget();
    void openTargetOfPicturesAndVideo();

    void classChip_data();
    void classChip();
    void footerOnlyForFilesThatAreNotText();
    void longTextShowsCutAndWholeInItsCard();
    void tapOpensOncePressSlidingAwayOpensNothing();
    void footerButtonOpensEachKind_data();
    void footerButtonOpensEachKind();
    void missingValuesNeverBreakACard();
    void bannerRules_data();
    void bannerRules();
    void loadingMarkWhileAFurtherPageLoads();
    void cardsAreBuiltAsTheyScrollIntoView();
    void onlyTheFirstCardsEnter();
    void longTextsShowAFewLinesAndReadWhole_data();
    void longTextsShowAFewLinesAndReadWhole();

    void playerLaysEnglishRightToLeft();
    void playerShowsTheRelativeTime_data();
    void playerShowsTheRelativeTime();

private:
    // Returns null when the world is not ready or the window is not exposed in time, so callers
    // check the result before using it. The role "owner" is special and handled inside.
    AdsCardList* showList(const QString& role, QList<Json> rows, const QString& listType, bool showBanner,
                          QSize size = {420, 720});

    QTemporaryDir m_noPlugin;
    std::unique_ptr<hometest::World> m_world;
    // The list listens to this object, so it has to outlive the page. It is declared after m_world
    // and would be destroyed before it, but cleanup() has already dropped the world by then.
    std::unique_ptr<act::FakeAdsProvider> m_provider;
    // Not owned here: it is a child of the page made in showList(), so the pointer is good only as
    // long as that page lives.
    ScrollController* m_controller = nullptr;
};

AdsCardList* TestAdsCards::showList(const QString& role, QList<Json> rows, const QString& listType,
                                    bool showBanner, QSize size)
{
    // The world is opened as "admin" for an owner, and the two session flags are then swapped.
    // This has to come before the list is built, so that the list finds an owner and not an
    // administrator.
    const bool owner = role == QLatin1String("owner");
    m_world = std::make_unique<hometest::World>(owner ? QStringLiteral("admin") : role, QStringLiteral("ar"), size);
    if (!m_world->ready)
        return nullptr;
    if (owner) {
        session().adminState = false;
        session().ownerState = true;
    }
    m_provider = std::make_unique<act::FakeAdsProvider>();
    // The rows are in place before the list is built, so its first build already has cards to
    // show.
    m_provider->setRows(std::move(rows));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // Without margins the list gets the full size asked for, and the window sizes chosen by the
    // tests decide directly how many cards fit.
    column->setContentsMargins(0, 0, 0, 0);
    m_controller = new ScrollController(page);
    // The provider and the list share one controller. This is how a scroll position set by a test
    // reaches the provider and starts loading a further page.
    m_provider->setController(m_controller);
    AdsCardList* list = buildIsAdsDataShow(*m_provider, m_controller, listType, showBanner, page);
    column->addWidget(list);
    m_world->show(page);
    return QTest::qWaitForWindowExposed(m_world->window.get()) ? list : nullptr;
}

void TestAdsCards::styleForType_data()
{
    // An "en:" before the type is a mark of this test alone: it selects English and is cut off
    // before the call. Rows without it are checked in Arabic.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QColor>("accent");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QString>("action");
    QTest::newRow("pdf") << "pdf" << "PDF" << "picture_as_pdf" << QColor(0x0F, 0x6E, 0x56) << QColor(0xE1, 0xF5, 0xEE)
                         << "فتح الملف";
    QTest::newRow("img") << "img" << "صورة" << "image" << QColor(0x18, 0x5F, 0xA5) << QColor(0xE6, 0xF1, 0xFB)
                         << "عرض الصورة";
    QTest::newRow("youtube") << "youtube" << "فيديو" << "play_circle" << QColor(0xB9, 0x1C, 0x1C)
                             << QColor(0xFE, 0xE2, 0xE2) << "تشغيل الفيديو";
    QTest::newRow("file") << "file" << "ملف" << "description" << QColor(0x85, 0x4F, 0x0B) << QColor(0xFE, 0xF3, 0xC7)
                          << "تنزيل الملف";
    // Text has no action label, in keeping with its cards having no footer to put a button in.
    QTest::newRow("text") << "text" << "نص" << "text_snippet" << QColor(0x5F, 0x5E, 0x5A) << QColor(0xF1, 0xEF, 0xE8)
                          << "";
    // A type outside the table takes the label, icon and colours of text but the action of a file,
    // since its card does get a footer.
    QTest::newRow("unknown") << "zip" << "نص" << "text_snippet" << QColor(0x5F, 0x5E, 0x5A)
                             << QColor(0xF1, 0xEF, 0xE8) << "تنزيل الملف";
    // Types are compared with their case, so "PDF" falls to the same style as "zip" rather than to
    // the one for "pdf".
    QTest::newRow("capitals are another type") << "PDF" << "نص" << "text_snippet" << QColor(0x5F, 0x5E, 0x5A)
                                               << QColor(0xF1, 0xEF, 0xE8) << "تنزيل الملف";
    // In English the chips and actions are English: before, "صورة" and
    // "عرض الصورة" stayed Arabic on an English screen.
    QTest::newRow("en: pdf") << "en:pdf" << "PDF" << "picture_as_pdf" << QColor(0x0F, 0x6E, 0x56)
                             << QColor(0xE1, 0xF5, 0xEE) << "Open the file";
    QTest::newRow("en: img") << "en:img" << "Image" << "image" << QColor(0x18, 0x5F, 0xA5) << QColor(0xE6, 0xF1, 0xFB)
                             << "View the image";
    QTest::newRow("en: text") << "en:text" << "Text" << "text_snippet" << QColor(0x5F, 0x5E, 0x5A)
                              << QColor(0xF1, 0xEF, 0xE8) << "";
    QTest::newRow("en: file") << "en:file" << "File" << "description" << QColor(0x85, 0x4F, 0x0B)
                              << QColor(0xFE, 0xF3, 0xC7) << "Download the file";
}

void TestAdsCards::styleForType()
{
    QFETCH(QString, type);
    QFETCH(QString, label);
    QFETCH(QString, icon);
    QFETCH(QColor, accent);
    QFETCH(QColor, background);
    QFETCH(QString, action);
    // mid(3) removes exactly the three characters of the mark: "en:pdf" becomes "pdf".
    const bool english = type.startsWith(QLatin1String("en:"));
    const adsitem::FileStyle style = adsitem::styleForType(english ? type.mid(3) : type,
                                                           Languages::of(english ? QStringLiteral("en") : QStringLiteral("ar")));
    QCOMPARE(style.label, label);
    QCOMPARE(style.icon, icon);
    QCOMPARE(style.accent, accent);
    QCOMPARE(style.background, background);
    QCOMPARE(style.actionLabel, action);
    // Every icon the table names is drawn.
    assets::setRoot(QStringLiteral(VELMORA_SOURCE_DIR "/lib/assets"));
    // A label or icon name can match the table and still have no drawing behind it, so the pixmap
    // is really asked for. The asset root is set just before, as this test opens no world.
    QVERIFY(!assets::iconPixmap(style.icon, style.accent, 13).isNull());
}

void TestAdsCards::fileTypeDefaultsToText()
{
    // A missing key and, below, an explicit null both give "text". A type that is present is kept
    // even when the row has no files, as the "img" case shows.
    QCOMPARE(adsitem::fileType(act::row(QString(), QStringLiteral("a.pdf"))), QStringLiteral("text"));
    Json nullType = act::row(QStringLiteral("pdf"), QStringLiteral("a.pdf"));
    nullType["file_type"] = nullptr;
    QCOMPARE(adsitem::fileType(nullType), QStringLiteral("text"));
    QCOMPARE(adsitem::fileType(act::row(QStringLiteral("img"), QString())), QStringLiteral("img"));
    // Drawn and handled as text: no footer, nothing to open.
    QVERIFY(!adsitem::hasFooter(act::row(QString(), QStringLiteral("a.pdf"))));
    // The row does name a file, yet nothing opens: without a type the name alone is not enough to
    // choose a viewer.
    QCOMPARE(adsitem::openTarget(act::row(QString(), QStringLiteral("a.pdf"))).kind, adsitem::OpenTarget::Kind::Nothing);
}

void TestAdsCards::sizeLabel_data()
{
    // The rows are raw JSON because row() always writes the size as a string. Here the size must
    // also come as a number, as null and not at all.
    QTest::addColumn<QByteArray>("rowJson");
    QTest::addColumn<QString>("label");
    // 1536 / 1024 = 1.5, shown with two decimals. Below 1024, as in the "bytes" row, the count
    // stays whole and has no decimals; 3145728 is 3 x 1024 x 1024 and gives "3.00 MB".
    QTest::newRow("1536 as text") << QByteArray("{\"file_type\":\"pdf\",\"size\":\"1536\"}") << "1.50 KB";
    QTest::newRow("2048 as a number") << QByteArray("{\"file_type\":\"pdf\",\"size\":2048}") << "2.00 KB";
    QTest::newRow("bytes") << QByteArray("{\"file_type\":\"file\",\"size\":\"512\"}") << "512 B";
    QTest::newRow("megabytes") << QByteArray("{\"file_type\":\"img\",\"size\":\"3145728\"}") << "3.00 MB";
    // Zero is treated like a size that is missing or cannot be read: it gives the "unknown" text
    // and not "0 B".
    QTest::newRow("zero") << QByteArray("{\"file_type\":\"pdf\",\"size\":\"0\"}") << "حجم غير معروف";
    QTest::newRow("missing") << QByteArray("{\"file_type\":\"pdf\"}") << "حجم غير معروف";
    QTest::newRow("null") << QByteArray("{\"file_type\":\"pdf\",\"size\":null}") << "حجم غير معروف";
    QTest::newRow("not a number") << QByteArray("{\"file_type\":\"pdf\",\"size\":\"abc\"}") << "حجم غير معروف";
    // A fraction is not rounded to 12 bytes; the whole value counts as unreadable.
    QTest::newRow("not whole") << QByteArray("{\"file_type\":\"pdf\",\"size\":\"12.5\"}") << "حجم غير معروف";
    // A hosted video has a fixed label. The 2048 in the row is ignored, where any other type here
    // would show "2.00 KB".
    QTest::newRow("youtube reads no size") << QByteArray("{\"file_type\":\"youtube\",\"size\":\"2048\"}") << "ملف فيديو";
    QTest::newRow("text") << QByteArray("{\"file_type\":\"text\",\"size\":\"2048\"}") << "2.00 KB";
    QTest::newRow("unknown type") << QByteArray("{\"file_type\":\"zip\",\"size\":\"1536\"}") << "1.50 KB";
    QTest::newRow("no type") << QByteArray("{\"size\":\"0\"}") << "حجم غير معروف";
}

void TestAdsCards::sizeLabel()
{
    QFETCH(QByteArray, rowJson);
    QFETCH(QString, label);
    const std::optional<Json> value = json::parse(QByteArrayView(rowJson));
    // Guards the dereference below: a typing mistake in a row's JSON should fail here and not read
    // an empty optional.
    QVERIFY(value);
    QCOMPARE(adsitem::sizeLabel(*value, Languages::of(QStringLiteral("ar"))), label);
}

void TestAdsCards::openTarget_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("files");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("address");
    using Kind = adsitem::OpenTarget::Kind;
    const QString base = QStringLiteral("uploads/ads/");
    QTest::newRow("pdf") << "pdf" << "notice-1.pdf" << int(Kind::Pdf) << base + "notice-1.pdf";
    QTest::newRow("file") << "file" << "trip-permission.docx" << int(Kind::File) << base + "trip-permission.docx";
    // For a pdf the comma belongs to the name, so there is one file and the comma is encoded as
    // %2C. Pictures differ: their value is split at commas.
    QTest::newRow("pdf takes the whole value") << "pdf" << "a,b.pdf" << int(Kind::Pdf) << base + "a%2Cb.pdf";
    // Left as it is, "#" would begin the fragment of the address and the server would be asked for
    // "plan" only. A raw "?" in the next row would likewise turn the rest of the name into a
    // query.
    QTest::newRow("a hash stays in the name") << "file" << "plan#2.docx" << int(Kind::File) << base + "plan%232.docx";
    QTest::newRow("a question mark too") << "pdf" << "why?.pdf" << int(Kind::Pdf) << base + "why%3F.pdf";
    // An empty name or a path is not asked for.
    QTest::newRow("no folder climbing") << "file" << ".." << int(Kind::Nothing) << "";
    // A slash makes the value a path, so it is refused outright and not encoded. This keeps each
    // request inside the folder of the announcements.
    QTest::newRow("no other folder") << "pdf" << "../x.pdf" << int(Kind::Nothing) << "";
    QTest::newRow("no folder below") << "pdf" << "a/b.pdf" << int(Kind::Nothing) << "";
    // The type decides before the file name does: text and unknown types open nothing, however
    // good the name looks.
    QTest::newRow("text with files") << "text" << "a.pdf" << int(Kind::Nothing) << "";
    QTest::newRow("unknown type") << "zip" << "a.zip" << int(Kind::Nothing) << "";
    QTest::newRow("pdf without files") << "pdf" << QString() << int(Kind::Nothing) << "";
}

void TestAdsCards::openTarget()
{
    QFETCH(QString, type);
    QFETCH(QString, files);
    QFETCH(int, kind);
    QFETCH(QString, address);
    const Json value = act::row(type, files, QStringLiteral("Trip"));
    const adsitem::OpenTarget target = adsitem::openTarget(value);
    QCOMPARE(int(target.kind), kind);
    // For a row that opens nothing only the kind is compared; its address and title are left
    // unchecked.
    if (kind == int(adsitem::OpenTarget::Kind::Nothing))
        return;
    QCOMPARE(target.address, net::apiAddress(address));
    QCOMPARE(target.title, QStringLiteral("Trip"));
}

void TestAdsCards::openTargetOfPicturesAndVideo()
{
    using Kind = adsitem::OpenTarget::Kind;
    // The picture value is split at commas and keeps its order, so index 0 is the first name
    // written in the row.
    const adsitem::OpenTarget pictures = adsitem::openTarget(act::row(QStringLiteral("img"), QStringLiteral("a.jpg,b.jpg")));
    QCOMPARE(pictures.kind, Kind::Gallery);
    QCOMPARE(pictures.names, QStringList({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    QCOMPARE(pictures.startIndex, 0);
    QCOMPARE(pictures.prefix, net::apiAddress(QStringLiteral("uploads/ads/")));

    // The empty parts, from the doubled comma and the one at the end, are dropped. The names stay
    // raw at this stage: encoding them here and again in photoUrls() would turn "#" into "%2523".
    const adsitem::OpenTarget encoded =
        adsitem::openTarget(act::row(QStringLiteral("img"), QStringLiteral("a#1.jpg,,b c.jpg,")));
    QCOMPARE(encoded.names, QStringList({QStringLiteral("a#1.jpg"), QStringLiteral("b c.jpg")}));
    // The gallery asks for each name in the folder, "#" and " " encoded.
    Json names = Json::array();
    // photoUrls() takes a JSON array, so the names are wrapped again, just as they came out of the
    // target.
    for (const QString& name : encoded.names)
        names.push_back(json::toStd(name));
    QCOMPARE(gallery::photoUrls(names, QString::fromLatin1(gallery::kKindPost), QString(), encoded.prefix),
             QStringList({encoded.prefix + QStringLiteral("a%231.jpg"), encoded.prefix + QStringLiteral("b%20c.jpg")}));

    // A lone comma leaves no names after the empty parts are dropped, and a gallery without
    // pictures is not opened.
    QCOMPARE(adsitem::openTarget(act::row(QStringLiteral("img"), QStringLiteral(","))).kind, Kind::Nothing);

    Json video = act::row(QStringLiteral("youtube"), QStringLiteral("https://youtu.be/ScMzIvxBSi4?si=share"),
                     QStringLiteral("Science fair"));
    video["ads_desc"] = "Projects are due";
    video["ads_date"] = "2025-01-31 08:30:00";
    const adsitem::OpenTarget player = adsitem::openTarget(video);
    QCOMPARE(player.kind, Kind::Video);
    QCOMPARE(player.title, QStringLiteral("Science fair"));
    QCOMPARE(player.description, QStringLiteral("Projects are due"));
    // The link itself, untouched.
    QCOMPARE(player.link, QStringLiteral("https://youtu.be/ScMzIvxBSi4?si=share"));
    // The text date has no zone and is read as local time, with nothing added or taken away.
    QCOMPARE(player.date, QDateTime(QDate(2025, 1, 31), QTime(8, 30)));

    // A video needs only its link. A missing description, a date that cannot be read and a null
    // title give empty values, and the kind stays Video.
    video.erase("ads_desc");
    video["ads_date"] = "yesterday";
    video["ads_title"] = nullptr;
    const adsitem::OpenTarget bare = adsitem::openTarget(video);
    QCOMPARE(bare.kind, Kind::Video);
    QCOMPARE(bare.title, QString());
    QCOMPARE(bare.description, QString());
    QVERIFY(!bare.date.isValid());

    // Only a web address reaches the embedded player.
    for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "youtu.be/x", "", "https://"}) {
        // Each link fails in its own way: a scheme that is not for the web, a local file, no
        // scheme at all, nothing, and a scheme without a host.
        const Json other = act::row(QStringLiteral("youtube"), QString::fromLatin1(link));
        QVERIFY2(adsitem::openTarget(other).kind == Kind::Nothing, link);
    }
    // Plain http is accepted next to https, and the host is not limited to one video service.
    QCOMPARE(adsitem::openTarget(act::row(QStringLiteral("youtube"), QStringLiteral("http://example.com/v"))).kind,
             Kind::Video);

    // Another folder: the staff files.
    const QString staffBase = net::apiAddress(QStringLiteral("uploads/ads_staff/"));
    // The second argument replaces the default folder. It ends in a slash because names are joined
    // straight onto it.
    QCOMPARE(adsitem::openTarget(act::row(QStringLiteral("img"), QStringLiteral("a.jpg")), staffBase).prefix, staffBase);
    QCOMPARE(adsitem::openTarget(act::row(QStringLiteral("pdf"), QStringLiteral("a.pdf,b.pdf")), staffBase).address,
             staffBase + QStringLiteral("a.pdf%2Cb.pdf"));
}

void TestAdsCards::classChip_data()
{
    // The chip needs both conditions: an administrator or owner, and the list type "Class". Each
    // of the other rows breaks exactly one of them.
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("listType");
    QTest::addColumn<bool>("chip");
    QTest::newRow("administrator, class") << "admin" << "Class" << true;
    QTest::newRow("administrator, all") << "admin" << "All" << false;
    QTest::newRow("administrator, student") << "admin" << "Student" << false;
    QTest::newRow("owner, class") << "owner" << "Class" << true;
    QTest::newRow("owner, all") << "owner" << "All" << false;
    QTest::newRow("student, class") << "student" << "Class" << false;
    QTest::newRow("staff, class") << "staff" << "Class" << false;
}

void TestAdsCards::classChip()
{
    QFETCH(QString, role);
    QFETCH(QString, listType);
    QFETCH(bool, chip);
    // Three cards cover three cases: the class name from row(), another name, and no "title" key
    // at all. The expected list further down follows the same order.
    Json other = act::row(QStringLiteral("pdf"), QStringLiteral("notice-1.pdf"));
    other["title"] = "KG2";
    Json missing = act::row(QStringLiteral("text"), QString());
    missing.erase("title");
    AdsCardList* list = showList(role, {act::row(QStringLiteral("text"), QString()), other, missing}, listType, true);
    QVERIFY(list);
    QCOMPARE(list->showsClassTitle(), chip);
    const QList<QWidget*> cards = act::cardsOf(list);
    QCOMPARE(cards.size(), 3);
    const QStringList expected = {QStringLiteral("الصف الخامس"), QStringLiteral("KG2"), QString()};
    for (int i = 0; i < cards.size(); ++i) {
        // When the list shows class titles, the third card has a chip object too. It only stays
        // hidden, so existence and visibility are checked apart.
        QWidget* classChip = cards.at(i)->findChild<QWidget*>(QStringLiteral("adsClassChip"));
        QCOMPARE(classChip != nullptr, chip);
        if (classChip) {
            QCOMPARE(classChip->property("text").toString(), expected.at(i));
            // A class without a name shows no empty pill.
            QCOMPARE(classChip->isVisible(), !expected.at(i).isEmpty());
        }
    }
}

void TestAdsCards::footerOnlyForFilesThatAreNotText()
{
    // row() with a null QString leaves "files" out, so this row gets an explicit null to cover the
    // second way of having no file.
    Json nullFiles = act::row(QStringLiteral("pdf"), QString());
    nullFiles["files"] = nullptr;
    const QList<Json> rows = {act::row(QStringLiteral("text"), QStringLiteral("a.pdf")),
                              act::row(QStringLiteral("pdf"), QStringLiteral("notice-1.pdf")),
                              act::row(QStringLiteral("img"), QString()),
                              act::row(QString(), QStringLiteral("a.jpg")),
                              act::row(QStringLiteral("zip"), QStringLiteral("a.zip")),
                              nullFiles,
                              act::row(QStringLiteral("youtube"), QStringLiteral("https://youtu.be/x"))};
    // Read with the rows above, index by index. A footer needs a type other than text and a file
    // value that is there: "zip" with a file gets one, while "img" without files, the row without
    // a type and the pdf with null files do not.
    const QList<bool> footers = {false, true, false, false, true, false, true};
    // Cards are built only near the view, so the window is made 1600 high to have all seven of
    // them at once.
    AdsCardList* list = showList(QStringLiteral("student"), rows, QStringLiteral("All"), true, {420, 1600});
    QVERIFY(list);
    const QList<QWidget*> cards = act::cardsOf(list);
    QCOMPARE(cards.size(), rows.size());
    for (int i = 0; i < cards.size(); ++i) {
        auto* footer = cards.at(i)->findChild<QWidget*>(QStringLiteral("adsCardFooter"));
        // A card without a footer must have no such widget at all, not a hidden one. The index in
        // the message tells which row failed.
        QVERIFY2((footer != nullptr) == footers.at(i), qPrintable(QString::number(i)));
        if (!footer)
            continue;
        QVERIFY(footer->isVisible());
        // The expected texts are worked out from the same row by the adsitem functions that have
        // tests of their own, so this checks the wiring of the card and not the wording.
        const adsitem::FileStyle style = adsitem::styleForType(adsitem::fileType(rows.at(i)), Languages::of());
        auto* action = footer->findChild<QAbstractButton*>(QStringLiteral("adsCardAction"));
        QVERIFY(action);
        QCOMPARE(action->text(), style.actionLabel);
        QCOMPARE(footer->findChild<QWidget*>(QStringLiteral("adsSizeChip"))->property("text").toString(),
                 adsitem::sizeLabel(rows.at(i), Languages::of()));
        // Inside the card's frame, under the texts.
        QWidget* title = cards.at(i)->findChild<QWidget*>(QStringLiteral("adsCardTitle"));
        QVERIFY(footer->geometry().top() >= title->geometry().bottom());
        QVERIFY(cards.at(i)->rect().contains(footer->geometry()));
    }
}

// An announcement of a description of megabytes: its card shows the first
// part of it with the mark of the cut, laid out whole within the card (the
// height measured for the column is the one the card places), above its
// footer and the next card.
void TestAdsCards::longTextShowsCutAndWholeInItsCard()
{
    const QString words = QStringLiteral("كلمات إعلان طويل جداً ");
    QString description;
    while (description.size() < 1500000)
        description += words;
    Json longRow = act::row(QStringLiteral("pdf"), QStringLiteral("notice-1.pdf"));
    longRow["ads_desc"] = json::toStd(description);
    AdsCardList* list = showList(QStringLiteral("student"), {longRow, act::row(QStringLiteral("text"), QString())},
                                 QStringLiteral("All"), true, {420, 1000});
    QVERIFY(list);
    QScrollArea* area = list->findChild<QScrollArea*>(QStringLiteral("adsCardArea"));
    QVERIFY(area);
    // The second card is made once the view comes to it, however long the
    // first card's text takes to lay out.
    QScrollBar* bar = area->verticalScrollBar();
    // The comma expression scrolls to the bottom again on each try. The range can grow while the
    // text is laid out, so a single jump to the old maximum might stop short of the second card.
    QTRY_VERIFY((bar->setValue(bar->maximum()), act::cardsOf(list).size() >= 2));
    const QList<QWidget*> cards = act::cardsOf(list);
    QCOMPARE(cards.size(), qsizetype(2));
    auto* text = cards.at(0)->findChild<QTextEdit*>(QStringLiteral("adsCardDescription"));
    QVERIFY(text);
    const QString shown = text->toPlainText();
    // The start of the text, cut with an ellipsis.
    QVERIFY(shown.endsWith(QChar(0x2026)));
    // Takes off the ellipsis, then a space that may stand before the cut, so that what is left can
    // be compared with the start of the full text.
    QString start = shown.chopped(1).trimmed();
    // A letter cut mid-word keeps its joined form (a zero-width joiner).
    if (start.endsWith(QChar(0x200D)))
        start.chop(1);
    // The test for emptiness is needed because startsWith() is true for an empty string, and a
    // card showing nothing but the ellipsis would pass.
    QVERIFY(!start.isEmpty() && description.startsWith(start));
    // Laid out whole: the text's own layout fits the height the card gave it.
    QVERIFY2(qCeil(text->document()->size().height()) <= text->height(),
             qPrintable(QStringLiteral("%1 > %2").arg(text->document()->size().height()).arg(text->height())));
    auto* footer = cards.at(0)->findChild<QWidget*>(QStringLiteral("adsCardFooter"));
    QVERIFY(footer);
    QVERIFY(footer->geometry().top() >= text->geometry().bottom());
    QVERIFY(cards.at(0)->rect().contains(footer->geometry()));
    // The next card starts below this one's footer.
    QWidget* next = cards.at(1)->findChild<QWidget*>(QStringLiteral("adsCardHeader"));
    // The header and the footer belong to different cards, so both are mapped to the list before
    // their positions are compared.
    QVERIFY(next->mapTo(list, QPoint()).y() > footer->mapTo(list, QPoint(0, footer->height())).y());
}

void TestAdsCards::tapOpensOncePressSlidingAwayOpensNothing()
{
    AdsCardList* list = showList(QStringLiteral("student"),
                                 {act::row(QStringLiteral("img"), QStringLiteral("ads-1.jpg,ads-2.jpg")),
                                  act::row(QStringLiteral("text"), QStringLiteral("ads-3.jpg"))},
                                 QStringLiteral("All"), true);
    QVERIFY(list);
    Navigator* navigator = m_world->navigator;
    QList<QWidget*> cards = act::cardsOf(list);
    QCOMPARE(cards.size(), 2);
    QWidget* card = cards.at(0);
    // The mouse events go to the window and not to the card, so Qt itself finds the widget under
    // the pointer, as with real input. The points must therefore be in window coordinates.
    QWindow* window = m_world->window->windowHandle();

    // Pressed, then slid away off the card: no page.
    const QPoint from = card->mapTo(m_world->window.get(), QPoint(card->width() / 2, 30));
    // Six moves of 40 take the pointer 240 below the start, the same point where the release
    // comes. The card has to drop its press on the way.
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(window, from + QPoint(0, 40 * step));
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, 240));
    // Gives a page opened by mistake the time to appear. A depth of 1 means that only the page
    // with the list is there.
    QTest::qWait(50);
    QCOMPARE(navigator->depth(), 1);
    QTRY_VERIFY(!card->property("pressed").toBool());

    // The press and its release on the header: the gallery, once, at the
    // first picture.
    cards = act::cardsOf(list);
    // The cards are fetched anew before the tap, and the tap lands 30 below the card's top, in the
    // header.
    act::tap(cards.at(0), QPoint(cards.at(0)->width() / 2, 30));
    QTRY_COMPARE(navigator->depth(), 2);
    navigator->finishTransition();
    auto* gallery = qobject_cast<GalleryPhotosWidget*>(navigator->topPage());
    QVERIFY(gallery);
    QCOMPARE(gallery->count(), 2);
    QCOMPARE(gallery->currentIndex(), 0);
    QCOMPARE(gallery->urls().first(), net::apiAddress(QStringLiteral("uploads/ads/ads-1.jpg")));
    // The depth was already 2 once; it is read again after a pause so that a second page pushed
    // late by the same tap would be seen.
    QTest::qWait(50);
    QCOMPARE(navigator->depth(), 2);
    navigator->pop();
    navigator->finishTransition();
    QCOMPARE(navigator->depth(), 1);

    // A text row opens nothing, even with files; a tap on its title neither.
    cards = act::cardsOf(list);
    act::tap(cards.at(1), QPoint(cards.at(1)->width() / 2, 30));
    act::tap(cards.at(1)->findChild<QWidget*>(QStringLiteral("adsCardTitle")));
    QTest::qWait(50);
    QCOMPARE(navigator->depth(), 1);

    // A tap on the picture row's title opens it too.
    cards = act::cardsOf(list);
    act::tap(cards.at(0)->findChild<QWidget*>(QStringLiteral("adsCardTitle")));
    QTRY_COMPARE(navigator->depth(), 2);
}

void TestAdsCards::footerButtonOpensEachKind_data()
{
    // An empty page name means that the button is there but its press opens nothing. That is the
    // case for a type with no viewer.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("page");
    QTest::newRow("pdf") << "pdf" << "notice-1.pdf" << "PDFviewerPro";
    QTest::newRow("file") << "file" << "trip-permission.docx" << "FileViewerPro";
    QTest::newRow("img") << "img" << "ads-1.jpg" << "GalleryPhotosWidget";
    QTest::newRow("youtube") << "youtube" << "https://youtu.be/ScMzIvxBSi4" << "AdsPlayer";
    QTest::newRow("unknown type") << "zip" << "a.zip" << "";
}

void TestAdsCards::footerButtonOpensEachKind()
{
    QFETCH(QString, type);
    QFETCH(QString, files);
    QFETCH(QString, page);
    AdsCardList* list = showList(QStringLiteral("student"), {act::row(type, files, QStringLiteral("Trip"))},
                                 QStringLiteral("All"), true);
    QVERIFY(list);
    auto* action = list->findChild<QAbstractButton*>(QStringLiteral("adsCardAction"));
    QVERIFY(action);
    act::tap(action);
    Navigator* navigator = m_world->navigator;
    if (page.isEmpty()) {
        QTest::qWait(50);
        QCOMPARE(navigator->depth(), 1);
        return;
    }
    QTRY_COMPARE(navigator->depth(), 2);
    navigator->finishTransition();
    // The class name is compared first. The casts below then give null for the other kinds, so the
    // checks of a pdf or a video run only for their own page.
    QCOMPARE(QString::fromLatin1(navigator->topPage()->metaObject()->className()), page);
    if (auto* pdf = qobject_cast<PDFviewerPro*>(navigator->topPage())) {
        QCOMPARE(pdf->title(), QStringLiteral("Trip"));
        QCOMPARE(pdf->url(), net::apiAddress(QStringLiteral("uploads/ads/notice-1.pdf")));
    }
    if (auto* player = qobject_cast<AdsPlayer*>(navigator->topPage())) {
        QCOMPARE(player->title(), QStringLiteral("Trip"));
        QCOMPARE(player->link(), files);
        // This is the "ads_date" of row(), carried from the JSON through the target to the page.
        QCOMPARE(player->date(), QDateTime(QDate(2025, 12, 14), QTime(12, 0)));
    }
    // One press of the button, one page.
    QTest::qWait(50);
    QCOMPARE(navigator->depth(), 2);
}

void TestAdsCards::missingValuesNeverBreakACard()
{
    // Each key is present and null, unlike the empty object in the list below, where no key
    // exists. The last row is an array, not an object at all, and still has to give a card.
    Json nulls = {{"ads_title", nullptr}, {"ads_desc", nullptr}, {"ads_date", nullptr}, {"file_type", nullptr},
                  {"files", nullptr},     {"size", nullptr},     {"title", nullptr}};
    Json badDate = act::row(QStringLiteral("pdf"), QStringLiteral("a.pdf"), QStringLiteral("<b>bold</b>"));
    badDate["ads_date"] = "not a date";
    badDate["ads_desc"] = "";
    AdsCardList* list = showList(QStringLiteral("admin"), {Json::object(), nulls, badDate, Json::array()},
                                 QStringLiteral("Class"), true);
    QVERIFY(list);
    const QList<QWidget*> cards = act::cardsOf(list);
    QCOMPARE(cards.size(), 4);
    for (QWidget* card : cards) {
        // A missing date, a null one and one that cannot be read all give an empty time text.
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("adsCardTime"))->text(), QString());
        QVERIFY(card->height() > 0);
    }
    // Markup stays text; an empty description takes no place.
    auto* title = cards.at(2)->findChild<QTextEdit*>(QStringLiteral("adsCardTitle"));
    QCOMPARE(title->toPlainText(), QStringLiteral("<b>bold</b>"));
    QVERIFY(!cards.at(2)->findChild<QWidget*>(QStringLiteral("adsCardDescription")));
    QCOMPARE(cards.at(1)->property("fileType").toString(), QStringLiteral("text"));
    // No title: the text starts under the header, no empty line above it.
    Json untitled = act::row(QStringLiteral("text"), QString(), QString());
    // New rows on a list already shown make it build its cards again, so the card is looked up
    // afresh. value(0) gives null on an empty result, where at(0) would assert.
    m_provider->setRows({untitled});
    QWidget* card = act::cardsOf(list).value(0);
    QVERIFY(card);
    QVERIFY(!card->findChild<QWidget*>(QStringLiteral("adsCardTitle"))->isVisible());
    QWidget* description = card->findChild<QWidget*>(QStringLiteral("adsCardDescription"));
    QVERIFY(description && description->isVisible());
    QWidget* header = card->findChild<QWidget*>(QStringLiteral("adsCardHeader"));
    // QRect::bottom() is top + height - 1, hence the extra 1. With a header ending at bottom() 39
    // and the text starting at 52, the gap is 52 - 39 - 1 = 12.
    QCOMPARE(description->geometry().top() - header->geometry().bottom() - 1, 12);
}

void TestAdsCards::bannerRules_data()
{
    QTest::addColumn<QString>("listType");
    QTest::addColumn<bool>("showBanner");
    QTest::addColumn<bool>("hasNext");
    QTest::addColumn<bool>("providerBanner");
    QTest::addColumn<bool>("banner");
    // The banner shows only when three things hold at once: the list allows it, there is no
    // further page and the provider's flag is set. Each of the last three rows fails one of these.
    QTest::newRow("schedule, last page") << "Schedule" << true << false << true << true;
    QTest::newRow("all, last page") << "All" << true << false << true << true;
    QTest::newRow("homework never") << "homework" << false << false << true << false;
    QTest::newRow("pages left") << "Schedule" << true << true << true << false;
    QTest::newRow("banner time over") << "Schedule" << true << false << false << false;
}

void TestAdsCards::bannerRules()
{
    QFETCH(QString, listType);
    QFETCH(bool, showBanner);
    QFETCH(bool, hasNext);
    QFETCH(bool, providerBanner);
    QFETCH(bool, banner);
    AdsCardList* list = showList(QStringLiteral("student"), {act::row(QStringLiteral("text"), QString())}, listType,
                                 showBanner);
    QVERIFY(list);
    // Nothing is shown before setEnd(), so the banner checked next comes from the provider's
    // notification and not from the first build.
    QVERIFY(!list->banner());
    m_provider->setEnd(hasNext, providerBanner);
    QCOMPARE(list->banner() != nullptr, banner);
    QCOMPARE(list->findChildren<NoMoreData*>().size(), banner ? 1 : 0);
    if (!banner)
        return;
    // Under the cards, then 24 of space at the end.
    QWidget* card = act::cardsOf(list).last();
    QTRY_VERIFY(list->banner()->isVisible());
    // The card's widget holds its frame's shadow, 12 under the frame.
    QCOMPARE(list->banner()->geometry().top() - (card->geometry().bottom() - 12) - 1, 8);
    // The content's height is one more than its last row of pixels, so the 1 comes off here as
    // well to leave the free space below the banner.
    QCOMPARE(list->scrollArea()->widget()->height() - list->banner()->geometry().bottom() - 1, 24);
    // The provider clears its flag: the banner goes.
    m_provider->setEnd(false, false);
    QVERIFY(!list->banner());
}

void TestAdsCards::loadingMarkWhileAFurtherPageLoads()
{
    AdsCardList* list = showList(QStringLiteral("student"), {act::row(QStringLiteral("text"), QString())},
                                 QStringLiteral("All"), true);
    QVERIFY(list);
    QWidget* mark = list->loadingMark();
    QVERIFY(!mark->isVisible());
    // The fault has to be in place before the move below, since that move sends the request at
    // once.
    m_world->server().setFault(act::kAdsPath, Fault{0, {}, 3000});
    // A move near the end: loadMore reads the next page.
    m_controller->setPosition(0, 0);
    // Checked without waiting: the load must be running as soon as setPosition() returns. The mark
    // may follow a little later, so it is waited for.
    QVERIFY(m_provider->isLoadMoreRunning());
    QTRY_VERIFY(mark->isVisible());
    // The mark is 80 high: 56 in the middle with 12 of space above and below.
    QCOMPARE(mark->height(), 12 + 56 + 12);
    QCOMPARE(mark->geometry().top() - (act::cardsOf(list).last()->geometry().bottom() - 12) - 1, 8);
    QCOMPARE(list->scrollArea()->widget()->height() - mark->geometry().bottom() - 1, 24);
}

void TestAdsCards::cardsAreBuiltAsTheyScrollIntoView()
{
    QList<Json> rows;
    for (int i = 0; i < 60; ++i)
        rows.append(act::row(QStringLiteral("pdf"), QStringLiteral("notice-1.pdf"), QStringLiteral("Item %1").arg(i)));
    AdsCardList* list = showList(QStringLiteral("student"), rows, QStringLiteral("All"), true, {420, 600});
    QVERIFY(list);
    const int first = int(act::cardsOf(list).size());
    QVERIFY(first > 0);
    // Of 60 rows fewer than 15 have a card, which shows that only those around the view were
    // built.
    QVERIFY(first < 15);
    QCOMPARE(act::cardsOf(list).first()->property("adsTitle").toString(), QStringLiteral("Item 0"));
    // 14 at the sides and 8 above the first frame (the widget holds the
    // frame's shadow around it).
    QWidget* top = act::cardsOf(list).first();
    // The card widget begins 10 left of its frame and 6 above it, to leave room for the shadow.
    // Frames at 14 and 8 thus mean a widget at x 4 and y 2.
    QCOMPARE(top->x() + 10, 14);
    QCOMPARE(top->y() + 6, 8);
    // The list grows as the view nears its end: scrolled on to the end.
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    // Scrolls on each call, not once. The maximum moves down as more cards are built, so
    // QTRY_COMPARE repeats the call until the last row is reached.
    const auto lastAtEnd = [bar, list] {
        bar->setValue(bar->maximum());
        return act::cardsOf(list).last()->property("adsTitle").toString();
    };
    QTRY_COMPARE(lastAtEnd(), QStringLiteral("Item 59"));
    // The number stays small at the end too, so the cards scrolled past do not remain visible
    // beside the new ones.
    QVERIFY(act::cardsOf(list).size() < 15);
    // Cards 12 apart, frame to frame.
    const QList<QWidget*> shown = act::cardsOf(list);
    // With the first widget at y 2 and 218 high, its frame ends at 2 + 218 - 12 = 208. A second
    // widget at 214 has its frame at 220, which is 12 further. The widgets themselves overlap by
    // 6, in their shadows.
    QCOMPARE(shown.at(1)->y() + 6 - (shown.at(0)->y() + shown.at(0)->height() - 12), 12);
}

void TestAdsCards::onlyTheFirstCardsEnter()
{
    QList<Json> rows;
    for (int i = 0; i < 30; ++i)
        rows.append(act::row(QStringLiteral("text"), QString(), QStringLiteral("Item %1").arg(i)));
    animation::setDurationScale(1.0);
    m_world = std::make_unique<hometest::World>(QStringLiteral("student"), QStringLiteral("en"), QSize(420, 500));
    // Set again after the world is built, so the list below is certain to start with animations at
    // full length whatever the world's set-up does to the scale.
    animation::setDurationScale(1.0);
    QVERIFY(m_world->ready);
    m_provider = std::make_unique<act::FakeAdsProvider>();
    m_provider->setRows(rows);
    // No controller and no parent are given: the list must work without a shared controller too.
    AdsCardList* list = buildIsAdsDataShow(*m_provider, nullptr, QStringLiteral("All"), true, nullptr);
    m_world->show(list);
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    const QList<QWidget*> first = act::cardsOf(list);
    QVERIFY(!first.isEmpty());
    const int top = list->scrollArea()->verticalScrollBar()->value();
    // The cards' geometry is in the coordinates of the scrolled content, so the visible part
    // starts at the scroll bar's value. Cards built just outside it are not required to enter.
    const QRect view(0, top, list->width(), list->scrollArea()->viewport()->height());
    int entering = 0;
    for (QWidget* card : first) {
        if (card->geometry().intersects(view)) {
            // Read right after the window is exposed, while the entrance is still running.
            QVERIFY(card->property("entranceProgress").toReal() < 1.0);
            ++entering;
        }
    }
    // Without this the loop above could pass by finding no card in the view at all.
    QVERIFY(entering > 0);
    for (QWidget* card : first)
        QTRY_COMPARE(card->property("entranceProgress").toReal(), 1.0);
    // Later cards appear at once.
    // The list grows as the view nears its end: scrolled on to the end.
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    const auto lastAtEnd = [bar, list] {
        bar->setValue(bar->maximum());
        return act::cardsOf(list).last()->property("adsTitle").toString();
    };
    QTRY_COMPARE(lastAtEnd(), QStringLiteral("Item 29"));
    // Compared at once and without waiting: these cards must already be at 1.0, where the first
    // ones were allowed time to get there.
    for (QWidget* card : act::cardsOf(list))
        QCOMPARE(card->property("entranceProgress").toReal(), 1.0);
    // Back to no duration, so that later tests do not wait for animations.
    animation::setDurationScale(0.0);
}

void TestAdsCards::longTextsShowAFewLinesAndReadWhole_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("cut");
    const QString arabic = QStringLiteral("الجملة رقم %1 من نص الإعلان عن الرحلة المدرسية.");
    const QString lines = QStringLiteral("سطر أول\nسطر ثان\nسطر ثالث\nسطر رابع\nسطر خامس\nسطر سادس\nسطر سابع");
    QTest::newRow("short") << QStringLiteral("رحلة") << QStringLiteral("نص الإعلان") << false;
    // Everything before the sixth line, so exactly five lines: the most a description may show
    // without being cut.
    QTest::newRow("five lines of their own") << QStringLiteral("رحلة")
                                             << lines.left(lines.indexOf(QStringLiteral("\nسطر سادس"))) << false;
    QTest::newRow("a long text") << QStringLiteral("رحلة") << act::sentences(arabic, 30000) << true;
    QTest::newRow("a megabyte text") << QStringLiteral("رحلة") << act::sentences(arabic, 1 << 20) << true;
    // Only a few dozen characters, yet cut: it is the number of lines that counts here, not the
    // length.
    QTest::newRow("seven short lines") << QStringLiteral("رحلة") << lines << true;
    // The title alone is too long. The button must appear for it as well, and the text read whole
    // then begins with the title.
    QTest::newRow("a long title") << act::sentences(arabic, 3000) << QStringLiteral("نص الإعلان") << true;
    QTest::newRow("english") << QStringLiteral("Trip")
                             << act::sentences(QStringLiteral("Sentence %1 of the notice about the trip."), 9000)
                             << true;
}

void TestAdsCards::longTextsShowAFewLinesAndReadWhole()
{
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(bool, cut);
    Json announcement = act::row(QStringLiteral("pdf"), QStringLiteral("notice-1.pdf"), title);
    announcement["ads_desc"] = json::toStd(description);
    AdsCardList* list = showList(QStringLiteral("student"), {announcement}, QStringLiteral("All"), true, {420, 900});
    QVERIFY(list);
    QWidget* card = act::cardsOf(list).value(0);
    QVERIFY(card);
    auto* titleText = card->findChild<QTextEdit*>(QStringLiteral("adsCardTitle"));
    auto* descriptionText = card->findChild<QTextEdit*>(QStringLiteral("adsCardDescription"));
    QVERIFY(titleText && descriptionText);
    // A few lines each, the text still justified in its own direction.
    QVERIFY(act::shownLines(titleText) <= 3);
    QVERIFY(act::shownLines(descriptionText) <= 5);
    const QTextBlockFormat format = descriptionText->document()->begin().blockFormat();
    QVERIFY(format.alignment() & Qt::AlignJustify);
    // The direction comes from the text and not from the language of the app: the list is Arabic
    // here, and the English description still runs left to right.
    QCOMPARE(format.layoutDirection(), description.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    auto* whole = card->findChild<AppButton*>(QStringLiteral("longTextOpen"));
    // With nothing cut there must be no button, and both texts have to match the row letter for
    // letter.
    if (!cut) {
        QVERIFY(!whole);
        QCOMPARE(titleText->toPlainText(), title);
        QCOMPARE(descriptionText->toPlainText(), description);
        return;
    }
    // A cut text says so where it stops.
    QVERIFY(titleText->toPlainText() == title || titleText->toPlainText().endsWith(QChar(0x2026)));
    QVERIFY(descriptionText->toPlainText() == description || descriptionText->toPlainText().endsWith(QChar(0x2026)));
    // The button under the texts, above the footer, inside the card.
    QVERIFY(whole);
    QTRY_VERIFY(whole->isVisible());
    QWidget* footer = card->findChild<QWidget*>(QStringLiteral("adsCardFooter"));
    // Strictly below and strictly above: the button may touch neither the text nor the footer.
    QVERIFY(whole->geometry().top() > descriptionText->geometry().bottom());
    QVERIFY(whole->geometry().bottom() < footer->geometry().top());
    QVERIFY(card->rect().contains(footer->geometry()));

    // Read whole: the text, under the title when the title was cut too.
    whole->click();
    QTRY_COMPARE(OverlayDialog::openDialogs(card).size(), 1);
    auto* viewer = OverlayDialog::openDialogs(card).first()->findChild<StoredTextEdit*>(QStringLiteral("longTextViewer"));
    QVERIFY(viewer);
    // Derived from what the card shows, so the expected text follows the card's own decision on
    // the title.
    const bool titleCut = titleText->toPlainText() != title;
    // The viewer holds the full texts from the row, not the shortened ones. With a cut title it
    // reads the title, an empty line and the description; otherwise the description alone.
    QCOMPARE(viewer->sendBack(),
             std::optional<QString>(titleCut ? title + QStringLiteral("\n\n") + description : description));
    // Nothing else opens: the card's tap is for its attachment.
    QCOMPARE(m_world->navigator->depth(), 1);
}

void TestAdsCards::playerLaysEnglishRightToLeft()
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("student"), QStringLiteral("en"), QSize(420, 720));
    QVERIFY(m_world->ready);
    auto* player = m_world->show(new AdsPlayer(QStringLiteral("Science fair"), QStringLiteral("Projects are due."),
                                               QStringLiteral("https://youtu.be/ScMzIvxBSi4"),
                                               QDateTime::currentDateTime()));
    QCOMPARE(player->frame()->title(), QStringLiteral("Science fair"));
    QCOMPARE(player->player()->height(), AdsPlayer::kPlayerHeight);
    auto* title = player->findChild<QWidget*>(QStringLiteral("adsPlayerTitle"));
    auto* description = player->findChild<QWidget*>(QStringLiteral("adsPlayerDescription"));
    QVERIFY(title && description);
    // The app runs in English here and the texts are English, yet both are laid out right to left.
    QCOMPARE(title->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(description->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(title->property("text").toString(), QStringLiteral("Science fair"));
    // 20 under the player, 10 under the title.
    const QRect video = player->player()->geometry();
    QCOMPARE(title->geometry().top() - video.bottom() - 1, 20);
    QCOMPARE(description->geometry().top() - title->geometry().bottom() - 1, 10);
    QVERIFY(description->height() > 0);

    // An empty description keeps one empty line.
    auto* empty = new AdsPlayer(QStringLiteral("T"), QString(), QStringLiteral("https://youtu.be/x"), QDateTime());
    // The second player goes on top of the first in the same world. Its invalid date must give an
    // empty time text, and its missing description must still take some height.
    m_world->navigator->push(SlideRightRoute(empty));
    m_world->navigator->finishTransition();
    auto* emptyText = empty->findChild<QWidget*>(QStringLiteral("adsPlayerDescription"));
    QTRY_VERIFY(emptyText->height() > 0);
    QCOMPARE(empty->timeText(), QString());
}

void TestAdsCards::playerShowsTheRelativeTime_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << "en" << "1 hour ago";
    QTest::newRow("Arabic") << "ar" << "منذُ ساعة";
}

void TestAdsCards::playerShowsTheRelativeTime()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    m_world = std::make_unique<hometest::World>(QStringLiteral("student"), language, QSize(420, 720));
    QVERIFY(m_world->ready);
    // Sets the session's time difference to zero, so that only the clock and the date decide the
    // text shown.
    session().timezoneDifference = 0;
    const QDateTime now(QDate(2025, 12, 14), QTime(15, 0));
    // The clock is fixed before the player is built, so the page never works out its time from the
    // real one.
    services().setClock(std::make_shared<FixedClock>(now));
    // The date is 61 minutes before the fixed time, 13:59 against 15:00. The spare minute keeps it
    // clear of the one-hour limit, and only the full hour is named.
    auto* player = m_world->show(new AdsPlayer(QStringLiteral("عنوان"), QStringLiteral("نص"),
                                               QStringLiteral("https://youtu.be/x"), now.addSecs(-3600 - 60)));
    QCOMPARE(player->timeText(), text);
    // Looked up inside the app bar, which also shows that the time stands there and not among the
    // texts of the page.
    auto* label = player->frame()->appBar()->findChild<QLabel*>(QStringLiteral("adsPlayerTime"));
    QVERIFY(label && label->isVisible());
    QCOMPARE(label->text(), text);
}

// The test class with Q_OBJECT is declared in a .cpp file, so the moc output is included at the
// end. Without that include its meta-object code would be missing when linking.
VELMORA_TEST_MAIN(TestAdsCards)

#include "tst_adscards.moc"
