#pragma once
// The administrators' list of lesson-plan templates: the templates of one
// completion status, narrowed to one class on the loaded list, each on a
// card with its deadline and seven actions (edit, copy as new, preview, the
// entered plans, statistics, complete or reopen, delete). Editing actions
// and "قالب جديد" are for an administrator or the owner; anyone else who
// reaches the screen browses and reads the statistics.

#include "Admin/Ridedidi/PlanListParts.h"
#include "Admin/Ridedidi/Template/TemplateDrafts.h"
#include "Admin/Ridedidi/Template/TemplateSummary.h"
#include "Services/Network/Json.h"
#include "UI/Design/PageFrame.h"
#include "Widget/OverlayLayer.h"

#include <QColor>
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
class QStackedWidget;
class QVariantAnimation;
class QVBoxLayout;
class TemplateStatsSheet;
class StateView;

// How a card shows a template's deadline: none, passed, or the time left.
struct DeadlineBanner {
    enum class State { None, Passed, Remaining };
    State state = State::None;
    QString text; // the whole text shown ("متبقٍ: 2 يوم و 5 ساعة", ...)
    QColor colour;
    QString iconName;
};

class ManageTemplatesScreen : public PageFrame {
    Q_OBJECT
public:
    // In segment order; the name of a value is what goes out as "completion_status".
    using StatusFilter = plan_list_parts::StatusFilter;

    explicit ManageTemplatesScreen(QWidget* parent = nullptr);

    static QString statusFilterName(StatusFilter filter);
    static QString statusFilterLabel(StatusFilter filter);

    // Whole days, else hours, else minutes of left, as the cards write it.
    static QString remainingText(std::chrono::milliseconds left);
    // Fewer than 24 whole hours left.
    static bool isUrgent(std::chrono::milliseconds left);
    static DeadlineBanner deadlineBanner(const TemplateSummary& summary, const QDateTime& now);
    static DeadlineBanner deadlineBanner(const TemplateSummary& summary);

    // The signed-in user may create, edit, copy, complete, reopen and delete.
    static bool canEdit();

    // The sections of a template-for-edit answer as the preview builds its
    // sample with them: no ids, no options; missing values take their
    // defaults and a missing "sections" gives none.
    static QList<SectionDraft> previewSections(const Json& answer);

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    // The loaded templates, and those the class filter keeps (what the cards show).
    const QList<TemplateSummary>& templates() const { return m_templates; }
    QList<TemplateSummary> filteredTemplates() const;
    StatusFilter statusFilter() const { return m_status; }
    std::optional<int> classFilter() const { return m_classFilter; }

    // As choosing a segment: loads that status's templates.
    void setStatusFilter(StatusFilter filter);
    // As choosing in the class drop-down (none: all classes): no request.
    void setClassFilter(std::optional<int> classId);
    // Loads the current status's templates again.
    void reload();

    // The actions; index is a position in filteredTemplates(). Editing ones
    // do nothing for a user who may not edit.
    void openNew();
    void openEdit(int index);
    void openCopy(int index);
    // The sample printout: a loading dialog (given back) while the sections
    // load, then the writer's preview; a failure closes it with a message.
    OverlayDialog* openPreview(int index);
    // The template's plans for printing.
    void openPlans(int index);
    TemplateStatsSheet* openStats(int index);
    void toggleStatus(int index);
    // The first of the two confirmations; null when there is nothing to delete.
    OverlayDialog* confirmDelete(int index);

    DropDown* classPicker() const { return m_classPicker; }
    QList<QAbstractButton*> statusSegments() const { return m_segments; }
    // "قالب جديد"; null for a user who may not edit.
    AppButton* newButton() const { return m_new; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    // The cards shown, in list order (objectName "templateCard").
    QList<QWidget*> cards() const { return m_cardWidgets; }
    // The text shown in place of the list (error or empty), when one is.
    QLabel* messageLabel() const { return m_list.message; }

signals:
    // A load was applied (either way) and the list shows its outcome.
    void loadFinished();
    // A status toggle or deletion was answered; ok: it went through.
    void toggleFinished(bool ok);
    void deleteFinished(bool ok);
    // A preview was handed over (true) or failed.
    void previewFinished(bool shown);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The server-side filters of a read, as one text.
    QString filterKey() const;
    void buildFilters();
    void buildBody();
    void load();
    void showList();
    void buildCards();
    void refreshSegments();
    void placeNewButton();
    void pushEditor(std::optional<int> templateId, bool copy);
    void deleteNow(const TemplateSummary& summary);

    QList<TemplateSummary> m_templates;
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
    QList<QWidget*> m_cardWidgets;
    PullToRefresh* m_pull = nullptr;
    AppButton* m_new = nullptr;
};

// The statistics of one template in a sheet rising from the foot of the
// window: the sections with their teachers and each teacher's plans. It
// opens at seven tenths of the window's height and is dragged between four
// and nineteen twentieths; it loads once when it opens.
class TemplateStatsSheet : public OverlayLayer {
    Q_OBJECT
public:
    static constexpr qreal kStartExtent = 0.7;
    static constexpr qreal kMinExtent = 0.4;
    static constexpr qreal kMaxExtent = 0.95;

    TemplateStatsSheet(QWidget* context, const TemplateSummary& summary);

    void open();
    void dismiss();

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    const QList<TeacherStat>& teacherStats() const { return m_teachers; }
    const QList<SectionAssignment>& sections() const { return m_sections; }
    // The share of the window's height the sheet covers.
    qreal extent() const { return m_extent; }
    // As dragging the sheet's top by dy pixels (down when positive).
    void dragBy(int dy);
    QWidget* panel() const { return m_panel; }

    static QList<TemplateStatsSheet*> openSheets(const QWidget* context);
    // The line under a section's name: its teacher, "معلم #" and the id
    // without a name, "مفتوح لأي معلم" for any teacher.
    static QString teacherLine(const SectionAssignment& section);

signals:
    void loadFinished();
    void closed();

protected:
    QWidget* content() const override { return m_panel; }
    void layoutContent() override;
    void dismissRequested() override { dismiss(); }
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void fill();

    TemplateSummary m_summary;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    QList<TeacherStat> m_teachers;
    QList<SectionAssignment> m_sections;
    qreal m_extent = kStartExtent;
    qreal m_shown = 0;
    QWidget* m_panel = nullptr;
    QStackedWidget* m_states = nullptr;
    StateView* m_failure = nullptr;
    QVBoxLayout* m_lines = nullptr;
    QVariantAnimation* m_enter = nullptr;
};

// Registers "ManageTemplatesScreen" (no arguments).
void registerTemplateScreens();
