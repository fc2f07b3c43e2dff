// The shell's widgets as they are drawn: handles and numbers keep their order
// inside Arabic lines, the student menu elides a name at its end, the title's
// colour sweep crosses one character every 200 ms and its frames never show
// text laid out for an older font, direction, width or step, placeholder
// pages speak the interface's language and show the empty state, tooltips
// stay clear of the next item, and Qt's file dialog follows the language.

#include "FixtureStarted.h"
#include "ShellTestSupport.h"

#include "Services/Platform/QtFilePicker.h"
#include "UI/AppScope.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ToolTipPlacement.h"
#include "UI/FrameClock.h"
#include "UI/Navigator.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/AnimatedSchoolTitle.h"
#include "Widget/ElidedLabel.h"
#include "Widget/StudentFabMenu.h"
#include "localization/Languages.h"
#include "localization/QtTranslations.h"
#include "Account.h"
#include "TestMain.h"

#include <QFileDialog>
#include <QDir>
#include <QAbstractItemView>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QGlyphRun>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>

namespace shellwidgetstest {

// A themed host in the language's direction, as the root app gives its pages.
struct ScopedHost {
    explicit ScopedHost(const QString& language)
    {
        scope = new AppScope(&widget);
        scope->setTheme(apptheme::buildLightTheme(QStringLiteral("Noto Sans"), true));
        scope->setLanguageCode(language);
        widget.setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        widget.resize(480, 640);
    }
    QWidget widget;
    AppScope* scope = nullptr;
};

// The centre of character index's glyphs when text is drawn as a plain label
// draws it: one paragraph in the given direction, lines at '\n'.
qreal drawnX(const QString& text, int index, Qt::LayoutDirection direction, const QFont& font)
{
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine found;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(10000);
        if (index >= line.textStart() && index < line.textStart() + line.textLength())
            found = line;
    }
    layout.endLayout();
    if (!found.isValid())
        return -1;
    const QList<QGlyphRun> runs = found.glyphRuns(index, 1);
    if (runs.isEmpty())
        return -1;
    return runs.first().boundingRect().center().x();
}

bool reddish(QRgb c)
{
    return qRed(c) > 150 && qRed(c) > qBlue(c) + 60;
}

bool bluish(QRgb c)
{
    return qBlue(c) > 150 && qBlue(c) > qRed(c) + 60;
}

// Counts the events of one type that reach the object it watches.
class EventCounter : public QObject {
public:
    EventCounter(QEvent::Type type, QObject* parent) : QObject(parent), m_type(type) {}
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    int m_count = 0;
};

// Gathers the regions of the paint events that reach the widget it watches.
class PaintRecorder : public QObject {
public:
    using QObject::QObject;
    QRegion painted() const { return m_painted; }
    void clear() { m_painted = QRegion(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }

private:
    QRegion m_painted;
};

} // namespace shellwidgetstest

using shellwidgetstest::EventCounter;
using shellwidgetstest::PaintRecorder;

using shellwidgetstest::ScopedHost;

class TestShellWidgets : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void accountPageKeepsTheHandleInOrder_data();
    void accountPageKeepsTheHandleInOrder();
    void studentMenuElidesAtTheNamesEnd_data();
    void studentMenuElidesAtTheNamesEnd();
    void elidedLabelFollowsTextFontAndWidth_data();
    void elidedLabelFollowsTextFontAndWidth();
    void colourSweepTakes200msACharacter();
    void titlePaintsOnlyChangedFrames_data();
    void titlePaintsOnlyChangedFrames();
    void titleRepaintsOnlyWhereItsTextIs_data();
    void titleRepaintsOnlyWhereItsTextIs();
    void titleWaitsWhileUnseen_data();
    void titleWaitsWhileUnseen();
    void titleFrameMatchesAFreshTitle_data();
    void titleFrameMatchesAFreshTitle();
    void placeholderPagesSpeakTheInterfacesLanguage_data();
    void placeholderPagesSpeakTheInterfacesLanguage();
    void emptyMainPageShowsTheEmptyState();
    void toolTipRectStaysOffTheItem_data();
    void toolTipRectStaysOffTheItem();
    void shownToolTipDoesNotCoverTheNextItem();
    void fileDialogFollowsTheLanguage();
    void fileDialogTakesTheThemeAndReadsDatesLeftToRight();
    void fileDialogStartsInAFolderThatExists_data();
    void fileDialogStartsInAFolderThatExists();

private:
    std::unique_ptr<ShellFixture> m_fixture;
};

void TestShellWidgets::init()
{
    m_fixture = std::make_unique<ShellFixture>();
}

void TestShellWidgets::cleanup()
{
    QToolTip::hideText();
    qttranslations::use(QStringLiteral("en"));
    session() = SessionValues{};
    m_fixture.reset();
}

void TestShellWidgets::accountPageKeepsTheHandleInOrder_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::newRow("ar, Arabic name") << "ar" << QStringLiteral("سارة كريم");
    QTest::newRow("ar, Latin name") << "ar" << QStringLiteral("Sara Kareem");
    QTest::newRow("en, Latin name") << "en" << QStringLiteral("Sara Kareem");
    QTest::newRow("en, Arabic name") << "en" << QStringLiteral("سارة كريم");
}

void TestShellWidgets::accountPageKeepsTheHandleInOrder()
{
    QFETCH(QString, language);
    QFETCH(QString, name);
    ScopedHost host(language);
    session().lang = language;
    session().loginState = true;
    session().userLoginFullname = name;
    session().userLoginEmail = QStringLiteral("student1");
    auto* page = new Account(&host.widget);

    // "@student1" reads "@student1", never "student1@", in either direction.
    auto* handle = page->findChild<QLabel*>(QStringLiteral("studentHandle"));
    QVERIFY(handle);
    const QString text = handle->text();
    const int at = int(text.indexOf(QLatin1Char('@')));
    QVERIFY(at >= 0);
    const Qt::LayoutDirection direction = handle->layoutDirection();
    QVERIFY(shellwidgetstest::drawnX(text, at, direction, handle->font())
            < shellwidgetstest::drawnX(text, at + 1, direction, handle->font()));
    QVERIFY(shellwidgetstest::drawnX(text, at + 1, direction, handle->font())
            < shellwidgetstest::drawnX(text, at + 8, direction, handle->font()));

    // The name keeps its own script's order inside the page.
    auto* shown = page->findChild<QLabel*>(QStringLiteral("studentName"));
    QVERIFY(shown);
    QVERIFY(shown->text().contains(name));
}

void TestShellWidgets::studentMenuElidesAtTheNamesEnd_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("label");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("Arabic name") << "en" << QStringLiteral("عبد الرحمن محمد الكبيسي") << Qt::RightToLeft;
    QTest::newRow("Latin name") << "ar" << QStringLiteral("Abdulrahman Mohammed Kubaisi") << Qt::LeftToRight;
    QTest::newRow("number only, Arabic") << "ar" << QStringLiteral("12345678901234567890") << Qt::RightToLeft;
    QTest::newRow("number only, English") << "en" << QStringLiteral("12345678901234567890") << Qt::LeftToRight;
}

void TestShellWidgets::studentMenuElidesAtTheNamesEnd()
{
    QFETCH(QString, language);
    QFETCH(QString, label);
    QFETCH(Qt::LayoutDirection, direction);
    ScopedHost host(language);
    auto* button = new StudentFabItemButton(&host.widget);
    button->setItem(shell::StudentFabItem{2, label, 0, true, true});
    QCOMPARE(button->labelDirection(), direction);
    const QString shown = button->shownLabel();
    // Cut at the logical end: the start of the name stays.
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    QVERIFY(label.startsWith(shown.left(3)));
    // Drawn in the label's direction, the ellipsis lands after the name's
    // last shown letter: on the left of an Arabic name.
    const int ellipsis = int(shown.size()) - 1;
    const qreal ellipsisX = shellwidgetstest::drawnX(shown, ellipsis, direction, button->font());
    const qreal firstX = shellwidgetstest::drawnX(shown, 0, direction, button->font());
    QCOMPARE(ellipsisX < firstX, direction == Qt::RightToLeft);
}

// A one-line label shows what fits its width in its font, whatever changed
// last: its text, its font or its width. A text of megabytes shows its
// start, cut.
void TestShellWidgets::elidedLabelFollowsTextFontAndWidth_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("firstWidth");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");

    const QString name = QStringLiteral("مدرسة النور الأهلية");
    const QString huge = QStringLiteral("طالب ").repeated(300000);
    QTest::newRow("short text, wide label") << QString() << name << 13 << 600 << 600 << true;
    QTest::newRow("font grows past the width") << name << name << 40 << 160 << 160 << false;
    QTest::newRow("font shrinks to fit") << name << name << 8 << 100 << 100 << true;
    QTest::newRow("text grows past the width") << name << name.repeated(8) << 13 << 300 << 300 << false;
    QTest::newRow("text shrinks to fit") << name.repeated(8) << name << 13 << 300 << 300 << true;
    QTest::newRow("narrowed") << name << name << 13 << 600 << 60 << false;
    QTest::newRow("megabytes of text") << name << huge << 13 << 900 << 900 << false;
}

void TestShellWidgets::elidedLabelFollowsTextFontAndWidth()
{
    QFETCH(QString, first);
    QFETCH(QString, then);
    QFETCH(int, pixels);
    QFETCH(int, firstWidth);
    QFETCH(int, width);
    QFETCH(bool, whole);

    ElidedLabel label(first);
    label.resize(firstWidth, 30);
    // Measured and drawn once in the first state, then changed.
    label.sizeHint();
    label.shownText();
    QFont font = label.font();
    font.setPixelSize(pixels);
    label.setFont(font);
    label.setText(then);
    label.resize(width, 30);

    const QString shown = label.shownText();
    const QFontMetrics metrics(font);
    // The cut is measured before its last letter joins the ellipsis, which
    // may widen it by a pixel or three.
    QVERIFY2(metrics.horizontalAdvance(shown) <= width + 4, qPrintable(QString::number(metrics.horizontalAdvance(shown))));
    QCOMPARE(label.isElided(), !whole);
    if (whole) {
        QCOMPARE(shown, then);
        QCOMPARE(label.sizeHint().width(), metrics.horizontalAdvance(then));
    } else {
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown.left(80)));
        // The start of the text, its last letter kept joined to the ellipsis.
        QString start = shown.chopped(1);
        if (start.endsWith(QChar(0x200D)))
            start.chop(1);
        QVERIFY(then.startsWith(start));
        QVERIFY(shown.size() > 1);
    }
    QCOMPARE(label.sizeHint().height(), metrics.height());
}

// The animated title asks for a frame only when it would look different:
// effects that move get every frame, typing a frame per letter, and the
// pause after an effect none at all until the next effect starts.
void TestShellWidgets::titlePaintsOnlyChangedFrames_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("repaints");

    const int fade = int(TitleEffect::Fade);
    const int typing = int(TitleEffect::Typing);
    QTest::newRow("fade moves every frame") << fade << 500 << 16 << true;
    QTest::newRow("typing between two letters") << typing << 45 << 16 << false;
    QTest::newRow("typing reaches a letter") << typing << 45 << 40 << true;
    QTest::newRow("pause after an effect") << fade << 2100 << 300 << false;
    QTest::newRow("pause ends with the next effect") << fade << 2100 << 950 << true;
}

void TestShellWidgets::titlePaintsOnlyChangedFrames()
{
    QFETCH(int, effect);
    QFETCH(int, before);
    QFETCH(int, step);
    QFETCH(bool, repaints);

    // Built while animations run, then stepped by hand.
    animation::setDurationScale(1);
    const QString text = QStringLiteral("ABCDEFGH");
    const int duration = TitleEffect(effect) == TitleEffect::Typing ? 40 * int(text.size()) : 2000;
    AnimatedSchoolTitle title({{TitleEffect(effect), text, duration, 0, false},
                               {TitleEffect::Fade, text, 2000, 0, false}});
    animation::setDurationScale(0);
    title.setColor(Qt::black);
    title.resize(320, 60);
    int paints = 0;
    auto* counter = new EventCounter(QEvent::Paint, &title);
    title.installEventFilter(counter);
    title.show();
    QVERIFY(QTest::qWaitForWindowExposed(&title));
    const auto flush = [&] {
        QCoreApplication::sendPostedEvents(&title, QEvent::UpdateRequest);
        paints = counter->count();
    };
    flush();
    title.advance(before);
    flush();
    const int painted = paints;
    title.advance(step);
    flush();
    QCOMPARE(paints > painted, repaints);
    QVERIFY(!title.sequence().finished());
}

void TestShellWidgets::titleRepaintsOnlyWhereItsTextIs_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("rightToLeft");

    for (const bool rtl : {false, true}) {
        const char* side = rtl ? "right to left" : "left to right";
        QTest::addRow("fade, %s", side) << int(TitleEffect::Fade) << rtl;
        QTest::addRow("colour sweep, %s", side) << int(TitleEffect::Colorize) << rtl;
        QTest::addRow("rise and fall, %s", side) << int(TitleEffect::Rotate) << rtl;
        QTest::addRow("wave, %s", side) << int(TitleEffect::Wave) << rtl;
    }
}

// A frame within an effect repaints the text's end of the bar, not the
// whole bar, and everything the frame draws lies within what it repainted.
void TestShellWidgets::titleRepaintsOnlyWhereItsTextIs()
{
    QFETCH(int, effect);
    QFETCH(bool, rightToLeft);

    animation::setDurationScale(1);
    const QString text = QStringLiteral("VPS");
    AnimatedSchoolTitle title({{TitleEffect(effect), text, 2000, 0, false}, {TitleEffect::Fade, text, 2000, 0, false}});
    animation::setDurationScale(0);
    title.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    title.setColor(Qt::black);
    title.resize(480, 60);
    auto* recorder = new PaintRecorder(&title);
    title.installEventFilter(recorder);
    title.show();
    QVERIFY(QTest::qWaitForWindowExposed(&title));
    QCoreApplication::sendPostedEvents(&title, QEvent::UpdateRequest);
    title.advance(1000);
    QCoreApplication::sendPostedEvents(&title, QEvent::UpdateRequest);
    recorder->clear();
    title.advance(100);
    QCoreApplication::sendPostedEvents(&title, QEvent::UpdateRequest);
    const QRegion painted = recorder->painted();
    QVERIFY(!painted.isEmpty());
    QVERIFY2(painted.boundingRect().width() < title.width() / 2, qPrintable(QString::number(painted.boundingRect().width())));

    const QImage frame = title.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = frame.pixel(title.width() / 2, title.height() / 2);
    int inked = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (frame.pixel(x, y) == background)
                continue;
            ++inked;
            QVERIFY2(painted.contains(QPoint(x, y)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY(inked > 0);
}

void TestShellWidgets::titleWaitsWhileUnseen_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("window minimised") << QStringLiteral("minimised");
    QTest::newRow("window hidden") << QStringLiteral("hidden");
    QTest::newRow("page pushed over it") << QStringLiteral("covered");
}

// The title's script plays only while it can be seen: minimised, hidden or
// under a page pushed over the home page (which stays shown through the
// navigator's top inset), it neither paints nor wakes the process, and its
// script waits where it was; seen again, it goes on from there.
void TestShellWidgets::titleWaitsWhileUnseen()
{
    QFETCH(QString, how);
    animation::setDurationScale(1);
    const auto restore = qScopeGuard([] { animation::setDurationScale(0); });
    QWidget window;
    window.resize(480, 300);
    auto* navigator = new Navigator(&window);
    navigator->setGeometry(window.rect());
    navigator->setTopInset(30);
    auto* home = new QWidget;
    auto* title = new AnimatedSchoolTitle({{TitleEffect::Fade, QStringLiteral("VPS"), 60000, 0, false}}, home);
    title->setColor(Qt::black);
    title->setGeometry(0, 80, 480, 60);
    navigator->push(SlideRightRoute(home));
    navigator->finishTransition();
    auto* paints = new EventCounter(QEvent::Paint, title);
    title->installEventFilter(paints);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(title->isAnimating());
    const qreal started = title->sequence().progress();
    QTRY_VERIFY(paints->count() > 3 && title->sequence().progress() > started);

    if (how == QLatin1String("minimised")) {
        window.showMinimized();
    } else if (how == QLatin1String("hidden")) {
        window.hide();
    } else {
        auto* cover = new QWidget;
        cover->setAutoFillBackground(true);
        navigator->push(SlideRightRoute(cover));
        navigator->finishTransition();
    }
    QTRY_VERIFY(!title->isAnimating());
    // A frame asked for before it stopped may still be on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (how == QLatin1String("covered"))
        QVERIFY(title->isVisible());
    QCOMPARE(FrameClock::shared().clientCount(), 0);
    const quint64 wakeUps = FrameClock::shared().wakeUps();
    const int painted = paints->count();
    const qreal held = title->sequence().progress();
    QTest::qWait(250);
    QCOMPARE(FrameClock::shared().wakeUps(), wakeUps);
    QCOMPARE(paints->count(), painted);
    QCOMPARE(title->sequence().progress(), held);

    if (how == QLatin1String("minimised")) {
        window.showNormal();
    } else if (how == QLatin1String("hidden")) {
        window.show();
    } else {
        navigator->pop();
        navigator->finishTransition();
    }
    QTRY_VERIFY(title->isAnimating());
    QTRY_VERIFY(paints->count() > painted + 3 && title->sequence().progress() > held);
}

void TestShellWidgets::titleFrameMatchesAFreshTitle_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QString>("change");

    const QList<std::pair<TitleEffect, const char*>> effects = {
        {TitleEffect::Fade, "fade"},     {TitleEffect::Colorize, "colour sweep"},
        {TitleEffect::Flicker, "flicker"}, {TitleEffect::Rotate, "rise and fall"},
        {TitleEffect::Typing, "typing"}, {TitleEffect::Scale, "scale"},
        {TitleEffect::Wave, "wave"},     {TitleEffect::Typewriter, "typewriter"},
    };
    for (const auto& [effect, name] : effects) {
        for (const bool rtl : {true, false}) {
            for (const char* change : {"font", "direction", "application direction", "colour", "width", "next step"})
                QTest::addRow("%s, %s, %s", name, rtl ? "Arabic" : "English", change) << int(effect) << rtl
                                                                                     << QString::fromLatin1(change);
        }
    }
}

// A title that has drawn frames and then had its font, direction (its own or
// the application's), colour or width changed, or moved on to the next
// step's text, draws each later frame (within the effect and in the pause
// after it, where the text is elided) exactly as a title made with the new
// settings and moved straight to the same moment: nothing laid out for an
// earlier frame is drawn stale.
void TestShellWidgets::titleFrameMatchesAFreshTitle()
{
    QFETCH(int, effect);
    QFETCH(bool, rightToLeft);
    QFETCH(QString, change);

    // Each text mixes both directions, so the paragraph's direction changes
    // where its parts go.
    const QString first = rightToLeft ? QStringLiteral("مدارس فيلمورا VPS الأهلية") : QStringLiteral("Velmora Schools مدارس");
    const QString second = rightToLeft ? QStringLiteral("ثانوية النخيل 12") : QStringLiteral("Palm High (12) ثانوية");
    const auto stepOf = [&](const QString& text) {
        const int characters = int(text.size());
        const TitleEffect e = TitleEffect(effect);
        const int duration = e == TitleEffect::Typing       ? 40 * characters
                             : e == TitleEffect::Colorize   ? 200 * characters
                             : e == TitleEffect::Wave       ? 300 * characters
                             : e == TitleEffect::Typewriter ? 200 * characters
                                                            : 2000;
        return TitleStep{e, text, duration, 0, false};
    };
    const QList<TitleStep> steps{stepOf(first), stepOf(second), {TitleEffect::Fade, first, 2000, 0, false}};

    struct Look {
        QFont font;
        Qt::LayoutDirection direction;
        QColor colour;
        int width;
    };
    QFont base(QStringLiteral("Noto Sans"));
    base.setPointSize(11);
    QFont larger(QStringLiteral("DejaVu Sans"));
    larger.setPointSize(14);
    const Qt::LayoutDirection direction = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // The painter lays text out in the application's direction.
    const Qt::LayoutDirection applicationDirection = QGuiApplication::layoutDirection();
    const auto restore = qScopeGuard([=] { QGuiApplication::setLayoutDirection(applicationDirection); });
    const bool applicationTurns = change == QLatin1String("application direction");
    const Qt::LayoutDirection applicationBefore = !applicationTurns ? applicationDirection
                                                  : rightToLeft      ? Qt::LeftToRight
                                                                     : Qt::RightToLeft;
    const Qt::LayoutDirection applicationAfter = applicationTurns ? direction : applicationDirection;
    const Look after{base, direction, QColor(0x1B, 0x5E, 0x20), 150};
    Look before = after;
    if (change == QLatin1String("font"))
        before.font = larger;
    else if (change == QLatin1String("direction"))
        before.direction = rightToLeft ? Qt::LeftToRight : Qt::RightToLeft;
    else if (change == QLatin1String("colour"))
        before.colour = QColor(0x8E, 0x24, 0xAA);
    else if (change == QLatin1String("width"))
        before.width = 480;

    const auto makeTitle = [&](const Look& look) {
        animation::setDurationScale(1);
        auto title = std::make_unique<AnimatedSchoolTitle>(steps);
        animation::setDurationScale(0);
        title->setFont(look.font);
        title->setLayoutDirection(look.direction);
        title->setColor(look.colour);
        title->resize(look.width, 60);
        return title;
    };
    const auto frame = [](AnimatedSchoolTitle& title) { return title.grab().toImage(); };

    // The moments compared, in the step the change is seen in, and what the
    // played title drew before the change.
    const bool nextStep = change == QLatin1String("next step");
    const int pause = TitleSequence::kPauseMs;
    const int firstLength = steps[0].durationMs;
    const int start = nextStep ? firstLength + pause : 0;
    const int length = steps[nextStep ? 1 : 0].durationMs;
    struct Moment {
        int drawnBefore;
        int compared;
    };
    QList<Moment> moments;
    for (const qreal at : {0.3, 0.6, 0.9})
        moments << Moment{nextStep ? firstLength / 2 : int(length * 0.15), start + int(length * at)};
    // The whole text, elided, in the pause after the effect.
    moments << Moment{nextStep ? firstLength + pause / 2 : length + pause / 4, start + length + pause / 2};

    for (const Moment& moment : moments) {
        QGuiApplication::setLayoutDirection(applicationBefore);
        const auto played = makeTitle(before);
        // Frames drawn with the settings before the change, one of them at
        // the very text the compared frame shows when nothing changes.
        played->advance(moment.drawnBefore / 2);
        QVERIFY(!frame(*played).isNull());
        played->advance(moment.drawnBefore - moment.drawnBefore / 2);
        QVERIFY(!frame(*played).isNull());
        if (change == QLatin1String("font"))
            played->setFont(after.font);
        else if (change == QLatin1String("direction"))
            played->setLayoutDirection(after.direction);
        else if (change == QLatin1String("colour"))
            played->setColor(after.colour);
        else if (change == QLatin1String("width"))
            played->resize(after.width, 60);
        QGuiApplication::setLayoutDirection(applicationAfter);
        played->advance(moment.compared - moment.drawnBefore);

        const auto fresh = makeTitle(after);
        fresh->advance(moment.compared);
        QCOMPARE(played->sequence().stepIndex(), fresh->sequence().stepIndex());
        QCOMPARE(played->sequence().progress(), fresh->sequence().progress());
        QCOMPARE(played->sequence().pausing(), fresh->sequence().pausing());
        const QImage expected = frame(*fresh);
        // Something is drawn, so equal frames say something.
        const QRgb background = expected.pixel(0, 0);
        bool inked = false;
        for (int y = 0; y < expected.height() && !inked; ++y) {
            for (int x = 0; x < expected.width() && !inked; ++x)
                inked = expected.pixel(x, y) != background;
        }
        QVERIFY2(inked, qPrintable(QStringLiteral("blank frame at %1 ms").arg(moment.compared)));
        QVERIFY2(frame(*played) == expected, qPrintable(QStringLiteral("frames differ at %1 ms").arg(moment.compared)));
    }
}


void TestShellWidgets::colourSweepTakes200msACharacter()
{
    // The widget plays only while animations run; its time is stepped here.
    animation::setDurationScale(1);
    AnimatedSchoolTitle title({{TitleEffect::Colorize, QStringLiteral("VPS"), 600, 24, true}});
    animation::setDurationScale(0);
    title.setLayoutDirection(Qt::LeftToRight);
    title.setColor(Qt::black);
    title.resize(320, 60);
    QVERIFY(!title.sequence().finished());

    const QColor base(Qt::black);
    auto colours = [&] {
        QList<QColor> list;
        for (int i = 0; i < 3; ++i)
            list << colorizeCharacterColor(title.sequence().progress(), i, 3, base);
        return list;
    };
    // Each character takes 200 ms from red to blue, the next one after it.
    title.advance(100);
    QList<QColor> now = colours();
    QVERIFY(now[0] != base && now[0] != kColorizeBlue);
    QCOMPARE(now[1], base);
    QCOMPARE(now[2], base);
    title.advance(200);
    now = colours();
    QCOMPARE(now[0], kColorizeBlue);
    QVERIFY(now[1] != base && now[1] != kColorizeBlue);
    QCOMPARE(now[2], base);

    // As drawn at 300 ms: the first letter is blue, the last one still black,
    // the sweep spread over the letters rather than the whole bar.
    const QImage image = title.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 200 || shellwidgetstest::reddish(image.pixel(x, y))
                || shellwidgetstest::bluish(image.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    QVERIFY(right > left);
    const int third = (right - left) / 3;
    int blueInFirst = 0;
    int colouredInLast = 0;
    int darkInLast = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x <= right; ++x) {
            const QRgb c = image.pixel(x, y);
            if (x < left + third && shellwidgetstest::bluish(c))
                ++blueInFirst;
            if (x > right - third + 2) {
                if (shellwidgetstest::reddish(c) || shellwidgetstest::bluish(c))
                    ++colouredInLast;
                else if (qGray(c) < 60)
                    ++darkInLast;
            }
        }
    }
    QVERIFY(blueInFirst > 10);
    QCOMPARE(colouredInLast, 0);
    QVERIFY(darkInLast > 10);

    title.advance(299);
    QVERIFY(!title.sequence().pausing());
    QVERIFY(colours()[2] != base);
    title.advance(1);
    QVERIFY(title.sequence().pausing());
}

void TestShellWidgets::placeholderPagesSpeakTheInterfacesLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("pageName");
    QTest::addColumn<QString>("title");
    QTest::newRow("notifications, ar") << "ar" << "Notifications" << QStringLiteral("ألاشعارات");
    QTest::newRow("notifications, en") << "en" << "Notifications" << QStringLiteral("Notifications");
    QTest::newRow("admin, ar") << "ar" << "Admin_Page" << QStringLiteral("مدير التطبيق");
    QTest::newRow("admin, en") << "en" << "Admin_Page" << QStringLiteral("Admin Application");
    QTest::newRow("account, ar") << "ar" << "Account" << QStringLiteral("الحساب");
    QTest::newRow("news, ar") << "ar" << "News" << QStringLiteral("ألأخبار");
    QTest::newRow("unknown, en") << "en" << "NewsTest2" << QString();
}

void TestShellWidgets::placeholderPagesSpeakTheInterfacesLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, pageName);
    QFETCH(QString, title);
    ScopedHost host(language);
    auto* page = new EmptyPage(pageName, true, &host.widget);
    QCOMPARE(page->pageName(), pageName);
    QCOMPARE(page->title(), title);
    QVERIFY(page->appBar()->isVisibleTo(page));
    QVERIFY(page->stateView()->isVisibleTo(page));
    QCOMPARE(page->stateView()->state(), StateView::Empty);
    QCOMPARE(page->stateView()->messageLabel()->text(), Languages::of(language).noDataYet());
    QCOMPARE(page->backButton()->pointsRight(), language == QLatin1String("ar"));
}

void TestShellWidgets::emptyMainPageShowsTheEmptyState()
{
    auto context = m_fixture->makeContext();
    ScopedHost host(QStringLiteral("ar"));
    // Without a page of its own the shell's main page is the empty state,
    // under the shell's app bar (no bar of its own).
    ShellHooks none;
    none.mainPage = [](int, QWidget*) -> QWidget* { return nullptr; };
    auto bare = m_fixture->makeContext(std::move(none));
    QWidget* made = bare->makeMainPage(0, &host.widget);
    QCOMPARE(made->parentWidget(), &host.widget);
    auto* page = qobject_cast<EmptyPage*>(made);
    QVERIFY(page);
    QVERIFY(!page->appBar()->isVisibleTo(page));
    QVERIFY(page->stateView()->isVisibleTo(page));
    QCOMPARE(page->stateView()->messageLabel()->text(), QStringLiteral("لا توجد بيانات حتى الأن"));
    QCOMPARE(page->title(), QStringLiteral("الرئيسية"));
}

void TestShellWidgets::toolTipRectStaysOffTheItem_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QRect>("item");
    QTest::addColumn<QRect>("expected");
    const QSize tip(60, 20);
    const QRect item(100, 100, 40, 60);
    QTest::newRow("above") << int(design::ToolTipSide::Above) << Qt::LeftToRight << item << QRect(QPoint(90, 75), tip);
    QTest::newRow("below") << int(design::ToolTipSide::Below) << Qt::LeftToRight << item << QRect(QPoint(90, 165), tip);
    QTest::newRow("end, ltr") << int(design::ToolTipSide::End) << Qt::LeftToRight << item << QRect(QPoint(145, 120), tip);
    QTest::newRow("end, rtl") << int(design::ToolTipSide::End) << Qt::RightToLeft << item << QRect(QPoint(35, 120), tip);
    // Kept on screen along its side.
    QTest::newRow("above, at the left edge") << int(design::ToolTipSide::Above) << Qt::LeftToRight << QRect(0, 100, 20, 60)
                                             << QRect(QPoint(0, 75), tip);
    QTest::newRow("end, at the bottom") << int(design::ToolTipSide::End) << Qt::LeftToRight << QRect(0, 590, 20, 10)
                                        << QRect(QPoint(25, 580), tip);
}

void TestShellWidgets::toolTipRectStaysOffTheItem()
{
    QFETCH(int, side);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QRect, item);
    QFETCH(QRect, expected);
    const QRect tip = design::toolTipRect(item, QSize(60, 20), design::ToolTipSide(side), direction, QRect(0, 0, 800, 600));
    QCOMPARE(tip, expected);
    QVERIFY(!tip.intersects(item));
}

void TestShellWidgets::shownToolTipDoesNotCoverTheNextItem()
{
    // Two items of a rail, one under the other.
    QWidget rail;
    rail.setGeometry(40, 40, 80, 140);
    auto* column = new QVBoxLayout(&rail);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto* first = new QPushButton(QStringLiteral("1"), &rail);
    auto* next = new QPushButton(QStringLiteral("2"), &rail);
    first->setFixedHeight(60);
    next->setFixedHeight(60);
    column->addWidget(first);
    column->addWidget(next);
    column->addStretch(1);
    first->setToolTip(QStringLiteral("Library, a longer tooltip text"));
    design::placeToolTip(first, design::ToolTipSide::End);
    rail.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rail));

    // The pointer rests near the item's bottom edge, where Qt's own place
    // (under the pointer) would cover the next item.
    const QPoint pointer(first->width() / 2, first->height() - 4);
    QHelpEvent event(QEvent::ToolTip, pointer, first->mapToGlobal(pointer));
    QApplication::sendEvent(first, &event);
    QWidget* tip = design::shownToolTip();
    QVERIFY(tip);
    const QRect nextRect(next->mapToGlobal(QPoint(0, 0)), next->size());
    const QRect firstRect(first->mapToGlobal(QPoint(0, 0)), first->size());
    QVERIFY(!tip->geometry().intersects(nextRect));
    QVERIFY(!tip->geometry().intersects(firstRect));
    QVERIFY(tip->geometry().left() > firstRect.right());
}

void TestShellWidgets::fileDialogFollowsTheLanguage()
{
    ScopedHost arabic(QStringLiteral("ar"));
    QFileDialog dialog(nullptr, QStringLiteral("caption"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    localizeFileDialog(&dialog, &arabic.widget);
    QCOMPARE(dialog.layoutDirection(), Qt::RightToLeft);
    REQUIRE_INSTALLED(QCoreApplication::translate("QFileDialog", "Look in:") != QLatin1String("Look in:"),
                      "Qt's Arabic translations (qt6-translations-l10n)");
    QApplication::processEvents();
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    QVERIFY(lookIn);
    QCOMPARE(lookIn->text(), QCoreApplication::translate("QFileDialog", "Look in:"));

    ScopedHost english(QStringLiteral("en"));
    localizeFileDialog(&dialog, &english.widget);
    QCOMPARE(dialog.layoutDirection(), Qt::LeftToRight);
    QApplication::processEvents();
    QCOMPARE(lookIn->text(), QStringLiteral("Look in:"));
}

// The dialog is Qt's own, in the app's theme (dark in the dark theme); its
// file lists read left to right, so dates and sizes keep their order in an
// Arabic dialog.
void TestShellWidgets::fileDialogTakesTheThemeAndReadsDatesLeftToRight()
{
    ScopedHost arabic(QStringLiteral("ar"));
    arabic.scope->setTheme(apptheme::buildDarkTheme(QStringLiteral("Noto Sans"), true));
    QFileDialog dialog(nullptr, QStringLiteral("caption"));
    localizeFileDialog(&dialog, &arabic.widget);
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog.layoutDirection(), Qt::RightToLeft);
    QCOMPARE(dialog.palette().color(QPalette::Window), arabic.scope->theme().pageBackground);
    int views = 0;
    for (const char* name : {"listView", "treeView"}) {
        auto* view = dialog.findChild<QAbstractItemView*>(QLatin1String(name));
        QVERIFY2(view, name);
        QCOMPARE(view->layoutDirection(), Qt::LeftToRight);
        ++views;
    }
    QCOMPARE(views, 2);
    // A file name ("pay_سارة.pdf") reads in its own order, ".pdf" last, and
    // so does the folder's path.
    for (const char* name : {"fileNameEdit", "lookInCombo"}) {
        auto* widget = dialog.findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(widget, name);
        QCOMPARE(widget->layoutDirection(), Qt::LeftToRight);
    }
}

// A dialog starts in the user's folder of its kind when there is one, else
// in the home folder: never in the process's working folder, and never
// offering a missing folder's name as the file name.
void TestShellWidgets::fileDialogStartsInAFolderThatExists_data()
{
    QTest::addColumn<bool>("hasFolders");
    QTest::newRow("Pictures and Documents exist") << true;
    QTest::newRow("neither exists") << false;
}

void TestShellWidgets::fileDialogStartsInAFolderThatExists()
{
    QFETCH(bool, hasFolders);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (hasFolders) {
        QVERIFY(QDir().mkpath(pictures));
        QVERIFY(QDir().mkpath(documents));
    }
    const QString start = startFolder(QStandardPaths::PicturesLocation);
    const QString save = startPath(QDir(documents).filePath(QStringLiteral("report.pdf")));
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    QVERIFY(QFileInfo(start).isDir());
    QCOMPARE(start, hasFolders ? pictures : home.path());
    QCOMPARE(save, QDir(hasFolders ? documents : home.path()).filePath(QStringLiteral("report.pdf")));
    QVERIFY(QFileInfo(save).absoluteDir().exists());
}

VELMORA_TEST_MAIN(TestShellWidgets)
#include "tst_shellwidgets.moc"
