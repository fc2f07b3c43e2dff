#pragma once
// The photo album of one event, in the event's details: three square photos
// to a row, made as the page scrolls to them; a tap opens the gallery at
// that photo. The album is read through
// the cached reader each time the tab's page is built: a cached album shows
// at once and the server's is shown when it differs.

#include "Services/Network/Json.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class FetchStream;
class LottieWidget;

class Events_Photos : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 3;
    static constexpr int kGap = 5;
    static constexpr int kSideInset = 5;
    static constexpr int kEndInset = 10;

    explicit Events_Photos(const QString& id, QWidget* parent = nullptr);
    ~Events_Photos() override;

    const QString& eventId() const { return m_id; }
    bool isLoading() const { return m_loading; }
    const QList<Json>& photos() const { return m_photos; }
    // The photos made so far (those the page has scrolled near).
    int cellCount() const { return int(m_cells.size()); }

    // Starts reading the album (on creation).
    void GetImg();
    // Opens the gallery at a photo.
    void openPhoto(int index);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // Every album shown (cached, fresh, or empty after a failure).
    void albumChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The details move the page to scroll it.
    void moveEvent(QMoveEvent* event) override;

private:
    void setAlbum(QList<Json> rows);
    void placeCells();
    int cellSide(int width) const;

    QString m_id;
    bool m_loading = true;
    QList<Json> m_photos;
    // The cells made, by their photo's place in the album.
    QMap<int, QWidget*> m_cells;
    LottieWidget* m_animation = nullptr;
    QPointer<FetchStream> m_stream;
};
