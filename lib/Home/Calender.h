#pragma once
// The school calendar: a month view with the selected day's events. With
// the mode "user" it is the calendar tab of the home page, without a title
// bar; any other mode is the administration's page of its own ("admin"),
// with one.

#include "Model/MeetingDataSource.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class Calender_Provider;
class LottieWidget;
class PageFrame;
class QScrollArea;
class QStackedWidget;
class QVariantAnimation;
class RefreshNotice;

namespace calendar_view {
class MonthPanel;
class AgendaList;
}

// The month view: six weeks from Sunday, the days of the neighbouring
// months dimmed, a coloured dot per event of a day, today and the selected
// day marked, and the selected day's agenda below. Months change by a
// sideways drag, the wheel, the keys and the header's arrows.
class CalendarView : public QWidget {
    Q_OBJECT
public:
    explicit CalendarView(QWidget* parent = nullptr);
    ~CalendarView() override;

    void setDataSource(MeetingDataSource source);
    const MeetingDataSource& dataSource() const { return m_source; }

    // Today as the view sees it (the application clock).
    QDate today() const;
    // The first day of the month in view.
    QDate displayedMonth() const { return m_month; }
    QDate selectedDate() const { return m_selected; }
    // Selects date and brings its month into view.
    void setSelectedDate(const QDate& date);
    // Moves the month in view by months; the new month's today, or its
    // first day, becomes the selection.
    void moveMonths(int months);
    void goToToday();

    // The selected day's events, as indices into the data source.
    QList<int> agendaEvents() const;
    // The agenda's entry texts: "subject|time range" per event, or the
    // empty text when the day has none.
    QStringList agendaTexts() const;
    // The texts the view shows, in its language.
    QString monthTitle() const;
    QString emptyAgendaText() const;
    QString timeRangeText(int index) const;

    // Where the cell of date lies, in this widget's coordinates (an empty
    // rectangle when it is not in the grid in view).
    QRect dayRect(const QDate& date) const;
    // The month panel: drags, taps, wheel and keys go to it.
    QWidget* monthPanel() const;
    QWidget* previousButton() const;
    QWidget* nextButton() const;
    // Shown while a day other than today is selected; selects today.
    QWidget* todayButton() const;

signals:
    void displayedMonthChanged(const QDate& month);
    void selectedDateChanged(const QDate& date);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class calendar_view::MonthPanel;
    friend class calendar_view::AgendaList;

    void setMonth(const QDate& month, int slideFrom);
    void selectionChanged();
    void layOut();

    MeetingDataSource m_source;
    QDate m_month;
    QDate m_selected;
    calendar_view::MonthPanel* m_panel = nullptr;
    QScrollArea* m_agendaArea = nullptr;
    calendar_view::AgendaList* m_agenda = nullptr;
    QPointer<QObject> m_scope;
};

class Calender : public QWidget {
    Q_OBJECT
public:
    explicit Calender(const QString& mode, QWidget* parent = nullptr);

    // "user", or "admin" for any other mode given.
    QString mode() const { return m_mode; }
    // A new data source over the provider's events.
    static MeetingDataSource _getCalendarDataSource(const QList<Meeting>& meetings);

    PageFrame* frame() const { return m_frame; }
    CalendarView* view() const { return m_view; }
    bool isShowingLoading() const;

    static QString loadingAnimation() { return QStringLiteral("assets/images/Animation/calendar.json"); }

private:
    void refresh();

    QString m_mode;
    QPointer<Calender_Provider> m_provider;
    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    RefreshNotice* m_notice = nullptr;
    LottieWidget* m_loading = nullptr;
    CalendarView* m_view = nullptr;
};
