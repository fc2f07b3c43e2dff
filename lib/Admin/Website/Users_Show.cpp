/*
 * Shows registered users as a scrolling list of read-only cards. Users_Show gives the list
 * scaffold a provider and a card factory; for a row, valuesOf first turns the JSON into plain
 * texts and a date, and the card's constructor then lays these out as avatar, name, badge and info
 * rows. The card keeps its values, since a tick later works out the account's age again from the
 * stored date. The widgets take their colours from the theme in applyTheme, which runs at
 * construction or by followTheme and again when the parent or the palette changes.
 */
#include "Admin/Website/Users_Show.h"

#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Home/HomeRecords.h"
#include "Providers/Admin_Users_Show_Provider.h"
#include "Services/Network/Network.h"
#include "Services/TimeDate/convertToAgo.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/ProviderList.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/ElidedLabel.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace users_show {

constexpr int kCardPadding = 14;
constexpr int kInfoIcon = 15;
// The disc is 2 * 32 = 64 pixels wide, so a picture of 60 leaves a tinted rim of 2 pixels around
// it.
constexpr int kPictureSide = 60;
// The ring's distance from the disc's edge; it leaves a ring of 64 - 2 * 14 = 36 pixels.
constexpr int kRingMargin = 14;
// Relative to the API's base address, which imageUrlOf puts in front.
const QString kDefaultAvatar = QStringLiteral("userprofile/img_avatar1.png");

// row[key] as text; empty when missing or null.
QString shown(const Json& row, std::string_view key)
{
    return home::displayText(row, key);
}

} // namespace users_show

// ---------------------------------------------------------------------------

_TypeBadge::_TypeBadge(const QString& text, QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("userTypeBadge"));
    // A type is a word or two: no more of a longer one is laid out than a label shows.
    setPlainText(this, text);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(8, 3, 8, 3);
    setFont(withPixelSize(font(), 11, QFont::DemiBold));
    // Fixed both ways, the badge keeps its own size in the card's head row and the name beside it
    // takes the remaining width.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A label with a style sheet of its own is not told of its parents'
    // palette changes: it follows its theme instead.
    design::followTheme(this, [this](const ThemeData&) { applyTheme(); });
}

// The theme is looked up from this widget, so a new parent can mean another theme, just as a new
// palette can.
void _TypeBadge::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        applyTheme();
}

void _TypeBadge::applyTheme()
{
    // Setting the style sheet or the text colour can raise a palette change on this very label,
    // which leads back here through changeEvent. The flag ends that loop at its first turn.
    if (m_theming)
        return;
    m_theming = true;
    const ThemeData& theme = AppScope::themeOf(this);
    const QColor pill = admin_cards::withAlpha(theme.scheme->primary, theme.isDark() ? 0.3 : 0.12);
    // HexArgb keeps the alpha in the colour's name; the plain "#rrggbb" form would drop it and the
    // pill would be painted solid.
    setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 10px; }").arg(pill.name(QColor::HexArgb)));
    setTextColour(this, theme.isDark() ? theme.scheme->onSurface : theme.scheme->primary);
    m_theming = false;
}

// ---------------------------------------------------------------------------

_InfoRow::_InfoRow(const QString& iconName, const QString& text, QWidget* parent)
    : QWidget(parent), m_iconName(iconName)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("infoRowIcon"));
    m_icon->setFixedSize(users_show::kInfoIcon, users_show::kInfoIcon);
    row->addWidget(m_icon);
    m_text = new ElidedLabel(text, this);
    m_text->setObjectName(QStringLiteral("infoRowText"));
    m_text->setFont(withPixelSize(font(), 13));
    row->addWidget(m_text, 1);
    // The first colours are set here, without waiting for a parent or palette event.
    applyTheme();
}

QString _InfoRow::text() const
{
    return m_text->text();
}

void _InfoRow::setText(const QString& text)
{
    m_text->setText(text);
}

void _InfoRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        applyTheme();
}

void _InfoRow::applyTheme()
{
    if (m_theming)
        return;
    m_theming = true;
    const ThemeData& theme = AppScope::themeOf(this);
    // The icon is a finished picture in one colour, so a theme change means making it again. The
    // pixel ratio is the one in force at this call.
    m_icon->setPixmap(assets::iconPixmap(m_iconName, theme.scheme->onSurfaceVariant, users_show::kInfoIcon,
                                         devicePixelRatioF()));
    QColor text = theme.scheme->onSurface;
    text.setAlphaF(0.87f);
    m_text->setColor(text);
    m_theming = false;
}

// ---------------------------------------------------------------------------

_UserAvatar::_UserAvatar(const QString& url, QWidget* parent) : QWidget(parent)
{
    using namespace users_show;
    setObjectName(QStringLiteral("userAvatar"));
    setFixedSize(2 * kRadius, 2 * kRadius);
    m_picture = new CachedNetworkImage(url, this);
    m_picture->setObjectName(QStringLiteral("userAvatarPicture"));
    m_picture->setPlaceholderAsset(QString());
    // A failed picture draws nothing itself: follow() hides it and shows m_fallback in its place.
    m_picture->setFailureLook(CachedNetworkImage::Failure::Nothing);
    // A radius of half the side, 60 / 2 = 30, turns the square picture into a circle.
    m_picture->setCornerRadius(kPictureSide / 2.0);
    // (64 - 60) / 2 = 2, which centres the picture in the disc. The children are placed by hand,
    // as the avatar has a fixed size and no layout.
    const int inset = (2 * kRadius - kPictureSide) / 2;
    m_picture->setGeometry(inset, inset, kPictureSide, kPictureSide);
    m_ring = new ProgressRing(2 * kRadius - 2 * kRingMargin, this);
    m_ring->setObjectName(QStringLiteral("userAvatarRing"));
    m_ring->setIndeterminate();
    m_ring->setGeometry(kRingMargin, kRingMargin, 2 * kRadius - 2 * kRingMargin, 2 * kRadius - 2 * kRingMargin);
    m_fallback = new QLabel(this);
    m_fallback->setObjectName(QStringLiteral("userAvatarFallback"));
    m_fallback->setAlignment(Qt::AlignCenter);
    m_fallback->setGeometry(rect());
    // Both signals lead to the same method, which reads the picture's state anew, so the three
    // children can't disagree about the outcome.
    connect(m_picture, &CachedNetworkImage::ready, this, [this] { follow(); });
    connect(m_picture, &CachedNetworkImage::failed, this, [this] { follow(); });
    // Called once by hand too: a signal given before the connections above were made would have
    // been missed.
    follow();
    applyTheme();
}

QString _UserAvatar::url() const
{
    return m_picture->url();
}

// While loading, the ring lies over the picture, which stays visible; after a failure the person
// sign replaces the picture; in any other state the picture stands alone.
void _UserAvatar::follow()
{
    const CachedNetworkImage::State state = m_picture->state();
    m_ring->setVisible(state == CachedNetworkImage::State::Loading);
    m_fallback->setVisible(state == CachedNetworkImage::State::Failed);
    m_picture->setVisible(state != CachedNetworkImage::State::Failed);
}

// Paints the tinted disc beneath the child widgets. The theme is read at each paint, so applyTheme
// has no part in the disc's colour.
void _UserAvatar::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(admin_cards::withAlpha(theme.scheme->primary, 0.1));
    painter.drawEllipse(QRectF(rect()));
}

void _UserAvatar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        applyTheme();
}

// There is no m_theming flag here because the colours go to child widgets. A call added here that
// changes this widget's own palette or style sheet would need that flag, or it could loop through
// changeEvent.
void _UserAvatar::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    m_fallback->setPixmap(assets::iconPixmap(QStringLiteral("person"), theme.scheme->primary, 32, devicePixelRatioF()));
    m_ring->setColor(theme.scheme->primary);
}

// ---------------------------------------------------------------------------

_UserCard::Values _UserCard::valuesOf(const Json& row)
{
    using users_show::shown;
    Values values;
    // With "fname" as "Sara" and no "lname" the joined text is "Sara " and is trimmed to "Sara";
    // with both missing the single blank is trimmed away and the name is empty.
    values.name = QString(shown(row, "fname") + QLatin1Char(' ') + shown(row, "lname")).trimmed();
    values.type = shown(row, "type");
    values.email = shown(row, "email");
    values.signUp = shown(row, "type_enter");
    values.imageUrl = imageUrlOf(row);
    values.time = home::relativeTime(row, "creationdate");
    // Without a readable date this is a null QDateTime, and the constructor takes that as the sign
    // not to keep the age up to date.
    values.created = home::parseDate(home::displayText(row, "creationdate")).value_or(QDateTime());
    return values;
}

QString _UserCard::imageUrlOf(const Json& row)
{
    const QString image = users_show::shown(row, "image1");
    // Only a web address is fetched: the server's text could otherwise name
    // a file or a resource of this machine.
    if (!image.isEmpty() && image != QLatin1String("null")) {
        // Strict mode makes a malformed address invalid, where Qt's tolerant mode would try to
        // repair it.
        const QUrl url(image, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty())
            return image;
    }
    return net::apiAddress(users_show::kDefaultAvatar);
}

_UserCard::_UserCard(const Values& values, QWidget* parent) : Card(parent), m_values(values)
{
    using namespace users_show;
    setObjectName(QStringLiteral("userCard"));
    setProperty("userName", values.name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    row->setSpacing(12);
    m_avatar = new _UserAvatar(values.imageUrl, this);
    // Held at the top, the avatar stays level with the name when the text column is taller.
    row->addWidget(m_avatar, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    m_name = new ElidedLabel(values.name, this);
    m_name->setObjectName(QStringLiteral("userName"));
    m_name->setFont(withPixelSize(font(), 16, QFont::Bold));
    head->addWidget(m_name, 1);
    m_badge = new _TypeBadge(values.type, this);
    head->addWidget(m_badge, 0, Qt::AlignVCenter);
    column->addLayout(head);
    column->addSpacing(6);
    m_email = new _InfoRow(QStringLiteral("mail"), values.email, this);
    m_email->setObjectName(QStringLiteral("userEmail"));
    column->addWidget(m_email);
    column->addSpacing(4);
    // The prefix belongs to the row's text: signUpRow()->text() returns it too, and it stands
    // alone when the sign-up type is empty.
    m_signUp = new _InfoRow(QStringLiteral("login"), QStringLiteral("نوع الإدخال: ") + values.signUp, this);
    m_signUp->setObjectName(QStringLiteral("userSignUp"));
    column->addWidget(m_signUp);
    column->addSpacing(4);
    m_time = new _InfoRow(QStringLiteral("schedule"), values.time, this);
    m_time->setObjectName(QStringLiteral("userTime"));
    // Without a valid date there is nothing to count from, so the row keeps the text from
    // valuesOf.
    if (m_values.created.isValid()) {
        relative_time::onTick(m_time, [this] {
            // A hidden row is skipped to save the work; its text stays old until a tick finds it
            // visible again.
            if (!m_time->isVisible())
                return;
            // The stored text is renewed together with the row, so values().time matches what the
            // card shows.
            m_values.time = convertToAgo(m_values.created);
            m_time->setText(m_values.time);
        });
    }
    column->addWidget(m_time);
    column->addStretch(1);
    row->addLayout(column, 1);
    applyTheme();
}

QString _UserCard::nameText() const
{
    return m_name->text();
}

void _UserCard::changeEvent(QEvent* event)
{
    Card::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        applyTheme();
}

// Colours just the name; the badge, the info rows and the avatar have an applyTheme of their own.
void _UserCard::applyTheme()
{
    if (m_theming)
        return;
    m_theming = true;
    m_name->setColor(AppScope::themeOf(this).scheme->onSurface);
    m_theming = false;
}

// ---------------------------------------------------------------------------

Users_Show::Users_Show(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("usersShow"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    Admin_Users_Show_Provider& provider = ProviderList::get<Admin_Users_Show_Provider>();
    // The provider comes from ProviderList and is not owned here; the QPointer turns null should
    // it be destroyed first.
    _Admin_Users_Show_Provider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("المستخدمين"), this);
    m_frame->setObjectName(QStringLiteral("usersShowFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);

    AdminListScaffold::Cards cards;
    // A row's height is known without building its card, so the content has to fit kHeight. Of 122
    // pixels the padding takes 28 and the column's gaps 6 + 4 + 4 = 14, which leaves 80 for the
    // four lines of text. A larger font or a further row means raising the constant.
    cards.height = [](const Json&, int) { return _UserCard::kHeight; };
    cards.make = [](const Json& row, int, QWidget* parent) -> QWidget* {
        // The card belongs to the parent it is given here and is deleted with it.
        return new _UserCard(_UserCard::valuesOf(row), parent);
    };
    m_list = new AdminListScaffold(provider, std::move(cards), m_frame->bodyWidget());
    m_list->setObjectName(QStringLiteral("usersList"));
    m_list->setLoadingAnimation(QStringLiteral("assets/images/Animation/activities.json"));
    m_list->setEmptyText(QStringLiteral("لا يوجد مستخدمون بعد"));
    m_frame->body()->addWidget(m_list, 1);
    // Opened last, once the animation and the empty text are set.
    m_list->open();
}

void Users_Show::_refreshProducts()
{
    m_list->reload();
}
