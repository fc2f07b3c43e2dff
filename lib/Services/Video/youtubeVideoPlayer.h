#pragma once
// The player of a hosted video link: the hosting service's embedded player
// in a web view at 16:9. A link without a video id gives the player the
// empty id (what it then shows is the service's own). Pages the player
// tries to open elsewhere go to the external browser (http and https
// only). The web view comes from the web video plug-in, loaded on first use;
// without it, the link is offered to open in the browser instead.

#include <QWidget>

class youtubeVideoPlayer : public QWidget {
    Q_OBJECT
public:
    explicit youtubeVideoPlayer(const QString& link, QWidget* parent = nullptr);
    ~youtubeVideoPlayer() override;

    static constexpr qreal kAspectRatio = 16.0 / 9.0;

    const QString& videoId() const { return m_videoId; }
    // The embedded player's address.
    QString embedUrl() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    QString m_link;
    QString m_videoId;
    QWidget* m_view = nullptr;
};
