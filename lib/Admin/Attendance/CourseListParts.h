#pragma once
// What the course list and the course management screen share: the card
// ground that sets the signed-in teacher's own courses apart, the lines of a
// course card, the state shown instead of the list (loading, failure with a
// retry, empty), and the reading of a course list answer.

#include "Admin/Attendance/Course.h"
#include "Services/Network/Json.h"

#include <QLabel>
#include <QList>
#include <QMargins>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AppButton;
class StateView;
class ProgressRing;
class QLabel;
class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class RefreshNotice;

namespace course_parts {

// Courses with the rows they were read from, so that a row can be handed on
// as it came.
struct CourseRows {
    QList<Course> courses;
    QList<Json> rows;
};

// The rows of a "done" answer's "data" (anything not a map is skipped), or
// none when "data" is not a list. Without withRows only the courses are
// made (a page that hands no row on).
std::optional<CourseRows> readCourses(const Json& answer, bool withRows = true);

// A whole course list answer: its courses and rows (none on a failure) and
// the failure to tell, "unexpected_format" for a "done" answer it cannot read.
struct CourseListAnswer {
    CourseRows read;
    std::optional<QString> error;
};
CourseListAnswer readCourseList(const Json& answer, bool withRows = true);

// The seven day names, Saturday first, as courses store them.
const QStringList& dayNames();

// The course's day and times: "day • start - end", "—" for a missing time.
QString scheduleText(const Course& course);
// The teacher's name, or the teacher's id when the row has no name.
QString teacherText(const Course& course);

// A card's ground: own courses get a red border and a raised shadow, the
// others a faint border and lie flat.
class CourseCardFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShadowRoom = 6;
    static const QColor kOwnBorder;

    CourseCardFrame(bool own, QWidget* parent);
    bool isOwn() const { return m_own; }
    QColor borderColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_own;
};

// One line of a card's text, cut with an ellipsis when it does not fit; the
// whole text, direction marks included, while it does.
class CardLine : public QLabel {
    Q_OBJECT
public:
    CardLine(const QString& text, QWidget* parent);
    // The whole text, not the part shown.
    QString fullText() const { return m_text; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    QString m_text;
};

// A card's title: one line in the card's text colour, cut with an ellipsis.
CardLine* titleLine(const QString& text, const QString& objectName, QWidget* card);

// A line of a card: a small icon and a one-line text that elides.
CardLine* addIconLine(QWidget* card, QHBoxLayout* row, const QString& iconName, const QString& text,
                    const QString& objectName, int pixelSize);

// A 13 pixel icon line in a row of its own at the end of lines.
void addDetailLine(QWidget* card, QVBoxLayout* lines, const QString& iconName, const QString& text,
                   const QString& objectName);

// The start every course card shares: the book sign in row, then a column
// with the subject and the schedule, handed back for the lines that follow.
QVBoxLayout* startCourseCard(const Course& course, QHBoxLayout* row, QWidget* card);

// The square book sign at the start of a card.
QLabel* bookSign(QWidget* parent);

// Shown in place of the list: a ring while loading, the failure (a shared
// failure view: its title, the failure's words and a retry button, in the
// page's language), or the empty list's sign and texts.
class ListState : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Loading, Failure, Empty };

    explicit ListState(QWidget* parent);

    void showLoading();
    // state: the failed load's state (attendance::stateText), worded when shown.
    void showFailure(const QString& arabicTitle, const QString& englishTitle, const QString& state);
    void showEmpty(const QString& iconName, const QString& title, const QString& hint = QString());

    Mode mode() const { return m_mode; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* detailLabel() const { return m_detail; }
    AppButton* retryButton() const;
    StateView* failureView() const { return m_failure; }

signals:
    void retryRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    Mode m_mode = Mode::Loading;
    QString m_iconName;
    ProgressRing* m_ring = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_detail = nullptr;
    StateView* m_failure = nullptr;
};

// A course screen's body: the state in a stack with the list page, the
// scroll area of cards under the line that marks rows kept from before a
// failed reload (shown while stale holds; its retry runs retry). The cards'
// column (no wider than maxWidth, centred) lies within margins.
struct CourseListBody {
    QStackedWidget* states = nullptr;
    ListState* state = nullptr;
    QWidget* page = nullptr;
    RefreshNotice* notice = nullptr;
    QScrollArea* area = nullptr;
    QWidget* column = nullptr;
    QVBoxLayout* cards = nullptr;
};
CourseListBody buildCourseList(QWidget* parent, const QString& areaName, const QMargins& margins, int maxWidth,
                               std::function<bool()> stale, std::function<void()> retry);

} // namespace course_parts
