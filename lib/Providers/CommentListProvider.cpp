#include "Providers/CommentListProvider.h"

#include "Providers/LikeToggle.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"

#include <QDebug>

QString localRowDate()
{
    return services().clock().now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

CommentListProvider::CommentListProvider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::AnyStatus, FirstLoadSource::PlainGet, parent)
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
                                     std::function<void(const net::Reply&, bool current)> onOk)
{
    const quint64 generation = closeGeneration();
    net::postForm(net::apiAddress(path), form, this, [this, generation, path, onOk = std::move(onOk)](const net::Reply& reply) {
        if (reply.status != 200) {
            qWarning().noquote() << "Change refused:" << path << reply.status << reply.errorString;
            return;
        }
        onOk(reply, generation == closeGeneration());
    });
}

bool CommentListProvider::mayChange(const QString& id, const char* operation) const
{
    if (!isPendingId(id))
        return true;
    qWarning().noquote() << operation << "refused: the entry's id is not known yet";
    return false;
}

void CommentListProvider::insertAddedRow(Json row, const net::Reply& reply)
{
    QString id;
    if (std::optional<Json> answer = json::parse(QByteArrayView(reply.body)); answer && answer->is_object()) {
        for (const char* key : {"id", "comment_id", "reply_id"}) {
            const QString value = json::field(*answer, key, QString());
            if (!value.isEmpty() && value != QLatin1String("null")) {
                id = value;
                break;
            }
        }
    }
    const bool placeholder = id.isEmpty();
    if (placeholder)
        id = QString::number(size() + 1);
    row["id"] = json::toStd(id);
    insertItem(0, std::move(row));
    if (placeholder)
        m_pendingIds.insert(id);
}

void CommentListProvider::toggleLike(const QString& id, const QString& likeType)
{
    if (!isLikeType(likeType))
        return;
    for (qsizetype index = 0; index < size(); ++index) {
        if (json::field(items().at(index), "id") == id) {
            updateItem(index, [&likeType](Json& row) { toggleLikeRow(row, likeType); });
            return;
        }
    }
}
