#pragma once
// The course list of the attendance area: every teacher's courses of one
// weekday (or of all days), the signed-in teacher's own set apart. A card
// opens the daily attendance sheet of its course for its own teacher, an
// administrator or the owner; for anybody else it does not react.

#include "Admin/Attendance/Course.h"
#include "Services/Network/Json.h"
#include "UI/Design/PageFrame.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Chip;
class LazyRows;
class PullToRefresh;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class RefreshNotice;
namespace course_parts {
class ListState;
struct CourseListAnswer;
}

class CoursesScreen : public PageFrame {
    Q_OBJECT
public:
    explicit CoursesScreen(QWidget* parent = nullptr);
    ~CoursesScreen() override;

    // Null: all days.
    std::optional<QString> selectedDay() const { return m_selectedDay; }
    // As a tap on that day's chip: selects it and loads again.
    void selectDay(const std::optional<QString>& day);
    void reload();

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    const QList<Course>& courses() const { return m_courses; }
    // The rows the courses were read from, in the same order.
    const QList<Json>& courseRows() const { return m_rows; }
    // Whether the signed-in user may open course's daily sheet.
    static bool mayOpen(const Course& course);

    QList<Chip*> dayChips() const { return m_chips; }
    PullToRefresh* pullToRefresh() const { return m_pull; }

signals:
    // A load ended (either way) and the body shows its outcome.
    void loadFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void load();
    // The lessons read for the load of generation (a later load's drop it).
    void takeCourses(quint64 generation, course_parts::CourseListAnswer& read);
    // The cards of the courses read: those of unchanged courses stay (the
    // list keeps its place) unless anew (a new theme) makes every one again.
    void buildCards(bool anew = false);
    void buildDayFilter();
    void refreshChips();
    void buildBody();
    void openCourse(int index);

    std::optional<QString> m_selectedDay;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    // The last reload failed while courses were shown: they stay, marked.
    bool m_refreshFailed = false;
    // The day the courses held were read for.
    std::optional<QString> m_coursesDay;
    QList<Course> m_courses;
    QList<Json> m_rows;
    quint64 m_generation = 0;
    std::function<void()> m_refreshDone;

    QList<Chip*> m_chips;
    QStackedWidget* m_states = nullptr;
    course_parts::ListState* m_state = nullptr;
    QWidget* m_listPage = nullptr;
    RefreshNotice* m_notice = nullptr;
    QScrollArea* m_area = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_cards = nullptr;
    LazyRows* m_lazyCards = nullptr;
    // The courses the cards stand for, made or not yet, and their day.
    QList<Course> m_cardRows;
    std::optional<QString> m_cardsDay;
    PullToRefresh* m_pull = nullptr;
};
