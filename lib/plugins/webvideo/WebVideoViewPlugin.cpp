// The web video plug-in: the hosted service's embedded player in a web view,
// kept in its own frame; everything else it tries to open is handed back to
// the application.

#include "Services/Video/WebVideoViewFactory.h"

#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Keeps the embedded player in its own frame: a navigation of the main frame
// away from the player goes elsewhere instead.
class EmbeddedPlayerPage : public QWebEnginePage {
public:
    EmbeddedPlayerPage(QWebEngineProfile* profile, const QUrl& player, WebVideoViewFactory::OpenElsewhere openElsewhere,
                       QObject* parent)
        : QWebEnginePage(profile, parent)
        , m_player(player)
        , m_openElsewhere(std::move(openElsewhere))
    {
        // The web engine checks certificates against the system's store only;
        // the application also trusts the authorities its settings name (the
        // local school server's). A chain that verifies against those, for
        // the page's host, is accepted; anything else stays refused.
        connect(this, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
            if (error.isOverridable() && !error.certificateChain().isEmpty()
                && QSslCertificate::verify(error.certificateChain(), error.url().host()).isEmpty()) {
                error.acceptCertificate();
                return;
            }
            error.rejectCertificate();
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(type);
        if (!isMainFrame || sameDocument(url, m_player))
            return true;
        if (m_openElsewhere)
            m_openElsewhere(url);
        return false;
    }

    QWebEnginePage* createWindow(WebWindowType) override
    {
        // Links the player opens in a new window: handed over by URL once
        // known, through a throwaway page.
        auto* page = new QWebEnginePage(profile(), this);
        const WebVideoViewFactory::OpenElsewhere open = m_openElsewhere;
        connect(page, &QWebEnginePage::urlChanged, page, [page, open](const QUrl& url) {
            if (open)
                open(url);
            page->deleteLater();
        });
        return page;
    }

private:
    static bool sameDocument(const QUrl& a, const QUrl& b)
    {
        const auto options = QUrl::RemoveQuery | QUrl::RemoveFragment;
        return a.adjusted(options) == b.adjusted(options);
    }

    QUrl m_player;
    WebVideoViewFactory::OpenElsewhere m_openElsewhere;
};

// Holds the view and the private profile its page uses, so the page (a
// child of the view) is gone before the profile.
class PlayerFrame final : public QWidget {
public:
    PlayerFrame(const QUrl& player, WebVideoViewFactory::OpenElsewhere openElsewhere, QWidget* parent)
        : QWidget(parent)
        , m_profile(new QWebEngineProfile(this))  // off the record: nothing stays on disk
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_view = new QWebEngineView(this);
        m_view->setObjectName(QStringLiteral("embeddedPlayer"));
        auto* page = new EmbeddedPlayerPage(m_profile, player, std::move(openElsewhere), m_view);
        page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        m_view->setPage(page);
        m_view->load(player);
        column->addWidget(m_view);
    }

    ~PlayerFrame() override { delete m_view; }

private:
    QWebEngineProfile* m_profile;
    QWebEngineView* m_view = nullptr;
};

} // namespace

class WebVideoViewPlugin final : public QObject, public WebVideoViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VELMORA_WEB_VIDEO_VIEW_FACTORY_IID FILE "webvideo.json")
    Q_INTERFACES(WebVideoViewFactory)

public:
    QWidget* createView(const QUrl& embedUrl, OpenElsewhere openElsewhere, QWidget* parent) override
    {
        return new PlayerFrame(embedUrl, std::move(openElsewhere), parent);
    }
};

#include "WebVideoViewPlugin.moc"
