#include "UI/Screen/Account/buildPopupMenuButton.h"

#include "Services/AppServices.h"
#include "Services/Platform/UrlOpener.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/MenuPlacement.h"
#include "UI/Navigator.h"
#include "UI/Screen/Account/WhatsNewDialog.h"
#include "localization/Languages.h"

#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace {

AccountMenuPages& pages()
{
    static AccountMenuPages installed;
    return installed;
}

void push(QWidget* context, const std::function<QWidget*()>& page)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator || !page)
        return;
    navigator->push(SlideRightRoute(SlideRightRoute::Builder(page)));
}

} // namespace

void setAccountMenuPages(AccountMenuPages menuPages)
{
    pages() = std::move(menuPages);
}

WhatsNewDialog* showWhatsNewDialog(QWidget* context)
{
    auto* dialog = new WhatsNewDialog(context);
    dialog->open();
    return dialog;
}

QToolButton* buildPopupMenuButton(QWidget* context)
{
    const Languages& texts = AppScope::textsOf(context);
    auto* button = new QToolButton(context);
    button->setObjectName(QStringLiteral("accountMenuButton"));
    button->setIcon(assets::icon(QStringLiteral("more_vert"), Qt::white));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setCursor(Qt::PointingHandCursor);

    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("accountMenu"));
    // Its items start at the edge their language reads from (Arabic at the
    // right), whatever direction the bar holding the button has.
    const Qt::LayoutDirection direction = texts.isEnglish() ? Qt::LeftToRight : Qt::RightToLeft;
    menu->setLayoutDirection(direction);
    // Set again as it opens: it is a window of its own, and what it was
    // given while parented to the bar does not always last.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, direction] { menu->setLayoutDirection(direction); });
    // At the right end of an English app bar it would open past the window.
    design::installMenuRules();
    // Tall items with room round them, through the application's style (a
    // style sheet would lay Arabic items out from the left in an English
    // application); the colours are the theme's, which every menu takes
    // when it opens.
    menu->setProperty("roomyItems", true);
    QPointer<QWidget> screen(context);
    const auto add = [menu](const QString& text, const QString& value) {
        QAction* action = menu->addAction(text);
        action->setData(value);
        action->setObjectName(value + QStringLiteral("Action"));
        return action;
    };
    QObject::connect(add(texts.rateTheApp(), QStringLiteral("rate")), &QAction::triggered, menu,
                     [] { openExternalLink(appSettings().appStoreUrl); });
    QObject::connect(add(texts.whatsNew(), QStringLiteral("new")), &QAction::triggered, menu, [screen] {
        if (screen)
            showWhatsNewDialog(screen);
    });
    QObject::connect(add(texts.contactUs(), QStringLiteral("contact_us")), &QAction::triggered, menu, [screen] {
        if (screen)
            push(screen, pages().contactUs);
    });
    QObject::connect(add(texts.setting(), QStringLiteral("setting")), &QAction::triggered, menu, [screen] {
        if (screen)
            push(screen, pages().setting);
    });
    button->setMenu(menu);
    return button;
}
