#pragma once
// The account page's menu: rate the app (the application-store page, in an
// external application), what's new (the release notes dialog), contact us
// and settings (their pages, pushed on the navigator).

#include <functional>

class QToolButton;
class QWidget;
class WhatsNewDialog;

struct AccountMenuPages {
    // The contact form and the settings page; an entry whose page is not
    // given does nothing.
    std::function<QWidget*()> contactUs;
    std::function<QWidget*()> setting;
};

// The pages the menu opens, set once by the composition root.
void setAccountMenuPages(AccountMenuPages pages);

// The menu button for the screen around context (a white icon).
QToolButton* buildPopupMenuButton(QWidget* context);

// Opens the what's-new dialog over context.
WhatsNewDialog* showWhatsNewDialog(QWidget* context);
