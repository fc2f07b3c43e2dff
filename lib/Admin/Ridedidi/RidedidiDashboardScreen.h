#pragma once
// The lesson-plan progress dashboard for staff: counters of templates,
// plans, sections, students, fields and notes, the staff's activity, the
// fields filled per day, counts per class, the overdue templates, every
// template's progress and the latest entries, for a chosen period. A reload
// keeps what is shown; only the answer for the period chosen last counts.

#include "Admin/Ridedidi/RidedidiDashboardService.h"
#include "UI/Design/PageFrame.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppButton;
class Chip;
class ProgressRing;
class PullToRefresh;
class QLabel;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class RefreshNotice;

// A wrap of equal tiles: 4 a row above 700 px of width, else 2, 8 px apart.
class DashboardStatGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 8;
    static constexpr int kTileHeight = 104;

    explicit DashboardStatGrid(QWidget* parent = nullptr);
    void addTile(QWidget* tile);

    static int tilesPerRow(int width);
    static qreal tileWidth(int width);
    QList<QWidget*> tiles() const { return m_tiles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    QList<QWidget*> m_tiles;
};

// The fill-percent ring: percent / 100 of a circle, limited to 0..1.
class DashboardRing : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 96;
    DashboardRing(double percent, QWidget* parent = nullptr);
    double fraction() const;
    QString centreText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_percent = 0;
};

// A bar 8 high with rounded ends, filled to fraction (0..1).
class DashboardBar : public QWidget {
    Q_OBJECT
public:
    DashboardBar(double fraction, const QColor& colour, QWidget* parent = nullptr);
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction = 0;
    QColor m_colour;
};

// The fields filled per day, one bar a day.
class DashboardTrendChart : public QWidget {
    Q_OBJECT
public:
    DashboardTrendChart(const QList<DashboardMap>& trend, QWidget* parent = nullptr);
    const QList<int>& values() const { return m_values; }
    BarsGeometry geometry() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<int> m_values;
    QString m_first;
    QString m_last;
};

class RidedidiDashboardScreen : public PageFrame {
    Q_OBJECT
public:
    // Period labels in chip order, and their days (none: the whole period).
    static QStringList periodLabels();
    static std::optional<int> periodDays(const QString& label);
    static constexpr int kWholePeriodTrendDays = 90;

    explicit RidedidiDashboardScreen(QWidget* parent = nullptr);

    // The template type as the dashboard names it.
    static QString typeLabel(const QString& templateType);
    // The small line of a template tile.
    static QString templateLine(const TemplateProgress& progress);
    // The chip of a template tile: its text and colour.
    static QString templateChip(const TemplateProgress& progress, bool overdue, QColor* colour = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<RidedidiDashboardData>& data() const { return m_data; }
    QString period() const { return m_period; }

    // As tapping a period chip (the chosen one too): loads that period.
    void choosePeriod(const QString& label);
    // As the refresh button.
    void reload();

    QList<Chip*> periodChips() const { return m_chips; }
    QToolButton* refreshButton() const { return m_refresh; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    QWidget* contentColumn() const { return m_sections; }
    // The line over figures kept from before a reload that failed.
    RefreshNotice* refreshNotice() const { return m_notice; }

signals:
    // A load was applied (either way).
    void loadFinished();

private:
    void buildBody();
    void load();
    void showState();
    void buildContent();

    QString m_period;
    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<RidedidiDashboardData> m_data;
    // The period m_data was read for.
    QString m_dataFor;
    // The figures shown are from before a reload that failed.
    bool m_stale = false;
    quint64 m_generation = 0;
    std::function<void()> m_refreshDone;

    QToolButton* m_refresh = nullptr;
    QStackedWidget* m_states = nullptr;
    ProgressRing* m_ring = nullptr;
    QLabel* m_errorLabel = nullptr;
    AppButton* m_retry = nullptr;
    QScrollArea* m_area = nullptr;
    QList<Chip*> m_chips;
    QProgressBar* m_progress = nullptr;
    QWidget* m_sections = nullptr;
    QVBoxLayout* m_sectionsLayout = nullptr;
    PullToRefresh* m_pull = nullptr;
    RefreshNotice* m_notice = nullptr;
};

// Registers "RidedidiDashboardScreen" (no arguments).
void registerRidedidiDashboard();
