#pragma once
// The school's statistics: counts of the content, the students' sign-ins,
// the notifications, the application versions in use and the server's
// storage, for today or for all time. The figures belong to the run's
// Admin_Dashboard_Provider; the screen reads them, asks for a reload and
// switches the period. Its texts are Arabic and it reads right to left.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class Admin_Dashboard_Provider;
class AppButton;
class PageFrame;
class ProgressRing;
class PullToRefresh;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class StateView;

class Dashboard : public QWidget {
    Q_OBJECT
public:
    // One figure of a grid; built afresh on every build, never kept.
    struct StatItem {
        QString label;
        QString value;
        QString icon;
        QColor color;
        QString name;  // the counter's key, naming the card for tests
    };

    explicit Dashboard(QWidget* parent = nullptr);

    // The grid's columns for a window this many logical pixels wide.
    static int columnsFor(int windowWidth);
    // "لم يسجل": students minus those signed in, both whole numbers; a dash
    // when either is not one.
    static QString notSignedIn(const QString& students, const QString& signedIn);
    // The share of the storage bar: used / total clamped to 0..1, where a
    // used that is not a number counts 0, a total that is not one counts 1,
    // and a total of 0 leaves the bar empty.
    static qreal storageFraction(const QString& used, const QString& total);

    // The pull-to-refresh action: asks again and ends at once.
    void _refreshProducts();

    // The period of the figures shown: it follows the provider's type with
    // the provider's next answer.
    const QString& shownType() const { return m_shownType; }
    PullToRefresh* pullToRefresh() const { return m_pull; }

protected:
    bool event(QEvent* event) override;

private:
    enum class View { Loading, Failure, Figures };

    void onProviderChanged();
    void retry();
    void build();
    void rebuildContent();
    void updateBar();
    View currentView() const;

    QWidget* _sectionHeader(const QString& title, const QString& icon, const QColor& color);
    QWidget* _statGrid(const QList<StatItem>& items);
    QWidget* _statCard(const StatItem& item);
    QWidget* _wideStatCard(const QColor& color, const QString& caption, const QString& value);
    QWidget* _storageCard();
    QWidget* _storageStat(const QString& caption, const QString& value, const QColor& color, const QString& name);

    Admin_Dashboard_Provider* m_provider = nullptr;
    PageFrame* m_frame = nullptr;
    QWidget* m_barAction = nullptr;
    AppButton* m_period = nullptr;
    ProgressRing* m_barRing = nullptr;
    QStackedWidget* m_views = nullptr;
    StateView* m_state = nullptr;
    QScrollArea* m_area = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_column = nullptr;
    PullToRefresh* m_pull = nullptr;
    QString m_shownType;
    // Set while a read the screen asked for (its first or a retry) has not
    // answered and the provider has no figures yet.
    bool m_awaiting = false;
    QPointer<QObject> m_scope;
};

// Makes the screen available to the administration hub as "Dashboard".
void registerAdminDashboard();
