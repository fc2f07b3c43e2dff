#pragma once
// A stack of pages in one widget. The top page covers the ones below, which
// stay alive but hidden. Every push slides the page in as SlideRightRoute
// says; a pop deletes it at once (the page is closed from the back press on:
// what its writes' answers say is told by the application) and slides a
// picture of it out. Escape, the Back key and the
// mouse's back button ask the top page to go (see PopScope).
//
// Pages hold texts made in the language they were built in ("1 hour ago",
// "Read More"). When the interface language changes, every page over the
// first one that the navigator knows how to make again (a route built by a
// builder, or a screen made by name through the screen registry) is
// replaced by a fresh one of the same kind and arguments, in its place in
// the stack. A page with typed, unsaved input is kept, with what was typed,
// and so is a page that cannot be made again: their fixed texts (labels,
// buttons, titles, placeholders) that are keyed or bilingual texts are put
// into the new language in place. A page that follows the language itself
// (followsLanguage) is left to it. The first page (the home screen) rebuilds
// its own main page.

#include "UI/SlideRightRoute.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;
class UnsavedChangesGuard;

// Attached to a page (or a widget inside one): whether a back request may
// pop it, and what happens instead when it may not.
class PopScope : public QObject {
    Q_OBJECT
public:
    PopScope(QWidget* owner, bool canPop, std::function<void()> onPopInvoked);
    bool canPop() const { return m_canPop; }
    void setCanPop(bool canPop) { m_canPop = canPop; }
    void invoke();

private:
    bool m_canPop;
    std::function<void()> m_onPopInvoked;
};

// What a failed page build reports.
struct FailureDetails {
    QString context;    // where the failure arose; empty when unknown
    QString exception;  // the failure's own text
};

class Navigator : public QWidget {
    Q_OBJECT
public:
    using ResultHandler = std::function<void(const QVariant& result)>;
    using RouteGenerator = std::function<std::optional<SlideRightRoute>(const QString& name, const QVariant& arguments)>;
    using FailureDisplay = std::function<QWidget*(const FailureDetails& details)>;

    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The nearest navigator at or above widget.
    static Navigator* of(const QWidget* widget);

    // The display of a page whose build fails. Until one is installed the
    // toolkit's plain error text is shown.
    static void setFailureDisplay(FailureDisplay display);
    static QWidget* buildFailureDisplay(const FailureDetails& details);

    // onResult runs when the page is popped, with the value it was popped with
    // (invalid when it was left by going back).
    void push(SlideRightRoute route, ResultHandler onResult = {});
    // The named route of the generator ("/" is the home page); false when the
    // generator has no route of that name.
    bool pushNamed(const QString& name, const QVariant& arguments = {}, ResultHandler onResult = {});
    // The page make makes, pushed only when make gives one (a page may
    // refuse to open); make makes it again on a language switch. False when
    // nothing was pushed.
    bool pushMade(const SlideRightRoute::Builder& make, const QString& name = {}, ResultHandler onResult = {});
    bool pop(const QVariant& result = {});
    bool canPop() const { return m_entries.size() > 1; }
    // A back request: a PopScope that refuses gets its callback; otherwise the
    // top page is popped unless it is the only one. True when handled.
    bool maybePop();
    // Every page goes and the named page becomes the only one; an initial
    // page does not slide in.
    bool pushNamedAndRemoveAll(const QString& name, bool animate = true);
    // The router's stack: pages whose keys lead the current stack stay, the
    // rest go; new pages are built, and only a new top page slides in.
    void setPages(const QList<RouterPage>& pages);

    void setHomeBuilder(SlideRightRoute::Builder builder) { m_homeBuilder = std::move(builder); }
    // What replacing the whole stack with "/" does instead of building the
    // home page (the router goes to its first location).
    void setHomeReset(std::function<void()> reset) { m_homeReset = std::move(reset); }
    void setRouteGenerator(RouteGenerator generator) { m_generator = std::move(generator); }

    // Pages pushed over the first one leave its top inset pixels uncovered
    // (the window's title bar of the root app's home page stays in view).
    void setTopInset(int inset);
    int topInset() const { return m_topInset; }

    int depth() const { return int(m_entries.size()); }
    // The guard of a page in the stack (the top one first) whose form holds
    // unsaved changes; null when leaving every page loses nothing.
    UnsavedChangesGuard* changedForm() const;
    // The interface language the page at index was built in or follows;
    // empty when the navigator is outside every scope.
    QString languageAt(int index) const;
    // page retranslates itself on a language change: it is kept, not built
    // again.
    static void setFollowsLanguage(QWidget* page, bool follows = true);
    QWidget* topPage() const;
    QWidget* pageAt(int index) const;
    QString keyAt(int index) const;
    bool isAnimating() const;
    // Ends a running transition at once.
    void finishTransition();

signals:
    void pagesChanged();
    void transitionFinished();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> page;
        QString key;
        ResultHandler onResult;
        int reverseMs = pagetransition::kReverseMs;
        // Makes the page again; empty when it cannot be made again.
        SlideRightRoute::Builder again;
        QString language;
    };

    QWidget* build(const SlideRightRoute& route);
    void addEntry(const SlideRightRoute& route, const QString& key, ResultHandler onResult, bool animate);
    void slide(QWidget* page, bool entering, int durationMs, std::function<void()> done);
    void place(QWidget* page, qreal t);
    // Where page rests: the whole navigator for the first page, below the
    // top inset for the others.
    QRect areaFor(const QWidget* page) const;
    void showOnlyTop();
    void focusTop();
    QString currentLanguage() const;
    // Follows the scope above, once the navigator is placed in one.
    void followScope();
    void rebuildForLanguage();

    QList<Entry> m_entries;
    QPointer<QWidget> m_sliding;
    qreal m_slideValue = 1.0;
    QPointer<QVariantAnimation> m_animation;
    std::function<void()> m_animationDone;
    SlideRightRoute::Builder m_homeBuilder;
    std::function<void()> m_homeReset;
    RouteGenerator m_generator;
    int m_topInset = 0;
    QPointer<QObject> m_scope;
    bool m_rebuildQueued = false;
};

// The navigator of the root app that was built last ("MyApp.navigatorKey").
class NavigatorKey {
public:
    Navigator* currentState() const { return m_navigator.data(); }
    void attach(Navigator* navigator) { m_navigator = navigator; }

private:
    QPointer<Navigator> m_navigator;
};
