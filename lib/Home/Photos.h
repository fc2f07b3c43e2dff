#pragma once
// The school's photo albums: one tab per gallery over a grid of photos whose
// column count a floating button cycles; a photo opens the full-screen viewer.
//
// The page takes the shared Photos_Provider when it is made (galleries, then
// the first page of photos), hands it its scroll controller for further
// pages, and closes it when it goes while it still holds it. Only the cells
// in and around the viewport exist, so thousands of photos stay light.

#include "Services/Network/Json.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class FloatingButton;
class Languages;
class ListFooter;
class LottieWidget;
class Photos_Provider;
class QLabel;
class QScrollArea;
class QStackedWidget;
class ScrollController;
namespace photos_page {
class GalleryTabs;
class PhotoGrid;
}

class Photos : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStartColumns = 3;
    static constexpr int kMaxColumns = 4;
    static constexpr int kGap = 5;
    static constexpr int kSideInset = 5;
    static constexpr int kEndInset = 10;
    static constexpr int kWaitingPadding = 28;

    explicit Photos(QWidget* parent = nullptr);
    ~Photos() override;

    // 1 → 2 → 3 → 4 → 1.
    static int nextColumnCount(int columns);
    // "list" for 1 and 3 columns, "view_list" for 2 and 4.
    static QString columnIconName(int columns);
    // The row's "gallery"; the localized "no classification" when its text
    // form is "null".
    static QString galleryLabel(const Json& row, const Languages& texts);
    // apiBaseUrl + "/Photos/": the doubled slash is part of the address.
    static QString photosBase();
    // Side of a square cell in a grid of width and columns.
    static int cellSide(int width, int columns);
    // Left-to-right place of the cell at index; the grid mirrors it.
    static QRect cellRect(int index, int columns, int width);
    // Height of a grid of count photos.
    static int gridHeight(int count, int columns, int width);

    int columnCount() const { return m_columns; }
    void setColumnCount(int columns);
    // The floating button's action.
    void cycleColumns();
    // The photos (and the gallery names when none came) read again: the retry.
    void reload();
    // The tab shown as selected (the first at start).
    int currentGallery() const { return m_currentGallery; }
    // A tap on a gallery tab.
    void chooseGallery(int index);
    // A tap on a photo: the viewer at index, over the provider's list (it
    // reads the album's further pages itself).
    void openPhoto(int index);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshGalleries();
    void retext();
    void placeButton();

    QPointer<Photos_Provider> m_provider;
    QPointer<QObject> m_scope;
    ScrollController* m_controller = nullptr;
    int m_columns = kStartColumns;
    int m_currentGallery = 0;
    // A list of photos came for the current gallery: until then the page
    // waits, even when the provider gave up (nothing cached, no answer).
    bool m_firstPageArrived = false;
    QList<Json> m_shownGalleries;
    bool m_galleriesShown = false;

    photos_page::GalleryTabs* m_tabs = nullptr;
    QStackedWidget* m_states = nullptr;
    LottieWidget* m_waiting = nullptr;
    QLabel* m_waitingText = nullptr;
    QScrollArea* m_area = nullptr;
    photos_page::PhotoGrid* m_grid = nullptr;
    ListFooter* m_footer = nullptr;
    FloatingButton* m_button = nullptr;
};
