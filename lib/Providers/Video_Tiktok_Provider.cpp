/*
 * Pages the videos list for a vertical pager and keeps the like state in its rows. Moves of the
 * pager reach onPageViewScroll through onControllerMoved; it works out the page shown and asks for
 * more at the last video. Both like methods go through sendLike, which toggles the row once the
 * server has accepted.
 */
#include "Providers/Video_Tiktok_Provider.h"

#include "Providers/LikeToggle.h"
#include "Providers/ProviderQuery.h"
#include "Providers/ScrollController.h"
#include "Providers/Video_Provider.h"
#include "Screen/Posts/LikeRequest.h"
#include "Services/Network/AdminAnswer.h"

#include <QDebug>

#include <cmath>

using namespace providers;

Video_Tiktok_Provider::Video_Tiktok_Provider(QObject* parent)
    : PagedListProvider(2, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent),
      m_pageController(new PageController(0, this))
{
    // The shape's distance to the end is measured on the pager.
    holdController(m_pageController);
}

QString Video_Tiktok_Provider::address(int page) const
{
    return Video_Provider::videosAddress(page, limit());
}

void Video_Tiktok_Provider::attachPageListener()
{
    attachLoadMore();
}

void Video_Tiktok_Provider::toggleLikeOf(const QString& videoId, const QString& likeType)
{
    if (!isLikeType(likeType))
        return;
    // Looked up by id when the answer arrives, since positions may have changed after the request;
    // an id no longer held changes nothing.
    for (qsizetype index = 0; index < size(); ++index) {
        if (json::field(items().at(index), "id") == videoId) {
            updateItem(index, [&likeType](Json& row) { toggleLikeRow(row, likeType); });
            return;
        }
    }
}

void Video_Tiktok_Provider::onPageViewScroll()
{
    // Page 1.5 gives floor(2.0) = 2, page 1.4 gives floor(1.9) = 1.
    m_currentPage = int(std::floor(m_pageController->page() + 0.5));
    notifyListeners();
    // With 4 videos loaded, index 3 is the last. The test is made on each move, so loadMore is
    // asked again while that video stays current.
    if (size() == m_currentPage + 1) {
        loadMore();
        notifyListeners();
    }
}

void Video_Tiktok_Provider::add_comment_like(const QString& videoId, const QString& likeType, std::function<void()> done)
{
    sendLike(LikeRequest::addPath(), videoId, likeType, std::move(done));
}

void Video_Tiktok_Provider::remove_comment_like(const QString& videoId, const QString& likeType,
                                                std::function<void()> done)
{
    sendLike(LikeRequest::removePath(), videoId, likeType, std::move(done));
}

void Video_Tiktok_Provider::sendLike(const QString& path, const QString& videoId, const QString& likeType,
                                     std::function<void()> done)
{
    const FormBody form = LikeRequest{videoId, session().userLoginId, QStringLiteral("Video"), likeType}.form();
    // Compared again in the answer: a close in between means the rows may not be those the tap was
    // made on.
    const quint64 generation = closeGeneration();
    const QString url = net::apiAddress(path);
    net::postForm(url, form, this,
                  [this, generation, url, videoId, likeType, done = std::move(done)](const net::Reply& reply) {
        const net::AdminAnswer answer = net::readAnswer(reply, net::AnswerRule::StatusOnly);
        net::logAnswer(QStringLiteral("POST"), url, answer);
        if (!answer.succeeded()) {
            // The heart keeps its state, but the server may have taken the
            // like: the user is told so.
            if (answer.outcome == net::AnswerOutcome::Unknown)
                emit messageRequested(net::unknownText(url));
        } else if (generation == closeGeneration()) {
            toggleLikeOf(videoId, likeType);
            notifyListeners();
        }
        // Comes last, so done already finds the row toggled.
        if (done)
            done();
    });
}
