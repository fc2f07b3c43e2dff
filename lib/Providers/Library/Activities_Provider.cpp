#include "Providers/Library/Activities_Provider.h"

#include "Providers/ProviderQuery.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Reader.h"

#include <algorithm>

using namespace providers;

Activities_Provider::Activities_Provider(QObject* parent)
    : PagedListProvider(kPageSize, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
}

QString Activities_Provider::address(int page) const
{
    const SessionValues& values = session();
    const QString audience = values.loginState ? QStringLiteral("&login=true&id=") + q(values.userLoginId)
                                               : QStringLiteral("&login=false");
    return net::apiAddress(QStringLiteral("API/activities_student.php?code=") + seasonCode() + audience
                           + paging(page, limit()));
}

void Activities_Provider::readLikers(const QString& id, QObject* context, LikersRead done)
{
    const QString url = net::apiAddress(QStringLiteral("API/Admin_kw/Activities/Activities_likes.php?x=") + q(id));
    net::ReadRequest request;
    request.url = url;
    request.cached = false;
    net::read(context, std::move(request), [done = std::move(done)](net::ReadAnswer& answer) {
        if (answer.failed()) {
            done(std::nullopt, answer.failure);
            return;
        }
        QStringList students;
        for (const Json& row : answer.takeRows())
            students.append(json::field(row, "stud_id"));
        done(students, QString());
    });
}

void Activities_Provider::toggleLike(const QString& id, bool liked, int before)
{
    LikeToggles& toggles = m_likeToggles[id];
    if (toggles.inFlight == 0) {
        toggles.baseLiked = !liked;
        toggles.baseCount = before;
        toggles.changed = false;
    }
    ++toggles.inFlight;
    ++toggles.latest;
    toggles.latestLiked = liked;
    toggles.latestBefore = before;
    toggles.latestAccepted = false;
    setRowLike(id, liked, std::max(0, before + (liked ? 1 : -1)));
    const SessionValues& values = session();
    FormBody form;
    form.add(QStringLiteral("activitie"), id);
    form.add(QStringLiteral("student"), values.userLoginId);
    form.add(QStringLiteral("code"), values.seasonCodeText());
    const QString url = net::apiAddress(QStringLiteral("API/Student/activities_student_like"));
    // Owned here, not by the card: a card scrolled away is deleted, and the
    // row it is built from again must still end as the server has it.
    const quint64 tap = toggles.latest;
    net::postFormAnswer(url, form, this, net::AnswerRule::StatusOnly, [this, id, tap, url](const net::AdminAnswer& answer) {
        LikeToggles& toggles = m_likeToggles[id];
        --toggles.inFlight;
        if (answer.succeeded() || answer.outcome == net::AnswerOutcome::Unknown)
            toggles.changed = true;
        if (tap == toggles.latest)
            toggles.latestAccepted = answer.succeeded();
        // Each toggle flips the like at the server: its state is settled
        // only once no toggle is on its way any more.
        if (toggles.inFlight > 0)
            return;
        if (!toggles.changed) {
            // None reached the server: back to before the first of them.
            settleLike(id, toggles.latest, toggles.baseLiked, toggles.baseCount);
            return;
        }
        settleFromLikers(id, toggles.latest, toggles.latestLiked, toggles.latestBefore, toggles.latestAccepted, url);
    });
}

void Activities_Provider::settleFromLikers(const QString& id, quint64 tap, bool liked, int before, bool accepted,
                                           const QString& url)
{
    // The same request likes and takes a like back, and the row may not say
    // whether the student liked it before: the server's likers list says
    // what the toggle did.
    readLikers(id, this, [this, id, tap, liked, before, accepted, url](std::optional<QStringList> likers,
                                                                       const QString& failure) {
        if (m_likeToggles.value(id).latest != tap)
            return;
        if (!likers) {
            if (accepted) {
                // Nothing is claimed: not liked, the count as before; the
                // user is told why the heart does not show the like.
                settleLike(id, tap, false, before);
                emit messageRequested(failure);
            } else {
                // Where to check says more than why the list was not read.
                settleLike(id, tap, !liked, before);
                emit messageRequested(net::unknownText(url));
            }
            return;
        }
        const bool now = likers->contains(session().userLoginId);
        const int count = accepted || now == liked ? std::max(0, before + (now ? 1 : -1)) : before;
        settleLike(id, tap, now, count);
    });
}

void Activities_Provider::settleLike(const QString& id, quint64 tap, bool liked, int count)
{
    if (m_likeToggles.value(id).latest != tap)
        return;
    setRowLike(id, liked, count);
    emit likeSettled(id, liked, count);
}

void Activities_Provider::setRowLike(const QString& id, bool liked, int count)
{
    for (qsizetype index = 0; index < size(); ++index) {
        if (json::field(items().at(index), "id") != id)
            continue;
        updateItem(index, [liked, count](Json& row) {
            json::setField(row, "user_like_status", liked ? QStringLiteral("1") : QStringLiteral("0"));
            // "null" likes show no count, and keep showing none.
            const QString likes = json::field(row, "total_likes");
            if (!likes.isEmpty() && likes != QLatin1String("null"))
                json::setField(row, "total_likes", QString::number(count));
        });
    }
}

bool Activities_Provider::sameButLike(const Json& first, const Json& second)
{
    if (!first.is_object() || !second.is_object())
        return first == second;
    Json a = first;
    Json b = second;
    for (const char* key : {"user_like_status", "total_likes"}) {
        a.erase(key);
        b.erase(key);
    }
    return a == b;
}
