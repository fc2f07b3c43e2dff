/*
 * Ties two screen names to factories that turn an argument map into a page, so callers can open
 * one without including its class.
 */
#include "Screen/Social/SocialScreens.h"

#include "Screen/Social/Hashtag.h"
#include "Screen/Social/LikesShowUsers.h"
#include "UI/ScreenRegistry.h"

void registerSocialScreens()
{
    // An absent key reads as an empty string; without likeType the page shows its dislike texts.
    screens::registerScreen(QStringLiteral("LikesShowUsers"), [](const QVariantMap& arguments) -> QWidget* {
        return new LikesShowUsers(arguments.value(QStringLiteral("id")).toString(),
                                  arguments.value(QStringLiteral("type")).toString(),
                                  arguments.value(QStringLiteral("likeType")).toString());
    });
    screens::registerScreen(QStringLiteral("Hashtag"), [](const QVariantMap& arguments) -> QWidget* {
        return new Hashtag(arguments.value(QStringLiteral("tag")).toString(),
                           arguments.value(QStringLiteral("type")).toString());
    });
}
