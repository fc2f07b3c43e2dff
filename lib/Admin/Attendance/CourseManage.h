#pragma once
// Where teachers keep their weekly lesson slots: every course of the season,
// a floating button to add one, and on each card edit and delete buttons
// that only the course's own teacher may use (administrators and owners
// included: the course is the teacher's).

#include "Admin/Attendance/Course.h"
#include "Services/Network/Json.h"
#include "UI/Design/PageFrame.h"

#include <QList>

#include <functional>
#include <optional>

class AppButton;
class CourseFormSheet;
class LazyRows;
class OverlayDialog;
class PullToRefresh;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class RefreshNotice;
namespace course_parts { class ListState; }

class CourseManage : public PageFrame {
    Q_OBJECT
public:
    explicit CourseManage(QWidget* parent = nullptr);
    ~CourseManage() override;

    void reload();
    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    const QList<Course>& courses() const { return m_courses; }
    // The rows the courses were read from, in the same order.
    const QList<Json>& courseRows() const { return m_rows; }

    // The form over the screen, for a new course or to edit course.
    CourseFormSheet* openForm(const std::optional<Course>& course = std::nullopt);
    // The delete confirmation for the course at index; null when the user
    // may not delete it.
    OverlayDialog* deleteCourse(int index);

    AppButton* addButton() const { return m_add; }
    PullToRefresh* pullToRefresh() const { return m_pull; }

signals:
    void loadFinished();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    // The cards of the courses read: those of unchanged courses stay (the
    // list keeps its place) unless anew (a new theme) makes every one again.
    void buildCards(bool anew = false);
    void buildBody();
    void placeAddButton();
    static bool isOwner(const Course& course);

    bool m_loading = true;
    std::optional<QString> m_loadError;
    // The last reload failed while courses were shown: they stay, marked.
    bool m_refreshFailed = false;
    QList<Course> m_courses;
    QList<Json> m_rows;
    quint64 m_generation = 0;
    std::function<void()> m_refreshDone;

    QStackedWidget* m_states = nullptr;
    course_parts::ListState* m_state = nullptr;
    QWidget* m_listPage = nullptr;
    RefreshNotice* m_notice = nullptr;
    QScrollArea* m_area = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_cards = nullptr;
    LazyRows* m_lazyCards = nullptr;
    // The courses the cards stand for, made or not yet.
    QList<Course> m_cardRows;
    PullToRefresh* m_pull = nullptr;
    AppButton* m_add = nullptr;
};
