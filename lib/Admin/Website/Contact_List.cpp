#include "Admin/Website/Contact_List.h"

#include "Admin/AdminAvatar.h"
#include "Admin/AdminListScaffold.h"
#include "Home/HomeRecords.h"
#include "Providers/Admin_ContactUs_Provider.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/LongTextView.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/ProviderList.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace contact_list {

constexpr int kAvatarRadius = 20;
// The most characters of the sender's line and of the subject laid out: a
// few lines of a card, where a message runs to the card's whole limit.
constexpr qsizetype kHeadTextLimit = 300;

// row[key] as far as a card shows it.
QString shownField(const Json& row, std::string_view key, qsizetype limit = kShownTextLimit)
{
    return json::fieldPrefix(row, key, limit);
}
constexpr int kPadding = 12;

QLabel* heading(const QString& text, QWidget* parent)
{
    return styledLabel(text, QStringLiteral("messageHeading"), 16, QFont::Black, parent);
}

QLabel* body(const QString& text, const QString& name, QWidget* parent, qsizetype limit = kShownTextLimit)
{
    QLabel* label = plainLabel(text, parent, limit);
    label->setObjectName(name);
    label->setWordWrap(true);
    // The page reads right to left: a Latin text keeps to the same side.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    return label;
}

} // namespace contact_list

_MessageCard::_MessageCard(const Json& row, QWidget* parent, bool withPicture) : Card(parent)
{
    using namespace contact_list;
    setObjectName(QStringLiteral("messageCard"));
    setProperty("messageId", json::field(row, "id"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(4);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    // Each part cut on its own: a long name leaves the username in sight.
    m_sender = body(shownText(shownField(row, "fullname", kHeadTextLimit), kHeadTextLimit) + QStringLiteral(" / ")
                        + shownText(shownField(row, "username", kHeadTextLimit), kHeadTextLimit),
                    QStringLiteral("messageSender"), this, 2 * kHeadTextLimit + 5);
    head->addWidget(m_sender, 1);
    auto* arrow = new QLabel(this);
    arrow->setObjectName(QStringLiteral("messageArrow"));
    design::setThemedIcon(arrow, QStringLiteral("arrow_back"), design::mutedInk, 20);
    head->addWidget(arrow, 0, Qt::AlignCenter);
    head->addStretch(1);
    if (withPicture) {
        m_avatar = new AdminAvatar(json::field(row, "image1"), QStringLiteral("uploads/Student/"), kAvatarRadius, this);
        m_avatar->setObjectName(QStringLiteral("messageAvatar"));
        head->addWidget(m_avatar, 0, Qt::AlignVCenter);
    } else {
        head->addSpacing(2 * kAvatarRadius);
        head->addStrut(2 * kAvatarRadius);
    }
    column->addLayout(head);

    column->addWidget(heading(QStringLiteral("العنوان :"), this));
    m_subject = body(shownField(row, "Subject", kHeadTextLimit), QStringLiteral("messageSubject"), this, kHeadTextLimit);
    column->addWidget(m_subject);
    column->addWidget(heading(QStringLiteral("الرسالة :"), this));
    const QString message = shownField(row, "message");
    m_message = body(message, QStringLiteral("messageText"), this);
    m_message->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    column->addWidget(m_message);
    // A message longer than the card lays out is read whole in the viewer;
    // only the cut one holds its whole text, read when the button is pressed.
    const bool cut = message.size() > kShownTextLimit;
    const Json* stored = cut ? json::member(row, "message") : nullptr;
    long_text::addWholeTextButton(column, QStringLiteral("الرسالة"), cut,
                                  [whole = stored ? *stored : Json()] { return json::textOf(whole); });
    m_time = body(QString(), QStringLiteral("messageTime"), this);
    relative_time::follow(m_time, row, "date");
    design::setThemedTextColour(m_time, design::mutedInk);
    column->addWidget(m_time);
    column->addSpacing(5);
}

QString _MessageCard::senderText() const
{
    return m_sender->text();
}

QString _MessageCard::subjectText() const
{
    return m_subject->text();
}

QString _MessageCard::messageText() const
{
    return m_message->text();
}

QString _MessageCard::timeText() const
{
    return m_time->text();
}

// ---------------------------------------------------------------------------

Contact_List::Contact_List(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("contactList"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    Admin_ContactUs_Provider& provider = ProviderList::get<Admin_ContactUs_Provider>();
    _Admin_ContactUs = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("الرسائل المرسلة"), this);
    m_frame->setObjectName(QStringLiteral("contactListFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);

    AdminListScaffold::Cards cards;
    cards.height = [this](const Json& row, int) { return cardHeight(row); };
    cards.make = [](const Json& row, int, QWidget* parent) -> QWidget* { return new _MessageCard(row, parent); };
    m_list = new AdminListScaffold(provider, std::move(cards), m_frame->bodyWidget());
    m_list->setObjectName(QStringLiteral("contactMessages"));
    m_list->setLoadingAnimation(QStringLiteral("assets/images/Animation/activities.json"));
    // An empty list shows nothing.
    m_frame->body()->addWidget(m_list, 1);
    m_list->open();
}

void Contact_List::_refreshProducts()
{
    m_list->reload();
}

int Contact_List::cardHeight(const Json& row)
{
    const int width = std::max(1, m_list->area()->viewport()->width() - 2 * AdminListScaffold::kSideMargin);
    // The texts as a card shows them make its height; the key reads no more of them.
    QString key = QString::number(width);
    for (const char* field : {"fullname", "username", "Subject"})
        key += QLatin1Char('\0') + contact_list::shownField(row, field, contact_list::kHeadTextLimit);
    key += QLatin1Char('\0') + contact_list::shownField(row, "message");
    if (const auto known = m_heights.constFind(key); known != m_heights.cend())
        return *known;
    // Measured on a card that is never shown, in the list's fonts.
    _MessageCard probe(row, m_list, false);
    probe.ensurePolished();
    const int height = probe.heightForWidth(width) > 0 ? probe.heightForWidth(width) : probe.sizeHint().height();
    if (m_heights.size() > 2000)
        m_heights.clear();
    m_heights.insert(key, height);
    return height;
}
