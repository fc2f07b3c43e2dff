/*
 * Builds the heart button of an activity and keeps it in step with the activities provider. A
 * signed-in student's tap answers with the new state straight away and hands the toggle to the
 * provider; likeSettled later corrects the heart if the outcome differs. The label's rule lives
 * twice, in the formatter given to the button and in countText, which reads it back through the
 * button's dynamic properties, so both must change together.
 */
#include "library/ActivityLike.h"

#include "Providers/Library/Activities_Provider.h"
#include "Services/AppServices.h"
#include "Services/SnackBar_Message.h"
#include "Services/Video/LikeButton.h"
#include "UI/AppScope.h"
#include "UI/ProviderList.h"
#include "localization/Languages.h"

#include <QPointer>

namespace activity_like {

const QColor kGrey(0x75, 0x75, 0x75);
const QColor kPink(0xe9, 0x1e, 0x63);

std::optional<int> likeCount(const QString& likes)
{
    if (likes.isEmpty() || likes == QLatin1String("null"))
        return std::nullopt;
    bool ok = false;
    const int count = likes.trimmed().toInt(&ok);
    // Text that is no number still counts as 0 and so reads the zero text, unlike "null", which
    // hides the count: " 12 " gives 12, "abc" gives 0.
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

LikeButton* makeButton(const QString& id, bool liked, const QString& likes, const QString& zeroText,
                       QWidget* parent, std::function<void(bool liked, int count)> changed)
{
    auto* button = new LikeButton(QStringLiteral("favorite"), QStringLiteral("favorite_border"), 30, parent);
    button->setObjectName(QStringLiteral("activityLikeButton"));
    button->setProperty("onCard", true);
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
    Activities_Provider& provider = ProviderList::get<Activities_Provider>();
    // The provider owns each toggle to its end; the heart shows what it
    // settles on while the heart is there.
    QObject::connect(&provider, &Activities_Provider::likeSettled, button,
                     [guard, id, colour, changed](const QString& settled, bool liked, int count) {
        if (!guard || settled != id)
            return;
        // When the outcome equals what the tap already showed, changed has been told and is not
        // called a second time.
        if (liked == guard->isLiked() && count == guard->count())
            return;
        guard->setState(liked, count);
        colour();
        if (changed)
            changed(liked, count);
    });
    button->setOnTap([guard, id, colour, changed](bool current) {
        if (!session().loginState) {
            showMessage(AppScope::textsOf(guard.data()).loginFirst(), guard.data());
            // Returning the current state leaves the heart as it was, and no toggle is sent.
            return current;
        }
        const bool next = !current;
        ProviderList::get<Activities_Provider>().toggleLike(id, next, guard->count());
        // The count moves after this returns; the colours follow the new state.
        guard->setColors(kGrey, next ? kPink : kGrey);
        // The button still holds the count from before the tap, so the listener gets the sum: 4
        // becomes 5 on a like and 3 on an unlike.
        if (changed)
            changed(next, guard->count() + (next ? 1 : -1));
        return next;
    });
    return button;
}

} // namespace activity_like
