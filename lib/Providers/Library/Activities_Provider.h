#pragma once
// The school's activities, page by page, shared by the student area's list
// and the administration's: both screens always show the same rows. A
// signed-in student asks with "login=true" and their id (the server then
// marks the rows they liked); everybody else asks with "login=false".
//
// Also the one activity like request: the same form both likes and takes a
// like back. The provider owns each toggle to its end, so the rows (which a
// card is built from again after scrolling away) end in the server's state
// even when the card that was tapped has gone.

#include "Providers/PagedListProvider.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>

class Activities_Provider : public PagedListProvider {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit Activities_Provider(QObject* parent = nullptr);

    QString address(int page) const override;

    // The like toggle of the activity id for the signed-in student, whose
    // tap turned the heart to liked from a count of before. The rows show
    // the tap at once; once the server has spoken they hold its state and
    // likeSettled tells it: after an accepted toggle or one sent without an
    // answer, as the likers list says (when that list cannot be read, an
    // accepted toggle claims nothing and an answerless one goes back and
    // says the like may have been saved; the first tells why in the reader's
    // words); after a refusal or a request not sent, back to before the
    // tap. Taps that follow each other before their answers are settled
    // together, by the latest, once none is on its way any more (back to
    // before the first when none was taken).
    void toggleLike(const QString& id, bool liked, int before);
    // The ids ("stud_id") of the students who like the activity id, as the
    // server lists them now; nullopt and the reader's words of the failure
    // when the list cannot be read.
    using LikersRead = std::function<void(std::optional<QStringList> likers, const QString& failure)>;
    static void readLikers(const QString& id, QObject* context, LikersRead done);

    // Whether two rows differ in nothing but their like state: a card of
    // the first still shows the second, its heart following likeSettled.
    static bool sameButLike(const Json& first, const Json& second);

signals:
    // A toggle of the activity id has settled: the heart and its count as
    // the server has them now.
    void likeSettled(const QString& id, bool liked, int count);

private:
    // The rows of the activity id show liked and count ("total_likes" only
    // where the row gives a count).
    void setRowLike(const QString& id, bool liked, int count);
    void settleLike(const QString& id, quint64 tap, bool liked, int count);
    // After an accepted or answerless toggle: the state the likers list gives.
    void settleFromLikers(const QString& id, quint64 tap, bool liked, int before, bool accepted, const QString& url);

    // The toggles of one activity.
    struct LikeToggles {
        quint64 latest = 0;          // the number of the latest tap
        int inFlight = 0;            // toggles sent and not answered yet
        bool baseLiked = false;      // the heart before the first toggle on its way
        int baseCount = 0;
        bool changed = false;        // one of them was accepted or went unanswered
        bool latestLiked = false;    // what the latest tap turned the heart to
        int latestBefore = 0;        // and the count before it
        bool latestAccepted = false;
    };
    QHash<QString, LikeToggles> m_likeToggles;   // by activity id
};
