#pragma once
// One filled evaluation plan as the student's weekly report: read from the
// server's printable report, shown as a summary card and one card per
// section (made as the report scrolls to them), and printed whole through
// the report's PDF writer. Changes nothing on the server.

#include "Admin/Ridedidi/Print/StudentWeeklyReport.h"
#include "Services/Network/Json.h"
#include "UI/Design/PageFrame.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class AppButton;
class LazyRows;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

class PrintReportScreen : public PageFrame {
    Q_OBJECT
public:
    explicit PrintReportScreen(int planId, QWidget* parent = nullptr);

    // Case-sensitive prefixes: "Excellent", "Good", "Needs"; anything else
    // (null included) is not rated.
    static RatingLevel normalizeRating(const std::optional<QString>& rating);
    // The report an answer describes; none, with the reason for the log, when
    // a value has the wrong form. "success" is not looked at here.
    static std::optional<StudentWeeklyReport> reportFromAnswer(const Json& answer, QString* error = nullptr);
    // "ممتاز", "جيد", "يحتاج دعم" or "-".
    static QString ratingWord(RatingLevel level);
    static QColor themeColour(SectionTheme theme);

    int planId() const { return m_planId; }
    bool isLoading() const { return m_loading; }
    // The failure text of the last load in the user's words (the server's
    // own message for a refusal); none while loading and after success.
    const std::optional<QString>& errorText() const { return m_errorText; }
    const std::optional<StudentWeeklyReport>& report() const { return m_report; }

public slots:
    void load();
    // Hands the report to the printout; false when there is none or it
    // could not be built.
    bool print();

signals:
    // A load ended, either way.
    void loadFinished();

private:
    void buildBody();
    void refresh();
    void showReport();
    QWidget* summaryCard(const StudentWeeklyReport& report, QWidget* parent) const;
    QWidget* sectionCard(const ReportSection& section, QWidget* parent) const;

    int m_planId = 0;
    bool m_loading = true;
    std::optional<QString> m_errorText;
    std::optional<StudentWeeklyReport> m_report;
    int m_request = 0;

    QToolButton* m_print = nullptr;
    QStackedWidget* m_states = nullptr;
    QLabel* m_errorLabel = nullptr;
    AppButton* m_retry = nullptr;
    QWidget* m_cards = nullptr;
    QVBoxLayout* m_cardsLayout = nullptr;
    QWidget* m_summary = nullptr;
    // What the summary card shows, to make it anew only when that changed.
    QStringList m_summaryShown;
    // The sections' cards, made as the report scrolls to them, and the
    // sections they stand for.
    LazyRows* m_sections = nullptr;
    QList<ReportSection> m_shownSections;
};

// Registers "PrintReportScreen" {"planId": int}.
void registerPrintReportScreen();
