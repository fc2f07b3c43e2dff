#pragma once
// What the walks over the running shell share. One local school server
// serves every row of a run; a row whose server did not start fails, never
// skips. Each row starts from the world renewed (providers, caches, session
// signed in in the row's role, language, theme, window), with the shell's
// screens and hooks registered as the application registers them. The
// tables of the registered screens and of the builders' pages, the shell's
// own pages, opening a page and waiting until it settles, and the clean-up
// between rows and after the run live here; a walk's file keeps what it
// checks, or a PageCheck's header does, when more than one walk runs it.
//
//   class TestX : public walk::WalkFixture {
//       Q_OBJECT
//   private slots:
//       void screens_data() { walk::addRows("screen", walk::registeredPages(), {"ar", "en"}); }
//       void screens()
//       {
//           QFETCH(QString, role);
//           QFETCH(QString, screen);
//           QFETCH(QString, language);
//           REQUIRE_STARTED(start({.role = role, .language = language}), "the local school server");
//           QWidget* page = makeScreen(screen);
//           showAndSettle(page);
//           ...
//       }
//   };

#include "../home/HomeTestSupport.h"
#include "FixtureStarted.h"

#include "Providers/Home_Provider.h"
#include "UI/ShellContext.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class StudentSheet;
namespace account {
class StudentSwitcher;
}

namespace walk {

// How one row's world starts.
struct Setting {
    QString role{};
    QString language = QStringLiteral("ar");
    // Empty: the world's own theme; else "light" or "dark".
    QString theme{};
    QSize size{1280, 720};
    // The server's texts carry markup, a mnemonic and direction marks.
    bool hostileText = false;
    // A shell context made over the shell's hooks, the one pages reach as
    // current; off for a walk that shows the application's own home window.
    bool shell = true;
};

// A page of a walk's table: its name, the role that opens it, and whether
// it shows a text of the server in a widget a walk reads once loaded.
struct Page {
    QString name;
    QString role;
    bool showsServerText = false;
};

// The registered screens the walks visit, as RegisteredScreens.h lists
// them; withUnlisted adds every other registered screen (the builders'
// pages among them) for the administration, so that a screen registered
// later is walked at once.
QList<Page> registeredPages(bool withUnlisted = false);

// The pages and sheets pushed through builders of their own
// (BuilderPages.h); withForms adds the forms they push.
QList<Page> builderPages(bool withForms = false);

// The role a registered screen is opened by: the one its list names, else
// the administration.
QString roleOf(const QString& screen);

// Registered screens that are neither visited, a builder's page, nor left
// out with a reason.
QStringList unwalkedScreens();

// Adds a walk's table: the columns "role", pageColumn, "language", "theme"
// and "showsServerText", and a row for each page in each language and
// theme that keep allows (all when keep is empty). A row is named by its
// page, then by its language and its theme where the walk has more than
// one of them.
void addRows(const char* pageColumn, const QList<Page>& pages, const QStringList& languages = {QStringLiteral("ar")},
             const QStringList& themes = {QString()},
             const std::function<bool(const Page& page, const QString& language)>& keep = {});

// A route of the shell's router: the name rows give it, its place in the
// router's table and its page.
struct Route {
    QString name;
    int index = 0;
    RoutePage page{};
};

// The routes of the shell's router the walks open (makeShellPage's
// "route:<index>"), as the router's table lists them: every route but the
// shell's own frame, the splash and the root app (whose main pages are
// walked one by one).
QList<Route> routes();

// How many main pages the shell has (makeShellPage's "main<n>").
int mainPages();

// Where the visible text boxes (labels, elided labels, buttons with a text)
// of a list card cross another text box of the same card, one line each.
// The cards are the entries of every virtual list column under root and
// every design card; a box counts as far as its card and the widgets
// between them let it show.
QStringList overlappingCardTexts(QWidget* root);

// The window widths a card's texts are laid out at: narrow, common, wide.
const QList<int>& cardWidths();

class PageCheck;

class WalkFixture : public QObject {
    Q_OBJECT
    friend class PageCheck;

protected:
    // Starts the row's world: the server on the first row, renewed on the
    // next ones; false (with the server's reason logged) when it did not
    // start.
    bool start(const Setting& setting);

    // The registered screen made as its opener makes it, with the arguments
    // it passes (rows and texts of the server's sample).
    QWidget* makeScreen(const QString& screen);

    // A page of the shell by its key: "main<n>", "account", "admin" (the
    // administration hub), "notifications" (the school's) or "route:<n>"
    // (the router's page for its n-th route, as the router builds it, each
    // path parameter given a value of the sample); nullptr for any other key.
    QWidget* makeShellPage(const QString& key);

    // Waits until the server has been quiet for a while, every read has
    // been taken and every picture under page has arrived or failed, then
    // paintMs more for the last paint.
    void waitSettled(const QWidget* page, int paintMs = 100);

    // Shows page as the first page of the window, then waits as above.
    void showAndSettle(QWidget* page, int paintMs = 100);

    // The window (and the page in it) at width, its height kept, waited
    // until the page settles again.
    void resizeWindow(int width);

    // overlappingCardTexts of page at each of cardWidths, each line led by
    // the width.
    QStringList overlappingCardTextsAtWidths(QWidget* page);
    // Fails the row (each crossing logged) when two texts of a list card of
    // page, named what, cross at any of cardWidths.
    void verifyCardTextsApart(QWidget* page, const QString& what);

    // What a press opens, pressed as the user presses it and waited for,
    // then paintMs more; nullptr (with what did not show logged) when it
    // did not open.
    // The account page's student switcher, with a second student stored.
    account::StudentSwitcher* openStudentSwitcher(int paintMs = 100);
    // The grade report (the page) with its first exam ticked.
    QWidget* openGradeReportTicked(int paintMs = 100);
    // The attendance reports with their teachers tab shown (its picker
    // lists the courses' teachers).
    QWidget* openReportTeachersTab(int paintMs = 100);
    // The details sheet the button named button opens on the registered
    // list screen.
    StudentSheet* openDetailsSheet(const QString& screen, const QString& button, int paintMs = 100);

    // Sheets, menus and dialogs a row left open, and its shell, go; the
    // world stays for the next row.
    void endRow();
    // The world and its server go.
    void endRun();

    std::unique_ptr<hometest::World> m_world;
    Home_Provider m_provider;
    std::unique_ptr<ShellContext> m_shell;
    ShellHooks m_hooks;

protected slots:
    void cleanup() { endRow(); }
    void cleanupTestCase() { endRun(); }
};

// A check a walk runs on each page it opens, kept apart from the walk's
// class so that one walk can run several checks on one opening: it reaches
// the walk's world through these.
class PageCheck {
public:
    explicit PageCheck(WalkFixture& walk) : m_walk(walk) {}

protected:
    hometest::World& world() { return *m_walk.m_world; }
    bool start(const Setting& setting) { return m_walk.start(setting); }
    QWidget* makeScreen(const QString& screen) { return m_walk.makeScreen(screen); }
    QWidget* makeShellPage(const QString& key) { return m_walk.makeShellPage(key); }
    void waitSettled(const QWidget* page, int paintMs = 100) { m_walk.waitSettled(page, paintMs); }
    void showAndSettle(QWidget* page, int paintMs = 100) { m_walk.showAndSettle(page, paintMs); }
    QWidget* openGradeReportTicked(int paintMs = 100) { return m_walk.openGradeReportTicked(paintMs); }
    void endRow() { m_walk.endRow(); }

private:
    WalkFixture& m_walk;
};

} // namespace walk
