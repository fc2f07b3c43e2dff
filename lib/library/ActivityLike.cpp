#include "library/ActivityLike.h"

#include "Providers/Library/Activities_Provider.h"
#include "Services/AppServices.h"
#include "Services/SnackBar_Message.h"
#include "Services/Video/LikeButton.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QPointer>

#include <algorithm>

namespace activity_like {

const QColor kGrey(0x75, 0x75, 0x75);
const QColor kPink(0xe9, 0x1e, 0x63);

std::optional<int> likeCount(const QString& likes)
{
    if (likes.isEmpty() || likes == QLatin1String("null"))
        return std::nullopt;
    bool ok = false;
    const int count = likes.trimmed().toInt(&ok);
    return ok ? count : 0;
}

bool likedByUser(const Json& row)
{
    return json::field(row, "user_like_status") == QLatin1String("1");
}

QString countText(const LikeButton* button)
{
    if (!button || !button->property("showsCount").toBool())
        return {};
    if (button->count() == 0)
        return button->property("zeroText").toString();
    return QString::number(button->count());
}

// After an accepted toggle: the heart as the server's likers list has it,
// the count moved by the toggle from what it showed before the tap; with no
// list readable the heart claims nothing (not liked, the count as before).
void settleFromServer(QPointer<LikeButton> button, const QString& id, bool shown, int before,
                      const std::function<void()>& colour, const std::function<void(bool, int)>& changed)
{
    Activities_Provider::readLikers(id, button.data(), [button, shown, before, colour, changed](std::optional<QStringList> likers) {
        // A later tap of the user decides again.
        if (!button || button->isLiked() != shown)
            return;
        const bool liked = likers && likers->contains(session().userLoginId);
        const int count = !likers ? before : std::max(0, before + (liked ? 1 : -1));
        if (liked == button->isLiked() && count == button->count())
            return;
        button->setState(liked, count);
        colour();
        if (changed)
            changed(liked, count);
    });
}

LikeButton* makeButton(const QString& id, bool liked, const QString& likes, const QString& zeroText,
                       QWidget* parent, std::function<void(bool liked, int count)> changed)
{
    auto* button = new LikeButton(QStringLiteral("favorite"), QStringLiteral("favorite_border"), 30, parent);
    button->setObjectName(QStringLiteral("activityLikeButton"));
    const std::optional<int> count = likeCount(likes);
    button->setProperty("showsCount", count.has_value());
    button->setState(liked, count.value_or(0));
    const auto colour = [button] { button->setColors(kGrey, button->isLiked() ? kPink : kGrey); };
    colour();
    button->setProperty("zeroText", zeroText);
    button->setCountText([zeroText, shows = count.has_value()](int value) {
        if (!shows)
            return QString();
        return value == 0 ? zeroText : QString::number(value);
    });
    QPointer<LikeButton> guard(button);
    button->setOnTap([guard, id, colour, changed](bool current) {
        if (!session().loginState) {
            showMessage(AppScope::textsOf(guard.data()).loginFirst(), guard.data());
            return current;
        }
        const bool next = !current;
        const int before = guard->count();
        Activities_Provider::sendLike(id, guard.data(), [guard, id, next, before, colour, changed](bool accepted) {
            if (!guard || guard->isLiked() != next)
                return;
            if (accepted) {
                // The same request likes and takes a like back, and the row
                // may not say whether the student liked it before: the
                // server's likers list says what the tap did.
                settleFromServer(guard, id, next, before, colour, changed);
                return;
            }
            // Refused: the heart and the count go back, unless the user
            // already turned them again.
            guard->setState(!next, guard->count() + (next ? -1 : 1));
            colour();
            if (changed)
                changed(guard->isLiked(), guard->count());
        });
        // The count moves after this returns; the colours follow the new state.
        guard->setColors(kGrey, next ? kPink : kGrey);
        if (changed)
            changed(next, guard->count() + (next ? 1 : -1));
        return next;
    });
    return button;
}

} // namespace activity_like
