#pragma once
// The one network picture of the screens: a picture at an address, fetched
// through the viewers' file cache and decoded once into a shared in-memory
// cache, drawn to fill its box (cropped, "cover"), optionally with rounded
// corners. Until the picture is there it shows a placeholder asset; the
// picture fades in over 200 ms. A failed load shows the failure look
// (nothing, or the broken-picture box) and says so through failed().
//
// state() is right from construction; when the picture is settled while it is
// being constructed (empty url, picture already in memory), ready() or
// failed() comes on the next turn of the event loop so callers can connect
// first. Decoded pictures and the pictures scaled for display live in shared
// caches of bounded size, never in the widget, so a long list keeps its
// memory bounded; a widget whose picture was evicted decodes it again.
// A small picture is ready once its file is there and is decoded when first
// drawn or asked for (a millisecond or so, on the interface thread): those
// below the fold or on hidden pages take no memory until they are seen.
// Larger ones are decoded off the interface thread before they are ready.

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;
class QVariantAnimation;

class CachedNetworkImage : public QWidget {
    Q_OBJECT
public:
    enum class Failure { Nothing, BrokenBox };
    enum class State { Loading, Ready, Failed };

    // An empty url fails at once (no request).
    explicit CachedNetworkImage(const QString& url = {}, QWidget* parent = nullptr);
    ~CachedNetworkImage() override;

    const QString& url() const { return m_url; }
    void setUrl(const QString& url);
    // The asset shown while loading ("assets/images/loading.jpg" by default);
    // an empty name shows nothing.
    void setPlaceholderAsset(const QString& assetName);
    void setFailureLook(Failure failure) { m_failure = failure; update(); }
    void setCornerRadius(qreal radius) { m_radius = radius; update(); }
    // Only the top corners rounded (cards whose picture sits on top).
    void setTopCornersOnly(bool topOnly) { m_topOnly = topOnly; update(); }
    // A darkening laid over the picture: (stop, colour) pairs from top to bottom.
    void setOverlayGradient(const QList<QPair<qreal, QColor>>& stops) { m_overlay = stops; update(); }
    void setFadeMs(int ms) { m_fadeMs = ms; }
    // While the size changes at every frame (a card being swiped), each size
    // is drawn straight from the decoded picture instead of being scaled into
    // a display copy of its own; turned off, the exact copy is drawn again.
    void setLiveResize(bool live);
    // True when the look fills the box (the rounded corners aside) with
    // opaque pixels, so whatever lies under it cannot show.
    bool isOpaque() const;

    State state() const { return m_state; }
    // The decoded picture, decoded now when need be (null until ready, or
    // when it can no longer be read).
    QImage image() const;
    // What the widget shows now, for the picture flight.
    QPixmap snapshot() const;

    QSize sizeHint() const override { return {120, 120}; }

    // The decoded pictures kept in memory (by address), shared by every
    // picture; clearCache empties it and the file cache of the pictures
    // (the settings page's "clear cache").
    static void clearCache();
    static int memoryCacheCount();
    // The decoded pictures' budget in bytes; the least recently used go
    // first when it is full.
    static constexpr qsizetype kMemoryCacheBytes = 160LL * 1024 * 1024;
    static void setMemoryCacheLimit(qsizetype bytes);
    // Pictures up to this many bytes decoded are decoded when first drawn.
    static constexpr qsizetype kDecodeWhenDrawnBytes = 512 * 1024;
    // The picture at url as these pictures have it, for a view of its own
    // (the photo viewers): from the decoded pictures in memory at once, or
    // fetched through the file cache and decoded off the interface thread.
    // done gets a null image when it cannot be had, and never runs after
    // context is gone (a download nobody waits for any more stops).
    static void fetchDecoded(const QString& url, QObject* context, std::function<void(const QImage&)> done);

signals:
    void ready();
    void failed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    // image: the picture decoded off-thread, null for one decoded when drawn.
    void finish(const QImage& image = {});
    // The decoded picture from the memory cache, or decoded now from the
    // file of a picture decoded when drawn; null when neither has it.
    QImage decoded() const;
    void fail();
    void announce(State state);
    void redecode(const QSize& pixels);
    // Draws the current look; false when the picture is missing from both
    // memory caches.
    bool paintLook(QPainter& painter, const QSize& size, qreal dpr) const;
    // The live look: the decoded picture drawn to cover size.
    void paintLive(QPainter& painter, const QImage& decoded, const QSize& size, qreal dpr) const;

    QString m_url;
    // The cached file of a small picture, decoded when first drawn.
    mutable QString m_file;
    // Whether that file's picture has alpha, as its header told (empty when
    // only its pixels can tell).
    std::optional<bool> m_alphaByHeader;
    QString m_placeholder;
    bool m_hasPlaceholder = false;
    // The device size the picture was last drawn at: that display copy is
    // drawn stretched while a new size waits for an evicted picture.
    QSize m_lastPixels;
    bool m_constructing = false;
    bool m_redecoding = false;
    // The device size a decode after an eviction was last made for: one try
    // per size, so a picture too large for the caches cannot loop.
    QSize m_redecodedPixels;
    State m_state = State::Loading;
    Failure m_failure = Failure::Nothing;
    qreal m_radius = 0;
    bool m_topOnly = false;
    QList<QPair<qreal, QColor>> m_overlay;
    int m_fadeMs = 200;
    bool m_live = false;
    // A smaller copy of the decoded picture for the live look, when the
    // picture is far larger than its box (drawn straight it would alias).
    mutable QImage m_liveSource;
    qreal m_opacity = 1.0;
    QPointer<QVariantAnimation> m_fade;
    quint64 m_generation = 0;
};

// The screens' name for it.
CachedNetworkImage* buildCachedNetworkImage(const QString& url, QWidget* parent = nullptr);
