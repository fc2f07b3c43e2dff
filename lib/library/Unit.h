#pragma once
// The teaching-unit documents: five kind tabs, a subject filter and the
// documents of the selected kind; a tap opens the PDF. `Unit` is the
// signed-in student's screen (the documents of their class), `UnitsPane`
// the part it shares with the administrators' screen `Unit_Admin`.

#include "Providers/Library/UnitItem.h"
#include "Providers/Library/Unit_Provider.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class LazyRows;
class Languages;
class PageFrame;
class PullToRefresh;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLabel;
class StateView;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class UnitsPane : public QWidget {
    Q_OBJECT
public:
    enum class State { SignIn, Loading, Empty, Failed, Listed };
    // The tabs' look: the student's (icons, the selected tab filled in teal)
    // or the administrators' (labels only, red for the selected tab and
    // blue-grey for the others).
    enum class Look { Student, Admin };

    struct Options {
        Look look = Look::Student;
        int startTab = 0;
        // Whether the viewer may load and read the documents.
        std::function<bool()> allowed;
        // Every card carries a subject line (the administrators'); otherwise
        // only rows of a known subject other than 0.
        bool subjectAlways = false;
        // A refresh also selects the provider's tab.
        bool refreshSelectsTab = false;
    };

    UnitsPane(UnitListProvider& provider, Options options, QWidget* parent = nullptr);

    // The week label of the row at position of count rows: `week` followed,
    // without a blank, by count - position ("Week3").
    static QString weekLabel(const Languages& texts, qsizetype count, qsizetype position);
    // "المادة: " + the subject's title, or nothing when the row has no subject
    // line (always is the administrators' rule).
    static QString subjectLine(const units::UnitItem& row, bool always);

    State state() const { return m_state; }
    int selectedTab() const { return m_selected; }
    UnitListProvider& provider() const { return *m_provider; }
    QAbstractButton* tabButton(int position) const;
    QComboBox* subjectBox() const { return m_subjectBox; }
    QToolButton* clearButton() const { return m_clear; }
    QWidget* subjectRow() const { return m_subjectRow; }
    // The cards made so far (they are made as the list scrolls to them), in list order.
    QList<QWidget*> cards() const;
    PullToRefresh* pullToRefresh() const { return m_pull; }

    // Sets the provider's tab index and loads the selected kind, when allowed.
    void startLoading();
    void selectTab(int position);
    // The subject drop-down's choice: a subject id, or none for "الكل".
    void chooseSubject(std::optional<int> subject);
    // Pulling down: reloads the provider's tab when it is one of the tabs.
    void refreshProducts();
    // Opens the document of the card at position.
    void openDocument(int position);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildTabsRow();
    QWidget* buildSubjectFilter();
    QWidget* buildBody();
    void refresh();
    // Shows the provider's rows as cards, made anew when the rows or the
    // look changed since they were made.
    void showCards();
    QWidget* makeCard(const QList<Json>& rows, int position);
    void syncSubject();
    void retext();
    void restyle();
    void styleTabs();
    void followSharedTab();

    QPointer<UnitListProvider> m_provider;
    Options m_options;
    int m_selected = 0;
    // Set once the pane has asked for its own tab's documents.
    bool m_loadStarted = false;
    State m_state = State::Loading;
    QPointer<QObject> m_scope;
    QList<QAbstractButton*> m_tabs;
    QButtonGroup* m_tabGroup = nullptr;
    QScrollArea* m_tabScroll = nullptr;
    QWidget* m_subjectRow = nullptr;
    QLabel* m_subjectLabel = nullptr;
    QComboBox* m_subjectBox = nullptr;
    QToolButton* m_clear = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_signIn = nullptr;
    QLabel* m_signInText = nullptr;
    QWidget* m_loading = nullptr;
    QLabel* m_empty = nullptr;
    StateView* m_failure = nullptr;
    QScrollArea* m_listArea = nullptr;
    QWidget* m_listBody = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    LazyRows* m_lazyCards = nullptr;
    // The rows the cards are made from.
    QList<Json> m_rows;
    // The language, theme or direction changed since the cards were made.
    bool m_lookChanged = true;
    PullToRefresh* m_pull = nullptr;
};

class Unit : public QWidget {
    Q_OBJECT
public:
    // type "Schedule" starts on the schedules, any other on the weekly buzz;
    // standalone gives the screen its title bar ("Unit" in both languages).
    Unit(const QString& type, bool standalone, QWidget* parent = nullptr);

    UnitsPane* pane() const { return m_pane; }
    PageFrame* frame() const { return m_frame; }
    // The first selected tab for a type.
    static int startTab(const QString& type);

protected:
    void showEvent(QShowEvent* event) override;

private:
    UnitsPane* m_pane = nullptr;
    PageFrame* m_frame = nullptr;
    bool m_started = false;
};

// Registers "Unit" {type, standalone} and "Unit_Admin" {standalone} with the
// screen registry.
void registerUnitScreens();
