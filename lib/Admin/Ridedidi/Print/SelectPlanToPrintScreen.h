#pragma once
// The saved plans of one template, ready to print: each plan on a card with
// its progress over its sections, a banner with the time left before the
// template's deadline, and per plan "print" (the evaluation report or the
// activity grid, by the plan's type) and "edit my section" (the plan form,
// for a teacher who has a section in the plan; the list reloads when the
// form closes).

#include "Admin/Ridedidi/PlanListParts.h"
#include "Admin/Ridedidi/Print/PlanListItem.h"
#include "UI/Design/PageFrame.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class PullToRefresh;
class QLabel;

class SelectPlanToPrintScreen : public PageFrame {
    Q_OBJECT
public:
    // The screens this one opens by name: the plan form ("templateId",
    // "planId"), the evaluation report ("planId") and the activity grid
    // ("planId", "templateType").
    static const QString kPlanFormScreen;
    static const QString kReportScreen;
    static const QString kBuzzScreen;

    // The strip above the list: the deadline passed, or the time left.
    struct Banner {
        enum class State { Passed, Remaining };
        State state = State::Remaining;
        QString text;
        QColor colour;
        QString iconName;
    };

    SelectPlanToPrintScreen(int templateId, const QString& templateName, QWidget* parent = nullptr);

    // From the first plan's deadline; none without plans or without one.
    static std::optional<Banner> banner(const QList<PlanListItem>& plans, const QDateTime& now);
    // The signed-in user's id as a decimal integer; none when it is not one.
    static std::optional<int> myTeacherId(const QString& userLoginId);
    // The student's name, else "خطة رقم " and the plan's id.
    static QString planTitle(const PlanListItem& plan);
    // What a section's chip reads: its teacher's name, else its own name.
    static QString chipText(const SectionProgress& section);
    // The screen that prints plan: the activity grid for a buzz type, the
    // evaluation report otherwise (no type included).
    static QString printScreenFor(const PlanListItem& plan);

    int templateId() const { return m_templateId; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    const QList<PlanListItem>& plans() const { return m_plans; }

    // As pulling the list down.
    void reload();
    // The card actions; index is a position in plans().
    void openPrint(int index);
    void openEdit(int index);

    PullToRefresh* pullToRefresh() const { return m_pull; }
    // The cards shown, in the server's order (objectName "planCard").
    // The cards made so far (as the list scrolls to them).
    QList<QWidget*> cards() const { return m_list.rows->cards(); }
    // The text shown in place of the list (error or empty), when one is.
    QLabel* messageLabel() const { return m_list.message; }
    // The deadline strip; hidden when there is none to show.
    QWidget* deadlineBanner() const { return m_banner; }

signals:
    // A load was applied (either way) and the screen shows its outcome.
    void loadFinished();

private:
    void buildBody();
    void load();
    void showList();
    void buildCards();
    void refreshBanner();
    QWidget* buildPlanCard(const PlanListItem& plan, int index);

    int m_templateId = 0;
    QList<PlanListItem> m_plans;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    quint64 m_generation = 0;
    std::function<void()> m_refreshDone;

    QWidget* m_banner = nullptr;
    QLabel* m_bannerIcon = nullptr;
    QLabel* m_bannerText = nullptr;
    // The state pages and the cards column.
    plan_list_parts::ListPages m_list;
    PullToRefresh* m_pull = nullptr;
};

// Registers "SelectPlanToPrintScreen" ("templateId", "templateName").
void registerSelectPlanToPrintScreen();
