#pragma once
// The attendance area's entry screen: a bottom bar switching between the
// course list ("الحصص") and the attendance reports ("التقارير"). Only the
// page shown lives: a page switched away from is dropped, and starts afresh
// (loading again) when it is shown again.

#include <QWidget>

class QStackedWidget;
class QToolButton;

class AttendanceManage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCoursesPage = 0;
    static constexpr int kReportsPage = 1;

    explicit AttendanceManage(QWidget* parent = nullptr);

    int currentIndex() const { return m_index; }
    // Shows the page at index, made anew unless it is the one shown.
    void setCurrentIndex(int index);
    // The page shown now.
    QWidget* currentPage() const { return m_page; }
    QToolButton* tabButton(int index) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* makePage(int index);
    void refreshBar();

    int m_index = -1;
    QWidget* m_page = nullptr;
    QWidget* m_pageHost = nullptr;
    QWidget* m_bar = nullptr;
    QToolButton* m_coursesTab = nullptr;
    QToolButton* m_reportsTab = nullptr;
};

// Registers "AttendanceManage" and "CourseManage" with the screen registry.
void registerAttendanceScreens();
