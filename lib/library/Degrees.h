#pragma once
// The student area's PDF lists: the grade files (Degrees) and the weekly
// reports (Report), twins over their providers. A signed-in student sees
// their own files, an administrator or the owner every student's; anybody
// else reads the sign-in text and nothing is asked. Rows open the PDF viewer.
// Qt's PDF view offers no text selection, so the viewer has none.

#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class LazyRows;
class PageFrame;
class PullToRefresh;
class QLabel;
class StateView;
class QScrollArea;
class RefreshNotice;
class QStackedWidget;
class QVBoxLayout;
class StudentPdfListProvider;

class StudentPdfListPage : public QWidget {
    Q_OBJECT
public:
    enum class State { SignIn, Loading, Empty, Failed, Listed };
    enum class Kind { Degrees, Report };

    State state() const { return m_state; }
    // Whether the page has its own title bar.
    PageFrame* frame() const { return m_frame; }
    QScrollArea* listArea() const { return m_area; }
    // The rows' cards made so far (a screenful and more, the rest as the
    // list scrolls), top to bottom.
    QList<QWidget*> rows() const;

    // Loads again (pull to refresh): returns as soon as the load is under way.
    void _refreshProducts();

protected:
    StudentPdfListPage(Kind kind, bool withTitleBar, QWidget* parent);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void refresh();
    void rebuildRows(bool anew = false);
    void retext();
    QWidget* makeRow(int index);
    void open(int index);

    Kind m_kind;
    QPointer<StudentPdfListProvider> m_provider;
    State m_state = State::Loading;
    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_signInPage = nullptr;
    QLabel* m_signIn = nullptr;
    QWidget* m_loadingPage = nullptr;
    QLabel* m_empty = nullptr;
    StateView* m_failure = nullptr;
    QScrollArea* m_area = nullptr;
    RefreshNotice* m_notice = nullptr;
    QWidget* m_listContent = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
    LazyRows* m_cards = nullptr;
    // The rows the cards stand for, made or not yet.
    QList<Json> m_cardRows;
    PullToRefresh* m_pull = nullptr;
    QPointer<QObject> m_scope;
};

class Degrees : public StudentPdfListPage {
    Q_OBJECT
public:
    // Every opener passes true: the page always has its title bar.
    explicit Degrees(bool standalone, QWidget* parent = nullptr);
};

// Registers "Degrees" and "Report" {standalone} with the screen registry.
void registerGradeScreens();
