#pragma once
// The school's distinguished students by year, with a burst of confetti: page
// 6 of the main shell, on a deep purple gradient under a transparent title
// bar. Each visit (each page made) reloads the list and plays the burst once;
// the burst is drawn over the list only, so it shows when the list is on
// screen within its three seconds.

#include "Services/Network/Json.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BurstController;
class ConfettiBurst;
class QLabel;
class QScrollArea;
class QStackedWidget;
class RefreshNotice;
class QVBoxLayout;
class Scheduler;
class LazyRows;
class Top_Student_Provider;

class Top : public QWidget {
    Q_OBJECT
public:
    // How a student's card looks at a rank (from 1).
    struct RankStyle {
        bool trophy = false;   // ranks 1 to 3: a trophy badge; else the rank number
        QColor medal;          // gold, silver, bronze; invalid from rank 4
        QColor badge;          // the trophy's or the number's colour
        int boxAlpha = 0;      // the white of the card's fill
        QColor border;
        qreal borderWidth = 0;
        int pictureRadius = 0;
        int ringRadius = 0;
        QColor ring;
        int nameSize = 0;
        QColor chip;           // the score chip's fill
        QColor star;
        QColor badgeGround;    // the disc under a medal's trophy; invalid from rank 4
    };
    // The lightest ground a card of fill boxAlpha shows on the page: the
    // card over the foot of the gradient.
    static QColor lightestCardGround(int boxAlpha);
    static RankStyle rankStyle(int rank);
    // The student's picture: "uploads/Student/" + "image1", or the default
    // avatar when "image1" is null, missing or the text "null".
    static QString pictureUrl(const Json& student);
    // The score as sent; empty for a null or missing score.
    static QString scoreText(const Json& student);

    enum class View { Waiting = 0, Empty = 1, List = 2, Failure = 3 };

    explicit Top(QWidget* parent = nullptr);
    // With the scheduler that steps the burst (the shell's, or the run's
    // real-time one, when null).
    explicit Top(std::shared_ptr<Scheduler> scheduler, QWidget* parent = nullptr);
    ~Top() override;

    View view() const { return m_view; }
    // The burst of this visit.
    BurstController* burst() const { return m_burst; }
    // Whether the burst is drawn over the list now.
    bool isBurstShown() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(std::shared_ptr<Scheduler> scheduler);
    void refresh();
    // A row of the list: a year's head (student < 0) or a student's card at
    // its rank, by their places in the provider's list.
    struct Entry {
        qsizetype year = 0;
        qsizetype student = -1;
        int rank = 0;
        // What its card shows: the student, or the year for its head.
        Json shown;

        bool operator==(const Entry&) const = default;
    };
    static QList<Entry> entriesOf(const QList<Json>& years);
    void rebuildList();
    void retext();
    void placeChildren();
    void showBurst();

    QPointer<Top_Student_Provider> m_provider;
    QPointer<QObject> m_scope;
    BurstController* m_burst = nullptr;
    View m_view = View::Waiting;
    QWidget* m_bar = nullptr;
    QLabel* m_title = nullptr;
    QStackedWidget* m_states = nullptr;
    RefreshNotice* m_notice = nullptr;
    QLabel* m_waitingText = nullptr;
    QLabel* m_emptyText = nullptr;
    QScrollArea* m_area = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_groups = nullptr;
    LazyRows* m_rows = nullptr;
    ConfettiBurst* m_confetti = nullptr;
    // The rows the list shows, and in which language.
    QList<Json> m_shownRows;
    QList<Entry> m_entries;
    QString m_shownLanguage;
    bool m_listBuilt = false;
    // A pull's end, called once the read it started is over.
    std::function<void()> m_refreshDone;
};
