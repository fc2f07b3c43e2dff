#include "Providers/Library/Activities_Provider.h"

#include "Providers/ProviderQuery.h"

#include <QPointer>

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

void Activities_Provider::readLikers(const QString& id, QObject* context,
                                     std::function<void(std::optional<QStringList>)> done)
{
    const QString url = net::apiAddress(QStringLiteral("API/Admin_kw/Activities/Activities_likes.php?x=") + q(id));
    net::get(url, context, [url, done = std::move(done)](const net::Reply& reply) {
        std::optional<QList<Json>> rows;
        if (reply.ok()) {
            if (std::optional<Json> value = json::parse(QByteArrayView(reply.body)))
                rows = jsonRows(std::move(*value));
        }
        if (!rows) {
            net::logFailure(QStringLiteral("GET"), url, reply.status, QStringLiteral("no likers list"));
            done(std::nullopt);
            return;
        }
        QStringList students;
        for (const Json& row : *rows)
            students.append(json::field(row, "stud_id"));
        done(students);
    });
}

void Activities_Provider::sendLike(const QString& id, QObject* context, std::function<void(bool accepted)> done)
{
    const SessionValues& values = session();
    FormBody form;
    form.add(QStringLiteral("activitie"), id);
    form.add(QStringLiteral("student"), values.userLoginId);
    form.add(QStringLiteral("code"), values.seasonCodeText());
    // The like runs to its end when context (a card scrolled away) goes
    // first; only done goes with it.
    const bool withContext = context != nullptr;
    QPointer<QObject> guard(context);
    net::postForm(net::apiAddress(QStringLiteral("API/Student/activities_student_like")), form, nullptr,
                  [done = std::move(done), withContext, guard](const net::Reply& reply) {
                      if (done && (!withContext || guard))
                          done(reply.ok());
                  });
}
