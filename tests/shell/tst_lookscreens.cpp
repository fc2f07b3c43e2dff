// The landed screens as a user sees them, in Arabic and English, light and
// dark, at 1280x720 and 500x800: each screenshot is saved under
// <build>/artifacts and compared, scaled down, with the reference image in
// tests/shell/references (a small per-pixel tolerance). A changed look
// updates the references (run with VELMORA_UPDATE_REFERENCES=1) in the same
// change. Cheap checks run beside them: labels keep their text inside their
// rectangles, text contrasts with what it is drawn on, back arrows point to
// the start of the line, and dialog buttons follow the language's order.

#include "ShellTestSupport.h"

#include "HomeScreen.h"
#include "MainMenu.h"
#include "MyHomePageWindows.h"
#include "Services/CustomShowDialog.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "Splash.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/StateView.h"
#include "UI/Navigator.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/CustomWindowTitleBar.h"
#include "Widget/OverlayDialog.h"
#include "Widget/bottomNavigationBar.h"
#include "Widget/bottomNavigationRail.h"
#include "login/new_login.h"
#include "myApp.h"
#include "TestMain.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace lookscreens {

// A 1280x720 window is compared as 320x180 and a 500x800 one as 125x200. Another scale gives other
// sizes, which differingShare counts as wholly different, so every reference has to be saved again
// with it.
constexpr int kReferenceScale = 4;       // references are a quarter of the window's size
// One channel is enough: a pixel counts as differing once its red, green or blue is off by 49 or
// more.
constexpr int kChannelTolerance = 48;    // per channel, after scaling
// Of the 57,600 pixels of a scaled 1280x720 window, 1,152 may differ; of the 25,000 of a 500x800
// one, 500.
constexpr double kMaxDifferingShare = 0.02;

// Makes the folder on each call, as QImage::save does not create missing folders; mkpath leaves an
// existing one as it is.
QString artifactsDir()
{
    const QString dir = QStringLiteral(VELMORA_BINARY_DIR "/artifacts");
    QDir().mkpath(dir);
    return dir;
}

// References lie in the source tree, not the build tree, so saving new ones changes files that
// belong to the sources.
QString referencePath(const QString& name)
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/tests/shell/references/") + name + QStringLiteral(".png");
}

// The share of pixels whose channels differ by more than the tolerance.
double differingShare(const QImage& a, const QImage& b)
{
    // A size mismatch counts as every pixel differing, which no tolerance accepts. It also guards
    // the loop below, which walks b's lines by a's width and height.
    if (a.size() != b.size())
        return 1.0;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Reading a line as QRgb needs four bytes a pixel; the caller converts both images to
        // RGB32 first.
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (qAbs(qRed(ra[x]) - qRed(rb[x])) > kChannelTolerance
                || qAbs(qGreen(ra[x]) - qGreen(rb[x])) > kChannelTolerance
                || qAbs(qBlue(ra[x]) - qBlue(rb[x])) > kChannelTolerance)
                ++differing;
        }
    }
    // The area is not zero here: the caller has refused a null reference, and the sizes are equal.
    return double(differing) / (double(a.width()) * a.height());
}

// How far below the baseline the text's ink reaches, drawn in font.
int inkBelowBaseline(const QFont& font, const QString& text)
{
    // Draws the text on a transparent image and looks for the lowest row with ink, since font
    // metrics tell what the font promises and not where the glyphs really end.
    const QFontMetrics metrics(font);
    // Ten pixels are left free on each side, matching the x of 10 the text is drawn at, so that
    // strokes reaching past the advance width are not cut.
    const int width = metrics.horizontalAdvance(text) + 20;
    // Leaves two line heights below the baseline, so tails longer than the font's descent are
    // still caught. With a height of 30 the baseline is at 60, the image is 120 high and rows 119
    // down to 61 are searched.
    const int baseline = metrics.height() * 2;
    QImage image(width, baseline * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(10, baseline, text);
    painter.end();
    for (int y = image.height() - 1; y > baseline; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Fainter pixels are taken for the soft edge of antialiasing and not for ink. The
            // search goes upward from the bottom, so the first hit is the deepest one.
            if (qAlpha(row[x]) > 40)
                return y - baseline;
        }
    }
    return 0;
}

// The opaque colour a widget's text is drawn on: the nearest card, else the page.
QColor backgroundOf(const QWidget* widget)
{
    // The search starts at the widget itself, so a Card passed in gives its own background. Only
    // cards are looked at: a colour painted by another kind of parent is not seen.
    const ThemeData& theme = AppScope::themeOf(widget);
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* card = qobject_cast<const Card*>(w))
            return card->background();
    }
    return theme.pageBackground;
}

} // namespace lookscreens


// Each data row runs on its own fixture, context and window: init makes the fixture, show() builds
// the rest in the language, theme and size asked for, and cleanup takes it all down. A themed
// row's tag is also the name of its screenshot and reference image.
class TestLookScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void signInPage_data();
    void signInPage();
    void closeDialog_data();
    void closeDialog();
    void exitDialogButtonOrder_data();
    void exitDialogButtonOrder();
    void mainShell_data();
    void mainShell();
    void splash();
    void updateDialog_data();
    void updateDialog();
    void messageBar_data();
    void messageBar();

private:
    MyApp* show(const QString& language, bool dark, const QSize& size);
    void compareWithReference(const QString& name);
    void compareWithReference(QWidget* widget, const QString& name);
    void checkLabels(QWidget* root);

    // Declared in the order they depend on each other: the context is made by the fixture and the
    // window is built on the context. Members are destroyed in reverse, the same order cleanup
    // uses.
    std::unique_ptr<ShellFixture> m_fixture;
    std::unique_ptr<ShellContext> m_context;
    std::unique_ptr<MyApp> m_app;
};

void TestLookScreens::init()
{
    m_fixture = std::make_unique<ShellFixture>();
}

void TestLookScreens::cleanup()
{
    // updateDialog gives the platform services the fixture's window manager, so they are reset
    // while the fixture still exists. The window then goes before the context it was built on.
    platform().reset();
    m_app.reset();
    m_context.reset();
    m_fixture.reset();
}

// Returns null when the window is not exposed in time, so callers verify the result before using
// it. The window stays owned by m_app: the pointer holds until cleanup or the next call.
MyApp* TestLookScreens::show(const QString& language, bool dark, const QSize& size)
{
    // The language is set both in the session and in the provider, and before the window is built,
    // so that its first build already uses it.
    session().lang = language;
    m_context = m_fixture->makeContext();
    m_fixture->provider.setLocale(AppLocale{language, QString()});
    m_fixture->provider.setInterfacePreferences(QStringLiteral("Droid Arabic Kufi"),
                                                dark ? QStringLiteral("dark") : QStringLiteral("light"), true);
    m_app = std::make_unique<MyApp>(*m_context);
    // A fixed size keeps the layout from growing the window, so the screenshot has the size its
    // data row names.
    m_app->setFixedSize(size);
    m_app->show();
    if (!QTest::qWaitForWindowExposed(m_app.get()))
        return nullptr;
    QApplication::processEvents();
    // The stored preferences come after the first build.
    m_fixture->provider.setInterfacePreferences(QStringLiteral("Droid Arabic Kufi"),
                                                dark ? QStringLiteral("dark") : QStringLiteral("light"), true);
    // Lets the window take in the preferences set again above before a test looks at its colours.
    QApplication::processEvents();
    return m_app.get();
}

void TestLookScreens::compareWithReference(const QString& name)
{
    compareWithReference(m_app.get(), name);
}

// A failed check in here returns from this function only and the calling test goes on, so the
// tests call it as their last step.
void TestLookScreens::compareWithReference(QWidget* widget, const QString& name)
{
    QApplication::processEvents();
    const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The full-size shot is saved before anything is compared, so it is there to look at when the
    // comparison fails, and also when references are being updated.
    shot.save(lookscreens::artifactsDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
    // Smooth scaling averages neighbouring pixels, which evens out small differences in how glyph
    // edges are drawn.
    const QImage small = shot.scaled(shot.size() / lookscreens::kReferenceScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    const QString reference = lookscreens::referencePath(name);
    // Only the variable's presence counts, so even a value of 0 turns this on. The new image
    // replaces the reference and nothing is compared, so such a run does not tell whether the look
    // has changed.
    if (qEnvironmentVariableIsSet("VELMORA_UPDATE_REFERENCES")) {
        QVERIFY(small.save(reference));
        return;
    }
    const QImage expected(reference);
    // A new data row fails until its reference has been saved; a missing image is not taken for a
    // match.
    QVERIFY2(!expected.isNull(), qPrintable(QStringLiteral("no reference image ") + name));
    const double share = lookscreens::differingShare(small, expected.convertToFormat(QImage::Format_RGB32));
    // Saved before the check below, which leaves the function when it fails. It has the
    // reference's scale, so the two can be laid side by side.
    if (share > lookscreens::kMaxDifferingShare)
        small.save(lookscreens::artifactsDir() + QLatin1Char('/') + name + QStringLiteral("-actual-small.png"));
    QVERIFY2(share <= lookscreens::kMaxDifferingShare,
             qPrintable(QStringLiteral("%1: %2 % of the pixels differ").arg(name).arg(share * 100, 0, 'f', 2)));
}

// Stops at the first label that breaks a rule and names it by object name and text. As with the
// image comparison, a failure returns from here and not from the calling test.
void TestLookScreens::checkLabels(QWidget* root)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        // Visibility is asked relative to root, so labels hidden inside it are skipped whatever
        // the state of the widgets above it. Rich text is skipped because its markup would be
        // measured as text, and picture labels because they show none.
        if (!label->isVisibleTo(root) || label->text().isEmpty() || label->textFormat() == Qt::RichText
            || !label->pixmap().isNull())
            continue;
        const QFontMetrics metrics(label->font());
        const QRect area = label->contentsRect();
        const QString name = label->objectName() + QStringLiteral(": ") + label->text();
        if (!label->wordWrap()) {
            // Lines are measured one by one, as horizontalAdvance would add up the whole text as a
            // single line. A wrapping label has no fixed lines and gets only the height check
            // below.
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                QVERIFY2(metrics.horizontalAdvance(line) <= area.width(), qPrintable(QStringLiteral("too wide ") + name));
        }
        // Asks for the height of one line, also where the label has several or wraps.
        QVERIFY2(metrics.height() <= area.height(), qPrintable(QStringLiteral("too low ") + name));
        const QColor text = label->palette().color(label->foregroundRole());
        QVERIFY2(design::contrastRatio(text, lookscreens::backgroundOf(label)) >= design::kMinTextContrast,
                 qPrintable(QStringLiteral("low contrast ") + name));
    }
}

// Two languages, two themes and two sizes give eight rows, such as signin-ar-dark-500x800.
// Renaming a row means renaming its reference image.
void TestLookScreens::signInPage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QSize>("size");
    for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        for (bool dark : {false, true}) {
            for (const QSize& size : {QSize(1280, 720), QSize(500, 800)}) {
                // The first arg call fills %1 and %2 together; the width and height then take the
                // lowest places left, %3 and %4.
                const QString name = QStringLiteral("signin-%1-%2-%3x%4")
                                         .arg(language, dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(size.width())
                                         .arg(size.height());
                QTest::newRow(qPrintable(name)) << language << dark << size;
            }
        }
    }
}

void TestLookScreens::signInPage()
{
    QFETCH(QString, language);
    QFETCH(bool, dark);
    QFETCH(QSize, size);
    MyApp* app = show(language, dark, size);
    QVERIFY(app);
    auto* login = new Login(app->navigator());
    app->navigator()->push(SlideRightRoute(login));
    QApplication::processEvents();

    // The window's title bar stays above the pushed page, in a readable colour.
    auto* titleBar = app->findChild<CustomWindowTitleBar*>();
    QVERIFY(titleBar && titleBar->isVisible());
    // The page begins exactly where the title bar ends; a page covering the bar would give 0 here.
    QCOMPARE(login->mapTo(app, QPoint(0, 0)).y(), CustomWindowTitleBar::kHeight);
    QVERIFY(design::contrastRatio(titleBar->foreground(), AppScope::themeOf(app).scheme->primary)
            >= design::kMinTextContrast);
    QVERIFY(login->autoFillBackground());
    // Arabic lines start on the right, so the arrow points right in Arabic and left in English.
    QCOMPARE(login->backButton()->pointsRight(), language == QLatin1String("ar"));
    checkLabels(login);

    compareWithReference(QString::fromLatin1(QTest::currentDataTag()));
}

void TestLookScreens::closeDialog_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("close-ar") << QStringLiteral("ar");
    QTest::newRow("close-en") << QStringLiteral("en");
}

void TestLookScreens::closeDialog()
{
    QFETCH(QString, language);
    MyApp* app = show(language, false, QSize(500, 800));
    QVERIFY(app);
    OverlayDialog* dialog = customShowDialog(app->navigator()->topPage(),
                                             QStringLiteral("هل أنت متأكد أنك تريد الخروج من التطبيق؟"), QString(), {});
    QApplication::processEvents();
    auto* title = dialog->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    QVERIFY(title);
    // The last line's tails fit under its baseline ("من" stays whole).
    const QFontMetrics metrics(title->font());
    // Ink may use the font's descent and the label's bottom margin: with a descent of 8 and a
    // margin of 4, a tail of 12 pixels passes and one of 13 fails.
    const int room = metrics.descent() + title->contentsMargins().bottom();
    // Measured word by word, so that a failure names the word whose tail is cut.
    for (const QString& word : title->text().split(QLatin1Char(' ')))
        QVERIFY2(lookscreens::inkBelowBaseline(title->font(), word) <= room, qPrintable(word));
    checkLabels(dialog);
    // Arabic buttons in either language: "لا" then "نعم" from the right.
    auto* no = dialog->findChild<AppButton*>(QStringLiteral("noButton"));
    auto* yes = dialog->findChild<AppButton*>(QStringLiteral("yesButton"));
    // Both positions are mapped to the window, so they compare whatever parents the buttons have.
    // The larger x is further right, and the same order is asked for in both languages.
    QVERIFY(no->mapTo(app, QPoint(0, 0)).x() > yes->mapTo(app, QPoint(0, 0)).x());
    compareWithReference(QString::fromLatin1(QTest::currentDataTag()));
}

void TestLookScreens::exitDialogButtonOrder_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << QStringLiteral("en");
    QTest::newRow("ar") << QStringLiteral("ar");
}

void TestLookScreens::exitDialogButtonOrder()
{
    QFETCH(QString, language);
    MyApp* app = show(language, false, QSize(1280, 720));
    QVERIFY(app);
    auto* home = app->findChild<HomeScreen*>();
    QVERIFY(home);
    // Going back on the main page asks before leaving.
    QVERIFY(app->navigator()->maybePop());
    const QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(home);
    QVERIFY(!dialogs.isEmpty());
    OverlayDialog* dialog = dialogs.last();
    QApplication::processEvents();
    auto* no = dialog->findChild<AppButton*>(QStringLiteral("noButton"));
    auto* yes = dialog->findChild<AppButton*>(QStringLiteral("yesButton"));
    // "No" first in the reading order, both at the row's end.
    const bool english = language == QLatin1String("en");
    // In English "no" must be left of "yes", so both sides are true; in Arabic it must be right of
    // it, so both are false.
    QCOMPARE(no->x() < yes->x(), english);
    const int cardWidth = dialog->card()->width();
    // Takes the button on the inner or outer side by language. On a card 400 wide, English needs
    // the right edge of "yes" beyond 200, while Arabic needs the left edge of "no" at 200 or less,
    // which puts "yes" further left still.
    QCOMPARE((english ? yes->geometry().right() : no->geometry().left()) > cardWidth / 2, english);
    checkLabels(dialog);
}

// The theme and size a data row names: "<what>-<language>-<light|dark>[-WxH]".
namespace lookscreens {

// Adds the columns as well as the rows, so a data function calls it once and adds no columns of
// the same names itself.
void addThemedRows(const QString& what, const QList<QSize>& sizes, const QStringList& languages = {QStringLiteral("ar"), QStringLiteral("en")})
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QSize>("size");
    for (const QString& language : languages) {
        for (bool dark : {false, true}) {
            for (const QSize& size : sizes) {
                QString name = QStringLiteral("%1-%2-%3").arg(what, language, dark ? QStringLiteral("dark") : QStringLiteral("light"));
                // A single size is left out of the name, as in update-ar-dark. Giving such a list
                // a second size renames all its rows, and their references have to follow.
                if (sizes.size() > 1)
                    name += QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
                QTest::newRow(qPrintable(name)) << language << dark << size;
            }
        }
    }
}

} // namespace lookscreens

void TestLookScreens::mainShell_data()
{
    lookscreens::addThemedRows(QStringLiteral("shell"), {QSize(1280, 720), QSize(500, 800)});
}

// The home page with the rail beside it (wide) or the bar below it (narrow).
void TestLookScreens::mainShell()
{
    QFETCH(QString, language);
    QFETCH(bool, dark);
    QFETCH(QSize, size);
    MyApp* app = show(language, dark, size);
    QVERIFY(app);
    // Not the window class MyApp, from which it differs only in case: this is the frame inside the
    // window that holds the home screen.
    auto* frame = app->findChild<myApp*>();
    QVERIFY(frame);
    HomeScreen* home = frame->homeScreen();
    // Of the sizes used here, 1280 is wide and 500 is narrow. The two checks below also make sure
    // that the rail and the bar are not shown together.
    const bool wide = size.width() >= 600;
    QCOMPARE(home->navigationRail()->isVisible(), wide);
    QCOMPARE(home->navigationBar()->isVisible(), !wide);
    // The empty main page shows the empty state, not a blank.
    auto* empty = home->findChild<EmptyPage*>();
    QVERIFY(empty && empty->isVisible());
    QVERIFY(empty->stateView()->isVisible());
    auto* titleBar = app->findChild<CustomWindowTitleBar*>();
    QVERIFY(design::contrastRatio(titleBar->foreground(), AppScope::themeOf(app).scheme->primary)
            >= design::kMinTextContrast);
    checkLabels(empty);
    compareWithReference(QString::fromLatin1(QTest::currentDataTag()));
}

// The splash once its text has settled: the ring stays below the name.
void TestLookScreens::splash()
{
    m_context = m_fixture->makeContext();
    // Made here without show(), as the splash is a window of its own. It is destroyed when the
    // test returns, before cleanup drops the context it was given.
    SplashScreen splash(*m_context);
    splash.setFixedSize(1280, 720);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // Moves the fixture's scheduler on by the delay of the text instead of waiting for it in real
    // time.
    m_fixture->scheduler->advance(SplashPage::kTextDelayMs);
    QVERIFY(splash.splashPage()->textStarted());
    QVERIFY(splash.splashPage()->textBlock().bottom() < splash.splashPage()->ringRect().top());
    compareWithReference(&splash, QStringLiteral("splash-1280x720"));
}

void TestLookScreens::updateDialog_data()
{
    lookscreens::addThemedRows(QStringLiteral("update"), {QSize(500, 800)}, {QStringLiteral("ar")});
}

void TestLookScreens::updateDialog()
{
    QFETCH(QString, language);
    QFETCH(bool, dark);
    QFETCH(QSize, size);
    platform().setWindowManager(m_fixture->windowManager);
    MyHomePageWindows::Options options;
    // Set before the page is made, so that the dialog looked at is the one opened by the call
    // below.
    options.checkAtStart = false;
    MyHomePageWindows::setOptions(options);
    MyApp* app = show(language, dark, size);
    QVERIFY(app);
    auto* page = new MyHomePageWindows(nullptr, app->navigator()->topPage());
    page->showUpdateDialog(QUrl(QStringLiteral("https://localhost/app/setup.exe")), QStringLiteral("1.1.0"));
    QApplication::processEvents();
    const QList<OverlayDialog*> dialogs = OverlayDialog::openDialogs(page);
    QVERIFY(!dialogs.isEmpty());
    OverlayDialog* dialog = dialogs.last();
    // Makes sure the last open dialog is the update dialog before its labels and picture are
    // checked.
    QCOMPARE(dialog->objectName(), QStringLiteral("updateDialog"));
    checkLabels(dialog);
    compareWithReference(QString::fromLatin1(QTest::currentDataTag()));
}

void TestLookScreens::messageBar_data()
{
    lookscreens::addThemedRows(QStringLiteral("message"), {QSize(500, 800)});
}

// The message bar's text and action stay readable on the theme's primary.
void TestLookScreens::messageBar()
{
    QFETCH(QString, language);
    QFETCH(bool, dark);
    QFETCH(QSize, size);
    MyApp* app = show(language, dark, size);
    QVERIFY(app);
    showMessage(language == QLatin1String("ar") ? QStringLiteral("تم حفظ الملف في مجلد التنزيلات")
                                                : QStringLiteral("The file was saved in Downloads"),
                app->navigator()->topPage());
    QApplication::processEvents();
    auto* bar = app->findChild<QWidget*>(QStringLiteral("messageBar"));
    QVERIFY(bar && bar->isVisible());
    // Contrast is measured here directly, as checkLabels compares text with the nearest card or
    // the page and not with the bar's primary colour.
    const QColor background = AppScope::themeOf(app).scheme->primary;
    auto* text = bar->findChild<QLabel*>(QStringLiteral("messageText"));
    QVERIFY(design::contrastRatio(text->palette().color(text->foregroundRole()), background) >= design::kMinTextContrast);
    auto* action = bar->findChild<QPushButton*>(QStringLiteral("messageAction"));
    // A push button draws its text in the ButtonText role, while the label above is asked for its
    // own foreground role.
    QVERIFY(design::contrastRatio(action->palette().color(QPalette::ButtonText), background) >= design::kMinTextContrast);
    compareWithReference(QString::fromLatin1(QTest::currentDataTag()));
}

VELMORA_TEST_MAIN(TestLookScreens)
#include "tst_lookscreens.moc"
