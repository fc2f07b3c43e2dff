#include "Services/Video/youtubeVideoPlayer.h"

#include "Services/Platform/UrlOpener.h"
#include "Services/Video/ShortVideoRules.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifdef VELMORA_HAVE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Keeps the embedded player in its own frame: a navigation of the main frame
// away from the player goes to the external browser instead.
class EmbeddedPlayerPage : public QWebEnginePage {
public:
    EmbeddedPlayerPage(QWebEngineProfile* profile, const QUrl& player, QObject* parent)
        : QWebEnginePage(profile, parent)
        , m_player(player)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(type);
        if (!isMainFrame || url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == m_player.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment))
            return true;
        openExternalLink(url.toString());
        return false;
    }

    QWebEnginePage* createWindow(WebWindowType) override
    {
        // Links the player opens in a new window: handed over by URL once
        // known, through a throwaway page.
        auto* page = new QWebEnginePage(profile(), this);
        connect(page, &QWebEnginePage::urlChanged, page, [page](const QUrl& url) {
            openExternalLink(url.toString());
            page->deleteLater();
        });
        return page;
    }

private:
    QUrl m_player;
};

} // namespace
#endif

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
#ifdef VELMORA_HAVE_WEBENGINE
    // A private profile: nothing of the hosted player stays on disk.
    auto* profile = new QWebEngineProfile(this);
    auto* view = new QWebEngineView(this);
    view->setObjectName(QStringLiteral("embeddedPlayer"));
    auto* page = new EmbeddedPlayerPage(profile, QUrl(embedUrl()), view);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    view->setPage(page);
    view->load(QUrl(embedUrl()));
    m_view = view;
    column->addWidget(view);
#else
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
    connect(open, &QPushButton::clicked, this, [this] { openExternalLink(m_link); });
    inner->addWidget(open, 0, Qt::AlignHCenter);
    m_view = fallback;
    column->addWidget(fallback);
#endif
}

youtubeVideoPlayer::~youtubeVideoPlayer()
{
    // The page goes before the profile it uses.
    delete m_view;
}

QString youtubeVideoPlayer::embedUrl() const
{
    return shortvideo::hostedEmbedUrl(m_videoId);
}

int youtubeVideoPlayer::heightForWidth(int width) const
{
    return qRound(width / kAspectRatio);
}
