/*
 * Draws the comment and reply cards of the administrators' moderation pages, computes their
 * heights and runs the page around the list. The list asks cards() for a height and a widget per
 * row; the height comes from EntryCard::heightFor, which repeats the arithmetic of the card's own
 * layouts, so the two must change together. A card reports taps and swipes through its
 * EntryActions, which a derived page fills in actionsFor. The page keeps the expanded state by
 * entry id, because cards are thrown away and made again. Once setList has run, the strip and the
 * band below the list follow the provider's loading state.
 */
#include "Admin/ModerationComments.h"

#include "Admin/AdminCards.h"
#include "Home/HomeRecords.h"
#include "Providers/PagedListProvider.h"
#include "Providers/ScrollController.h"
#include "Screen/Posts/PostPieces.h"
#include "Services/AppServices.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Data/ShownCount.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "Services/Text/ExpandableText.h"
#include "Services/TimeDate/convertToAgo.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/ElidedLabel.h"
#include "Widget/ListFooter.h"
#include "Widget/LoadingStrip.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/RelativeTime.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScroller>
#include <QScrollerProperties>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace moderation_entry {

// These sizes feed both the layouts in the card's constructor and the sums in heightFor. A spacing
// added to one of them alone would leave cards cut off or with a gap at the bottom.
constexpr int kAvatar = 44;
constexpr int kMenu = 32;
constexpr int kGap = 10;
constexpr int kSideMargin = 12;
constexpr int kTopMargin = 10;
constexpr int kBottomMargin = 6;
constexpr int kSection = 6;
constexpr int kLine = 2;
constexpr int kSpoilerHeight = 30;
constexpr int kCommentActions = 30;
constexpr int kReplyActions = 28;
constexpr int kIconSize = 15;
// A press that moves further than this sideways is a drag, not a tap.
constexpr int kDragStart = 8;
const QColor kFire(0xFF, 0x6E, 0x40);
const QColor kPinkAccent(0xFF, 0x40, 0x81);
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kBandAmber(0xFF, 0xC1, 0x07);

// The entry's text as far as its card shows it.
QString bodyOf(moderation::EntryKind kind, const Json& row)
{
    return admin_cards::shownTextOf(row, kind == moderation::EntryKind::Comment ? "comment" : "reply");
}

// A reply is never a spoiler, whatever its row says. The flag is read from the row each time, so a
// revealed comment shows its text once its row no longer holds "1" and the card is made again.
bool isSpoiler(moderation::EntryKind kind, const Json& row)
{
    return kind == moderation::EntryKind::Comment && admin_cards::textOf(row, "isfire") == QLatin1String("1");
}

// The author's picture, or the default one when the row names none.
QString avatarUrl(const Json& row)
{
    // The word "null" counts as no picture, since it would otherwise be taken as a file name under
    // the upload folder.
    const QString image = admin_cards::textOf(row, "image1");
    if (image.isEmpty() || image == QLatin1String("null"))
        return appSettings().apiBaseUrl + QStringLiteral("userprofile/img_avatar1.png");
    return net::fileAddress(appSettings().apiBaseUrl + QStringLiteral("uploads/Student/"), image);
}

QString ageOf(const Json& row)
{
    // A date that cannot be parsed gives an empty age instead of a wrong one.
    const std::optional<QDateTime> date = home::parseDate(admin_cards::textOf(row, "date"));
    return date ? convertToAgo(*date) : QString();
}

// The width left for the text between avatar and menu. A card 360 wide gives 360 - 24 - 44 - 32 -
// 20 = 240; the lower bound of 1 keeps a card not yet laid out from asking for a zero or negative
// width.
int middleWidth(int width)
{
    return std::max(1, width - 2 * kSideMargin - kAvatar - kMenu - 2 * kGap);
}

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

// A short text: whole, justified, in its own direction.
QLabel* shortText(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    label->setObjectName(QStringLiteral("entryText"));
    label->setWordWrap(true);
    const bool rtl = isArabic(text);
    label->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // As the expandable text aligns its lines.
    label->setAlignment(Qt::AlignJustify | Qt::AlignTop | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    return label;
}

// The card and the measuring probe both build their long text here, so they wrap alike. The probe
// passes an empty callback and the card one that reports to the page.
ExpandableText* longText(const QString& text, bool expanded, ExpandableText::Changed changed, QWidget* parent)
{
    auto* expandable = new ExpandableText(text, expanded, std::move(changed), parent);
    expandable->setObjectName(QStringLiteral("entryExpandable"));
    return expandable;
}

// The height the text or its spoiler button takes at width.
int bodyHeight(moderation::EntryKind kind, const Json& row, int width, bool expanded, QWidget* host)
{
    if (isSpoiler(kind, row))
        return kSpoilerHeight;
    // The probe is the same kind of widget the card will show, built under host so that it
    // inherits the font and style there. The choice between short and long text must match the one
    // in the card's constructor.
    const QString text = bodyOf(kind, row);
    QWidget* probe = moderation::isShortText(text) ? static_cast<QWidget*>(shortText(text, host))
                                                   : longText(text, expanded, {}, host);
    // Polishing applies the style and its font first; measured earlier, the text could wrap
    // differently from the text on the card.
    probe->ensurePolished();
    // heightForWidth answers -1 for a widget whose height does not depend on its width, so the
    // minimum hint serves as the floor.
    const int height = std::max(probe->heightForWidth(width), probe->minimumSizeHint().height());
    // Deleted at once rather than later, so probes do not pile up under the host while a long list
    // is measured.
    delete probe;
    return height;
}

QToolButton* countButton(const QString& icon, const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setText(text);
    // No icon is set here. The name is kept as a property so that applyTheme can draw the icon
    // again in the colour of the current theme.
    button->setProperty("iconName", icon);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace moderation_entry

namespace moderation {

using namespace moderation_entry;

bool isShortText(const QString& text)
{
    // A text exactly kShortTextLimit long is already a long one. The length counts UTF-16 units,
    // so an emoji outside the basic plane counts as two.
    return text.size() < kShortTextLimit;
}

// ---------------------------------------------------------------------------

EntryCard::EntryCard(EntryKind kind, const Json& row, bool expanded, EntryActions actions, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_row(row), m_actions(std::move(actions))
{
    setObjectName(kind == EntryKind::Comment ? QStringLiteral("moderationComment") : QStringLiteral("moderationReply"));
    setProperty("entryId", entryId());
    // The visible face is a child without a layout around it, because placeCard shifts it sideways
    // during a swipe while this widget stays in place and paints the strip behind it.
    m_card = new Card(this);
    m_card->setObjectName(QStringLiteral("entryCardFace"));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(kSideMargin, kTopMargin, kSideMargin, kBottomMargin);
    column->setSpacing(kSection);

    auto* top = new QHBoxLayout;
    top->setSpacing(kGap);
    CachedNetworkImage* avatar = buildCachedNetworkImage(avatarUrl(row), m_card);
    avatar->setObjectName(QStringLiteral("entryAvatar"));
    avatar->setFixedSize(kAvatar, kAvatar);
    avatar->setCornerRadius(kAvatar / 2.0);
    avatar->setPlaceholderAsset(QStringLiteral("assets/images/img_avatar1.png"));
    top->addWidget(avatar, 0, Qt::AlignTop);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(kLine);
    auto* name = new ElidedLabel(admin_cards::textOf(row, "fullname"), m_card);
    name->setObjectName(QStringLiteral("entryName"));
    if (kind == EntryKind::Comment)
        name->setFont(boldOf(name->font()));
    // One line of fixed height, as heightFor counts it. The ignored width lets a long name be
    // elided instead of widening the column and squeezing the text.
    name->setFixedHeight(QFontMetrics(name->font()).height());
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_themed.append(name);

    const QString text = bodyOf(kind, row);
    QWidget* body = nullptr;
    if (isSpoiler(kind, row)) {
        // The button at the start of a row as wide as the text would be.
        auto* holder = new QWidget(m_card);
        holder->setFixedHeight(kSpoilerHeight);
        auto* holderRow = new QHBoxLayout(holder);
        holderRow->setContentsMargins(0, 0, 0, 0);
        auto* spoiler = new QToolButton(holder);
        spoiler->setObjectName(QStringLiteral("entrySpoiler"));
        spoiler->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        spoiler->setAutoRaise(true);
        spoiler->setCursor(Qt::PointingHandCursor);
        spoiler->setText(QStringLiteral("التعليق يحتوي على حرق"));
        spoiler->setIcon(assets::icon(QStringLiteral("local_fire_department"), kFire));
        spoiler->setFixedHeight(kSpoilerHeight);
        // The card does not uncover the text itself; it passes the tap on, and an action left
        // empty makes the tap do nothing.
        connect(spoiler, &QToolButton::clicked, this, [this] {
            if (m_actions.reveal)
                m_actions.reveal();
        });
        holderRow->addWidget(spoiler);
        holderRow->addStretch(1);
        body = holder;
    } else if (isShortText(text)) {
        body = shortText(text, m_card);
    } else {
        body = longText(text, expanded, [this](bool now) {
            if (m_actions.expanded)
                m_actions.expanded(now);
        }, m_card);
    }

    // Both counts are a fixed "0" and no click is connected to them; they are created before the
    // branch below because the two kinds place them in different rows.
    QToolButton* like = countButton(QStringLiteral("favorite_border"), QStringLiteral("0"), QStringLiteral("entryLike"), m_card);
    QToolButton* dislike = countButton(QStringLiteral("thumb_down"), QStringLiteral("0"), QStringLiteral("entryDislike"), m_card);
    m_themed << like << dislike;
    QLabel* age = plainLabel(QString(), m_card);
    // The lambda keeps its own copy of the row, so the age can be worked out again after the
    // caller's row is gone.
    relative_time::follow(age, [row]() -> QString { return ageOf(row); });
    age->setObjectName(QStringLiteral("entryAge"));
    age->setMinimumWidth(1);
    m_themed.append(age);

    // A comment has its name above the text and its buttons in a row across the whole card, added
    // further down. A reply has its text first, then the name, then the buttons inside the middle
    // column. heightFor adds the rows up in the same two ways.
    if (kind == EntryKind::Comment) {
        middle->addWidget(name);
        middle->addWidget(body);
    } else {
        middle->addWidget(body);
        middle->addWidget(name);
        auto* line = new QWidget(m_card);
        line->setObjectName(QStringLiteral("entryActions"));
        line->setFixedHeight(kReplyActions);
        auto* rowLayout = new QHBoxLayout(line);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(like);
        rowLayout->addWidget(dislike);
        rowLayout->addStretch(1);
        rowLayout->addWidget(age);
        middle->addWidget(line);
    }
    // Spare height gathers below the content, so the lines keep their spacing on a card whose
    // avatar is taller than its text.
    middle->addStretch(1);
    top->addLayout(middle, 1);

    auto* remove = new QAction(QStringLiteral("حذف"), this);
    remove->setObjectName(QStringLiteral("entryDeleteAction"));
    remove->setData(1);
    // The menu entry and the swipe towards the end run the same action, so the confirmation
    // belongs in the action and not in the card.
    connect(remove, &QAction::triggered, this, [this] {
        if (m_actions.remove)
            m_actions.remove();
    });
    QToolButton* menu = postpieces::oneEntryMenu(remove, QStringLiteral("more_vert"), design::mutedInk,
                                                 QStringLiteral("entryMenu"), m_card);
    menu->setToolTip(QStringLiteral("عرض القائمة"));
    menu->setFixedSize(kMenu, kMenu);
    m_themed.append(menu);
    top->addWidget(menu, 0, Qt::AlignTop);
    column->addLayout(top);

    if (kind == EntryKind::Comment) {
        auto* actionsRow = new QWidget(m_card);
        actionsRow->setObjectName(QStringLiteral("entryActions"));
        actionsRow->setFixedHeight(kCommentActions);
        auto* actions = new QHBoxLayout(actionsRow);
        actions->setContentsMargins(0, 0, 0, 0);
        QToolButton* replies = countButton(QStringLiteral("chat_bubble"), count_text::shownCount(row, "total_replies"),
                                           QStringLiteral("entryReplies"), actionsRow);
        connect(replies, &QToolButton::clicked, this, [this] {
            if (m_actions.replies)
                m_actions.replies();
        });
        m_themed.append(replies);
        // Equal stretch gives the four items equal shares of the row, whatever the length of their
        // texts.
        for (QWidget* item : {static_cast<QWidget*>(like), static_cast<QWidget*>(dislike), static_cast<QWidget*>(replies),
                              static_cast<QWidget*>(age)})
            actions->addWidget(item, 1, Qt::AlignCenter);
        column->addWidget(actionsRow);
    }
    column->addStretch(1);
    // Runs last, since it colours what m_themed has collected and gives the count buttons their
    // first icons.
    applyTheme();
}

QString EntryCard::entryId() const
{
    return admin_cards::textOf(m_row, "id");
}

// For a text 40 high and a name 18 high, the middle is 40 + 2 + 18 = 60. A comment then takes 10 +
// 60 + 6 = 76 plus 6 + 30 for its buttons, 112 in all; a reply adds 2 + 28 to the middle and takes
// 10 + 90 + 6 = 106. The middle counts for at least the avatar's 44. The name is measured in bold
// for a comment, as the card shows it.
int EntryCard::heightFor(EntryKind kind, const Json& row, int width, bool expanded, QWidget* host)
{
    const QFont font = host->font();
    const int nameHeight = QFontMetrics(kind == EntryKind::Comment ? boldOf(font) : font).height();
    const int body = bodyHeight(kind, row, middleWidth(width), expanded, host);
    int middle = body + kLine + nameHeight;
    if (kind == EntryKind::Reply)
        middle += kLine + kReplyActions;
    int height = kTopMargin + std::max(std::max(kAvatar, kMenu), middle) + kBottomMargin;
    if (kind == EntryKind::Comment)
        height += kSection + kCommentActions;
    return height;
}

bool EntryCard::swipes() const
{
    return m_kind == EntryKind::Comment;
}

// The end is on the left in a right-to-left layout, so an offset of -80 points towards it there
// and away from it in a left-to-right one.
bool EntryCard::towardsEnd(int offset) const
{
    return layoutDirection() == Qt::RightToLeft ? offset < 0 : offset > 0;
}

void EntryCard::placeCard()
{
    m_card->setGeometry(rect().translated(m_offset, 0));
}

void EntryCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void EntryCard::mousePressEvent(QMouseEvent* event)
{
    // Global coordinates keep the distance right even if the list scrolls the card under the
    // pointer. A comment accepts the press so that the moves and the release come to it; a reply
    // hands it to the base class, since it has no swipe.
    m_pressed = event->button() == Qt::LeftButton;
    m_dragging = false;
    m_pressPoint = event->globalPosition();
    if (!swipes())
        QWidget::mousePressEvent(event);
    else
        event->accept();
}

void EntryCard::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !swipes())
        return;
    const QPointF delta = event->globalPosition() - m_pressPoint;
    // The drag starts once it is more sideways than vertical: 9 across and 4 down starts it, 9
    // across and 12 down does not. Once started it goes on, even if the pointer then strays up or
    // down.
    if (!m_dragging && std::abs(delta.x()) > kDragStart && std::abs(delta.x()) > std::abs(delta.y()))
        m_dragging = true;
    if (!m_dragging)
        return;
    // The card stays within half its width of its place.
    m_offset = std::clamp(qRound(delta.x()), -width() / 2, width() / 2);
    placeCard();
    // The strip beside the card belongs to this widget and changes colour when the drag changes
    // side, so moving the child is not enough.
    update();
}

void EntryCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || !swipes()) {
        m_pressed = false;
        return;
    }
    m_pressed = false;
    event->accept();
    // Measured from the press: a scroller in between may have kept the moves.
    const QPointF delta = event->globalPosition() - m_pressPoint;
    // This offset is not clamped as the shown one is; the decision rests on how far the pointer
    // went, not on where the card stood.
    const int offset = qRound(delta.x());
    const bool sideways = std::abs(delta.x()) > std::abs(delta.y());
    m_dragging = false;
    // The card goes back to its place whether or not the swipe counts, and before the action runs,
    // so a dialog opens over a card at rest.
    m_offset = 0;
    placeCard();
    update();
    // A swipe of exactly kSwipeThreshold counts; a shorter or mostly vertical one ends here with
    // no action.
    if (!sideways || std::abs(offset) < kSwipeThreshold)
        return;
    // The action is copied out of the card, so the callable stays alive while it runs even if
    // running it leads to the card's deletion.
    const std::function<void()> action = towardsEnd(offset) ? m_actions.remove : m_actions.replies;
    if (action)
        action();
}

void EntryCard::paintEvent(QPaintEvent*)
{
    // At rest the face covers the whole widget, so there is nothing to paint behind it.
    if (m_offset == 0)
        return;
    const bool remove = towardsEnd(m_offset);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The colour and the icon announce what a release would do: pink with the delete sign towards
    // the end, teal with the reply sign the other way.
    painter.setBrush(remove ? kPinkAccent : kTeal);
    const int radius = AppScope::themeOf(this).cardCornerRadius;
    painter.drawRoundedRect(rect(), radius, radius);
    // With a width of 360 the icon stands at 24 when the card has moved right, and at 360 - 24 -
    // 28 = 308 when it has moved left.
    constexpr int kIcon = 28;
    const QPixmap icon = assets::iconPixmap(remove ? QStringLiteral("delete") : QStringLiteral("reply"), Qt::white, kIcon,
                                            devicePixelRatioF());
    // The icon in the strip the card uncovered.
    const int x = m_offset > 0 ? 24 : width() - 24 - kIcon;
    painter.drawPixmap(x, (height() - kIcon) / 2, icon);
}

void EntryCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // applyTheme changes the palettes of the children, not of this widget, so it does not set off
    // this event again.
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

void EntryCard::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    // Without a scheme there are no colours to take, and the widgets keep what they have.
    if (!theme.scheme)
        return;
    const QColor grey = theme.scheme->onSurfaceVariant;
    for (QWidget* widget : std::as_const(m_themed)) {
        if (auto* button = qobject_cast<QToolButton*>(widget)) {
            // A button without an icon name is given the menu's dots. The replies button alone
            // takes the primary colour, as the one count here that leads somewhere.
            const QString icon = button->property("iconName").toString();
            const QColor colour = button->objectName() == QLatin1String("entryReplies") ? theme.scheme->primary : grey;
            if (!icon.isEmpty())
                button->setIcon(assets::icon(icon, colour));
            else
                button->setIcon(assets::icon(QStringLiteral("more_vert"), grey));
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, colour);
            button->setPalette(palette);
        } else if (auto* name = qobject_cast<ElidedLabel*>(widget)) {
            name->setColor(m_kind == EntryKind::Comment ? theme.scheme->onSurface : grey);
        } else {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, grey);
            widget->setPalette(palette);
        }
    }
}

// ---------------------------------------------------------------------------

OverlayDialog* openDeleteCommentDialog(QWidget* context, std::function<void()> onConfirm)
{
    auto* dialog = new OverlayDialog(context);
    dialog->setObjectName(QStringLiteral("deleteCommentDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setCornerRadius(20);

    // The question on a lightly tinted band, the application's icon at its end.
    auto* band = new QWidget(dialog);
    band->setObjectName(QStringLiteral("deleteCommentBand"));
    band->setMinimumHeight(160);
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral("#deleteCommentBand { background: rgba(0, 0, 0, 26); border-radius: 12px; }"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(12, 12, 12, 12);
    auto* texts = new QVBoxLayout;
    QLabel* title = plainLabel(QStringLiteral("تاكيد عملية الحذف"), band);
    title->setObjectName(QStringLiteral("deleteCommentTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(boldOf(title->font()));
    QLabel* text = plainLabel(QStringLiteral("هل انت متاكد من حذف هذا التعليق؟"), band);
    text->setObjectName(QStringLiteral("deleteCommentText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    QFont small = text->font();
    small.setPointSize(12);
    text->setFont(small);
    texts->addStretch(1);
    texts->addWidget(title);
    texts->addWidget(text);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    auto* icon = new QLabel(band);
    const QPixmap picture =
        assets::pixmap(QStringLiteral("assets/images/icon.png"), QSizeF(40, 40), band->devicePixelRatioF());
    // A picture that fails to load leaves an empty 40 by 40 label, so the texts keep their place.
    if (!picture.isNull())
        icon->setPixmap(picture);
    icon->setFixedSize(40, 40);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    dialog->setContent(band);

    AppButton* ok = dialog->addAction(QStringLiteral("موافق"), QStringLiteral("deleteCommentOk"), AppButton::Filled);
    AppButton* cancel = dialog->addAction(QStringLiteral("الغاء الأمر"), QStringLiteral("deleteCommentCancel"));
    // The outcome comes through onConfirm, not through the returned dialog. The dialog is ended
    // before onConfirm runs, and the cancel button rejects without calling it.
    QObject::connect(ok, &QAbstractButton::clicked, dialog, [dialog, onConfirm = std::move(onConfirm)] {
        dialog->done(OverlayDialog::Accepted);
        if (onConfirm)
            onConfirm();
    });
    QObject::connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { dialog->reject(); });
    dialog->open();
    return dialog;
}

QString notDeletedText()
{
    return QStringLiteral("لم يتم حذف بنجاح");
}

// The path serves the wording of a failure; nothing is sent here. With no context the outcome is
// told whichever way it went, while an open page hears of failures alone. A status the reader
// sorts as OtherStatus gets its own text, and other failures fall to the general one.
void reportRemoval(const net::Reply& reply, const QString& path, QWidget* context)
{
    net::AdminAnswer answer = net::readAnswer(reply, net::AnswerRule::StatusOnly);
    answer.url = net::apiAddress(path);
    if (!context) {
        // The page is gone: the application tells the outcome.
        write_notice::tell(answer);
        return;
    }
    if (answer.succeeded())
        return;
    showMessage(answer.outcome == net::AnswerOutcome::OtherStatus
                    ? net::otherStatusText(answer, QStringLiteral("تاكد من الاتصال بالانترنيت"))
                    : net::failureText(answer, answer.url, notDeletedText()),
                context);
}

// ---------------------------------------------------------------------------

EndBand::EndBand(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("moderationEndBand"));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kPadding, 0, kPadding);
    m_label = plainLabel(QStringLiteral("ليس هناك المزيد من البيانات"), this);
    m_label->setObjectName(QStringLiteral("moderationEndBandText"));
    m_label->setAlignment(Qt::AlignCenter);
    // The text is black in every theme because the band behind it is always the same amber.
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_label->setPalette(palette);
    layout->addWidget(m_label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void EndBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBandAmber);
}

void EndBand::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    // Accepting the press makes this widget receive the release as well.
    event->accept();
}

void EndBand::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap needs a left press that began here and a release still inside the band, so sliding off
    // before letting go cancels it.
    const bool tap = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        emit tapped();
}

// ---------------------------------------------------------------------------

CommentModerationList::CommentModerationList(EntryKind kind, const QString& title, QWidget* parent)
    : QWidget(parent), m_kind(kind)
{
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(title, this);
    m_frame->setObjectName(QStringLiteral("moderationFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 5, 0, 0);
    m_frame->body()->setSpacing(0);

    // Probes measure the cards' texts with the fonts and style the cards get.
    m_measureHost = new QWidget(m_frame->bodyWidget());
    m_measureHost->setObjectName(QStringLiteral("moderationMeasureHost"));
    m_measureHost->hide();
}

CommentModerationList::~CommentModerationList() = default;

// To be called once, from the derived page: each call would add another strip, another band and
// another set of connections.
void CommentModerationList::setList(AdminListScaffold* list, const QString& emptyText)
{
    m_list = list;
    m_list->setEmptyText(emptyText);
    // The strip and the band are this screen's own: the band follows the
    // screen's flag, not the provider's.
    m_list->footer()->setListed([] { return false; });
    m_list->footer()->refresh();
    m_frame->body()->addWidget(m_list, 1);
    // A press reaches the cards at once, so a sideways drag moves the card
    // rather than waiting on the list's drag scroller.
    if (QScroller::hasScroller(m_list->area()->viewport())) {
        // scroller() creates a scroller where there is none, hence the test before it. The
        // properties come as a copy and take effect when they are set back.
        QScroller* scroller = QScroller::scroller(m_list->area()->viewport());
        QScrollerProperties properties = scroller->scrollerProperties();
        properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
        scroller->setScrollerProperties(properties);
    }
    m_strip = new LoadingStrip(m_frame->bodyWidget());
    m_strip->setObjectName(QStringLiteral("moderationLoadingStrip"));
    m_strip->hide();
    m_frame->body()->addWidget(m_strip);
    m_band = new EndBand(m_frame->bodyWidget());
    m_band->hide();
    m_frame->body()->addWidget(m_band);
    connect(m_band, &EndBand::tapped, this, [this] {
        // The flag keeps the band hidden when later list changes run syncEnd again.
        m_bandDismissed = true;
        syncEnd();
    });
    // Connected after the strip and the band exist, because syncEnd uses both without testing
    // them.
    connect(m_list, &AdminListScaffold::listChanged, this, [this] {
        followController();
        syncEnd();
    });
    // The list may have been opened before it was handed over, so its present state is taken up
    // here without waiting for a signal.
    followController();
    syncEnd();
}

AdminListScaffold::Cards CommentModerationList::cards()
{
    AdminListScaffold::Cards cards;
    cards.make = [this](const Json& row, int index, QWidget* parent) -> QWidget* {
        const QString id = admin_cards::textOf(row, "id");
        // The page's own expanded callback is set after actionsFor and replaces one set there. An
        // entry not seen before reads as collapsed, the default of value().
        EntryActions actions = actionsFor(row, index);
        actions.expanded = [this, id](bool expanded) { onExpanded(id, expanded); };
        return new EntryCard(m_kind, row, m_expanded.value(id), std::move(actions), parent);
    };
    cards.height = [this](const Json& row, int) { return heightOf(row); };
    return cards;
}

QList<EntryCard*> CommentModerationList::entryCards() const
{
    return m_list ? m_list->findChildren<EntryCard*>() : QList<EntryCard*>();
}

void CommentModerationList::_refreshProducts()
{
    if (m_list)
        m_list->reload();
}

int CommentModerationList::heightOf(const Json& row)
{
    // A list opened before setList may ask for heights while m_list is still null; the page's own
    // width stands in then. The width is part of the key, so such a height is not reused at
    // another width.
    const int viewport = m_list ? m_list->area()->viewport()->width() : width();
    const int width = std::max(1, viewport - 2 * AdminListScaffold::kSideMargin);
    const QString id = admin_cards::textOf(row, "id");
    const bool expanded = m_expanded.value(id);
    // What the height follows: a revealed spoiler or a changed text
    // measures anew; the rest of the row, which may run to megabytes, is
    // not read.
    const QString key = id + QLatin1Char('|') + QString::number(width) + QLatin1Char('|') + QString::number(expanded)
        + QLatin1Char('|') + QString::number(moderation_entry::isSpoiler(m_kind, row)) + QLatin1Char('|')
        + QString::number(qHash(moderation_entry::bodyOf(m_kind, row)));
    // Entry 7, collapsed, no spoiler and 360 wide has the key "7|360|0|0|" followed by the hash of
    // its text. Expanding it turns the third part into 1, so both heights stay known and switching
    // back measures nothing.
    const auto known = m_heights.constFind(key);
    if (known != m_heights.cend())
        return *known;
    const int height = EntryCard::heightFor(m_kind, row, width, expanded, m_measureHost);
    m_heights.insert(key, height);
    return height;
}

void CommentModerationList::onExpanded(const QString& id, bool expanded)
{
    // Recorded before the early return, so several taps handled before the queued call share one
    // rebuild that sees them all.
    m_expanded.insert(id, expanded);
    // The cards are made again at their new heights once the tap is over.
    if (m_rebuildQueued || !m_list)
        return;
    m_rebuildQueued = true;
    // Rebuilding at once could delete the card whose callback is still running. With this page as
    // the context, the queued call is dropped if the page goes first.
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the rebuild, so a change arriving during it can queue another.
        m_rebuildQueued = false;
        if (m_list)
            m_list->rebuildCards();
    }, Qt::QueuedConnection);
}

void CommentModerationList::followController()
{
    if (!m_list || m_list->controller() == m_followed)
        return;
    // Remembered so that repeated list changes do not connect the same controller twice.
    m_followed = m_list->controller();
    // After loadMore has run for the same move, the strip shows.
    if (m_followed)
        connect(m_followed, &ScrollController::positionChanged, this, &CommentModerationList::syncEnd, Qt::QueuedConnection);
}

void CommentModerationList::syncEnd()
{
    if (!m_list)
        return;
    PagedListProvider* provider = m_list->provider();
    // Both are hidden during the first load, on a failure and without a provider; testing listed
    // first also keeps a null provider from being used below. After that, the strip shows while a
    // further page loads and the band once no page is left.
    const bool listed = provider && !provider->isFirstLoadRunning() && !m_list->isShowingFailure();
    m_strip->setVisible(listed && provider->isLoadMoreRunning());
    m_band->setVisible(listed && !provider->hasNextPage() && !m_bandDismissed);
}

void CommentModerationList::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The font and the style are not part of the key, so the stored heights would be wrong
        // now. They go before the rebuild, which asks for heights again.
        m_heights.clear();
        if (m_list)
            m_list->rebuildCards();
    }
}

} // namespace moderation
