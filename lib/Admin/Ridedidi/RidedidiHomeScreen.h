#pragma once
// The teacher's entry to lesson plans: the templates made available to the
// signed-in teacher, filtered by completion status and class on the server,
// each on a card with its plan count, its deadline, the button that opens
// the plan form and the one that opens the plans for printing. A template
// whose deadline passed opens a dialog saying the form is closed instead.

#include "Admin/Ridedidi/PlanListParts.h"
#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "UI/Design/PageFrame.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class AppButton;
class DropDown;
class OverlayDialog;
class PullToRefresh;
class QAbstractButton;
class QLabel;

class RidedidiHomeScreen : public PageFrame {
    Q_OBJECT
public:
    // In segment order; a value's name is what goes out as "completion_status".
    using StatusFilter = plan_list_parts::StatusFilter;

    // The screen the main button pushes, with "templateId".
    static const QString kPlanFormScreen;
    // The plans of a template for printing, with "templateId" and "templateName".
    static const QString kPlansScreen;

    // How a card shows a template's deadline: none, passed, or the time left.
    struct DeadlineLine {
        enum class State { None, Passed, Remaining };
        State state = State::None;
        QString text;
        QColor colour;
        QString iconName;
    };

    explicit RidedidiHomeScreen(QWidget* parent = nullptr);

    static QString statusFilterName(StatusFilter filter);
    static QString statusFilterLabel(StatusFilter filter);

    // Whole days and hours, else hours and minutes, else minutes.
    static QString formatDuration(std::chrono::milliseconds duration);
    // Fewer than 24 whole hours left.
    static bool isUrgent(std::chrono::milliseconds left);
    static DeadlineLine deadlineLine(const AvailableTemplate& item, const QDateTime& now);
    // "عدد الخطط: n" above zero plans, "لا توجد خطط" otherwise.
    static QString badgeText(int planCount);
    // "مغلقة" once the deadline passed, else by the plan count.
    static QString mainButtonText(const AvailableTemplate& item, const QDateTime& now);

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    const QList<AvailableTemplate>& templates() const { return m_templates; }
    StatusFilter statusFilter() const { return m_status; }
    std::optional<int> classFilter() const { return m_classFilter; }

    // As choosing a segment or a class (none: "كل الصفوف"): loads again.
    void setStatusFilter(StatusFilter filter);
    void setClassFilter(std::optional<int> classId);
    // As pulling to refresh.
    void reload();

    // The card actions; index is a position in templates(). openTemplate
    // gives the closed dialog when it opened one.
    OverlayDialog* openTemplate(int index);
    OverlayDialog* showClosedDialog();
    // The print button: the template's plans for printing.
    void openPlans(int index);
    // Whether the plan form can be opened from this application.
    static bool planFormAvailable();

    DropDown* classPicker() const { return m_classPicker; }
    QList<QAbstractButton*> statusSegments() const { return m_segments; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    // The cards shown, in the server's order (objectName "availableTemplateCard").
    // The cards made so far (as the list scrolls to them).
    QList<QWidget*> cards() const { return m_list.rows->cards(); }
    // The text shown in place of the list (error or empty), when one is.
    QLabel* messageLabel() const { return m_list.message; }

signals:
    // A load was applied (either way) and the list shows its outcome.
    void loadFinished();

private:
    // The server-side filters of a read, as one text.
    QString filterKey() const;
    void buildFilters();
    void buildBody();
    void load();
    void showList();
    void buildCards();
    void refreshSegments();
    QWidget* buildTemplateCard(const AvailableTemplate& item, int index);

    QList<AvailableTemplate> m_templates;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    StatusFilter m_status = StatusFilter::incomplete;
    std::optional<int> m_classFilter;
    // The filters the templates held were read for, and whether the last
    // reload of them failed (they stay shown, marked as not refreshed).
    QString m_readFor;
    bool m_stale = false;
    quint64 m_generation = 0;
    std::function<void()> m_refreshDone;

    DropDown* m_classPicker = nullptr;
    QList<QAbstractButton*> m_segments;
    // The state pages and the cards column.
    plan_list_parts::ListPages m_list;
    PullToRefresh* m_pull = nullptr;
};

// Registers "RidedidiHomeScreen" (no arguments).
void registerRidedidiHomeScreen();
