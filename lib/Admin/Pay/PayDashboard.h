#pragma once
// The season's payment figures: totals over all classes, the paid total and
// one expandable card per class with its fee types. The figures come from
// the cached reader (the stored answer at once, the fresh one when it
// differs); the refresh icon and pulling the list down load them again, and
// the newest load replaces any earlier one still running.

#include "Admin/Pay/PayDashboardModel.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class LazyRows;
class PageFrame;
class PullToRefresh;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class RefreshNotice;
class StateView;

class PayDashboard : public QWidget {
    Q_OBJECT
public:
    static QString titleText() { return QStringLiteral("لوحة الدفع"); }
    static QString emptyText() { return QStringLiteral("لا توجد بيانات"); }
    static QString path() { return QStringLiteral("API/Admin_kw/Pay/payDashboard.php?code="); }

    // The colours the screen gives its figures.
    static QColor classColour(pay_dashboard::ClassColour colour);
    static QColor good(bool dark);     // green
    static QColor pending(bool dark);  // orange
    static QColor owed(bool dark);     // red

    explicit PayDashboard(QWidget* parent = nullptr);
    ~PayDashboard() override;

    // getData: a new read of the figures, dropping the one still running.
    void load();

    const QList<pay_dashboard::ClassCard>& cards() const { return m_cards; }
    pay_dashboard::Totals totals() const { return pay_dashboard::totalsOf(m_cards); }
    bool isLoading() const { return m_loading; }
    // The failure shown while nothing could be read, empty otherwise.
    const QString& failureText() const { return m_failure; }

    PageFrame* frame() const { return m_frame; }
    QToolButton* refreshButton() const { return m_refresh; }
    StateView* stateView() const { return m_state; }
    QScrollArea* area() const { return m_area; }
    QStackedWidget* states() const { return m_states; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    // The line over figures kept from before a failed refresh.
    RefreshNotice* refreshNotice() const { return m_notice; }

signals:
    // An answer was shown or the load failed.
    void loadFinished();

protected:
    bool event(QEvent* event) override;

private:
    void rebuild();
    void showState();

    QList<pay_dashboard::ClassCard> m_cards;
    bool m_loading = true;
    bool m_answered = false;
    // The figures shown are from before a load that failed.
    bool m_stale = false;
    QString m_failure;
    QPointer<FetchStream> m_read;
    QPointer<QObject> m_scope;
    bool m_dark = false;

    PageFrame* m_frame = nullptr;
    QToolButton* m_refresh = nullptr;
    QStackedWidget* m_states = nullptr;
    StateView* m_state = nullptr;
    QScrollArea* m_area = nullptr;
    QVBoxLayout* m_column = nullptr;
    // The figures above the class cards, made anew with each answer.
    QVBoxLayout* m_head = nullptr;
    LazyRows* m_lazyCards = nullptr;
    // The classes the cards stand for, made or not yet.
    QList<pay_dashboard::ClassCard> m_cardRows;
    PullToRefresh* m_pull = nullptr;
    RefreshNotice* m_notice = nullptr;
};

void registerPayDashboard();
