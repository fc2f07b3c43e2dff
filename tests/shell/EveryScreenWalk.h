#pragma once
// The walk of tst_everyscreen and tst_everypushedpage: each page opened
// twice in a row against the school server, the second time over the rows
// its provider kept from the first, in Arabic and in English, at 1280×720,
// 1366×768, 900×600 and 500×700: no crash, no layout that keeps asking for
// itself (a bounded count of layout requests, no widget resized over and
// over within one turn of the event loop) and no warning of Qt about a
// recursive repaint or layout. One school server serves every row; each row
// starts from the world renewed (providers, caches, session in the row's
// role, window), as a world of its own would.

#include "BuilderPages.h"
#include "PushedPages.h"
#include "RegisteredScreens.h"
#include "WalkFixture.h"

#include "Forms/ContactUs.h"
#include "Forms/Setting.h"
#include "SampleData.h"
#include "TestMain.h"
#include "UI/AnimationTiming.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "Widget/CustomWindowTitleBar.h"
#include "main.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QtTest>

#include <utility>

namespace everyscreen {

inline const QList<QSize> kSizes{{1280, 720}, {1366, 768}, {900, 600}, {500, 700}};
// Layout requests one opening may take, through its load and the four sizes;
// a layout that asks for itself again goes far past it within the wait.
constexpr int kMaxLayoutRequests = 4000;
// Resizes of one widget within one turn of the event loop: a scroll area and
// a layout that resize each other without end reach it at once.
constexpr int kMaxResizesPerTurn = 200;
// How long each size is held at most, and the quiet (no layout request and
// no resize) that ends the hold early: a layout that keeps asking for itself
// is never quiet, so it is watched the whole time.
constexpr int kSizeHoldMs = 30;
constexpr int kLayoutQuietMs = 8;

// What Qt said about recursive repaints and layouts.
inline QMutex g_warningsLock;
inline QStringList g_warnings;
inline QtMessageHandler g_previous = nullptr;

inline bool isLayoutWarning(const QString& message)
{
    static const QStringList marks{QStringLiteral("ecursive repaint"), QStringLiteral("ecursive layout"),
                                   QStringLiteral("QWidget::repaint"),  QStringLiteral("QLayout"),
                                   QStringLiteral("QBoxLayout"),        QStringLiteral("QGridLayout"),
                                   QStringLiteral("QWidget::setLayout"), QStringLiteral("QStackedLayout")};
    for (const QString& mark : marks) {
        if (message.contains(mark))
            return true;
    }
    return false;
}

inline void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && isLayoutWarning(message)) {
        QMutexLocker lock(&g_warningsLock);
        g_warnings.append(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

inline QStringList takeWarnings()
{
    QMutexLocker lock(&g_warningsLock);
    return std::exchange(g_warnings, {});
}

// Watches every event of the application: layout requests, and resizes of
// one widget piling up within one turn of the event loop. A widget past the
// bound gets no further resize events, so the loop ends and is reported
// rather than overflowing the stack.
class LayoutWatch : public QObject {
public:
    LayoutWatch()
    {
        m_sinceLayout.start();
        qApp->installEventFilter(this);
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { m_resizes.clear(); });
    }
    ~LayoutWatch() override { qApp->removeEventFilter(this); }

    int layoutRequests() const { return m_layoutRequests; }
    const QStringList& loops() const { return m_loops; }
    // Time since the last layout request or resize.
    qint64 quietMs() const { return m_sinceLayout.elapsed(); }
    void reset()
    {
        m_layoutRequests = 0;
        m_loops.clear();
        m_resizes.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            ++m_layoutRequests;
            m_sinceLayout.start();
        } else if (event->type() == QEvent::Resize && watched->isWidgetType()) {
            m_sinceLayout.start();
            int& count = m_resizes[watched];
            if (++count > kMaxResizesPerTurn) {
                const QString name = QString::fromLatin1(watched->metaObject()->className()) + QLatin1Char('#')
                    + watched->objectName();
                if (!m_loops.contains(name))
                    m_loops.append(name);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_layoutRequests = 0;
    QElapsedTimer m_sinceLayout;
    QStringList m_loops;
    QHash<QObject*, int> m_resizes;
};

// Registered screens opened otherwise than by name, and how.
inline const QHash<QString, QString>& leftOut()
{
    static const QHash<QString, QString> left{
        {QStringLiteral("DynamicPlanFormScreen"),
         QStringLiteral("needs a plan made for the signed-in teacher: opened from RidedidiHomeScreen's list "
                        "among the builders' pages")},
    };
    return left;
}

// Pages the sources push that this walk does not lay out, and why; every
// other pushed page must be a registered screen, a builder's page or a
// shell page.
inline const QHash<QString, QString>& pushedNotWalked()
{
    static const QHash<QString, QString> left{
        {QStringLiteral("GradeEditForm"), QStringLiteral("the registered DegreeEdit and ReportEdit, made by one builder")},
        {QStringLiteral("PDFviewerPro"), QStringLiteral("a PDF document's viewer (the viewer tests)")},
        {QStringLiteral("ShowPDF"), QStringLiteral("a PDF document's viewer (the viewer tests)")},
        {QStringLiteral("GalleryWidget"), QStringLiteral("a full-window photo viewer over one picture")},
        {QStringLiteral("GalleryPhotosWidget"), QStringLiteral("a full-window photo viewer over one picture")},
        {QStringLiteral("Login"), QStringLiteral("the sign-in page (tst_signin)")},
        {QStringLiteral("QRScannerScreen"), QStringLiteral("reads the camera, which no test machine has")},
        {QStringLiteral("test"), QStringLiteral("the settings' sign-in page (tst_signin)")},
        {QStringLiteral("AdsPlayer"), QStringLiteral("an announcement's video player (tst_adscards, tst_adsmanage)")},
        {QStringLiteral("FileViewerPro"), QStringLiteral("a document's viewer (the viewer tests)")},
        {QStringLiteral("EmptyPage"), QStringLiteral("the stand-in a push shows when its screen is not registered")},
    };
    return left;
}

// The shell's pages by the names their routes are pushed under.
inline const QStringList& shellRouteNames()
{
    static const QStringList names{QStringLiteral("Account"), QStringLiteral("Admin_Page"),
                                   QStringLiteral("Notifications"), QStringLiteral("News"), QStringLiteral("Event"),
                                   QStringLiteral("TikTok")};
    return names;
}

// The registered screens this walk opens by name, each by its users'
// role.
inline QList<walk::Page> registeredPages()
{
    QList<walk::Page> pages = walk::registeredPages(true);
    pages.removeIf([](const walk::Page& page) { return leftOut().contains(page.name); });
    return pages;
}

class Walk : public walk::WalkFixture {
    Q_OBJECT

protected:
    std::unique_ptr<LayoutWatch> m_watch;

    void resizeTo(QSize size)
    {
        m_world->window->resize(size);
        m_world->navigator->setGeometry(QRect(QPoint(0, 0), size));
    }

    // Lets the screen load: until the server has been quiet for a moment.
    void settle(int quietMs = 120, int atMostMs = 3000)
    {
        hometest::waitUntilQuiet(m_world->server(), quietMs, atMostMs, nullptr, 5);
    }

    // Lays the top page out at each size in turn, each held until its layout
    // is quiet. The first size is the one the page loaded at: it was laid
    // out while it loaded.
    void throughTheSizes()
    {
        for (const QSize& size : kSizes) {
            if (m_world->window->size() == size)
                continue;
            resizeTo(size);
            QElapsedTimer held;
            held.start();
            do
                QTest::qWait(2);
            while (held.elapsed() < kSizeHoldMs && m_watch->quietMs() < kLayoutQuietMs);
        }
    }

    // What went wrong since the watch was reset, empty when nothing did.
    QStringList problems()
    {
        QStringList found;
        if (m_watch->layoutRequests() > kMaxLayoutRequests)
            found << QStringLiteral("%1 layout requests").arg(m_watch->layoutRequests());
        if (!m_watch->loops().isEmpty())
            found << QStringLiteral("resized without end: ") + m_watch->loops().join(QStringLiteral(", "));
        if (const QStringList warnings = takeWarnings(); !warnings.isEmpty())
            found << QStringLiteral("Qt warned: ") + warnings.join(QStringLiteral(" | "));
        m_watch->reset();
        return found;
    }

    // Opens the page make gives, then again over it while the first holds
    // its provider's rows, each laid out at every size, and leaves both;
    // what went wrong, empty when nothing did. make pushes the page itself
    // when pushes is set (an opener's builder), else it is pushed here.
    QString openTwice(const std::function<QWidget*()>& make, const QString& what, bool pushes = false)
    {
        m_watch->reset();
        takeWarnings();
        QStringList found;
        for (int opening = 1; opening <= 2; ++opening) {
            resizeTo(kSizes.first());
            QPointer<QWidget> page = make();
            if (!page)
                return what + QStringLiteral(": no page was made");
            if (!pushes)
                m_world->navigator->push(SlideRightRoute(page.data()));
            m_world->navigator->finishTransition();
            m_world->window->show();
            settle();
            throughTheSizes();
            for (const QString& problem : problems())
                found << QStringLiteral("opening %1: %2").arg(opening).arg(problem);
        }
        // Leaving: back to the first page of the stack.
        while (m_world->navigator->canPop()) {
            m_world->navigator->pop();
            m_world->navigator->finishTransition();
        }
        QTest::qWait(1);
        return found.isEmpty() ? QString() : what + QStringLiteral(": ") + found.join(QStringLiteral("; "));
    }

    // Twice in Arabic, then twice in English, in one run of the providers.
    void openTwiceInEachLanguage(const std::function<QWidget*()>& make, const QString& name, bool pushes = false)
    {
        // The first page of the stack, under the screen as the shell's page is.
        auto* below = new QWidget;
        m_world->show(below);
        // Pages pushed over the first one leave the window's title bar in
        // view, as in the application.
        m_world->navigator->setTopInset(CustomWindowTitleBar::kHeight);
        // The screens' own animations run (an entrance moves a form while the
        // sizes change); the navigator's slides are ended at once.
        animation::setDurationScale(1.0);
        QStringList problems;
        for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
            m_world->setLanguage(language);
            const QString problem = openTwice(make, name + QLatin1Char(' ') + language, pushes);
            if (!problem.isEmpty())
                problems << problem;
        }
        animation::setDurationScale(0.0);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

protected slots:
    void initTestCase()
    {
        g_previous = qInstallMessageHandler(&recordWarnings);
        m_watch = std::make_unique<LayoutWatch>();
    }

    void cleanupTestCase()
    {
        endRun();
        m_watch.reset();
        qInstallMessageHandler(g_previous);
    }
};

} // namespace everyscreen
