/*
 * Fills the shared paged list with the people who reacted to one item. The constructor picks the
 * texts, stores the three query values and starts the base page, which calls back into applyQuery
 * before a load, holdsOwnQuery before drawing and buildRow for the rows it makes. Pages of this
 * kind share one provider, so its query may be another page's; the copies kept in the members let
 * this page recognise and restore its own.
 */
#include "Screen/Social/LikesShowUsers.h"

#include "Providers/LikesShowUsers_Porvider.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"
#include "UI/HeroFlight.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace likers_screen {

constexpr int kAvatarSize = 48;

// An exact, case-sensitive match: "dislike", "Like" and an empty string all count as no like and
// get the dislike texts.
bool isLike(const QString& likeType)
{
    return likeType == QLatin1String("like");
}

} // namespace likers_screen

LikesShowUsers::LikesShowUsers(const QString& id, const QString& type, const QString& likeType, QWidget* parent)
    : SocialListPage(ProviderList::get<LikesShowUsers_Porvider>(), titleFor(likeType),
                     QStringLiteral("assets/images/Animation/like_animation.json"), emptyTextFor(likeType), parent)
    , m_provider(ProviderList::get<LikesShowUsers_Porvider>())
    , m_id(id)
    , m_type(type)
    , m_likeType(likeType)
{
    setObjectName(QStringLiteral("likesShowUsers"));
    // Has to come last: start() calls the virtual applyQuery, which reads m_provider and the three
    // values set above. Called from the base constructor, it would not reach this class's
    // override.
    start();
}

QString LikesShowUsers::titleFor(const QString& likeType)
{
    return likers_screen::isLike(likeType) ? QStringLiteral("تسجيلات الاعجاب") : QStringLiteral("تسجيلات عدم الاعجاب");
}

QString LikesShowUsers::emptyTextFor(const QString& likeType)
{
    return likers_screen::isLike(likeType) ? QStringLiteral("ليس هناك تسجيلات أعجاب")
                                           : QStringLiteral("ليس هناك تسجيلات عدم ألاعجاب");
}

QString LikesShowUsers::avatarUrl(const Json& row)
{
    const QString image = json::field(row, "image1");
    // Both checks are needed: a missing image1 reads as the text "null", while an empty one stays
    // empty.
    if (image == QLatin1String("null") || image.isEmpty())
        return net::apiAddress(QStringLiteral("userprofile/img_avatar1.png"));
    return net::fileAddress(net::apiAddress(QStringLiteral("uploads/Student/")), image);
}

QVariantMap LikesShowUsers::profileArguments(const Json& row)
{
    // A missing user becomes an empty string, unlike the other fields, which fall back to "null".
    return {{QStringLiteral("user"), json::field(row, "user", QString())},
            {QStringLiteral("fullName"), json::field(row, "fullname")},
            {QStringLiteral("image"), json::field(row, "image1")},
            {QStringLiteral("userName"), json::field(row, "username")},
            {QStringLiteral("mode"), QStringLiteral("other")}};
}

void LikesShowUsers::applyQuery()
{
    m_provider.setPostId(m_id);
    m_provider.setType(m_type);
    m_provider.setLikeType(m_likeType);
}

bool LikesShowUsers::holdsOwnQuery() const
{
    // All three must match: the likes and the dislikes of one post share id and type and differ
    // only in likeType.
    return m_provider.postId() == m_id && m_provider.type() == m_type && m_provider.likeType() == m_likeType;
}

QWidget* LikesShowUsers::buildRow(const Json& row, int, QWidget* parent)
{
    // The profile's texts are read whole on a tap, not for every row made.
    auto* card = new SocialRowCard([this, row] {
        // The row is captured by value, so a tap still has its data after the list's items are
        // replaced.
        push(screens::make(QStringLiteral("ProfileUser"), profileArguments(row)));
    }, parent);
    card->setObjectName(QStringLiteral("likerRow"));
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(12, 8, 12, 8);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    // As far as the label shows it: a name of megabytes costs no more.
    const QString fullName = json::fieldPrefix(row, "fullname", kShownTextLimit, QString());
    QLabel* title = plainLabel(fullName, card);
    title->setObjectName(QStringLiteral("likerName"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    hero::setTag(title, fullName);
    names->addWidget(title);
    QLabel* handle = plainLabel(QStringLiteral("@") + json::fieldPrefix(row, "username", kShownTextLimit, QString()), card);
    handle->setObjectName(QStringLiteral("likerUserName"));
    names->addWidget(handle);
    line->addLayout(names, 1);
    CachedNetworkImage* avatar = buildCachedNetworkImage(avatarUrl(row), card);
    avatar->setObjectName(QStringLiteral("likerAvatar"));
    avatar->setFixedSize(likers_screen::kAvatarSize, likers_screen::kAvatarSize);
    // Half of 48 is 24, which rounds the square into a circle.
    avatar->setCornerRadius(likers_screen::kAvatarSize / 2.0);
    hero::setTag(avatar, json::field(row, "user", QString()));
    line->addWidget(avatar);
    return card;
}
