#include "Admin/Notifi_See.h"

#include "Admin/AdminAvatar.h"
#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Home/HomeRecords.h"
#include "NotificationController.h"
#include "Providers/PagedListProvider.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace admin_notifications {

std::optional<ShowAgain> showAgainOf(const Json& row, bool seenList)
{
    // The row's texts go to the notification as they are; a row that lacks
    // one of them cannot be shown.
    for (std::string_view key : {std::string_view("title"), std::string_view("data"), std::string_view("body")}) {
        const Json* value = json::member(row, key);
        if (!value || !value->is_string())
            return std::nullopt;
    }
    const QString id = json::field(row, "id");
    bool idIsNumber = false;
    id.trimmed().toInt(&idIsNumber, 10);
    if (!idIsNumber)
        return std::nullopt;

    ShowAgain shown;
    shown.id = id;
    shown.title = json::field(row, "title");
    shown.picture = json::field(row, "data");
    shown.body = json::field(row, "body");
    shown.screen = json::field(row, "payload");
    shown.type = json::field(row, "type");
    shown.data = json::field(row, "data");
    shown.withImage = json::field(row, "with_img") == QLatin1String("true");
    const QString user = json::field(row, "user");
    shown.groupKey = (shown.withImage ? QStringLiteral("social") : QStringLiteral("student"))
                     + (seenList ? user : QString());
    bool userIsNumber = false;
    const int userId = user.toInt(&userIsNumber, 10);
    shown.userId = userIsNumber ? userId : 0;
    return shown;
}

} // namespace admin_notifications

namespace notifi_tabs {

const QString kStudentFolder = QStringLiteral("uploads/Student/");

constexpr int kAvatarRadius = 22;
constexpr int kTileHeight = 70;
constexpr int kLineHeight = 26;
constexpr int kVerifiedSide = 16;
// The accent blue of a notice the student has not seen, at 30 %.
const QColor kNotSeenTint(0x44, 0x8A, 0xFF, 77);

QString text(const Json& row, std::string_view key)
{
    return json::field(row, key);
}

// row[key] as one line of a card shows it: no more than the widest line
// holds is read or laid out, and a longer text ends in the cut mark.
QString lineText(const Json& row, std::string_view key)
{
    return shownText(json::fieldPrefix(row, key, admin_cards::kLineTextLimit), admin_cards::kLineTextLimit);
}

// The row's list tile: avatar, title with the verified mark, body, age.
class NotificationTile : public admin_cards::TapRow {
    Q_OBJECT
public:
    NotificationTile(const Json& row, QWidget* parent) : TapRow(parent)
    {
        setObjectName(QStringLiteral("notificationTile"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(kTileHeight);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(8, 4, 8, 4);
        line->setSpacing(12);
        auto* avatar = new AdminAvatar(text(row, "image1"), kStudentFolder, kAvatarRadius, this);
        avatar->setObjectName(QStringLiteral("notificationAvatar"));
        line->addWidget(avatar);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(4);
        m_title = plainLabel(lineText(row, "title"), this);
        m_title->setObjectName(QStringLiteral("notificationTitle"));
        QFont titleFont = m_title->font();
        titleFont.setBold(true);
        m_title->setFont(titleFont);
        titleLine->addWidget(m_title);
        m_verified = new QLabel(this);
        m_verified->setObjectName(QStringLiteral("notificationVerified"));
        m_verified->setFixedSize(kVerifiedSide, kVerifiedSide);
        titleLine->addWidget(m_verified);
        titleLine->addStretch(1);
        texts->addStretch(1);
        texts->addLayout(titleLine);
        m_body = plainLabel(lineText(row, "body"), this);
        m_body->setObjectName(QStringLiteral("notificationBody"));
        // Both lines start at the list's reading side, Latin texts too.
        for (QLabel* label : {m_title, m_body})
            label->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
        texts->addWidget(m_body);
        texts->addStretch(1);
        line->addLayout(texts, 1);

        m_age = plainLabel(QString(), this);
        relative_time::follow(m_age, row, "date");
        m_age->setObjectName(QStringLiteral("notificationAge"));
        QFont ageFont = m_age->font();
        ageFont.setBold(true);
        m_age->setFont(ageFont);
        line->addWidget(m_age);
    }

    QLabel* verified() const { return m_verified; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_verified = nullptr;
    QLabel* m_body = nullptr;
    QLabel* m_age = nullptr;
};

// Two or more texts spread across the card with equal room around them.
QWidget* spreadLine(const QList<QLabel*>& labels, QWidget* parent, const QString& objectName)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(objectName);
    holder->setFixedHeight(kLineHeight);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(8, 0, 8, 0);
    row->addStretch(1);
    for (QLabel* label : labels) {
        label->setParent(holder);
        row->addWidget(label);
        row->addStretch(1);
    }
    return holder;
}

QLabel* named(const QString& value, const QString& objectName)
{
    QLabel* label = plainLabel(value);
    label->setObjectName(objectName);
    return label;
}

// One notification in four lines. In the seen list the card's colour tells
// whether the student has seen it.
class NotificationCard : public Card {
    Q_OBJECT
public:
    NotificationCard(const Json& row, bool seenList, QWidget* parent)
        : Card(parent), m_seenList(seenList), m_seen(text(row, "view_state") == QLatin1String("True"))
    {
        setObjectName(QStringLiteral("notificationCard"));
        setProperty("notificationId", text(row, "id"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(6, 4, 6, 6);
        column->setSpacing(0);

        m_tile = new NotificationTile(row, this);
        connect(m_tile, &NotificationTile::tapped, this, [this, row] { emit showAgainRequested(row); });
        column->addWidget(m_tile);

        // Values from the server keep their own direction between the
        // Arabic captions.
        column->addWidget(spreadLine(
            {named(bidi::isolate(text(row, "view_state")) + QStringLiteral(" : حاله الرؤيه "),
                   QStringLiteral("notificationViewState")),
             named(bidi::isolate(text(row, "noti")) + QStringLiteral(" : حاله الاشعار "),
                   QStringLiteral("notificationState"))},
            this, QStringLiteral("notificationStates")));
        column->addWidget(spreadLine({named(lineText(row, "username"), QStringLiteral("notificationUsername")),
                                      named(lineText(row, "name"), QStringLiteral("notificationName"))},
                                     this, QStringLiteral("notificationPeople")));
        QLabel* kinds = named(QStringLiteral("نوع الاشعار : ") + bidi::isolate(lineText(row, "type")) + QStringLiteral("/")
                                  + QStringLiteral("النافذه المطلوبه : ") + bidi::isolate(lineText(row, "payload")),
                              QStringLiteral("notificationKinds"));
        column->addWidget(spreadLine({kinds}, this, QStringLiteral("notificationKindLine")));
        column->addStretch(1);
        // A list between the card and the window may fix its own palette,
        // so the card follows its theme's changes rather than its palette.
        design::followTheme(this, [this](const ThemeData&) { applyTheme(); });
    }

    // The colour behind the content: the seen list's state colour, else the
    // card's own.
    QColor fill() const
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const QColor plain = background();
        if (!m_seenList)
            return plain;
        // White on a light page; on a dark one the card's own colour, so
        // that the page's light texts stay readable.
        const QColor base = theme.isDark() ? plain : QColor(Qt::white);
        if (m_seen)
            return base;
        const qreal alpha = kNotSeenTint.alphaF();
        return QColor::fromRgbF(base.redF() * (1 - alpha) + kNotSeenTint.redF() * alpha,
                                base.greenF() * (1 - alpha) + kNotSeenTint.greenF() * alpha,
                                base.blueF() * (1 - alpha) + kNotSeenTint.blueF() * alpha);
    }

signals:
    void showAgainRequested(const Json& row);

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Card::paintEvent(event);
        if (!m_seenList)
            return;
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = QRectF(contentsRect()).adjusted(0, -1, 0, -1);
        QPainterPath path;
        path.addRoundedRect(area, theme.cardCornerRadius, theme.cardCornerRadius);
        painter.fillPath(path, fill());
    }

    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            applyTheme();
    }

private:
    void applyTheme()
    {
        if (m_theming)
            return;
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        // The verified mark keeps its blue; the dark theme takes a lighter one.
        const QColor blue = theme.isDark() ? QColor(0x64, 0xB5, 0xF6) : QColor(0x21, 0x96, 0xF3);
        m_tile->verified()->setPixmap(
            assets::iconPixmap(QStringLiteral("verified"), blue, kVerifiedSide, devicePixelRatioF()));
        // The light page's white and tinted cards take dark texts whatever
        // the page's own; the dark page's keep its light ones.
        if (m_seenList) {
            QPalette palette = this->palette();
            palette.setColor(QPalette::WindowText, theme.isDark() ? theme.scheme->onSurface : QColor(0x1F, 0x1F, 0x1F));
            setPalette(palette);
        }
        update();
        m_theming = false;
    }

    const bool m_seenList;
    const bool m_seen;
    NotificationTile* m_tile = nullptr;
    bool m_theming = false;
};

} // namespace notifi_tabs

namespace admin {

NotificationTabList::NotificationTabList(Tab tab, QWidget* parent) : QWidget(parent), m_tab(tab)
{
    using namespace notifi_tabs;
    setObjectName(QStringLiteral("notificationTabList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    const bool seenList = tab == Tab::Seen;
    AdminListScaffold::Cards cards;
    cards.height = [](const Json&, int) { return kCardHeight; };
    cards.make = [this, seenList](const Json& row, int, QWidget* parent) -> QWidget* {
        auto* card = new NotificationCard(row, seenList, parent);
        connect(card, &NotificationCard::showAgainRequested, this, [this](const Json& shown) { showAgain(shown); });
        return card;
    };
    m_list = admin_lists::openNotificationTab(tab, std::move(cards), this);
    m_list->setObjectName(QStringLiteral("notificationList"));
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setEmptyText(emptyTextOf(tab));
    m_list->setRoomBelow(AdminListScaffold::kFloatingButtonRoom);
    column->addWidget(m_list);
}

QString NotificationTabList::emptyTextOf(Tab tab)
{
    switch (tab) {
    case Tab::NotSeen:
        return QStringLiteral("لا توجد اشعارات - لم يتم رؤيتها");
    case Tab::Other:
        return QStringLiteral("لا توجد اشعارات أخرى");
    case Tab::Seen:
        break;
    }
    return QStringLiteral("لا توجد اشعارات - تم رؤيتها");
}

PagedListProvider* NotificationTabList::provider() const
{
    return m_list->provider();
}

void NotificationTabList::showAgain(const Json& row)
{
    const std::optional<admin_notifications::ShowAgain> shown =
        admin_notifications::showAgainOf(row, m_tab == Tab::Seen);
    if (!shown)
        return;
    const NotificationPayload payload{
        {QStringLiteral("screen"), shown->screen},
        {QStringLiteral("type"), shown->type},
        {QStringLiteral("data"), shown->data},
    };
    NotificationController::showNotification(shown->id, shown->title, shown->picture, shown->body, payload,
                                             shown->withImage, shown->groupKey, shown->userId);
}

} // namespace admin

#include "Notifi_See.moc"
