// The contact hub: the adaptive grid's columns and tile widths, the page's
// one- and two-column layout by width, the opacity rule and the two palettes,
// the tap cards' hover and press states and their theme switch, and what each
// tap does: a channel or a branch opens its link, a telephone card's copy
// button copies the shown number, and a link that cannot be opened shows the
// page's own message.

#include "../home/HomeTestSupport.h"

#include "Home/SocialMedia.h"
#include "Services/AppServices.h"
#include "Services/Platform/UrlOpener.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/ElidedLabel.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QClipboard>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

namespace contacthub_test {

using socialmedia::AdaptiveGrid;
using socialmedia::BranchCard;
using socialmedia::ColorX;
using socialmedia::Palette;
using socialmedia::PhoneCard;
using socialmedia::SocialCard;
using socialmedia::TapCard;

// An opener that takes nothing, as a computer without a browser or dialler.
class RefusingOpener final : public UrlOpener {
public:
    // Records the address before refusing. A test can thus tell a link that reached the opener and
    // was turned down from one that the page never passed on.
    bool openUrl(const QUrl& url) override
    {
        asked.append(url);
        return false;
    }
    bool openFile(const QString&) override { return false; }
    bool showInFolder(const QString&) override { return false; }
    QList<QUrl> asked;
};

// Gives a text only while the toast is visible, so a hidden message that is not yet deleted reads
// as none and polling waits for one that the user could see.
QString toastText(SocialMedia* page)
{
    QWidget* toast = page->currentToast();
    if (!toast || !toast->isVisible())
        return {};
    auto* label = toast->findChild<QLabel*>(QStringLiteral("contactToastText"));
    return label ? label->text() : QString();
}

// Unlike toastText, this does not ask whether the toast is visible; the tests read it after the
// text has been found.
QString toastIcon(SocialMedia* page)
{
    QWidget* toast = page->currentToast();
    return toast ? toast->property("iconName").toString() : QString();
}

// Puts widgets from different parents into the page's coordinates, so that their edges can be
// compared with one another.
QRect inPage(QWidget* widget, SocialMedia* page)
{
    return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
}

// A tap on widget as the user makes it, after scrolling it into view.
void tapInView(SocialMedia* page, QWidget* widget)
{
    // The tap goes to the widget's place on screen, so it must be scrolled into view, and the
    // scrolling handled, before the press.
    page->scrollArea()->ensureWidgetVisible(widget, 0, 0);
    QCoreApplication::processEvents();
    hometest::tap(widget);
}

const QString kCannotOpen = QStringLiteral("تعذّر فتح الرابط على هذا الجهاز");

// The first group of tests checks the plain rules: columns, opacity, palettes, links and labels.
// The second builds a guest world with the page in it, mostly through open, then measures its
// sections or taps its cards and reads the result from the world's opener, the clipboard or the
// page's toast.
class TestContactHub : public QObject {
    Q_OBJECT
private slots:
    // With a scale of 0 the animations end at once, so states may be read right after an event.
    // cleanup puts the same value back after each test.
    void initTestCase() { animation::setDurationScale(0.0); }
    void cleanup();

    // Qt Test joins a slot with the one of the same name ending in _data and runs it once for each
    // row, with cleanup in between.
    void gridRule_data();
    void gridRule();
    void gridLaysTilesInReadingOrder_data();
    void gridLaysTilesInReadingOrder();
    void colorOp_data();
    void colorOp();
    void palettes();
    void mapLink_data();
    void mapLink();
    void labels_data();
    void labels();

    void entriesComeFromSettings();
    void columnsByPageWidth_data();
    void columnsByPageWidth();
    void contentIsCentredAndCapped();
    void themeSwitchRepaintsEveryCard();
    void hoverAndPress();
    void copyPutsShownNumberOnClipboard();
    void copyAfterLeavingShowsNothing();
    void branchTapOpensMapSearch();
    void channelTapsOpenTheirLinks();
    void heroButtonsOpenChatAndCall();
    void refusingOpenerShowsError();
    void missingLinkStillShowsItsCard();
    void newMessageReplacesTheShownOne();
    void locationBadgeFollowsLanguage();
    void longBranchNameKeepsTwoLines();
    void entranceFollowsDurationScale();
private:
    // The offscreen screen is 800 × 600: taps replayed by the drag scrolling
    // find their widget by screen position, so the window stays inside it.
    SocialMedia* open(const QString& language = QStringLiteral("ar"), QSize size = {780, 600});

    // Stays null in the tests of the plain rules, for which the reset in cleanup does nothing.
    std::unique_ptr<hometest::World> m_world;
};

// Gives null when the world did not start. A function that returns a value cannot use QVERIFY,
// which returns without one, so each caller checks the page and prints the world's error.
SocialMedia* TestContactHub::open(const QString& language, QSize size)
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), language, size);
    if (!m_world->ready)
        return nullptr;
    auto* page = m_world->show(new SocialMedia);
    QCoreApplication::processEvents();
    return page;
}

void TestContactHub::cleanup()
{
    m_world.reset();
    animation::setDurationScale(0.0);
}

// Columns stand 12 apart, so n of them need n × minTile + (n − 1) × 12. The widest fitting number
// up to maxColumns is taken and then lowered until the items fill whole rows. The tile width is
// what remains after the gaps, divided by the columns.
void TestContactHub::gridRule_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("minTile");
    QTest::addColumn<int>("maxColumns");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("columns");
    QTest::addColumn<qreal>("tile");

    // Three tiles would need 3 × 160 + 2 × 12 = 504, so 500 holds two, each (500 − 12) / 2 = 244
    // wide.
    QTest::newRow("social 500") << 500.0 << 160.0 << 4 << 4 << 2 << 244.0;
    // Three fit, but four tiles never lie in three columns.
    QTest::newRow("social 600") << 600.0 << 160.0 << 4 << 4 << 2 << 294.0;
    // Four need 4 × 160 + 3 × 12 = 676 and fit into 700, which gives (700 − 36) / 4 = 166. At 1000
    // a fifth would fit as well, but the cap holds at four: (1000 − 36) / 4 = 241.
    QTest::newRow("social 700") << 700.0 << 160.0 << 4 << 4 << 4 << 166.0;
    QTest::newRow("social 1000 capped at 4") << 1000.0 << 160.0 << 4 << 4 << 4 << 241.0;
    // Not even one tile of the least width fits. There is still one column, and its tile shrinks
    // to the given width.
    QTest::newRow("social narrower than a tile") << 150.0 << 160.0 << 4 << 4 << 1 << 150.0;
    // The limit itself: two telephone tiles need 2 × 210 + 12 = 432, so 431 gives one column and
    // 432 gives two. The branches turn in the same way at 2 × 300 + 12 = 612.
    QTest::newRow("phones just below two") << 431.0 << 210.0 << 2 << 2 << 1 << 431.0;
    QTest::newRow("phones at two") << 432.0 << 210.0 << 2 << 2 << 2 << 210.0;
    QTest::newRow("phones wide, capped at 2") << 900.0 << 210.0 << 2 << 2 << 2 << 444.0;
    QTest::newRow("branches just below two") << 611.0 << 300.0 << 2 << 2 << 1 << 611.0;
    QTest::newRow("branches at two") << 612.0 << 300.0 << 2 << 2 << 2 << 300.0;
    QTest::newRow("one item fills the row") << 900.0 << 210.0 << 2 << 1 << 1 << 900.0;
    QTest::newRow("three items, three columns") << 700.0 << 160.0 << 4 << 3 << 3 << (700.0 - 24) / 3;
    // Two columns fit, but three items would leave a gap in the second row, so the number drops to
    // one.
    QTest::newRow("three phones fall to one column") << 900.0 << 210.0 << 2 << 3 << 1 << 900.0;
    // Four columns fit into 700, yet six items do not fill rows of four; three columns give two
    // full rows.
    QTest::newRow("six items in three columns") << 700.0 << 160.0 << 4 << 6 << 3 << (700.0 - 24) / 3;
    // An empty grid still counts one column, which keeps the division for the tile width away from
    // zero.
    QTest::newRow("no items") << 500.0 << 160.0 << 4 << 0 << 1 << 500.0;
}

void TestContactHub::gridRule()
{
    QFETCH(qreal, width);
    QFETCH(qreal, minTile);
    QFETCH(int, maxColumns);
    QFETCH(int, items);
    QFETCH(int, columns);
    QFETCH(qreal, tile);

    // The two functions are checked apart: the tile width is worked out from the row's expected
    // column count, so a wrong count does not hide or cause a wrong width.
    QCOMPARE(socialmedia::gridColumns(width, minTile, maxColumns, items), columns);
    QCOMPARE(socialmedia::gridTileWidth(width, columns), tile);

    // The grid widget follows the rule for the width it is given.
    QWidget host;
    // Builds bare tap cards instead of the page's own ones, as only their widths matter here. The
    // host on the stack is the grid's parent and takes it down at the end of the row.
    auto* grid = new AdaptiveGrid(items, minTile, maxColumns, 12,
                                  [](int, QWidget* parent) -> TapCard* {
                                      return new TapCard(new QWidget, {}, Qt::red, QMargins(12, 12, 12, 12), 18, parent);
                                  },
                                  &host);
    grid->resize(qRound(width), 300);
    host.show();
    QCOMPARE(grid->columns(), columns);
    QCOMPARE(grid->tileWidth(), tile);
    // Widgets have whole pixel widths while the rule gives fractions, such as (700 − 24) / 3 =
    // 225.33, so each tile may be off by up to one pixel.
    for (TapCard* item : grid->items())
        QVERIFY2(qAbs(item->width() - tile) <= 1, qPrintable(QString::number(item->width())));
}

void TestContactHub::gridLaysTilesInReadingOrder_data()
{
    QTest::addColumn<bool>("rightToLeft");
    QTest::newRow("left to right") << false;
    QTest::newRow("right to left") << true;
}

void TestContactHub::gridLaysTilesInReadingOrder()
{
    QFETCH(bool, rightToLeft);
    animation::setDurationScale(0.0);
    QWidget host;
    // The direction is set on the host before the grid is made, and the grid takes it over from
    // its parent.
    host.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    auto* grid = new AdaptiveGrid(4, 160, 4, 12,
                                  [](int, QWidget* parent) -> TapCard* {
                                      return new TapCard(new QWidget, {}, Qt::red, QMargins(12, 12, 12, 12), 18, parent);
                                  },
                                  &host);
    // The height is asked for the same width of 500 that the grid gets, so both rows have the room
    // they need.
    grid->resize(500, grid->heightForWidth(500));
    host.show();
    const QList<TapCard*> items = grid->items();
    QCOMPARE(items.size(), 4);
    // Two rows of two, 12 apart both ways, the first tile on the start side.
    const int startX = rightToLeft ? 256 : 0;
    const int endX = rightToLeft ? 0 : 256;
    QCOMPARE(items.at(0)->geometry().topLeft(), QPoint(startX, 0));
    QCOMPARE(items.at(1)->geometry().topLeft(), QPoint(endX, 0));
    QCOMPARE(items.at(2)->x(), startX);
    QCOMPARE(items.at(2)->y(), items.at(0)->height() + 12);
    QCOMPARE(items.at(3)->x(), endX);
    // Two rows and the single gap between them; no gap is added below the last row.
    QCOMPARE(grid->heightForWidth(500), 2 * items.at(0)->height() + 12);
}

// The alpha is the fraction of 255, rounded: 0.55 gives 140.25 and so 140, 0.5 gives 127.5 and so
// 128, 0.08 gives 20.4 and so 20. Fractions outside 0 to 1 are held at the ends, so 1.2 gives 255
// and −0.1 gives 0.
void TestContactHub::colorOp_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("alpha");
    QTest::newRow("0.55") << 0.55 << 140;
    QTest::newRow("half rounds up") << 0.5 << 128;
    QTest::newRow("0.2") << 0.2 << 51;
    QTest::newRow("0.08") << 0.08 << 20;
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("1") << 1.0 << 255;
    QTest::newRow("above 1") << 1.2 << 255;
    QTest::newRow("negative") << -0.1 << 0;
}

void TestContactHub::colorOp()
{
    QFETCH(double, fraction);
    QFETCH(int, alpha);
    const QColor base(0x18, 0x77, 0xF2);
    const QColor result = ColorX::op(base, fraction);
    QCOMPARE(result.alpha(), alpha);
    // QColor::rgb leaves the alpha out and reports it as opaque, so this compares the colour
    // alone.
    QCOMPARE(result.rgb(), base.rgb());
    // The alpha is replaced, not multiplied.
    QCOMPARE(ColorX::op(ColorX::op(base, 0.1), fraction).alpha(), alpha);
}

void TestContactHub::palettes()
{
    const Palette light = Palette::of(false);
    const Palette dark = Palette::of(true);
    QCOMPARE(light, Palette::light());
    QCOMPARE(dark, Palette::dark());
    QCOMPARE(light.background, QColor(0xF3, 0xF7, 0xF7));
    QCOMPARE(light.surface, QColor(Qt::white));
    QCOMPARE(light.border, QColor(0xE1, 0xEB, 0xEB));
    QCOMPARE(light.text, QColor(0x17, 0x26, 0x2B));
    // The muted captions stay readable on both light grounds, in their hue.
    QVERIFY(design::contrastRatio(light.muted, light.background) >= design::kMinTextContrast);
    QVERIFY(design::contrastRatio(light.muted, light.surface) >= design::kMinTextContrast);
    // The muted colour is checked by contrast and hue instead of an exact value: its lightness may
    // change as long as it stays readable and within two degrees of this hue.
    QVERIFY(qAbs(light.muted.hslHue() - QColor(0x6E, 0x83, 0x88).hslHue()) <= 2);
    QCOMPARE(light.accentSoft, QColor(0xE0, 0xF2, 0xF1));
    QCOMPARE(dark.background, QColor(0x0E, 0x15, 0x17));
    QCOMPARE(dark.surface, QColor(0x16, 0x21, 0x24));
    QCOMPARE(dark.border, QColor(0x26, 0x36, 0x3B));
    QCOMPARE(dark.text, QColor(0xE8, 0xF1, 0xF2));
    QCOMPARE(dark.muted, QColor(0x8F, 0xA6, 0xAB));
    QCOMPARE(dark.accentSoft, QColor(0x1B, 0x3A, 0x37));

    // By the theme of the scope around a widget.
    QWidget host;
    // The scope is made on the host while the palette is asked for its child, so the lookup has to
    // go up through the parents.
    auto* scope = new AppScope(&host);
    auto* child = new QWidget(&host);
    scope->setTheme(apptheme::themeFor(QStringLiteral("dark"), QString(), true));
    QCOMPARE(Palette::of(child), dark);
    // The same child now gives the other palette: the theme is read at each call and not
    // remembered from the first.
    scope->setTheme(apptheme::themeFor(QStringLiteral("light"), QString(), true));
    QCOMPARE(Palette::of(child), light);
}

// Coordinates are written in their shortest decimal form: 44.0 becomes "44" without a point, and
// 0.00001 stays written out, where the usual short format would give "1e-05", which does not
// belong in the link.
void TestContactHub::mapLink_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lng");
    QTest::addColumn<QString>("query");
    QTest::newRow("decimals") << 33.3152 << 44.3661 << QStringLiteral("33.3152,44.3661");
    QTest::newRow("negative") << -12.5 << -77.0375 << QStringLiteral("-12.5,-77.0375");
    QTest::newRow("whole numbers") << 44.0 << 10.0 << QStringLiteral("44,10");
    QTest::newRow("small, no exponent") << 0.00001 << 180.0 << QStringLiteral("0.00001,180");
}

void TestContactHub::mapLink()
{
    QFETCH(double, lat);
    QFETCH(double, lng);
    QFETCH(QString, query);
    const QString expected = QStringLiteral("https://www.google.com/maps/search/?api=1&query=") + query;
    QCOMPARE(socialmedia::branchMapUri(lat, lng), expected);
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    QCOMPARE((socialmedia::BranchItem{QStringLiteral("x"), lat, lng}.uri()), expected);
}

void TestContactHub::labels_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::newRow("facebook ar") << QStringLiteral("ar") << QStringLiteral("facebook") << QStringLiteral("فيس بوك");
    QTest::newRow("whatsapp ar") << QStringLiteral("ar") << QStringLiteral("whatsapp") << QStringLiteral("واتس اب");
    QTest::newRow("instagram ar") << QStringLiteral("ar") << QStringLiteral("instagram") << QStringLiteral("أنستجرام");
    QTest::newRow("website ar") << QStringLiteral("ar") << QStringLiteral("website") << QStringLiteral("الموقع");
    QTest::newRow("facebook en") << QStringLiteral("en") << QStringLiteral("facebook") << QStringLiteral("Facebook");
    QTest::newRow("whatsapp en") << QStringLiteral("en") << QStringLiteral("whatsapp") << QStringLiteral("Whatsapp");
    QTest::newRow("instagram en") << QStringLiteral("en") << QStringLiteral("instagram") << QStringLiteral("Instagram");
    QTest::newRow("website en") << QStringLiteral("en") << QStringLiteral("website") << QStringLiteral("Web Site");
    // A key without a translation is shown as it is, so a new channel gets a label before its name
    // is added to the languages.
    QTest::newRow("unknown key is itself") << QStringLiteral("ar") << QStringLiteral("telegram") << QStringLiteral("telegram");
}

void TestContactHub::labels()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QString, label);
    QCOMPARE(socialmedia::getLabel(Languages::of(language), key), label);
}

// Expected values are read from the settings that the page itself uses, so other numbers, links or
// branches do not break the test. The keys, colours and titles are fixed in the page and therefore
// written out here.
void TestContactHub::entriesComeFromSettings()
{
    SocialMedia* page = open();
    QVERIFY2(page, qPrintable(m_world->error));
    const AppSettings& settings = appSettings();

    const QList<SocialCard*> social = page->socialSection()->findChildren<SocialCard*>();
    QCOMPARE(social.size(), 4);
    const QStringList keys = {QStringLiteral("facebook"), QStringLiteral("whatsapp"), QStringLiteral("instagram"),
                              QStringLiteral("website")};
    const QStringList urls = {settings.schoolFacebookUrl, settings.contactHub.whatsappUrl,
                              settings.contactHub.instagramUrl, settings.schoolWebsiteUrl};
    const QList<QColor> colours = {QColor(0x18, 0x77, 0xF2), QColor(0x25, 0xD3, 0x66), QColor(0xE1, 0x30, 0x6C),
                                   QColor(0x00, 0x96, 0x88)};
    // The order is taken from the grid's own list, since that is the reading order of the tiles;
    // the search above serves for the count.
    const QList<TapCard*> order = page->socialSection()->child()->items();
    for (int i = 0; i < 4; ++i) {
        // The grid hands out plain tap cards. The cast gives null for any other kind of card,
        // which the next line turns into a failure.
        auto* card = qobject_cast<SocialCard*>(order.at(i));
        QVERIFY(card);
        QCOMPARE(card->item().key, keys.at(i));
        QCOMPARE(card->item().url, urls.at(i));
        QCOMPARE(card->item().color, colours.at(i));
        QCOMPARE(card->accent(), colours.at(i));
        QCOMPARE(card->label(), socialmedia::getLabel(Languages::of(QStringLiteral("ar")), keys.at(i)));
        QCOMPARE(card->radius(), 18);
    }
    QCOMPARE(socialmedia::whatsappUrl(), settings.contactHub.whatsappUrl);

    // The number of cards must equal the number of entries before the loop, which uses the same
    // index for both lists.
    const QList<TapCard*> phones = page->phoneSection()->child()->items();
    QCOMPARE(phones.size(), settings.contactHub.phones.size());
    for (int i = 0; i < phones.size(); ++i) {
        auto* card = qobject_cast<PhoneCard*>(phones.at(i));
        QVERIFY(card);
        QCOMPARE(card->item().display, settings.contactHub.phones.at(i).display);
        QCOMPARE(card->accent(), socialmedia::kAccent);
        // The number reads left to right inside the right-to-left page.
        auto* number = card->findChild<ElidedLabel*>(QStringLiteral("phoneNumber"));
        QVERIFY(number);
        QCOMPARE(number->text(), settings.contactHub.phones.at(i).display);
        // Checked on the label itself, because a number in a right-to-left line could otherwise
        // have its groups shown in the wrong order.
        QCOMPARE(number->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(card->copyButton()->toolTip(), QStringLiteral("نسخ الرقم"));
    }

    const QList<TapCard*> branches = page->branchSection()->child()->items();
    QCOMPARE(branches.size(), settings.contactHub.branches.size());
    for (int i = 0; i < branches.size(); ++i) {
        auto* card = qobject_cast<BranchCard*>(branches.at(i));
        QVERIFY(card);
        QCOMPARE(card->item().name, settings.contactHub.branches.at(i).name);
        QCOMPARE(card->item().lat, settings.contactHub.branches.at(i).lat);
    }

    QCOMPARE(page->socialSection()->title(), QStringLiteral("تواصل اجتماعي"));
    QCOMPARE(page->phoneSection()->title(), QStringLiteral("اتصل بنا"));
    QCOMPARE(page->branchSection()->title(), QStringLiteral("مواقع الفروع"));
    auto* title = page->hero()->findChild<QLabel*>(QStringLiteral("heroTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("تواصل معنا"));
    // The page sends nothing to the school.
    QVERIFY(m_world->server().requests().isEmpty());
}

// The page turns to two columns at 900, with 899 as the last width in one. The 900 rows run in
// both directions, because the first column changes sides.
void TestContactHub::columnsByPageWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<bool>("twoColumns");
    QTest::newRow("900 rtl") << 900 << true << true;
    QTest::newRow("900 ltr") << 900 << false << true;
    QTest::newRow("899") << 899 << true << false;
    QTest::newRow("phone width") << 420 << true << false;
}

// Measures the sections in page coordinates at a given width. The shares of 11 to 9 are compared
// by cross-multiplying: 440 and 360 would give 3960 on both sides. One pixel of rounding in each
// width moves the difference by at most 9 + 11 = 20, which is the tolerance.
void TestContactHub::columnsByPageWidth()
{
    QFETCH(int, width);
    QFETCH(bool, rightToLeft);
    QFETCH(bool, twoColumns);
    SocialMedia* page = open(rightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
    QVERIFY2(page, qPrintable(m_world->error));
    // The world opens at its usual size and is resized afterwards, window and navigator both, so
    // the layout must follow a change and not only its first size.
    m_world->window->resize(width, 720);
    m_world->navigator->resize(width, 720);
    QTRY_COMPARE(page->width(), width);
    QCoreApplication::processEvents();

    const QRect social = inPage(page->socialSection(), page);
    const QRect phones = inPage(page->phoneSection(), page);
    const QRect branches = inPage(page->branchSection(), page);
    QCOMPARE(page->isTwoColumn(), twoColumns);
    if (twoColumns) {
        // Social and telephones in the first column, branches beside them from the same top.
        QCOMPARE(branches.top(), social.top());
        QCOMPARE(phones.left(), social.left());
        // QRect::bottom is the last row inside the rectangle, so the first free row is one
        // further; the 30 of the gap count from there.
        QCOMPARE(phones.top(), social.bottom() + 1 + 30);
        QCOMPARE(phones.width(), social.width());
        // Shares 11 : 9 with 32 between them.
        QVERIFY2(qAbs(social.width() * 9 - branches.width() * 11) <= 20,
                 qPrintable(QStringLiteral("%1 : %2").arg(social.width()).arg(branches.width())));
        // The first column stands on the start side: on the right in Arabic, with the branches to
        // its left, and the other way round in English.
        if (rightToLeft) {
            QCOMPARE(social.left(), branches.right() + 1 + 32);
        } else {
            QCOMPARE(branches.left(), social.right() + 1 + 32);
        }
    } else {
        QCOMPARE(phones.left(), social.left());
        QCOMPARE(branches.left(), social.left());
        QCOMPARE(phones.width(), social.width());
        QCOMPARE(branches.width(), social.width());
        QCOMPARE(phones.top(), social.bottom() + 1 + 30);
        QCOMPARE(branches.top(), phones.bottom() + 1 + 30);
        // Side padding 28 when wide, else 16 (the scroll bar's strip aside).
        const int content = page->scrollArea()->widget()->width();
        const int padding = width >= 600 ? 28 : 16;
        QCOMPARE(social.width(), content - 2 * padding);
    }
    // The grids are as wide as their sections.
    QCOMPARE(page->socialSection()->child()->width(), social.width());
    QCOMPARE(page->branchSection()->child()->width(), branches.width());
    // The badge lies 30 below the lowest section, centred on the column.
    const QRect badge = inPage(page->locationBadge(), page);
    // In two columns either one may be the longer, so the badge is measured from the lower of the
    // two ends.
    QCOMPARE(badge.top(), std::max(phones.bottom(), branches.bottom()) + 1 + 30);
    // Taking the outermost edges of both columns gives the whole content's width in either
    // direction. The telephones need no part in it, as they share the edges of the social section.
    const int columnLeft = std::min({social.left(), branches.left()});
    const int columnRight = std::max({social.right(), branches.right()});
    QVERIFY(qAbs((badge.left() - columnLeft) - (columnRight - badge.right())) <= 1);
}

// Opened much wider than the content may grow, so that the cap and the centring show, while the
// banner still takes the whole width.
void TestContactHub::contentIsCentredAndCapped()
{
    SocialMedia* page = open(QStringLiteral("ar"), {1500, 800});
    QVERIFY2(page, qPrintable(m_world->error));
    QTRY_COMPARE(page->width(), 1500);
    QWidget* canvas = page->scrollArea()->widget();
    // Plain geometry is enough here because the sections are direct children of the canvas, which
    // the check below confirms.
    const QRect social = page->socialSection()->geometry();
    const QRect branches = page->branchSection()->geometry();
    QCOMPARE(page->socialSection()->parentWidget(), canvas);
    const int left = std::min(social.left(), branches.left());
    const int right = std::max(social.right(), branches.right());
    // The right edge is the last pixel inside, hence the + 1. If the canvas were 1500 wide, the
    // content would run from 210 to 1289, leaving 210 free on either side.
    QCOMPARE(right - left + 1, 1080);
    const int content = canvas->width();
    QVERIFY2(qAbs(left - (content - 1 - right)) <= 1, qPrintable(QStringLiteral("%1 %2 %3").arg(left).arg(right).arg(content)));
    // The banner spans the full width.
    QCOMPARE(page->hero()->width(), content);
    QCOMPARE(page->hero()->y(), 0);
}

void TestContactHub::themeSwitchRepaintsEveryCard()
{
    SocialMedia* page = open();
    QVERIFY2(page, qPrintable(m_world->error));
    // The list is taken once and used through both switches, so the cards must change their
    // colours in place; a page that rebuilt them would leave these pointers behind.
    const QList<TapCard*> cards = page->findChildren<TapCard*>();
    QCOMPARE(cards.size(), 4 + appSettings().contactHub.phones.size() + appSettings().contactHub.branches.size());
    for (TapCard* card : cards) {
        QCOMPARE(card->surfaceColor(), Palette::light().surface);
        QCOMPARE(card->borderColor(), Palette::light().border);
    }
    QCOMPARE(page->pagePalette(), Palette::light());

    m_world->scope->setTheme(apptheme::themeFor(QStringLiteral("dark"), QString(), true));
    // Waits for the page's own palette and then reads the cards without waiting, so they have to
    // change together with the page.
    QTRY_COMPARE(page->pagePalette(), Palette::dark());
    for (TapCard* card : cards) {
        QCOMPARE(card->surfaceColor(), Palette::dark().surface);
        // The alpha of the shadow depends on the state of the card, so only its colour is compared
        // with the accent.
        QCOMPARE(card->borderColor(), Palette::dark().border);
        // The channel colours and the teal accent stay.
        QCOMPARE(card->shadowColor().rgb(), card->accent().rgb());
    }
    QCOMPARE(page->phoneSection()->child()->items().first()->accent(), socialmedia::kAccent);

    m_world->scope->setTheme(apptheme::themeFor(QStringLiteral("light"), QString(), true));
    QTRY_COMPARE(page->pagePalette(), Palette::light());
    for (TapCard* card : cards)
        QCOMPARE(card->surfaceColor(), Palette::light().surface);
}

// Takes one card through resting, hovered, hovered with a press, and back. The values are read
// right after each event, which works because the animations last no time here.
void TestContactHub::hoverAndPress()
{
    SocialMedia* page = open();
    QVERIFY2(page, qPrintable(m_world->error));
    TapCard* card = page->socialSection()->child()->items().first();
    const QColor accent = card->accent();
    QVERIFY(!card->isHovered());
    QVERIFY(!card->isPressedDown());
    QCOMPARE(card->borderColor(), Palette::light().border);
    QCOMPARE(card->shadowColor(), ColorX::op(accent, 0.08));
    QCOMPARE(card->shadowOffset(), 4.0);
    QCOMPARE(card->shadowBlur(), 12.0);
    QCOMPARE(card->scale(), 1.0);
    QCOMPARE(card->cursor().shape(), Qt::PointingHandCursor);

    // The enter event is sent to the card directly, so the result does not depend on where the
    // real pointer stands.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(card, &enter);
    QVERIFY(card->isHovered());
    QCOMPARE(card->borderColor(), ColorX::op(accent, 0.55));
    QCOMPARE(card->shadowColor(), ColorX::op(accent, 0.20));
    QCOMPARE(card->shadowOffset(), 8.0);
    QCOMPARE(card->shadowBlur(), 22.0);

    // Hovered and pressed: the hovered border and shadow with the pressed scale.
    QTest::keyPress(card, Qt::Key_Space);
    QVERIFY(card->isPressedDown());
    QCOMPARE(card->scale(), TapCard::kPressedScale);
    QCOMPARE(card->borderColor(), ColorX::op(accent, 0.55));
    QCOMPARE(card->shadowBlur(), 22.0);
    QTest::keyRelease(card, Qt::Key_Space);
    QVERIFY(!card->isPressedDown());
    QCOMPARE(card->scale(), 1.0);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    QVERIFY(!card->isHovered());
    QCOMPARE(card->borderColor(), Palette::light().border);
    // Leaving brings back the resting border and shadow, so no part of the hovered look stays
    // behind.
    QCOMPARE(card->shadowOffset(), 4.0);
}

void TestContactHub::copyPutsShownNumberOnClipboard()
{
    SocialMedia* page = open();
    QVERIFY2(page, qPrintable(m_world->error));
    // The second entry is used, so a button that always copied the first number would be found
    // out. The settings must hold at least two telephones for it.
    const ContactPhone phone = appSettings().contactHub.phones.at(1);
    auto* card = qobject_cast<PhoneCard*>(page->phoneSection()->child()->items().at(1));
    QVERIFY(card);
    // A known other text goes in first, so the number found later cannot be left over from an
    // earlier copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    // A tap on the card dials the number.
    tapInView(page, card);
    QTRY_COMPARE(m_world->opener->urls.size(), 1);
    // Dialling uses the entry's tel link, whereas copying below must give the number as displayed;
    // the two are separate fields of the setting.
    QCOMPARE(m_world->opener->urls.first(), QUrl(phone.tel));
    QVERIFY(!page->currentToast());

    tapInView(page, card->copyButton());
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), phone.display);
    QVERIFY(!QGuiApplication::clipboard()->text().startsWith(QStringLiteral("tel:")));
    QTRY_COMPARE(toastText(page), QStringLiteral("تم نسخ الرقم"));
    // Together with the text this tells the message of success from the one for a link that cannot
    // be opened, which carries "error".
    QCOMPARE(toastIcon(page), QStringLiteral("check_circle"));
    // The copy button is not a tap on the card: nothing more was dialled.
    QCOMPARE(m_world->opener->urls.size(), 1);
}

void TestContactHub::copyAfterLeavingShowsNothing()
{
    SocialMedia* page = open();
    QVERIFY2(page, qPrintable(m_world->error));
    auto* card = qobject_cast<PhoneCard*>(page->phoneSection()->child()->items().first());
    QVERIFY(card);
    // The page is hidden first and copy called directly, because a hidden button cannot be tapped.
    // The number still reaches the clipboard, but no message is put up on a page that nobody sees.
    page->hide();
    card->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), appSettings().contactHub.phones.first().display);
    QVERIFY(!page->currentToast());
}

void TestContactHub::branchTapOpensMapSearch()
{
    SocialMedia* page = open();
    QVERIFY2(page, qPrintable(m_world->error));
    const QList<TapCard*> branches = page->branchSection()->child()->items();
    QVERIFY(branches.size() >= 2);
    for (int i = 0; i < branches.size(); ++i) {
        const BranchPlace place = appSettings().contactHub.branches.at(i);
        tapInView(page, branches.at(i));
        // Comparing the growing count shows that each tap opened exactly one address, so last() in
        // the next line belongs to this branch.
        QTRY_COMPARE(m_world->opener->urls.size(), i + 1);
        const QUrl opened = m_world->opener->urls.last();
        QCOMPARE(opened.host(), QStringLiteral("www.google.com"));
        QCOMPARE(opened.path(), QStringLiteral("/maps/search/"));
        const QUrlQuery query(opened);
        QCOMPARE(query.queryItemValue(QStringLiteral("api")), QStringLiteral("1"));
        // QString::number writes at most six significant digits by default, which is enough for
        // coordinates such as 33.3152.
        QCOMPARE(query.queryItemValue(QStringLiteral("query")),
                 QString::number(place.lat) + QLatin1Char(',') + QString::number(place.lng));
    }
    // Besides the parts checked in the loop, the first link is compared whole, which also fixes
    // its scheme and the order of its query. It rests on the first branch in the settings.
    QCOMPARE(m_world->opener->urls.first().toString(),
             QStringLiteral("https://www.google.com/maps/search/?api=1&query=33.3152,44.3661"));
    QVERIFY(!page->currentToast());
}

void TestContactHub::channelTapsOpenTheirLinks()
{
    SocialMedia* page = open();
    QVERIFY2(page, qPrintable(m_world->error));
    const QList<TapCard*> cards = page->socialSection()->child()->items();
    // A tap on each card in turn must hand exactly one more address to the opener, and it must be
    // the one that card carries.
    for (int i = 0; i < cards.size(); ++i) {
        auto* card = qobject_cast<SocialCard*>(cards.at(i));
        tapInView(page, card);
        QTRY_COMPARE(m_world->opener->urls.size(), i + 1);
        QCOMPARE(m_world->opener->urls.last(), QUrl(card->item().url));
    }
    QVERIFY(!page->currentToast());
}

void TestContactHub::heroButtonsOpenChatAndCall()
{
    SocialMedia* page = open();
    QVERIFY2(page, qPrintable(m_world->error));
    auto* chat = page->hero()->findChild<QAbstractButton*>(QStringLiteral("whatsappButton"));
    auto* call = page->hero()->findChild<QAbstractButton*>(QStringLiteral("callButton"));
    // Both are looked for inside the banner only, so a button of the same name elsewhere in the
    // page would not do.
    QVERIFY(chat && call);
    QCOMPARE(chat->text(), QStringLiteral("راسلنا عبر واتساب"));
    QCOMPARE(call->text(), QStringLiteral("اتصل الآن"));
    tapInView(page, chat);
    QTRY_COMPARE(m_world->opener->urls.size(), 1);
    QCOMPARE(m_world->opener->urls.last(), QUrl(appSettings().contactHub.whatsappUrl));
    tapInView(page, call);
    QTRY_COMPARE(m_world->opener->urls.size(), 2);
    // The call button has a link of its own in the settings and does not take the first telephone
    // entry.
    QCOMPARE(m_world->opener->urls.last(), QUrl(appSettings().contactHub.callUrl));
}

void TestContactHub::refusingOpenerShowsError()
{
    SocialMedia* page = open();
    QVERIFY2(page, qPrintable(m_world->error));
    auto refusing = std::make_shared<RefusingOpener>();
    // Replaces the world's opener, so it has to come after open. The test keeps its own share of
    // the object to read what was asked of it.
    setUrlOpener(refusing);
    TapCard* card = page->socialSection()->child()->items().first();
    tapInView(page, card);
    // The address did reach the opener, so the message below answers its refusal and not a link
    // that the page sorted out beforehand.
    QTRY_COMPARE(refusing->asked.size(), 1);
    QTRY_COMPARE(toastText(page), kCannotOpen);
    QCOMPARE(toastIcon(page), QStringLiteral("error"));
}

void TestContactHub::missingLinkStillShowsItsCard()
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), QStringLiteral("ar"), QSize(780, 600));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // The settings are copied, changed and put back before the page is made, which open leaves no
    // room for; this is why the world is built by hand here.
    AppSettings settings = appSettings();
    settings.contactHub.instagramUrl.clear();
    settings.schoolWebsiteUrl = QStringLiteral("not a link at all");
    services().setSettings(settings);
    auto* page = m_world->show(new SocialMedia);
    QCoreApplication::processEvents();

    const QList<TapCard*> cards = page->socialSection()->child()->items();
    QCOMPARE(cards.size(), 4);
    // The opener refuses the malformed link (the empty one never reaches it).
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Link not opened")));
    // The channels without a usable link: Instagram, now empty, and the website, now malformed.
    // The one expected warning belongs to the malformed link.
    for (int i : {2, 3}) {
        auto* card = qobject_cast<SocialCard*>(cards.at(i));
        QVERIFY(card->isVisible());
        // Another message is put up before each tap. Otherwise the text left by the first card
        // would satisfy the check for the second even if its tap did nothing.
        page->toast(QStringLiteral("other"), QStringLiteral("info"));
        tapInView(page, card);
        QTRY_COMPARE(toastText(page), kCannotOpen);
    }
    // Neither reached the opener.
    QVERIFY(m_world->opener->urls.isEmpty());
}

void TestContactHub::newMessageReplacesTheShownOne()
{
    SocialMedia* page = open();
    QVERIFY2(page, qPrintable(m_world->error));
    page->toast(QStringLiteral("first"), QStringLiteral("info"));
    // Watched through a QPointer, because the replaced toast is deleted a little later and must
    // not be reached through a plain pointer by then.
    QPointer<QWidget> first = page->currentToast();
    QVERIFY(first && first->isVisible());
    // Floating: 16 from the sides and the foot of the page.
    QCOMPARE(first->geometry().left(), 16);
    // The last pixel inside is counted: on a page 780 wide the toast ends at 780 − 1 − 16 = 763.
    QCOMPARE(first->geometry().right(), page->width() - 1 - 16);
    QCOMPARE(first->geometry().bottom(), page->height() - 1 - 16);
    page->toast(QStringLiteral("second"), QStringLiteral("info"));
    QVERIFY(page->currentToast() != first);
    // The old toast must be out of sight at once, whether hidden or already deleted; its deletion
    // itself is waited for at the end.
    QVERIFY(!first || !first->isVisible());
    QCOMPARE(toastText(page), QStringLiteral("second"));
    QTRY_VERIFY(!first);
}

void TestContactHub::locationBadgeFollowsLanguage()
{
    SocialMedia* page = open();
    QVERIFY2(page, qPrintable(m_world->error));
    const AppSettings& settings = appSettings();
    QWidget* badge = page->locationBadge();
    QCOMPARE(badge->accessibleName(), settings.country.ar + QStringLiteral(" / ") + settings.branchAddressLine.ar);
    // The same badge, card and banner are read before and after, so the change of language must
    // reach the widgets already shown, without reopening the page.
    m_world->setLanguage(QStringLiteral("en"));
    QTRY_COMPARE(badge->accessibleName(), settings.country.en + QStringLiteral(" / ") + settings.branchAddressLine.en);
    auto* facebook = qobject_cast<SocialCard*>(page->socialSection()->child()->items().first());
    QCOMPARE(facebook->label(), QStringLiteral("Facebook"));
    QCOMPARE(page->hero()->findChild<QLabel*>(QStringLiteral("heroTitle"))->text(), QStringLiteral("Contact Us"));
}

void TestContactHub::longBranchNameKeepsTwoLines()
{
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), QStringLiteral("ar"), QSize(420, 720));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    AppSettings settings = appSettings();
    QString longName;
    // Twelve repeats make the name far longer than two lines can hold at this width; the blank
    // after the last one is trimmed off before it is set.
    for (int i = 0; i < 12; ++i)
        longName += QStringLiteral("بغداد - المنصور - شارع الأميرات ");
    settings.contactHub.branches.first().name = longName.trimmed();
    services().setSettings(settings);
    auto* page = m_world->show(new SocialMedia);
    QCoreApplication::processEvents();
    auto* card = qobject_cast<BranchCard*>(page->branchSection()->child()->items().first());
    QVERIFY(card);
    // The lines as shown are read, not the stored name: the text is cut to two, and the ellipsis
    // at the end of the second tells the user that more was left out.
    const QStringList lines = card->shownNameLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.last()));
    // Both cards of the narrow page share one column at the grid's width.
    QCOMPARE(page->branchSection()->child()->columns(), 1);
    QCOMPARE(card->width(), page->branchSection()->child()->width());
}

void TestContactHub::entranceFollowsDurationScale()
{
    // Instant: every tile in place and opaque at once.
    SocialMedia* page = open();
    QVERIFY2(page, qPrintable(m_world->error));
    for (TapCard* card : page->findChildren<TapCard*>())
        QCOMPARE(card->entranceOpacity(), 1.0);
    // Without an entrance the banner's content is drawn with no effect at all, not with one at
    // full opacity.
    QVERIFY(!page->hero()->findChild<QWidget*>(QStringLiteral("heroContent"))->graphicsEffect());
    // The first world goes before the second is made. Assigning straight away would build the new
    // one while the old one still stood. The page pointer is void from here until it is set again.
    m_world.reset();

    // Animated: the tiles start faded and low, and arrive.
    m_world = std::make_unique<hometest::World>(QStringLiteral("guest"), QStringLiteral("ar"), QSize(780, 600));
    QVERIFY2(m_world->ready, qPrintable(m_world->error));
    // The scale is raised after the world is up and before the page is made, since the entrance
    // begins with the page. No events are handled after show, so the first state can still be
    // seen.
    animation::setDurationScale(1.0);
    page = m_world->show(new SocialMedia);
    AdaptiveGrid* grid = page->socialSection()->child();
    TapCard* last = grid->items().last();
    QVERIFY(last->entranceOpacity() < 1.0);
    QVERIFY(page->hero()->findChild<QWidget*>(QStringLiteral("heroContent"))->graphicsEffect());
    QTRY_COMPARE_WITH_TIMEOUT(last->entranceOpacity(), 1.0, 10000);
    // Risen into its row.
    const int row = int(grid->items().size() - 1) / grid->columns();
    QCOMPARE(last->y(), row * (grid->items().first()->height() + 12));
    QTRY_VERIFY_WITH_TIMEOUT(!page->hero()->findChild<QWidget*>(QStringLiteral("heroContent"))->graphicsEffect(), 10000);
}

} // namespace contacthub_test

using contacthub_test::TestContactHub;
// The using line above brings the class out of its namespace, so the macro can be given its plain
// name.
VELMORA_TEST_MAIN(TestContactHub)
#include "tst_contacthub.moc"
