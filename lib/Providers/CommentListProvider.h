#pragma once
// What the comment and reply lists share: the texts of a new and of an edited
// entry, reporting an entry, liking and disliking one with its push to the
// entry's author, reloading in place, and the guard that keeps a locally
// added entry from being changed before the server's id for it is known.

#include "Providers/PagedListProvider.h"

#include <QSet>

class FormBody;

class CommentListProvider : public PagedListProvider {
    Q_OBJECT
public:
    // The texts of the screen's two input fields.
    const QString& commentText() const { return m_commentText; }
    const QString& editText() const { return m_editText; }
    void setCommentText(const QString& text) { m_commentText = text; }
    void setEditText(const QString& text) { m_editText = text; }

    // Empties both texts as well.
    void close() override;

    // Whether id belongs to a row added here whose server id is not known
    // yet; no change is sent for such a row.
    bool isPendingId(const QString& id) const { return m_pendingIds.contains(id); }

    // Each sends one form and acts on status 200 only; false when nothing
    // was sent (a row whose server id is not known yet).
    bool Report_Comment(const QString& reason, const QString& id);
    bool add_comment_like(const QString& id, const QString& authorId, const QString& likeType);
    bool remove_comment_like(const QString& id, const QString& authorId, const QString& likeType);

    // The like push to an entry's author and its withdrawal; its data is
    // likePushData().
    void addNotification_like(const QString& authorId, const QString& likeType);
    void removeNotification_like(const QString& authorId, const QString& likeType);

    static QString reportedText() { return QStringLiteral("تم الابلاغ عن التعليق بنجاح ✔"); }
    static QString likedText() { return QStringLiteral("حاز تعليقك على أعجاب"); }
    static QString dislikedText() { return QStringLiteral("حاز تعليقك على أستياء"); }

signals:
    // The provider emptied or changed a text itself.
    void commentTextChanged(const QString& text);
    void editTextChanged(const QString& text);

protected:
    // reportType and likeTarget: what the server calls an entry of this list
    // in a report ("comment", "reply") and in a like ("Comment", "reply").
    CommentListProvider(QString reportType, QString likeTarget, QObject* parent = nullptr);

    // The item a like push points at.
    virtual QString likePushData() const = 0;

    void clearCommentText();
    void clearEditText();
    // Reads the list again from its first page, loadMore staying attached,
    // both texts emptied.
    void reload();

    // Posts form to apiBaseUrl + path with the shared headers; onOk runs on
    // status 200 only, with whether the list is still the one shown.
    // answered (optional) then hears every answer and failure, so a screen
    // can tell how the change went; without it, a change sent whole that got
    // no answer is told through messageRequested (it may have been made).
    void postChange(const QString& path, const FormBody& form, std::function<void(const net::Reply&, bool current)> onOk,
                    std::function<void(const net::Reply&)> answered = {});
    // Refuses (false, logged) a change of a row whose id is a placeholder.
    bool mayChange(const QString& id, const char* operation) const;

    // Inserts a locally made row at the top. Its "id" is the one the answer
    // names (a text or a number); without one, a placeholder no server row
    // has (a negative number) that blocks changes until the list has been
    // read again, which starts at once.
    void insertAddedRow(Json row, const net::Reply& reply);
    // insertAddedRow, then the new-entry text emptied and listeners told;
    // true when the row got a placeholder id (reload once done).
    bool showAddedRow(Json row, const net::Reply& reply);
    // Drops the rows with that id and tells nobody (the caller notifies once
    // its other changes are made).
    void dropRowsWithId(const QString& id);

    // Flips the row's own like or dislike status and moves its count by one;
    // any other like type changes nothing.
    void toggleLike(const QString& id, const QString& likeType);

    void onItemsReplaced() override;

private:
    bool sendLike(const QString& path, bool add, const QString& id, const QString& authorId, const QString& likeType);
    // A placeholder id unused by every row held and by earlier placeholders.
    QString newPlaceholderId();

    const QString m_reportType;
    const QString m_likeTarget;
    QString m_commentText;
    QString m_editText;
    QSet<QString> m_pendingIds;
    qint64 m_lastPlaceholder = 0;
};

// The local date-time as the new rows carry it: "yyyy-MM-dd HH:mm:ss.zzz".
QString localRowDate();
