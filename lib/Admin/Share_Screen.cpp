/*
 * Shows one person's sign-in data and hands it over as text through the clipboard. The constructor
 * keeps the data in m_details and lays out the card from buildCard, the share button, the login
 * text and the link to the application page. The visible text and the copied one both come from
 * sharetext, so they cannot differ in wording. share copies the text and uses setSharing to show
 * the dots until the next turn of the event loop. A click on the photo arrives through eventFilter
 * and opens the gallery.
 */
#include "Admin/Share_Screen.h"

#include "Admin/AdminAvatar.h"
#include "Admin/SecretClipboard.h"
#include "Services/AppServices.h"
#include "Services/Platform/UrlOpener.h"
#include "Services/SnackBar_Message.h"
#include "Services/Viewer/GalleryWidget.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace sharetext {

// Joins the lines in a fixed order, with the password in plain form between two dashed lines. The
// student flag changes only the word before the name. The on-screen label and sharedText both use
// the result, so a change here reaches the clipboard too.
QString shownText(const LoginDetails& details)
{
    const AppSettings& settings = appSettings();
    return QStringLiteral("بيانات تسجيل الدخول ") + settings.schoolShortName + QStringLiteral(" \nأسم ")
           + (details.student ? QStringLiteral("الطالب") : QStringLiteral("الاستاذ")) + QStringLiteral(": ")
           + details.name + QStringLiteral("\nالمرحلة الدراسية: ") + details.level
           + QStringLiteral("\n----------------\nUsername: ") + details.username + QStringLiteral("\nPassword: ")
           + details.password + QStringLiteral("\n----------------\n") + settings.shareClosingLine;
}

// On the screen the address stands below the text as a button of its own, so only the copied text
// needs it as a last line.
QString sharedText(const LoginDetails& details)
{
    return shownText(details) + QLatin1Char('\n') + appSettings().appPageUrl;
}

} // namespace sharetext

namespace share_screen {

constexpr int kBandHeight = 200;
// The three radii share one centre and must shrink in this order: 115 against 110 leaves a 5 pixel
// ring in the primary colour, and 110 against 104 a 6 pixel ring around the photo.
constexpr int kOuterRing = 115;
constexpr int kInnerRing = 110;
constexpr int kPhotoRadius = 104;

// The primary-coloured band whose lower edge curves down to the middle, and
// the photo's two rings over its lower edge.
class HeaderBand : public QWidget {
public:
    explicit HeaderBand(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("shareHeaderBand"));
        // The rings are centred on the band's lower edge, so their lower half needs room below it:
        // 200 + 115 = 315 pixels.
        setFixedHeight(kBandHeight + kOuterRing);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        // A theme without a scheme falls back to a fixed colour, so painting never follows a null
        // pointer.
        const QColor primary = theme.scheme ? theme.scheme->primary : QColor(0x00, 0x69, 0x6b);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Lower corners of an elliptical radius as wide as the band and 400
        // high: clamped to the band, the lower edge is one half ellipse.
        QPainterPath band;
        // The shape reaches from -200 to 200, and its upper half is cut off by the widget's top.
        // At a width of 600 the radii are 300 and 200: the edge lies at 0 at both sides, at 120
        // for x = 60 and at 200 in the middle.
        band.addRoundedRect(QRectF(0, -kBandHeight, width(), 2 * kBandHeight), width() / 2.0, kBandHeight);
        painter.fillPath(band, primary);
        const QPointF centre(width() / 2.0, kBandHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(primary);
        // The larger circle goes first; painted second, it would cover the inner one.
        painter.drawEllipse(centre, kOuterRing, kOuterRing);
        painter.setBrush(QColor(0x3A, 0x5A, 0x71));
        painter.drawEllipse(centre, kInnerRing, kInnerRing);
    }
};

QWidget* shortDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("shortDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedWidth(120);
    return line;
}

QWidget* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

QLabel* centred(const QString& text, const QString& objectName, int pixels, QWidget* parent)
{
    QLabel* label = styledLabel(text, objectName, pixels, QFont::Normal, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace share_screen

// The braces fill LoginDetails by position, and its first four fields are all strings, so a
// changed order in the struct would swap, say, user name and password without a compile error.
Share_Screen::Share_Screen(const QString& name, const QString& level, const QString& username, const QString& password,
                           const QString& photo, bool student, QWidget* parent)
    : QWidget(parent)
    , m_details{name, level, username, password, student}
    , m_photo(photo.isEmpty() ? AdminAvatar::urlFor(QString(), QString()) : photo)
{
    setObjectName(QStringLiteral("shareScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new PageFrame(QStringLiteral("جاهز للمشاركة"), this);
    outer->addWidget(frame);

    auto* area = new QScrollArea(frame);
    area->setObjectName(QStringLiteral("shareScroll"));
    // The content takes the width of the view, which lets the wrapped labels break at the window's
    // edge.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(area);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 24);
    column->setSpacing(12);
    // The card is made as a child of the screen; adding it to this layout moves it under the
    // scrolled content, which then owns it.
    column->addWidget(buildCard());
    column->addWidget(share_screen::shortDivider(content), 0, Qt::AlignHCenter);

    // The button, or the loading dots while the text is being handed over.
    m_shareSwitch = new QStackedWidget(content);
    m_shareSwitch->setObjectName(QStringLiteral("shareSwitch"));
    auto* button = new AppButton(AppButton::Filled, QStringLiteral("مشاركة الان"), m_shareSwitch);
    button->setObjectName(QStringLiteral("shareNowButton"));
    button->setIconName(QStringLiteral("share"));
    connect(button, &AppButton::clicked, this, &Share_Screen::share);
    auto* loading = new LottieWidget(QStringLiteral("assets/images/Animation/loading-dots-in-yellow.json"), m_shareSwitch);
    loading->setObjectName(QStringLiteral("sharingAnimation"));
    // The order counts: setSharing picks the pages by number, 0 for the button and 1 for the dots.
    m_shareSwitch->addWidget(button);
    m_shareSwitch->addWidget(loading);
    m_shareSwitch->setFixedHeight(60);
    column->addWidget(m_shareSwitch, 0, Qt::AlignHCenter);
    column->addWidget(share_screen::shortDivider(content), 0, Qt::AlignHCenter);

    QLabel* text = plainLabel(sharetext::shownText(m_details), content);
    text->setObjectName(QStringLiteral("loginText"));
    text->setWordWrap(true);
    text->setLayoutDirection(Qt::RightToLeft);
    text->setAlignment(Qt::AlignRight | Qt::AlignTop);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setContentsMargins(16, 0, 16, 0);
    column->addWidget(text);

    const QString page = appSettings().appPageUrl;
    auto* link = new AppButton(AppButton::Text, page, content);
    link->setObjectName(QStringLiteral("appPageLink"));
    link->setKeepsCase(true);
    // The address is captured by value, so the link opens exactly what its button shows.
    connect(link, &AppButton::clicked, this, [page] { openExternalLink(page); });
    column->addWidget(link, 0, Qt::AlignHCenter);
    column->addWidget(share_screen::shortDivider(content), 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The content is handed over once its layout is in place; QScrollArea needs the layout set
    // before this call.
    area->setWidget(content);
    frame->body()->addWidget(area);
}

QWidget* Share_Screen::buildCard()
{
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("shareCard"));
    // The band runs edge to edge; the lines below it keep a margin.
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(8);

    auto* band = new share_screen::HeaderBand(card);
    auto* photo = new CachedNetworkImage(m_photo, band);
    photo->setObjectName(QStringLiteral("sharePhoto"));
    photo->setCornerRadius(share_screen::kPhotoRadius);
    photo->setFixedSize(2 * share_screen::kPhotoRadius, 2 * share_screen::kPhotoRadius);
    photo->setCursor(Qt::PointingHandCursor);
    // The photo has no click handler connected here, so its mouse events are watched in
    // eventFilter.
    photo->installEventFilter(this);
    // Kept centred over the band's lower edge as the width changes.
    auto* place = new QHBoxLayout(band);
    // The top margin is 200 - 104 = 96, so the photo, 208 high, spans 96 to 304 and its middle
    // lies at 200, the centre of the painted rings.
    place->setContentsMargins(0, share_screen::kBandHeight - share_screen::kPhotoRadius, 0, 0);
    place->addStretch(1);
    place->addWidget(photo, 0, Qt::AlignTop);
    place->addStretch(1);
    outer->addWidget(band);
    outer->addLayout(column);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    // Equal stretches at both ends keep the name and its icon together in the middle.
    nameRow->addStretch(1);
    QLabel* name = share_screen::centred(m_details.name, QStringLiteral("shareName"), 20, card);
    nameRow->addWidget(name);
    auto* verified = new QLabel(card);
    verified->setObjectName(QStringLiteral("verifiedIcon"));
    // The verified blue, as deep as it must be to show on the card in either theme.
    design::setThemedIcon(verified, QStringLiteral("check_circle"), design::hueInk(QColor(0x21, 0x96, 0xF3)), 22);
    nameRow->addWidget(verified);
    nameRow->addStretch(1);
    column->addLayout(nameRow);

    // "Student" for staff as well: the caption names the school's app.
    QLabel* caption = share_screen::centred(appSettings().schoolShortName + QStringLiteral(" Student"),
                                            QStringLiteral("shareCaption"), 14, card);
    // The theme's quiet text colour, which follows a change of theme.
    caption->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(caption);
    column->addWidget(share_screen::divider(card));
    // The value is isolated, so its own writing direction cannot reorder the label in front of it.
    column->addWidget(share_screen::centred(QStringLiteral("Username: ") + bidi::isolate(m_details.username),
                                            QStringLiteral("shareUsername"), 22, card));
    column->addWidget(share_screen::centred(QStringLiteral("Password: ") + bidi::isolate(m_details.password),
                                            QStringLiteral("sharePassword"), 22, card));
    column->addWidget(share_screen::divider(card));
    column->addWidget(share_screen::centred(QStringLiteral("المرحلة: ") + m_details.level, QStringLiteral("shareLevel"), 18, card));
    return card;
}

void Share_Screen::share()
{
    // A second press before the queued step below has run is ignored, so one press gives one copy
    // and one message.
    if (m_sharing)
        return;
    setSharing(true);
    // No share sheet on this platform: the text goes to the clipboard, from
    // where the administrator pastes it into any messenger. It holds a
    // password, so it does not stay there.
    secretclipboard::copy(sharetext::sharedText(m_details), m_scheduler);
    const QPointer<Share_Screen> self(this);
    // Finishing waits for the next turn of the event loop, so the two sharingChanged signals do
    // not fall within one call. The timer is bound to the screen and does not fire once it is
    // gone.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->setSharing(false);
        showMessage(copiedText(), self);
    });
}

// The flag and the page are set before the signal, so a listener sees both up to date.
void Share_Screen::setSharing(bool sharing)
{
    m_sharing = sharing;
    m_shareSwitch->setCurrentIndex(sharing ? 1 : 0);
    emit sharingChanged(sharing);
}

void Share_Screen::openPhoto()
{
    if (Navigator* navigator = Navigator::of(this)) {
        // The route's factory gets its own copy of the address and so does not depend on this
        // screen when it runs.
        const QString url = m_photo;
        navigator->push(SlideRightRoute([url]() -> QWidget* { return new GalleryWidget(url); }, QStringLiteral("GalleryWidget")));
    }
}

bool Share_Screen::eventFilter(QObject* watched, QEvent* event)
{
    // The object name must match the one given in buildCard. The release counts as handled and
    // does not reach the photo; other events take the normal way.
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("sharePhoto")) {
        openPhoto();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void registerShareScreen()
{
    screens::registerScreen(QStringLiteral("Share_Screen"), [](const QVariantMap& arguments) -> QWidget* {
        // The photo's full address comes as "photo" or, from the staff list, "image".
        QString photo = arguments.value(QStringLiteral("photo")).toString();
        if (photo.isEmpty())
            photo = arguments.value(QStringLiteral("image")).toString();
        // Missing texts arrive as empty strings, and a missing "student" counts as true, so a
        // caller showing a staff member has to pass false.
        return new Share_Screen(arguments.value(QStringLiteral("name")).toString(),
                                arguments.value(QStringLiteral("level")).toString(),
                                arguments.value(QStringLiteral("username")).toString(),
                                arguments.value(QStringLiteral("password")).toString(),
                                photo, arguments.value(QStringLiteral("student"), true).toBool());
    });
}
