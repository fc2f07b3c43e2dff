/*
 * Keeps a paged list of comments or replies in step with the changes a user posts. Each change
 * goes through postChange, and the rows are altered only after a 2xx status. An added row takes
 * its id from the answer, or a negative placeholder that m_pendingIds remembers; mayChange refuses
 * likes and reports on such a row until the list is replaced by the server's. Likes also send or
 * withdraw a push to the comment's author.
 */
#include "Providers/CommentListProvider.h"

#include "Model/PushRequest.h"
#include "Providers/LikeToggle.h"
#include "Screen/Posts/LikeRequest.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"

#include <QDebug>

#include <algorithm>

QString localRowDate()
{
    // Gives local time with milliseconds, in the form 2024-03-05 09:07:02.045.
    return services().clock().now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

CommentListProvider::CommentListProvider(QString reportType, QString likeTarget, QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::AnyStatus, FirstLoadSource::PlainGet, parent)
    , m_reportType(std::move(reportType))
    , m_likeTarget(std::move(likeTarget))
{
}

void CommentListProvider::close()
{
    PagedListProvider::close();
    clearCommentText();
    clearEditText();
}

void CommentListProvider::clearCommentText()
{
    m_commentText.clear();
    emit commentTextChanged(m_commentText);
}

void CommentListProvider::clearEditText()
{
    m_editText.clear();
    emit editTextChanged(m_editText);
}

void CommentListProvider::reload()
{
    clearCommentText();
    clearEditText();
    resetPaging();
    firstLoad();
}

void CommentListProvider::onItemsReplaced()
{
    // A list as the server sent it carries real ids only.
    m_pendingIds.clear();
}

void CommentListProvider::postChange(const QString& path, const FormBody& form,
                                     std::function<void(const net::Reply&, bool current)> onOk,
                                     std::function<void(const net::Reply&)> answered)
{
    // Taken at sending and compared when the answer arrives; a difference tells onOk that the list
    // it was sent from has been closed since.
    const quint64 generation = closeGeneration();
    const QString url = net::apiAddress(path);
    net::postForm(url, form, this,
                  [this, generation, url, onOk = std::move(onOk), answered = std::move(answered)](const net::Reply& reply) {
        // Only the status is read: any 2xx is a change made.
        const net::AdminAnswer answer = net::readAnswer(reply, net::AnswerRule::StatusOnly);
        net::logAnswer(QStringLiteral("POST"), url, answer);
        // onOk runs for a success even if the list was closed, and decides itself what still
        // applies.
        if (answer.succeeded())
            onOk(reply, generation == closeGeneration());
        // A caller's answered handler gets every reply, success or not, and takes the place of the
        // message for an unknown outcome. Other failures without such a handler are only logged.
        if (answered) {
            answered(reply);
        } else if (answer.outcome == net::AnswerOutcome::Unknown) {
            // Sent whole without an answer: the change may have been made,
            // so the user is told where to look instead of nothing.
            emit messageRequested(net::unknownText(url));
        }
    });
}

bool CommentListProvider::mayChange(const QString& id, const char* operation) const
{
    // A placeholder id means nothing to the server, so a request naming it is not sent.
    if (!isPendingId(id))
        return true;
    qWarning().noquote() << operation << "refused: the entry's id is not known yet";
    return false;
}

void CommentListProvider::insertAddedRow(Json row, const net::Reply& reply)
{
    QString id;
    if (const std::optional<Json>& answer = reply.json()) {
        // The first key with usable text wins: for {"id": "null", "comment_id": "57"} the row gets
        // 57. An answer that is not JSON, or has none of the keys, leaves id empty.
        for (const char* key : {"id", "comment_id", "reply_id"}) {
            const Json* value = json::member(*answer, key);
            const std::optional<QString> text = value ? json::scalarText(*value) : std::nullopt;
            if (text && !text->isEmpty() && *text != QLatin1String("null")) {
                id = *text;
                break;
            }
        }
    }
    const bool placeholder = id.isEmpty();
    if (placeholder)
        id = newPlaceholderId();
    json::setField(row, "id", id);
    insertItem(0, std::move(row));
    if (placeholder)
        m_pendingIds.insert(id);
}

QString CommentListProvider::newPlaceholderId()
{
    // The server numbers its entries from 1, so a negative id is never one
    // of its rows; a list holding it anyway is stepped over.
    QString id;
    // The counter only goes down, so a placeholder is not handed out twice. With m_lastPlaceholder
    // at -3 and a row already holding -4, the result is -5.
    do {
        id = QString::number(--m_lastPlaceholder);
    } while (std::any_of(items().cbegin(), items().cend(),
                         [&id](const Json& row) { return json::field(row, "id") == id; }));
    return id;
}

bool CommentListProvider::showAddedRow(Json row, const net::Reply& reply)
{
    insertAddedRow(std::move(row), reply);
    clearCommentText();
    notifyListeners();
    // True tells the caller that the row carries a placeholder. The first row is the one just
    // inserted, so the list cannot be empty here.
    return isPendingId(json::field(items().constFirst(), "id"));
}

void CommentListProvider::dropRowsWithId(const QString& id)
{
    // Removes every row with the id, whereas toggleLike changes only the first match.
    removeItemsIf([&id](const Json& row) { return json::field(row, "id") == id; });
}

void CommentListProvider::toggleLike(const QString& id, const QString& likeType)
{
    // An unknown like type leaves the rows as they are.
    if (!isLikeType(likeType))
        return;
    for (qsizetype index = 0; index < size(); ++index) {
        if (json::field(items().at(index), "id") == id) {
            updateItem(index, [&likeType](Json& row) { toggleLikeRow(row, likeType); });
            return;
        }
    }
}

bool CommentListProvider::Report_Comment(const QString& reason, const QString& id)
{
    if (!mayChange(id, "report"))
        return false;
    const FormBody form{{QStringLiteral("report_type"), reason},
                        {QStringLiteral("user"), session().userLoginId},
                        {QStringLiteral("data_id"), id},
                        {QStringLiteral("type"), m_reportType}};
    // The confirmation ignores the current flag, so it is emitted even if the list was closed
    // meanwhile.
    postChange(QStringLiteral("API/Post/Report/Post_Report"), form, [this](const net::Reply&, bool) {
        emit messageRequested(reportedText());
    });
    // True means the report was sent, not that the server accepted it.
    return true;
}

bool CommentListProvider::add_comment_like(const QString& id, const QString& authorId, const QString& likeType)
{
    return sendLike(LikeRequest::addPath(), true, id, authorId, likeType);
}

bool CommentListProvider::remove_comment_like(const QString& id, const QString& authorId, const QString& likeType)
{
    return sendLike(LikeRequest::removePath(), false, id, authorId, likeType);
}

// Shared by adding and removing, which differ in the path and in the push. Returns false only for
// a placeholder id; true says nothing yet about the server's answer.
bool CommentListProvider::sendLike(const QString& path, bool add, const QString& id, const QString& authorId,
                                   const QString& likeType)
{
    if (!mayChange(id, "like"))
        return false;
    const FormBody form = LikeRequest{id, session().userLoginId, m_likeTarget, likeType}.form();
    postChange(path, form, [this, add, id, authorId, likeType](const net::Reply&, bool current) {
        // The push follows the server's change even when the list has gone.
        if (authorId != session().userLoginId) {
            // Reached only when the author is someone else: liking one's own comment sends no
            // push.
            if (add)
                addNotification_like(authorId, likeType);
            else
                removeNotification_like(authorId, likeType);
        }
        // Rows of a list closed since the request are left alone.
        if (!current)
            return;
        // The same call serves adding and removing, as toggleLike is not told which one was sent.
        toggleLike(id, likeType);
        notifyListeners();
    });
    return true;
}

namespace {
QString likePushText(const QString& likeType)
{
    // Any type other than "like" gets the dislike wording.
    return likeType == QLatin1String("like") ? CommentListProvider::likedText() : CommentListProvider::dislikedText();
}
} // namespace

void CommentListProvider::addNotification_like(const QString& authorId, const QString& likeType)
{
    PushRequest::social(authorId, likePushData(), likePushText(likeType)).send(this);
}

void CommentListProvider::removeNotification_like(const QString& authorId, const QString& likeType)
{
    // Built from the same three parts as the push addNotification_like sends; change both
    // together.
    PushRequest::social(authorId, likePushData(), likePushText(likeType)).withdraw(this);
}
