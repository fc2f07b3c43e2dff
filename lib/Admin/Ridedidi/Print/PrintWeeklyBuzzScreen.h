#pragma once
// One filled plan of an activity-grid template, day by day as the server
// reports it, with a print action that hands it to the grid printout. The
// screen changes nothing on the server.

#include "Admin/Ridedidi/Print/WeeklyBuzzReport.h"
#include "UI/Design/PageFrame.h"

#include <QString>

#include <optional>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class PrintWeeklyBuzzScreen : public PageFrame {
    Q_OBJECT
public:
    // templateType: "buzz_flat" or "buzz_grouped"; only the latter builds
    // the English group when the server sends no groups.
    PrintWeeklyBuzzScreen(int planId, const QString& templateType, QWidget* parent = nullptr);

    int planId() const { return m_planId; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_errorText; }
    const std::optional<WeeklyBuzzReport>& report() const { return m_report; }

    // "API/Ridedidi/get_weekly_buzz_report.php?plan_id=" + id under the API base.
    static QString reportUrl(int planId);

    void reload();
    // As the app bar's print button.
    void print();

    QToolButton* printButton() const { return m_print; }
    // The day blocks shown, in order (objectName "buzzDayBlock").
    QList<QWidget*> dayBlocks() const { return m_dayBlocks; }
    QLabel* errorLabel() const { return m_error; }

signals:
    // A load ended (either way) and the screen shows its outcome.
    void loaded();

public:
    // One day of the report as the screen lists it.
    struct ShownDay {
        QString key;
        QString label;
        QList<weekly_buzz::DayEntry> entries;
    };
    // The days of report that hold an entry, in the report's order.
    static QList<ShownDay> shownDays(const WeeklyBuzzReport& report);

private:
    void load();
    void showReport(const QList<ShownDay>& days);
    QWidget* buildDayBlock(const ShownDay& day, const QColor& colour);

    int m_planId;
    QString m_templateType;
    bool m_loading = true;
    std::optional<QString> m_errorText;
    std::optional<WeeklyBuzzReport> m_report;
    int m_generation = 0;

    QToolButton* m_print = nullptr;
    QStackedWidget* m_stages = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QList<QWidget*> m_dayBlocks;
};

void registerPrintWeeklyBuzzScreen();
