#pragma once
// The messages sent through the web site's contact form, page by page on the
// run's Admin_ContactUs_Provider: one card each with the sender, the subject,
// the message and how long ago it came; a message longer than its card lays
// out is read whole in the long-text viewer. Read-only.

#include "Services/Network/Json.h"
#include "UI/Design/Card.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class Admin_ContactUs_Provider;
class AdminAvatar;
class AdminListScaffold;
class PageFrame;
class QLabel;

class _MessageCard : public Card {
    Q_OBJECT
public:
    // Texts as the server wrote them: a missing "fullname", "username",
    // "Subject" or "message" reads "null". Without withPicture the avatar's
    // place stays empty and nothing is fetched (a card made to be measured).
    explicit _MessageCard(const Json& row, QWidget* parent = nullptr, bool withPicture = true);

    // "fullname / username".
    QString senderText() const;
    QString subjectText() const;
    QString messageText() const;
    QString timeText() const;
    // The sender's picture: "image1" under "uploads/Student/", or the default
    // avatar when it is "null", empty or missing. Null without the picture.
    AdminAvatar* avatar() const { return m_avatar; }

private:
    QLabel* m_sender = nullptr;
    QLabel* m_subject = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_time = nullptr;
    AdminAvatar* m_avatar = nullptr;
};

class Contact_List : public QWidget {
    Q_OBJECT
public:
    explicit Contact_List(QWidget* parent = nullptr);

    // Pull to refresh: the provider starts again from its first page.
    void _refreshProducts();

    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }

private:
    // A card's height at the list's width: its message wraps.
    int cardHeight(const Json& row);

    QPointer<Admin_ContactUs_Provider> _Admin_ContactUs;
    PageFrame* m_frame = nullptr;
    AdminListScaffold* m_list = nullptr;
    QHash<QString, int> m_heights;
};
