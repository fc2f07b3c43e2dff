#pragma once
// One announcement list of the student area as a page: the loading dots
// until the provider's first page is in, the empty text for an empty list,
// and otherwise the announcement card list. The page takes its provider when
// it is made (first load, a scroll controller of its own) and gives it back
// (close) when it goes, so a page that comes back loads again.

#include "Providers/PagedListProvider.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class AdsCardList;
class QLabel;
class QStackedWidget;
class ScrollController;
class StateView;

class AdsListPage : public QWidget {
    Q_OBJECT
public:
    // Who sees the list: everybody, or only a signed-in student,
    // administrator or owner (anybody else reads the sign-in text; the
    // provider is loaded all the same).
    enum class Audience { Everybody, SignedIn };
    enum class State { Loading, Empty, Listed, SignIn, Failure };

    // True when a student, an administrator or the owner is signed in.
    static bool signedIn();

    State state() const { return m_state; }
    PagedListProvider* provider() const { return m_provider; }
    ScrollController* controller() const { return m_controller; }
    // The card list, once the page has shown rows; null before.
    AdsCardList* cardList() const { return m_list; }
    QString listType() const { return m_listType; }

    // listType: "All", "Class", "Student", "homework" or "Schedule"; the
    // end-of-list banner only with showBanner.
    AdsListPage(PagedListProvider& provider, const QString& listType, bool showBanner, Audience audience,
                QWidget* parent = nullptr);
    ~AdsListPage() override;

    // On the student area's fixed light page colour (the announcements' tab
    // pages, the hub's pages), or on the theme's page background.
    void setFixedBackground(bool fixed);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void retext();
    void restyle();

    QPointer<PagedListProvider> m_provider;
    ScrollController* m_controller = nullptr;
    QString m_listType;
    bool m_showBanner = true;
    Audience m_audience = Audience::Everybody;
    bool m_fixedBackground = true;
    State m_state = State::Loading;
    QPointer<QObject> m_scope;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loading = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_signIn = nullptr;
    StateView* m_failure = nullptr;
    AdsCardList* m_list = nullptr;
};
