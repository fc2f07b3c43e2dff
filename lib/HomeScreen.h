#pragma once
// The tabbed main screen under the window title bar: one of seven main pages
// by Home_Provider's navigation index, the app bar above it, and, by width,
// the navigation rail beside it (600 and more) or the bottom bar and a
// floating button below it. For a signed-in student it loads the school
// notification counts, marks them seen and offers the circular menu of the
// stored students. Leaving it asks first.

#include <QPointer>
#include <QWidget>

#include <memory>

class appBarWidget;
class bottomNavigationBar;
class bottomNavigationRail;
class ContactFab;
class OverlayDialog;
class QHBoxLayout;
class QVBoxLayout;
class ShellContext;
class StudentFabMenu;

class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(ShellContext& context, QWidget* parent = nullptr);
    ~HomeScreen() override;

    bool isWide() const { return m_wide; }
    int currentIndex() const { return m_index; }
    QWidget* currentPage() const { return m_page.data(); }

    appBarWidget* appBar() const { return m_appBar; }
    bottomNavigationBar* navigationBar() const { return m_bar; }
    bottomNavigationRail* navigationRail() const { return m_rail; }
    ContactFab* contactButton() const { return m_contact; }
    StudentFabMenu* studentMenu() const { return m_studentMenu.get(); }
    // The body's opacity: 0.25 while the student menu is open.
    qreal bodyOpacity() const { return m_bodyOpacity; }

    // Builds the shell again from the provider, the session and the counts.
    void rebuild();

    static constexpr int kDimMs = 250;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage(int index);
    void placeFloatingButtons();
    void markSchoolNotificationsSeen();
    void switchToSlot(const QString& slot);
    void dimBody(bool dim);
    void setBodyOpacity(qreal opacity);
    void _showExitDialog();

    ShellContext& m_context;
    bool m_wide = true;
    int m_index = -1;
    // The interface language the shown main page was built in.
    QString m_pageLanguage;
    QPointer<QWidget> m_page;

    QVBoxLayout* m_column = nullptr;
    QHBoxLayout* m_row = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_pageHolder = nullptr;
    QWidget* m_dimmer = nullptr;  // paints the page background over the body
    qreal m_bodyOpacity = 1.0;
    appBarWidget* m_appBar = nullptr;
    bottomNavigationRail* m_rail = nullptr;
    bottomNavigationBar* m_bar = nullptr;
    ContactFab* m_contact = nullptr;
    std::unique_ptr<StudentFabMenu> m_studentMenu;
    QPointer<OverlayDialog> m_exitDialog;
};
