#pragma once
// The school's videos, page by page: poster cards with each video's text
// between them; a poster opens the player, a floating button the short videos.

#include <QList>
#include <QPointer>
#include <QWidget>

class ListFooter;
class LottieWidget;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QStackedWidget;
class ScrollController;
class Video_Provider;
namespace videos_page { class VideoColumn; }

class Videos : public QWidget {
    Q_OBJECT
public:
    explicit Videos(QWidget* parent = nullptr);
    ~Videos() override;

    // One entry of the list: a video's poster, or the text of the video above
    // it standing between two posters.
    struct Entry {
        enum class Kind { Poster, Text };
        Kind kind = Kind::Poster;
        int row = 0;
        bool operator==(const Entry& other) const = default;
    };
    // The entries of a list of rows, top to bottom: poster 0, text 0,
    // poster 1, ..., poster n-1 (the last video has no text entry).
    static QList<Entry> entriesFor(int rows);

    // What the page shows now: the loading animation, the empty text or the list.
    enum class State { Loading, Empty, List, Failure };
    State state() const;
    // The list again from its first page (the retry of a failed load).
    void reload();

    QAbstractButton* shortVideosButton() const { return m_fab; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void placeFab();
    void openShortVideos();

    QPointer<Video_Provider> m_provider;
    QPointer<QObject> m_scope;
    ScrollController* m_controller = nullptr;
    QStackedWidget* m_states = nullptr;
    LottieWidget* m_loading = nullptr;
    QLabel* m_empty = nullptr;
    QScrollArea* m_area = nullptr;
    videos_page::VideoColumn* m_column = nullptr;
    ListFooter* m_footer = nullptr;
    QAbstractButton* m_fab = nullptr;
    // A list arrived since this page asked: a failed first load with
    // nothing to show keeps the loading animation.
    bool m_answered = false;
};
