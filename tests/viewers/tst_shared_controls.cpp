// The small shared controls: the expandable text, the end-of-list banner,
// the sliding app bars, the contact button, the account menu and the
// what's-new dialog.

#include "ViewerTestSupport.h"

#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"
#include "Services/FormWidget/CustomSlidingAppBar.h"
#include "Services/SlidingAppBar.h"
#include "Services/Text/ExpandableText.h"
#include "UI/AppScope.h"
#include "UI/Navigator.h"
#include "UI/Screen/Account/ContactContainer.h"
#include "UI/Screen/Account/WhatsNewDialog.h"
#include "UI/Screen/Account/buildPopupMenuButton.h"
#include "Widget/NoMoreData.h"
#include "localization/Languages.h"
#include "TestMain.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextLayout>
#include <QToolButton>

using namespace viewertest;

// Each test builds one control, alone or under a bare parent widget, drives it with clicks, flags
// or menu actions, and compares the outcome with fixed texts, sizes or pixels. Qt Test runs init()
// before and cleanup() after every test function and every data row, so each starts with a private
// home, fresh preferences, the session language "en" and an opener that records links instead of
// opening them. The expandable text and the account menu take their language from session(), so a
// test that wants another one sets it before it builds the control. Page hooks are global too: the
// test that sets them clears them again.
class TestSharedControls : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void expandableTextToggles();
    void expandableTextKeepsItsOwnState();
    void foldedTextShowsItsStart();
    void expandableTextDirection_data();
    void expandableTextDirection();
    void readMoreSwitchLooksAsAPlainTextButton_data();
    void readMoreSwitchLooksAsAPlainTextButton();
    void noMoreDataBanner();
    void slidingBarsSlideOutAndIn();
    void contactContainerOpensOnlySafeLinks_data();
    void contactContainerOpensOnlySafeLinks();
    void accountMenuEntries();
    void accountMenuPushesPages();
    void whatsNewVersionLine();

private:
    // Must outlive the preferences made in init(), whose prefs.ini lies under its path.
    std::unique_ptr<PrivateHome> m_home;
    // Held here as well as by the global opener, so a test can read which links a control asked
    // for.
    std::shared_ptr<FakeUrlOpener> m_opener;
};

void TestSharedControls::init()
{
    // The home comes first: the preferences file on the next line is placed inside it.
    m_home = std::make_unique<PrivateHome>();
    services().setPreferences(std::make_shared<Preferences>(QDir(m_home->path()).filePath(QStringLiteral("prefs.ini"))));
    session().lang = QStringLiteral("en");
    m_opener = std::make_shared<FakeUrlOpener>();
    setUrlOpener(m_opener);
}

void TestSharedControls::cleanup()
{
    // Runs against the order of init(): the opener and the services are let go while the home
    // still exists, because the preferences refer to a file in it.
    setUrlOpener(nullptr);
    services().reset();
    m_home.reset();
}

void TestSharedControls::expandableTextToggles()
{
    QList<bool> reported;
    // The callback gets the new state on each toggle. Building the control reports nothing, which
    // the exact list at the end of the test also proves.
    ExpandableText text(QStringLiteral("One short line."), false, [&reported](bool expanded) { reported << expanded; });
    text.resize(300, 100);
    text.show();
    // Even a short text shows the switch.
    QVERIFY(text.button()->isVisible());
    QCOMPARE(text.button()->text(), QStringLiteral("Read More"));
    // The folded height is capped at two lines of the label's own font, with 1 px of leeway for
    // rounding. With a line spacing of 17 the cap may be 35 at most.
    const int lineSpacing = QFontMetrics(text.label()->font()).lineSpacing();
    QVERIFY(text.label()->maximumHeight() <= 2 * lineSpacing + 1);

    text.button()->click();
    QVERIFY(text.isExpanded());
    QCOMPARE(text.button()->text(), QStringLiteral("Read Less"));
    // QWIDGETSIZE_MAX is Qt's value for "no maximum", so unfolding lifts the cap instead of
    // working out a height for the text.
    QCOMPARE(text.label()->maximumHeight(), QWIDGETSIZE_MAX);
    QCOMPARE(text.text(), QStringLiteral("One short line."));
    text.button()->click();
    // Two clicks give exactly two reports, open and then folded; a doubled or missing callback
    // would change the list.
    QCOMPARE(reported, (QList<bool>{true, false}));
}

void TestSharedControls::expandableTextKeepsItsOwnState()
{
    // A long text starts cut to two lines: its label is shorter than the text needs.
    const QString longText = QString(QStringLiteral("word ")).repeated(120);
    // 600 characters at 200 px wide need far more than two lines, so the cut is certain to bite.
    ExpandableText text(longText, false);
    text.resize(200, 400);
    text.show();
    // The label has its real width and height only after the window has been laid out, and the
    // next check uses both.
    QVERIFY(QTest::qWaitForWindowExposed(&text));
    QVERIFY(text.label()->height() < text.label()->heightForWidth(text.label()->width()));
    // Started expanded (a list's remembered state), it shows everything.
    ExpandableText open(longText, true);
    // This one is never shown: the constructor alone has to set the state and the switch's text.
    QVERIFY(open.isExpanded());
    QCOMPARE(open.button()->text(), QStringLiteral("Read Less"));
}

namespace {

// The first lines text breaks into at width in font, as a word-wrapped label lays them out.
QStringList firstLines(const QString& text, const QFont& font, int width, int count)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    // QTextLayout creates lines only between beginLayout() and endLayout().
    layout.beginLayout();
    QStringList lines;
    // createLine() gives an invalid line once the text is used up, so a short text returns fewer
    // than count lines. When count is reached, one more line has been created but is not read.
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < count; line = layout.createLine()) {
        // The width decides where the line breaks, so it has to be set before the line's start and
        // length are read.
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

} // namespace

void TestSharedControls::foldedTextShowsItsStart()
{
    // A post of ten thousand characters: folded, the two lines in sight are
    // the text's first two, and no more of it is laid out than unfolded
    // (where a list of such posts would hold the window as it scrolls).
    const QString longText = QStringLiteral("word كلمة ").repeated(1000);
    ExpandableText folded(longText, false);
    folded.resize(500, 300);
    folded.show();
    QVERIFY(QTest::qWaitForWindowExposed(&folded));
    ExpandableText open(longText, true);
    const QString foldedShown = folded.label()->text();
    const QString openShown = open.label()->text();
    // All but the last character must be an exact prefix of the text; the last one is the ellipsis
    // that the next check asks for.
    QVERIFY(longText.startsWith(foldedShown.chopped(1)));
    QCOMPARE(foldedShown.back(), QChar(0x2026));
    QVERIFY2(foldedShown.size() < openShown.size(),
             qPrintable(QStringLiteral("folded lays out %1 characters, unfolded %2")
                            .arg(foldedShown.size())
                            .arg(openShown.size())));
    const int width = folded.label()->width();
    // Both texts are broken at the same width and font. Had the cut fallen inside the first two
    // lines, the ellipsis or a missing word would make the lists differ, so this proves that
    // enough text is kept to fill the visible lines.
    QCOMPARE(firstLines(foldedShown, folded.label()->font(), width, ExpandableText::kCollapsedLines),
             firstLines(longText, folded.label()->font(), width, ExpandableText::kCollapsedLines));
    // Unfolding lays out the rest as far as a label shows.
    folded.toggle();
    // A control unfolded later must end with the same text as one built open.
    QCOMPARE(folded.label()->text(), openShown);
    QVERIFY(longText.startsWith(openShown.chopped(1)));
}

void TestSharedControls::expandableTextDirection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("screenLanguage");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    // Each row sets the text against the screen's language, so a label that followed the screen
    // instead of its own text would fail.
    QTest::newRow("arabic text in an english screen") << "مرحبا بكم في المدرسة" << "en" << Qt::RightToLeft;
    QTest::newRow("latin text in an arabic screen") << "Welcome to the school" << "ar" << Qt::LeftToRight;
}

void TestSharedControls::expandableTextDirection()
{
    QFETCH(QString, text);
    QFETCH(QString, screenLanguage);
    QFETCH(Qt::LayoutDirection, direction);
    // Set before the control is built, since the switch's text is checked without any later
    // refresh.
    session().lang = screenLanguage;
    ExpandableText control(text, false);
    // The label follows the text's script while the switch below speaks the screen's language: the
    // Arabic text in an English screen reads right to left over an English "Read More".
    QCOMPARE(control.label()->layoutDirection(), direction);
    // Tested as a flag, because the alignment may carry a vertical part as well.
    QVERIFY(control.label()->alignment() & Qt::AlignJustify);
    QCOMPARE(control.button()->text(), Languages::of(screenLanguage).readMore());
}

void TestSharedControls::readMoreSwitchLooksAsAPlainTextButton_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("focused");
    // Four of the sixteen combinations, chosen so that each of the four columns takes both of its
    // values.
    QTest::newRow("right to left, folded") << Qt::RightToLeft << false << false << false;
    QTest::newRow("right to left, open, pressed") << Qt::RightToLeft << true << true << false;
    QTest::newRow("left to right, folded, focused") << Qt::LeftToRight << false << false << true;
    QTest::newRow("left to right, open, pressed, focused") << Qt::LeftToRight << true << true << true;
}

void TestSharedControls::readMoreSwitchLooksAsAPlainTextButton()
{
    // The switch looks and measures as a flat button whose text alone shows,
    // 2 px above and below, without frame or background.
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, expanded);
    QFETCH(bool, down);
    QFETCH(bool, focused);
    // The language stays Arabic in each row, so the window's direction varies without the text
    // varying with it.
    session().lang = QStringLiteral("ar");
    QWidget window;
    window.setLayoutDirection(direction);
    window.resize(400, 200);
    auto* control = new ExpandableText(QStringLiteral("نص طويل للتجربة"), expanded, {}, &window);
    // The reference button copies the switch's text and, below, its palette. That leaves only the
    // way they measure and paint to differ, in the folded and the open state alike.
    auto* plain = new QPushButton(control->button()->text(), &window);
    plain->setFlat(true);
    plain->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 0; }"));
    plain->setPalette(control->button()->palette());
    plain->move(0, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(control->button()->sizeHint(), plain->sizeHint());
    QCOMPARE(control->button()->minimumSizeHint(), plain->minimumSizeHint());
    // Larger than the hint by 12 px across and 6 px down: a hint of 60 by 20 becomes 72 by 26. The
    // spare room makes the picture also show where the text is placed.
    const QSize size = control->button()->sizeHint() + QSize(12, 6);
    for (QPushButton* button : {control->button(), plain}) {
        button->resize(size);
        button->setDown(down);
    }
    QList<QImage> looks;
    // Only one widget can hold the focus, so each button is focused and grabbed in turn rather
    // than both being focused first.
    for (QPushButton* button : {control->button(), plain}) {
        if (focused) {
            window.activateWindow();
            // Tab is given as the reason because a style may draw its focus mark only for focus
            // that came from the keyboard.
            button->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(button->hasFocus());
        }
        looks.append(button->grab().toImage());
    }
    QVERIFY(!looks.first().isNull());
    // The switch was grabbed first and the reference last; QImage compares them pixel by pixel.
    QCOMPARE(looks.first(), looks.last());
}

void TestSharedControls::noMoreDataBanner()
{
    NoMoreData banner;
    banner.resize(300, banner.sizeHint().height());
    banner.show();
    QCOMPARE(banner.label()->text(), QStringLiteral("There is no More data"));
    // Animations are off in tests: it is in place at once, fully shown.
    QCOMPARE(banner.entranceOffset(), 0.0);
    QCOMPARE(banner.opacity(), 1.0);
    // The padding counts twice, once above and once below the label.
    QCOMPARE(banner.sizeHint().height(), banner.label()->sizeHint().height() + 2 * NoMoreData::kPadding);
    const QImage picture = banner.grab().toImage();
    // One pixel near the top left corner stands for the banner's fill colour.
    QCOMPARE(picture.pixelColor(2, 2), QColor(0xff, 0xc1, 0x07));
}

void TestSharedControls::slidingBarsSlideOutAndIn()
{
    QWidget page;
    page.resize(300, 300);
    auto* bar = new QLabel(QStringLiteral("bar"));
    bar->setFixedHeight(40);
    auto* sliding = new SlidingAppBar(bar, 400, &page);
    sliding->setGeometry(0, 0, 300, 40);
    auto* otherBar = new QLabel(QStringLiteral("feed"));
    otherBar->setFixedHeight(40);
    auto* custom = new CustomSlidingAppBar(otherBar, 400, &page);
    custom->setGeometry(0, 50, 300, 40);
    page.show();
    QCOMPARE(sliding->sizeHint().height(), 40);

    QCOMPARE(bar->y(), 0);
    sliding->setBarVisible(false);
    // Hidden means moved up by its own height, 40 px here. The position is read with no wait,
    // which holds only while animations are off.
    QCOMPARE(bar->y(), -40);
    // While the bar is away its holder must let the mouse through, or an empty strip would swallow
    // clicks meant for the page below. Showing the bar has to turn this off again.
    QVERIFY(sliding->testAttribute(Qt::WA_TransparentForMouseEvents));
    sliding->setBarVisible(false);  // unchanged flag: stays where it is
    QCOMPARE(bar->y(), -40);
    sliding->setBarVisible(true);
    QCOMPARE(bar->y(), 0);
    QVERIFY(!sliding->testAttribute(Qt::WA_TransparentForMouseEvents));

    custom->setBarVisible(false);
    QCOMPARE(otherBar->y(), -48);  // 20 % further up
    // The distance is a factor of the bar's height: 1.2 times 40 gives the 48 px above.
    QCOMPARE(custom->travel(), 1.2);
}

void TestSharedControls::contactContainerOpensOnlySafeLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    // The scheme decides: https, tel and mailto go out, javascript and file do not.
    QTest::newRow("web page") << "https://school.example/contact" << true;
    QTest::newRow("phone") << "tel:+9647700000000" << true;
    QTest::newRow("mail") << "mailto:office@school.example" << true;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
}

void TestSharedControls::contactContainerOpensOnlySafeLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    ContactContainer contact(QStringLiteral("Facebook"), link, QColor(0x3b, 0x59, 0x98), 200);
    QCOMPARE(contact.width(), 200);
    contact.button()->click();
    // A refused link must not reach the opener at all. The list is then empty, so its first entry
    // is read only in rows that open something.
    QCOMPARE(m_opener->urls.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(m_opener->urls.first(), QUrl(link));
    QVERIFY(m_opener->opened.isEmpty());
}

void TestSharedControls::accountMenuEntries()
{
    AppSettings settings;
    settings.appStoreUrl = QStringLiteral("https://store.example/app");
    // The store link has to be in the settings before the first entry is triggered below.
    services().setSettings(settings);
    QWidget screen;
    screen.resize(400, 600);
    QToolButton* button = buildPopupMenuButton(&screen);
    QMenu* menu = button->menu();
    QVERIFY(menu);
    QStringList values;
    QStringList texts;
    for (QAction* action : menu->actions()) {
        values << action->data().toString();
        texts << action->text();
    }
    // The data values do not change with the language, unlike the texts. Their order also fixes
    // the positions 0 to 3 by which this test and the next trigger entries.
    QCOMPARE(values, (QStringList{"rate", "new", "contact_us", "setting"}));
    QCOMPARE(texts, (QStringList{"Rate the app", "What's new 🔥", "Contact Us", "Setting"}));
    // The items start where their language reads from: before, an Arabic
    // menu under the right-to-left bar's button aligned its items left.
    emit menu->aboutToShow();
    QCOMPARE(menu->layoutDirection(), Qt::LeftToRight);
    {
        const QString language = session().lang;
        session().lang = QStringLiteral("ar");
        QToolButton* arabic = buildPopupMenuButton(&screen);
        // The session is back to English before the menu opens, so the Arabic text and the
        // right-to-left direction checked below come from the language the menu was built in.
        session().lang = language;
        QCOMPARE(arabic->menu()->actions().first()->text(), Languages::of(QStringLiteral("ar")).rateTheApp());
        // As it opens.
        emit arabic->menu()->aboutToShow();
        QCOMPARE(arabic->menu()->layoutDirection(), Qt::RightToLeft);
        delete arabic;
    }

    menu->actions().at(0)->trigger();
    QCOMPARE(m_opener->urls, QList<QUrl>{QUrl(QStringLiteral("https://store.example/app"))});
    screen.show();
    menu->actions().at(1)->trigger();
    QCOMPARE(OverlayDialog::openDialogs(&screen).size(), 1);
    // The cast is null for any other kind of dialog, so this checks which one opened and not just
    // that one did.
    QVERIFY(qobject_cast<WhatsNewDialog*>(OverlayDialog::openDialogs(&screen).first()));
}

void TestSharedControls::accountMenuPushesPages()
{
    Navigator navigator;
    navigator.resize(400, 600);
    auto* account = new QWidget;
    navigator.push(SlideRightRoute(account));
    navigator.show();
    QStringList built;
    AccountMenuPages pages;
    // Each hook notes its name and returns a new page, so built shows which hooks ran and in what
    // order.
    pages.contactUs = [&built] { built << QStringLiteral("contact"); return new QLabel(QStringLiteral("contact")); };
    pages.setting = [&built] { built << QStringLiteral("setting"); return new QLabel(QStringLiteral("setting")); };
    setAccountMenuPages(pages);
    QMenu* menu = buildPopupMenuButton(account)->menu();
    menu->actions().at(2)->trigger();
    // Ends the slide at once, so the depth and the top page are settled when they are read.
    navigator.finishTransition();
    // The account page and the contact page on top of it.
    QCOMPARE(navigator.depth(), 2);
    navigator.pop();
    navigator.finishTransition();
    menu->actions().at(3)->trigger();
    navigator.finishTransition();
    QCOMPARE(built, (QStringList{"contact", "setting"}));
    QCOMPARE(qobject_cast<QLabel*>(navigator.topPage())->text(), QStringLiteral("setting"));
    // The hooks are global and hold a reference to the local built, so they are taken out before
    // it goes out of scope.
    setAccountMenuPages({});
}

void TestSharedControls::whatsNewVersionLine()
{
    // The parts are joined with no space after the colon: "App version:", "1.0.37" and "37" become
    // "App version:1.0.37(+37)".
    QCOMPARE(WhatsNewDialog::versionLine(QStringLiteral("App version:"), QStringLiteral("1.0.37"), QStringLiteral("37")),
             QStringLiteral("App version:1.0.37(+37)"));
    AppSettings settings;
    settings.appVersion = QStringLiteral("1.0.37");
    settings.appBuildNumber = QStringLiteral("37");
    services().setSettings(settings);
    QWidget screen;
    screen.resize(400, 600);
    screen.show();
    WhatsNewDialog* dialog = showWhatsNewDialog(&screen);
    QCOMPARE(dialog->versionLabel()->text(), QStringLiteral("App version:1.0.37(+37)"));
    QCOMPARE(dialog->versionLabel()->font().weight(), QFont::ExtraBold);
    QCOMPARE(dialog->findChild<QWidget*>(QStringLiteral("whatsNewBody"))->height(), WhatsNewDialog::kBodyHeight);
    auto* close = dialog->findChild<QPushButton*>(QStringLiteral("closeButton"));
    QCOMPARE(close->text(), QStringLiteral("Close"));
    // A QPointer turns null when its dialog is deleted. The wait below allows for a deletion that
    // comes later from the event loop, and dialog itself must not be used after the click.
    QPointer<WhatsNewDialog> guard(dialog);
    close->click();
    QTRY_VERIFY(!guard);
}

VELMORA_TEST_MAIN(TestSharedControls)
#include "tst_shared_controls.moc"
