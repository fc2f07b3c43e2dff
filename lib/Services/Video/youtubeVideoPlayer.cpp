/*
 * Shows a hosted video in one of two ways, chosen once in the constructor: the plug-in's web view
 * on the embed address or, when no factory or view is available, a black panel with a note and a
 * browser button. Either one is kept in m_view, fills the column and is deleted by the destructor.
 * The height follows from the width.
 */
#include "Services/Video/youtubeVideoPlayer.h"

#include "Services/Platform/UrlOpener.h"
#include "Services/Video/ShortVideoRules.h"
#include "Services/Video/WebVideoPlugin.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

youtubeVideoPlayer::youtubeVideoPlayer(const QString& link, QWidget* parent)
    : QWidget(parent)
    , m_link(link)
    , m_videoId(shortvideo::hostedVideoId(link))
{
    setObjectName(QStringLiteral("youtubeVideoPlayer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The web view comes from the plug-in, loaded on the first hosted video.
    if (WebVideoViewFactory* factory = webvideo::viewFactory())
        m_view = factory->createView(QUrl(embedUrl()), [](const QUrl& url) { webvideo::openElsewhere(url); }, this);
    if (m_view) {
        column->addWidget(m_view);
        return;
    }
    const Languages& texts = AppScope::textsOf(parent ? parent : this);
    auto* fallback = new QWidget(this);
    fallback->setStyleSheet(QStringLiteral("background: black; color: white;"));
    auto* inner = new QVBoxLayout(fallback);
    auto* note = new QLabel(texts.choose(QStringLiteral("This video plays on its own site."),
                                         QStringLiteral("يُعرض هذا الفيديو على موقعه.")), fallback);
    note->setAlignment(Qt::AlignCenter);
    inner->addWidget(note);
    auto* open = new QPushButton(texts.choose(QStringLiteral("Open in the browser"), QStringLiteral("فتح في المتصفح")), fallback);
    open->setObjectName(QStringLiteral("openInBrowserButton"));
    // Opens the link as it was given, not the embed address.
    connect(open, &QPushButton::clicked, this, [this] { openExternalLink(m_link); });
    inner->addWidget(open, 0, Qt::AlignHCenter);
    m_view = fallback;
    column->addWidget(fallback);
}

youtubeVideoPlayer::~youtubeVideoPlayer()
{
    // The view goes while the player is still whole.
    delete m_view;
}

QString youtubeVideoPlayer::embedUrl() const
{
    return shortvideo::hostedEmbedUrl(m_videoId);
}

// A width of 640 gives 360; 500 gives 281.25, rounded to 281.
int youtubeVideoPlayer::heightForWidth(int width) const
{
    return qRound(width / kAspectRatio);
}
