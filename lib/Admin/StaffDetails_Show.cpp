/*
 * Shows the details of one staff member: a curved header with a round photo, the name with a
 * badge, and two cards with the id, the date and the description. The registered screen turns a
 * JSON row into the constructor's plain values through fromRow, and the constructor builds every
 * widget once. Colours and text alignment come afterwards from applyTheme, which finds many of the
 * labels by object name, so those names must agree in both places. A tap on the photo lays a black
 * full-size view over the whole window. The app bar keeps the header's colour through an event
 * filter that repaints it whenever its palette changes.
 */
#include "Admin/StaffDetails_Show.h"

#include "Admin/StaffForm.h"
#include "Services/AppServices.h"
#include "Services/Data/AppSettings.h"
#include "Services/Viewer/ZoomablePhotoView.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/ThemedIcon.h"
#include "localization/Languages.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/HeroFlight.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/PlainLabel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace staff_details {

// Also the colour of the app bar and of the zoom icon, so a change here moves all three together
// and the bar still meets the header without a seam.
const QColor kHeaderTop(48, 80, 103);
const QColor kHeaderBottom(58, 90, 113);
constexpr int kHeaderHeight = 180;
constexpr int kAvatarRadius = 72;
constexpr int kAvatarBelow = 70;    // the avatar's bottom under the header's bottom
// Counted from the header's bottom, so the whole widget is 180 + 86 = 266 high. The photo ends at
// 250 and its ring at 254, which leaves 12 free above the name.
constexpr int kSpaceAfterHeader = 86;
constexpr int kRing = 4;
constexpr int kZoomBadge = 34;
constexpr int kMaxWidth = 640;

// The round photo; a tap asks for it full size.
class Avatar : public QAbstractButton {
public:
    Avatar(const QString& url, QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("staffDetailsAvatar"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QStringLiteral("عرض الصورة"));
        // The ring is part of the button: 2 * (72 + 4) = 152 a side, with the 144 wide photo set 4
        // in from each edge.
        setFixedSize(2 * (kAvatarRadius + kRing), 2 * (kAvatarRadius + kRing));
        m_photo = new CachedNetworkImage(url, this);
        m_photo->setObjectName(QStringLiteral("staffDetailsPhoto"));
        m_photo->setGeometry(kRing, kRing, 2 * kAvatarRadius, 2 * kAvatarRadius);
        m_photo->setCornerRadius(kAvatarRadius);
        m_photo->setFailureLook(CachedNetworkImage::Failure::BrokenBox);
        // The photo covers nearly all of the button; letting the mouse through it is what makes a
        // tap on the picture reach the button and emit clicked.
        m_photo->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The tag goes on the photo itself and not on the button, so the ring is not part of what is
    // tagged.
    void setTag(const QString& tag) { hero::setTag(m_photo, tag); }

    CachedNetworkImage* photo() const { return m_photo; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Half-transparent white normally and almost solid with keyboard focus; this ring is the
        // button's only sign of focus.
        painter.setBrush(QColor(255, 255, 255, hasFocus() ? 220 : 128));
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    CachedNetworkImage* m_photo = nullptr;
};

// The curved header with its two faint circles, the avatar over its lower
// edge and the zoom badge at the avatar's bottom right.
class Header : public QWidget {
public:
    Header(const QString& url, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("staffDetailsHeader"));
        setFixedHeight(kHeaderHeight + kSpaceAfterHeader);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_avatar = new Avatar(url, this);
        m_zoom = new QLabel(this);
        m_zoom->setObjectName(QStringLiteral("staffDetailsZoomBadge"));
        m_zoom->setFixedSize(kZoomBadge, kZoomBadge);
        m_zoom->setAlignment(Qt::AlignCenter);
        m_zoom->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_zoom->setPixmap(assets::iconPixmap(QStringLiteral("fullscreen"), kHeaderTop, 18, devicePixelRatioF()));
    }

    Avatar* avatar() const { return m_avatar; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int side = m_avatar->width();
        // Puts the photo's bottom, not the ring's, 70 under the curve's box: 180 + 70 - 152 + 4 =
        // 102, so the photo spans 106 to 250 and the ring ends at 254.
        const int top = kHeaderHeight + kAvatarBelow - side + kRing;
        m_avatar->move((width() - side) / 2, top);
        // At the avatar's bottom right, seen on the screen.
        const qreal angle = M_PI / 4;
        // The point on the photo's edge at 45 degrees; y grows downwards, so a positive sine means
        // below the centre. At a width of 400 it is about (250.9, 228.9), and the 34 wide badge
        // centred there starts at (233, 211).
        const QPointF centre(width() / 2.0 + kAvatarRadius * std::cos(angle), top + side / 2.0 + kAvatarRadius * std::sin(angle));
        m_zoom->move(int(centre.x() - kZoomBadge / 2.0), int(centre.y() - kZoomBadge / 2.0));
        m_zoom->raise();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal w = width();
        const qreal h = kHeaderHeight;
        // The bottom edge curves down to the middle, as an ellipse as wide as
        // the screen would.
        const qreal sides = h - qMin<qreal>(48.0, w / 10.0);
        QPainterPath header;
        header.moveTo(0, 0);
        header.lineTo(w, 0);
        header.lineTo(w, sides);
        // Both control points lie at h, but a cubic curve goes only three quarters of the way
        // towards them. At a width of 400 the sides end at 180 - 40 = 140 and the middle reaches
        // 170; from a width of 480 on, the sides stay at 132 and the middle at 168.
        header.cubicTo(w, h, 0, h, 0, sides);
        header.closeSubpath();
        QLinearGradient fill(0, 0, 0, h);
        fill.setColorAt(0, kHeaderTop);
        fill.setColorAt(1, kHeaderBottom);
        painter.fillPath(header, fill);
        painter.save();
        // The circles run past the header's edges and are cut to its shape. The clip has to be
        // undone before the shadow is drawn, since most of the avatar lies below the curve and its
        // shadow would be cut away.
        painter.setClipPath(header);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 13));
        painter.drawEllipse(QRectF(w - 90, -40, 130, 130));
        painter.setBrush(QColor(255, 255, 255, 10));
        painter.drawEllipse(QRectF(-45, 70, 90, 90));
        painter.restore();
        // A soft shadow under the avatar.
        const QRectF avatar = QRectF(m_avatar->geometry());
        // Four faint discs, each 1 wider on every side and all moved 3 down, add up to a soft
        // edge. The largest shows 4 at the sides, 1 above and 7 below the avatar.
        for (int i = 1; i <= 4; ++i) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 12));
            painter.drawEllipse(avatar.adjusted(-i, -i + 3, i, i + 3));
        }
        // The zoom badge's white disc.
        const QRectF badge = QRectF(m_zoom->geometry());
        painter.setBrush(QColor(0, 0, 0, 30));
        painter.drawEllipse(badge.adjusted(-1, 0, 1, 2));
        painter.setBrush(Qt::white);
        painter.drawEllipse(badge);
    }

private:
    Avatar* m_avatar = nullptr;
    QLabel* m_zoom = nullptr;
};

// A row of an info section: the tinted icon, the label above the value.
QWidget* infoRow(const QString& icon, const QString& label, const QString& value, const QColor& colour,
                 const QString& objectName, QWidget* parent)
{
    auto* row = new QWidget(parent);
    // This name tells one row from another, while the label and the value inside have the same
    // names in every row, so that applyTheme can colour them all in one search.
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    auto* tile = new QLabel(row);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    // The icon as deep (or as light) as it reads on its tint over the card
    // of the theme it is shown in.
    design::followTheme(tile, [tile, icon, colour](const ThemeData& theme) {
        const qreal ratio = tile->devicePixelRatioF();
        // Made in device pixels and then given the ratio, so the drawing below stays in units of
        // 40 by 40: at a ratio of 2 the pixmap holds 80 by 80 pixels and remains sharp.
        QPixmap square(QSize(40, 40) * ratio);
        square.setDevicePixelRatio(ratio);
        square.fill(Qt::transparent);
        QColor tint = colour;
        tint.setAlphaF(0.1f);
        const QColor ink = design::readableOn(colour, design::over(tint, design::over(theme.cardColor, theme.pageBackground)),
                                              Qt::white, 3.0);
        QPainter painter(&square);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(0, 0, 40, 40), 10, 10);
        painter.drawPixmap(QRect(10, 10, 20, 20), assets::iconPixmap(icon, ink, 20, ratio));
        // Drawing is finished before the label takes the pixmap; otherwise it would be copied with
        // a painter still active on it.
        painter.end();
        tile->setPixmap(square);
    });
    layout->addWidget(tile, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(styledLabel(label, QStringLiteral("staffInfoLabel"), 12, QFont::Normal, row));
    QLabel* valueText = styledLabel(value, QStringLiteral("staffInfoValue"), 15, QFont::DemiBold, row);
    valueText->setWordWrap(true);
    valueText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(valueText);
    layout->addLayout(texts, 1);
    return row;
}

// The full-size photo on black over the whole window.
class FullImage : public QWidget {
public:
    FullImage(const QString& url, QWidget* window) : QWidget(window)
    {
        setObjectName(QStringLiteral("staffFullImage"));
        setAttribute(Qt::WA_DeleteOnClose);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::black);
        setPalette(palette);
        setFocusPolicy(Qt::StrongFocus);
        m_view = new ZoomablePhotoView(this);
        m_view->setObjectName(QStringLiteral("staffFullImageView"));
        m_view->setRotationEnabled(false);
        m_view->load(url);
        m_close = new QToolButton(this);
        m_close->setObjectName(QStringLiteral("staffFullImageClose"));
        m_close->setAccessibleName(QStringLiteral("إغلاق"));
        m_close->setAutoRaise(true);
        m_close->setCursor(Qt::PointingHandCursor);
        m_close->setIconSize(QSize(28, 28));
        m_close->setFixedSize(44, 44);
        m_close->setIcon(assets::icon(QStringLiteral("close"), Qt::white));
        connect(m_close, &QToolButton::clicked, this, &QWidget::close);
        // The window does not lay this widget out, so its resizes have to be watched. Both
        // children exist by now, as resizeEvent uses them without a check.
        window->installEventFilter(this);
        setGeometry(window->rect());
        show();
        // Raised above the window's other children, and focused so that Escape arrives here
        // without a click first.
        raise();
        setFocus();
    }

    ZoomablePhotoView* view() const { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window already has its new size when this event is sent, so its rect can be used
        // although the window has not handled the event yet.
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent*) override
    {
        m_view->setGeometry(rect());
        // 12 from the top and from the right, whatever the direction.
        m_close->move(width() - m_close->width() - 12, 12);
        m_close->raise();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Other keys go to the base class, which leaves them unaccepted so that they can travel on
        // to the parent.
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    ZoomablePhotoView* m_view = nullptr;
    QToolButton* m_close = nullptr;
};

// A label on a rounded pill of its window colour.
class Pill : public QLabel {
public:
    Pill(const QString& text, QWidget* parent) : QLabel(parent)
    {
        // Set before the text, so that a school name containing markup characters is shown as
        // written and not read as rich text.
        setTextFormat(Qt::PlainText);
        setText(text);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // The label's own painting opens another painter on this widget, and Qt allows one at a
        // time, so this one has to end first. The text then lands on top of the pill.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// A value whose text is exactly "null" becomes empty, so the page does not print that word; any
// other text is returned unchanged.
QString textOf(const Json& row, std::string_view key)
{
    const QString text = json::field(row, key);
    return text == QLatin1String("null") ? QString() : text;
}

} // namespace staff_details

// Builds the page from top to bottom with its final texts. Colours are left to applyTheme, which
// runs last because it needs the name, the badge and the rows to exist.
StaffDetails_Show::StaffDetails_Show(const QString& name, const QString& id, const QString& description,
                                     const QString& photoUrl, const std::optional<QString>& dateCreate, QWidget* parent)
    : QWidget(parent), m_photoUrl(photoUrl)
{
    using namespace staff_details;
    setObjectName(QStringLiteral("staffDetails"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("تفاصيل الكادر"), this);
    m_frame->setObjectName(QStringLiteral("staffDetailsFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    // The filter is in place before the first applyTheme, so it also sees the palette change which
    // that call makes; the check in paintAppBar ends that round.
    m_frame->appBar()->installEventFilter(this);

    QScrollArea* area = design::contentScrollArea(m_frame->bodyWidget(), QStringLiteral("staffDetailsScroll"));
    m_frame->body()->addWidget(area);
    auto* content = new QWidget(area);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(0);
    m_header = new Header(photoUrl, content);
    // For id 12 the tag is "staff_12"; a view meant to pair with this photo has to build the same
    // string.
    m_header->avatar()->setTag(QStringLiteral("staff_") + id);
    connect(m_header->avatar(), &QAbstractButton::clicked, this, [this] { _showFullImage(); });
    column->addWidget(m_header);

    auto* centre = new QHBoxLayout;
    centre->setContentsMargins(16, 0, 16, 0);
    auto* body = new QWidget(content);
    // With the side margins of 16, the lines stop growing once the content is wider than 672; the
    // header above still takes the full width.
    body->setMaximumWidth(kMaxWidth);
    auto* lines = new QVBoxLayout(body);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(10);
    centre->addWidget(body, 1);
    column->addLayout(centre);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    nameRow->addStretch(1);
    m_name = styledLabel(name, QStringLiteral("staffDetailsName"), 24, QFont::Bold, body);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setWordWrap(true);
    nameRow->addWidget(m_name);
    m_verified = new QLabel(body);
    m_verified->setFixedSize(22, 22);
    nameRow->addWidget(m_verified);
    nameRow->addStretch(1);
    lines->addLayout(nameRow);

    m_badge = new Pill(appSettings().schoolShortName + QStringLiteral(" Staff"), body);
    m_badge->setObjectName(QStringLiteral("staffDetailsBadge"));
    m_badge->setFont(withPixelSize(m_badge->font(), 13, QFont::DemiBold));
    m_badge->setAlignment(Qt::AlignCenter);
    // The pill is painted over the whole label, margins included, so the 14 at each side keeps the
    // text clear of the rounded ends.
    m_badge->setContentsMargins(14, 4, 14, 4);
    lines->addWidget(m_badge, 0, Qt::AlignHCenter);
    lines->addSpacing(8);

    const Languages& texts = AppScope::textsOf(this);
    auto* first = new Card(body);
    first->setObjectName(QStringLiteral("staffInfoSection"));
    auto* firstColumn = new QVBoxLayout(first);
    firstColumn->setContentsMargins(16, 12, 16, 12);
    // Isolated as left to right, so in a right-to-left page the sign stays to the left of the
    // number: id 7 reads "# 7".
    firstColumn->addWidget(infoRow(QStringLiteral("badge"), QStringLiteral("الرقم التعريفي"),
                                   bidi::isolateLtr(QStringLiteral("# ") + id), QColor(0x19, 0x76, 0xD2),
                                   QStringLiteral("staffIdRow"), first));
    // The label stands above its value here, so one closing colon is dropped, with the space
    // before it: "Date :" becomes "Date".
    QString label = texts.addedDate().trimmed();
    if (label.endsWith(QLatin1Char(':')))
        label = label.chopped(1).trimmed();
    // A missing, empty or blank date shows as a dash. Trimming is only for this test; a date that
    // is shown keeps its text as it came.
    const QString date = dateCreate && !dateCreate->trimmed().isEmpty() ? *dateCreate : QStringLiteral("—");
    firstColumn->addWidget(infoRow(QStringLiteral("calendar_month"), label, bidi::isolate(date), QColor(0x2E, 0x7D, 0x32),
                                   QStringLiteral("staffDateRow"), first));
    lines->addWidget(first);
    m_sections << first;

    auto* second = new Card(body);
    second->setObjectName(QStringLiteral("staffInfoSection"));
    auto* secondColumn = new QVBoxLayout(second);
    secondColumn->setContentsMargins(16, 12, 16, 14);
    secondColumn->setSpacing(8);
    secondColumn->addWidget(styledLabel(texts.moreInformation(), QStringLiteral("staffMoreHeading"), 16, QFont::Bold, second));
    const bool none = description.trimmed().isEmpty();
    QLabel* about = styledLabel(none ? QStringLiteral("—") : description, QStringLiteral("staffDetailsDescription"), 14,
                                QFont::Normal, second);
    about->setWordWrap(true);
    about->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Laid out left to right and justified, whatever its language.
    about->setLayoutDirection(Qt::LeftToRight);
    about->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    secondColumn->addWidget(about);
    lines->addWidget(second);
    m_sections << second;

    column->addStretch(1);
    // The content gets its layout before it is handed over, as QScrollArea requires; without one
    // it might not be shown. The area owns it from here on.
    area->setWidget(content);
    applyTheme();
}

StaffDetails_Show::~StaffDetails_Show() = default;

// Name, id and description pass through textOf, so "null" turns into empty text. The date is kept
// optional instead: a missing key or a JSON null leaves it unset, and the constructor then shows
// the dash.
StaffDetails_Show* StaffDetails_Show::fromRow(const Json& row, QWidget* parent)
{
    using staff_details::textOf;
    const Json* date = json::member(row, "datecreate");
    std::optional<QString> dateCreate;
    if (date && !date->is_null())
        dateCreate = json::textOf(*date);
    return new StaffDetails_Show(textOf(row, "name"), textOf(row, "id"), textOf(row, "description"),
                                 staffform::staffImageUrl(row), dateCreate, parent);
}

QWidget* StaffDetails_Show::avatar() const
{
    return m_header->avatar();
}

// The parent is the top-level window and not this page, so the photo covers whatever else the
// window shows. The returned widget deletes itself on closing; a caller must not keep the pointer
// beyond that.
QWidget* StaffDetails_Show::_showFullImage()
{
    return new staff_details::FullImage(m_photoUrl, window());
}

bool StaffDetails_Show::event(QEvent* event)
{
    // The base class handles the event first, so following the scope starts from the page's new
    // state. Both events count because a page may be created without a parent and placed later.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

// Safe to repeat: it only sets colours, the tick's pixmap and alignment, and never adds widgets.
// Texts are left as the constructor wrote them.
void StaffDetails_Show::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    setTextColour(m_name, theme.scheme->onSurface);
    m_verified->setPixmap(assets::iconPixmap(QStringLiteral("verified"),
                                             theme.isDark() ? QColor(0x64, 0xB5, 0xF6) : QColor(0x19, 0x76, 0xD2), 22,
                                             devicePixelRatioF()));
    // Window is the colour Pill fills its rounded shape with, and WindowText is the one its text
    // is drawn in.
    QPalette palette = m_badge->palette();
    palette.setColor(QPalette::Window, theme.scheme->secondaryContainer);
    palette.setColor(QPalette::WindowText, theme.scheme->onSecondaryContainer);
    m_badge->setPalette(palette);
    // Texts start at the page's reading side, whatever their own language.
    const Qt::Alignment start = (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    // The start side is worked out from the page's direction and marked absolute; without that
    // flag Qt would mirror it again for right-to-left text and put it on the wrong side.
    for (QLabel* label : findChildren<QLabel*>(QStringLiteral("staffInfoLabel"))) {
        setTextColour(label, theme.scheme->onSurfaceVariant);
        label->setAlignment(start | Qt::AlignVCenter);
    }
    for (QLabel* label : findChildren<QLabel*>(QStringLiteral("staffInfoValue"))) {
        setTextColour(label, theme.scheme->onSurface);
        label->setAlignment(start | Qt::AlignVCenter);
    }
    // Colour only: the description keeps the justified, left-to-right layout from the constructor,
    // and just the heading is aligned to the start side below.
    for (const char* name : {"staffMoreHeading", "staffDetailsDescription"}) {
        if (QLabel* label = findChild<QLabel*>(QString::fromLatin1(name)))
            setTextColour(label, theme.scheme->onSurface);
    }
    if (QLabel* heading = findChild<QLabel*>(QStringLiteral("staffMoreHeading")))
        heading->setAlignment(start | Qt::AlignVCenter);
    paintAppBar();
}

void StaffDetails_Show::paintAppBar()
{
    // The app bar continues the header's colour, in both themes.
    QWidget* bar = m_frame->appBar();
    QPalette palette = bar->palette();
    // Setting the palette raises another PaletteChange, which comes back here through eventFilter.
    // This check stops that second round; without it the two would call each other endlessly.
    if (palette.color(QPalette::Window) == staff_details::kHeaderTop && palette.color(QPalette::WindowText) == Qt::white)
        return;
    palette.setColor(QPalette::Window, staff_details::kHeaderTop);
    palette.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(palette);
    // Reached only when the bar's colours had to be set, so the button is whitened again each time
    // the frame has put its own colours on the bar.
    m_frame->backButton()->setColor(Qt::white);
}

bool StaffDetails_Show::eventFilter(QObject* watched, QEvent* event)
{
    // The frame repaints its bar in the theme's colours on a theme change.
    if (watched == m_frame->appBar() && event->type() == QEvent::PaletteChange)
        paintAppBar();
    // The event is only observed: it goes on through the base class, so the bar still handles its
    // own palette change.
    return QWidget::eventFilter(watched, event);
}

void registerStaffDetails()
{
    screens::registerScreen(QStringLiteral("StaffDetails_Show"), [](const QVariantMap& arguments) -> QWidget* {
        const std::optional<Json> row = screens::row(arguments, QStringLiteral("rowJson"));
        // A missing argument or one that is not a row opens the page on an empty object rather
        // than failing, so the screen always gets a widget.
        return StaffDetails_Show::fromRow(row && json::isRow(*row) ? *row : Json::object());
    });
}
