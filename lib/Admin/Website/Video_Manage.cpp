/*
 * Lists the uploaded videos for an administrator, who can play, edit, delete or add one from here.
 * The list scaffold draws its rows from the shared video provider and calls back into the screen
 * twice per row: for a height, measured on a throwaway card, and for the card itself. A card does
 * nothing on its own; it reports taps through its Actions, which lead back to the screen's
 * methods. A deletion goes from the confirmation dialog to _deleteVideo, which marks the id, has
 * the cards rebuilt faded, posts the request and clears the mark once the answer is in.
 */
#include "Admin/Website/Video_Manage.h"

#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/Admin_Page.h"
#include "Admin/Website/Contact_List.h"
#include "Admin/Website/Users_Show.h"
#include "Admin/Website/VideoText.h"
#include "Home/HomeRecords.h"
#include "Services/AppServices.h"
#include "Providers/Admin_Video_Provider.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/FlowLayout.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"

#include <QDebug>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace video_manage {

constexpr int kPadding = 12;
constexpr int kPosterRadius = 12;
constexpr int kChipGap = 6;
// A card shows this many of a video's hashtags, each cut to kTagLimit
// characters (a chip stays narrower than the card), read from no more than
// kTagsRead characters of the field: a field of megabytes would otherwise
// make thousands of chips.
constexpr int kShownTags = 24;
constexpr qsizetype kTagLimit = 60;
constexpr qsizetype kTagsRead = 8000;

// The hashtags a card shows.
QStringList shownTags(const Json& item)
{
    // The prefix is taken before the split, so the work is bounded by the prefix and not by the
    // field's length. Both the chips and the key of the height cache come from this one list,
    // which keeps a measured height in step with the card that is built.
    return _hashtags(json::fieldPrefix(item, "hashtag", kTagsRead, QString())).mid(0, kShownTags);
}
constexpr int kMenuSide = 36;
constexpr int kBusySide = 24;
constexpr int kEmptyIcon = 72;
constexpr int kEmptyHint = 44;
constexpr int kAddMargin = 16;
const QColor kDeepOrange(0xFF, 0x57, 0x22);
// Painted by the thumb itself and also set as the network picture's placeholder, so the square
// keeps one look from the first paint until the poster arrives.
const QString kAppPicture = QStringLiteral("assets/images/velmora.png");
const QString kNoDescription = QStringLiteral("بدون وصف");

// Text of up to maxLines wrapped lines, the last cut with an ellipsis when
// the text goes on; the paragraph follows the widget's direction, the lines
// sit at the card's start edge (next to the poster) whatever their script.
class ClampedText : public QWidget {
public:
    ClampedText(const QString& text, int maxLines, QWidget* parent) : QWidget(parent), m_text(text), m_maxLines(maxLines)
    {
        // Ignored lets the layout give this widget whatever width is left, so a long description
        // cannot push the card wider. The height comes from fitHeight.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    QString text() const { return m_text; }
    void setColor(const QColor& colour)
    {
        m_colour = colour;
        update();
    }
    // Call this after setFont, since the line spacing is read from the font in force at that
    // moment. Room for all maxLines is kept even when the text is shorter, so the description
    // never makes one card taller than another.
    void fitHeight() { setFixedHeight(m_maxLines * QFontMetrics(font()).lineSpacing()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(m_colour);
        painter.setFont(font());
        const QFontMetrics metrics(font());
        QTextOption option;
        option.setTextDirection(layoutDirection());
        // Breaks between words where it can, and inside a word that is wider than the line, such
        // as a long link without blanks.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Two lines never need more than a label shows: the rest is not laid out.
        const QString text = shownText(m_text);
        QTextLayout layout(text, font());
        layout.setTextOption(option);
        layout.beginLayout();
        // Only the start and length of each line are kept here. The lines are drawn later as
        // separate strings, so that the last one can be cut with an ellipsis and all can be
        // aligned by the card instead of by the paragraph's direction.
        QList<QPair<int, int>> lines;
        while (lines.size() < m_maxLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width());
            lines.append({line.textStart(), line.textLength()});
        }
        layout.endLayout();
        // The parent decides the side, because the card sets this widget's own direction to suit
        // the description's script. AlignAbsolute keeps Qt from swapping left and right once more
        // for right-to-left text.
        const Qt::LayoutDirection card = parentWidget() ? parentWidget()->layoutDirection() : layoutDirection();
        const Qt::Alignment align = Qt::AlignVCenter | (card == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft)
                                    | Qt::AlignAbsolute;
        for (int index = 0; index < lines.size(); ++index) {
            const bool last = index == lines.size() - 1;
            // The last line takes everything from its start to the end of the text, so that the
            // cut below can see there is more. With lines at (0, 20) and (20, 18) in a text of 60
            // characters, the first draws 20 characters and the second starts from the remaining
            // 40.
            QString shown = text.mid(lines[index].first, last ? -1 : lines[index].second).trimmed();
            // simplified turns line feeds in that remainder into blanks; without it the last line
            // could be drawn as several and run out of its box.
            if (last)
                shown = metrics.elidedText(shown.simplified(), Qt::ElideRight, width());
            const QRect box(0, index * metrics.lineSpacing(), width(), metrics.lineSpacing());
            painter.drawText(box, int(align), shown);
        }
    }

private:
    QString m_text;
    int m_maxLines;
    QColor m_colour;
};

// The poster square: the app's picture, the poster over it once the card is
// shown (never for a row without one), a darkening towards the foot and a
// play sign in the middle.
class PosterThumb : public QWidget {
public:
    PosterThumb(const QString& url, QWidget* parent) : QWidget(parent), m_url(url)
    {
        setObjectName(QStringLiteral("videoPoster"));
        setFixedSize(_VideoCard::kPosterSide, _VideoCard::kPosterSide);
        // Mouse events pass through to the card, which tracks a tap over its whole area, the
        // poster included.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_overlay = new Overlay(this);
        m_overlay->setGeometry(rect());
    }

    // Null until the thumb is first shown, and it stays null for a row without a poster.
    CachedNetworkImage* picture() const { return m_picture; }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        // Only a card that is seen asks for its poster; cards measured for
        // the list's heights never are.
        if (m_picture || m_url.isEmpty())
            return;
        m_picture = new CachedNetworkImage(m_url, this);
        m_picture->setObjectName(QStringLiteral("videoPosterPicture"));
        m_picture->setPlaceholderAsset(kAppPicture);
        m_picture->setFailureLook(CachedNetworkImage::Failure::Nothing);
        m_picture->setCornerRadius(kPosterRadius);
        m_picture->setGeometry(rect());
        // A poster that cannot be had leaves the app's picture.
        connect(m_picture, &CachedNetworkImage::failed, m_picture, &QWidget::hide);
        m_picture->show();
        // A child made later lies above its older siblings. The overlay dates from the
        // constructor, so it has to be lifted back over the new picture or the shade and the play
        // sign would vanish beneath it.
        m_overlay->raise();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), kPosterRadius, kPosterRadius);
        painter.setClipPath(clip);
        painter.fillRect(rect(), QColor(0xEE, 0xEE, 0xEE));
        // The app's picture covering the square, decoded at that size.
        const QPixmap cover = assets::pixmap(kAppPicture, size(), devicePixelRatioF(), Qt::KeepAspectRatioByExpanding);
        if (!cover.isNull()) {
            const QSizeF shown = cover.deviceIndependentSize();
            // Expanding to cover the square can leave one side longer than it, which makes that
            // offset negative and centres the picture. A cover of 120 by 80 in a square of 80
            // starts at x = (80 - 120) / 2 = -20, and the clip removes the 20 pixels that stick
            // out at either side.
            painter.drawPixmap(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), cover);
        }
    }

private:
    // A widget of its own, because child widgets are drawn over what their parent paints: a shade
    // painted by the thumb would be hidden as soon as the poster covers it.
    class Overlay : public QWidget {
    public:
        explicit Overlay(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath clip;
            clip.addRoundedRect(QRectF(rect()), kPosterRadius, kPosterRadius);
            QLinearGradient shade(0, 0, 0, height());
            shade.setColorAt(0, QColor(0, 0, 0, 0));
            // An alpha of 89 out of 255 is about 35 percent black at the foot, fading to nothing
            // at the top.
            shade.setColorAt(1, QColor(0, 0, 0, 89));
            painter.fillPath(clip, shade);
            const QPixmap play = assets::iconPixmap(QStringLiteral("play_arrow"), Qt::white, 30, devicePixelRatioF());
            painter.drawPixmap((width() - 30) / 2, (height() - 30) / 2, play);
        }
    };

    QString m_url;
    Overlay* m_overlay = nullptr;
    CachedNetworkImage* m_picture = nullptr;
};

// The label starts without a picture. applyTheme gives it one in the theme's grey, drawn at the
// same 14 pixels, and renews it when the colours change.
QLabel* smallIcon(QWidget* parent, const QString& name)
{
    auto* icon = new QLabel(parent);
    icon->setObjectName(name);
    icon->setFixedSize(14, 14);
    return icon;
}

} // namespace video_manage

// ---------------------------------------------------------------------------

QString _VideoCard::posterUrlOf(const Json& item)
{
    const QString poster = json::field(item, "poster", QString());
    // The field may hold the word "null" instead of being empty. Both give an empty address, which
    // is how PosterThumb knows not to make a network picture.
    if (poster.isEmpty() || poster == QLatin1String("null"))
        return {};
    return net::fileAddress(net::apiAddress(QStringLiteral("uploads/VideoPoster/")), poster);
}

// Builds the whole card from one row. The deletion state is fixed here, so a change to it reaches
// the screen by making a new card. The size and the chip strip are made only when the row has
// something for them, and the methods that use them test for that. applyTheme comes last, as it
// colours parts that must exist by then.
_VideoCard::_VideoCard(const Json& item, bool isDeleting, Actions actions, QWidget* parent)
    : Card(parent), m_actions(std::move(actions)), m_deleting(isDeleting), m_posterUrl(posterUrlOf(item))
{
    using namespace video_manage;
    setObjectName(QStringLiteral("videoCard"));
    setProperty("videoId", json::field(item, "id"));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kChipGap);

    auto* row = new QHBoxLayout;
    row->setSpacing(kPadding);
    m_poster = new PosterThumb(m_posterUrl, this);
    row->addWidget(m_poster, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    // Two lines show: a description of megabytes is read no further than a label lays out.
    const QString description = home::displayPrefix(item, "description", kShownTextLimit);
    m_description = new ClampedText(description.isEmpty() ? kNoDescription : description, 2, this);
    m_description->setObjectName(QStringLiteral("videoDescription"));
    m_description->setFont(withPixelSize(font(), 14, QFont::DemiBold));
    // Emptiness is tested because the text shown is then the Arabic kNoDescription, not the empty
    // description. The direction set here governs how the lines wrap and order their words; the
    // side they sit on follows the card.
    m_description->setLayoutDirection(description.isEmpty() || isArabic(description) ? Qt::RightToLeft : Qt::LeftToRight);
    m_description->fitHeight();
    texts->addWidget(m_description);
    auto* facts = new QHBoxLayout;
    facts->setSpacing(4);
    const QFont factFont = withPixelSize(font(), 12);
    m_clock = smallIcon(this, QStringLiteral("videoClockIcon"));
    facts->addWidget(m_clock);
    m_time = plainLabel(QString(), this);
    relative_time::follow(m_time, item, "date");
    m_time->setObjectName(QStringLiteral("videoTime"));
    m_time->setFont(factFont);
    facts->addWidget(m_time);
    // An absent, zero or unreadable size gives an empty text. Neither the icon nor the label is
    // made then, and applyTheme and sizeText both test m_size before they use it.
    const QString size = _formatBytes(json::member(item, "size"));
    if (!size.isEmpty()) {
        facts->addSpacing(8);
        m_storage = smallIcon(this, QStringLiteral("videoSizeIcon"));
        facts->addWidget(m_storage);
        // Isolated as a left-to-right run, so that in the right-to-left card the number stays
        // before its unit.
        m_size = plainLabel(bidi::isolateLtr(size), this);
        m_size->setObjectName(QStringLiteral("videoSize"));
        m_size->setFont(factFont);
        facts->addWidget(m_size);
    }
    facts->addStretch(1);
    texts->addLayout(facts);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    // Page 0 holds the menu button and page 1 the busy ring. The fixed square gives both the same
    // room, so a card being deleted is exactly as tall as any other and cardHeight can ignore that
    // state.
    auto* end = new QStackedWidget(this);
    end->setFixedSize(kMenuSide, kMenuSide);
    m_menuButton = admin_cards::iconButton(end, QStringLiteral("videoMenuButton"), 22);
    m_menuButton->setToolTip(QStringLiteral("خيارات"));
    m_menuButton->setAccessibleName(QStringLiteral("خيارات"));
    end->addWidget(m_menuButton);
    auto* busyPage = new QWidget(end);
    auto* busyColumn = new QVBoxLayout(busyPage);
    busyColumn->setContentsMargins(0, 0, 0, 0);
    m_busy = new ProgressRing(kBusySide, busyPage);
    m_busy->setObjectName(QStringLiteral("videoDeleting"));
    m_busy->setIndeterminate();
    m_busy->setFixedSize(kBusySide, kBusySide);
    busyColumn->addWidget(m_busy, 0, Qt::AlignCenter);
    end->addWidget(busyPage);
    end->setCurrentIndex(m_deleting ? 1 : 0);
    row->addWidget(end, 0, Qt::AlignTop);
    column->addLayout(row);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("videoMenu"));
    // value is what choose compares, name becomes the action's object name, and icon is stored as
    // the "iconName" property, from which applyTheme draws the icon again in the current colour.
    const struct { const char* value; const char* name; QString label; QString icon; } entries[] = {
        {"view", "videoViewAction", QStringLiteral("عرض"), QStringLiteral("play_circle")},
        {"edit", "videoEditAction", QStringLiteral("تعديل"), QStringLiteral("edit")},
        {"delete", "videoDeleteAction", QStringLiteral("حذف"), QStringLiteral("delete")},
    };
    for (const auto& entry : entries) {
        QAction* action = m_menu->addAction(entry.label);
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setData(QString::fromLatin1(entry.value));
        action->setProperty("iconName", entry.icon);
        // The value is captured as a string of its own, since entries ends with this constructor
        // while the actions live on in the menu.
        connect(action, &QAction::triggered, this, [this, value = QString::fromLatin1(entry.value)] { choose(value); });
    }
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        // Not exec(): the list goes on while the menu is open.
        m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    });

    const QStringList tags = shownTags(item);
    if (!tags.isEmpty()) {
        auto* strip = new QWidget(this);
        strip->setObjectName(QStringLiteral("videoHashtags"));
        m_chipStrip = strip;
        auto* flow = new FlowLayout(strip, kChipGap);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString& tag : tags) {
            // Only the chip's caption is shortened. The "tag" property and the tap handler keep
            // the tag as shownTags gave it, so a tap on a shortened chip still opens the longer
            // hashtag.
            auto* chip = new QPushButton(buttonText(QLatin1Char('#') + shownText(tag, kTagLimit)), strip);
            chip->setObjectName(QStringLiteral("videoHashtagChip"));
            chip->setProperty("tag", tag);
            chip->setLayoutDirection(isArabic(tag) ? Qt::RightToLeft : Qt::LeftToRight);
            chip->setFont(withPixelSize(font(), 11));
            chip->setCursor(Qt::PointingHandCursor);
            connect(chip, &QPushButton::clicked, this, [this, tag] {
                if (m_actions.onHashtagTap)
                    m_actions.onHashtagTap(tag);
            });
            flow->addWidget(chip);
            m_chips.append(chip);
        }
        column->addWidget(strip);
    }
    column->addStretch(1);

    // Nothing here undoes the fade or enables the card again. When the answer arrives, setDeleting
    // has the cards rebuilt, and the new card is made without either.
    if (m_deleting) {
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.5);
        setGraphicsEffect(fade);
        // No taps while its deletion runs.
        setEnabled(false);
    }
    applyTheme();
}

QString _VideoCard::descriptionText() const
{
    return m_description->text();
}

QString _VideoCard::timeText() const
{
    return m_time->text();
}

QString _VideoCard::sizeText() const
{
    return m_size ? m_size->text() : QString();
}

QStringList _VideoCard::chipTexts() const
{
    QStringList texts;
    // The cast holds because m_chips is filled in the constructor alone, and only with QPushButton
    // objects.
    for (const QWidget* chip : m_chips)
        texts << static_cast<const QPushButton*>(chip)->text();
    return texts;
}

CachedNetworkImage* _VideoCard::posterPicture() const
{
    return m_poster->picture();
}

void _VideoCard::choose(const QString& value)
{
    if (m_deleting)
        return;
    // Points at the stored action instead of copying it. An unknown value leaves the pointer null,
    // and an action that was never set is skipped too, because calling an empty std::function
    // throws.
    const std::function<void()>* action = nullptr;
    if (value == QLatin1String("view"))
        action = &m_actions.onView;
    else if (value == QLatin1String("edit"))
        action = &m_actions.onEdit;
    else if (value == QLatin1String("delete"))
        action = &m_actions.onDelete;
    if (action && *action)
        (*action)();
}

void _VideoCard::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes Qt send the matching release to this card. A press the tracker
    // does not want goes on to the base class.
    if (m_tap.press(event, rect()))
        event->accept();
    else
        Card::mousePressEvent(event);
}

void _VideoCard::mouseReleaseEvent(QMouseEvent* event)
{
    // release has to stand first in the condition: it ends the tracker's press on every release,
    // also when the card is being deleted or has no onTap and the later tests stop the action.
    if (m_tap.release(event, rect()) && !m_deleting && m_actions.onTap)
        m_actions.onTap();
    event->accept();
}

void _VideoCard::changeEvent(QEvent* event)
{
    Card::changeEvent(event);
    // The theme is looked up from the widget itself, so a card that moves under another parent may
    // need other colours, just as it does after a palette change.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        applyTheme();
}

void _VideoCard::applyTheme()
{
    using namespace video_manage;
    // changeEvent calls this method, so a change event raised while the parts are being coloured
    // would enter it again. The flag makes such a nested call return at once.
    if (m_theming)
        return;
    m_theming = true;
    const ThemeData& theme = AppScope::themeOf(this);
    const QColor grey = theme.scheme->onSurfaceVariant;
    const qreal ratio = devicePixelRatioF();
    m_description->setColor(theme.scheme->onSurface);
    m_clock->setPixmap(assets::iconPixmap(QStringLiteral("schedule"), grey, 14, ratio));
    setTextColour(m_time, grey);
    if (m_size) {
        m_storage->setPixmap(assets::iconPixmap(QStringLiteral("storage"), grey, 14, ratio));
        setTextColour(m_size, grey);
    }
    m_menuButton->setIcon(assets::icon(QStringLiteral("more_vert"), theme.scheme->onSurface));
    for (QAction* action : m_menu->actions())
        action->setIcon(assets::icon(action->property("iconName").toString(), theme.scheme->onSurface));
    m_busy->setColor(theme.scheme->primary);
    const QColor tint = theme.isDark() ? QColor(0xFF, 0x8A, 0x65) : kDeepOrange;
    // The chip's words as far deepened as its tinted fill on the card needs.
    // (The dark theme's card colour is itself see-through: laid over the page.)
    const QColor orange = design::readableOn(tint, admin_cards::withAlpha(tint, 0.1),
                                             design::over(theme.cardColor, theme.pageBackground), 4.8);
    // One sheet for the strip styles all its chips: a sheet on each chip was
    // parsed and applied once per chip, for every card made or measured.
    const QString chipStyle = QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 10px;"
                                             " padding: 3px 8px; }"
                                             "QPushButton:hover, QPushButton:focus { background: %3; }")
                                  .arg(orange.name(), admin_cards::withAlpha(tint, 0.1).name(QColor::HexArgb),
                                       admin_cards::withAlpha(tint, 0.22).name(QColor::HexArgb));
    // Setting even an equal sheet makes Qt style the strip and its chips again, so it is compared
    // first. A card without hashtags has no strip at all.
    if (m_chipStrip && m_chipStrip->styleSheet() != chipStyle)
        m_chipStrip->setStyleSheet(chipStyle);
    m_theming = false;
}

// ---------------------------------------------------------------------------

Video_Manage::Video_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace video_manage;
    setObjectName(QStringLiteral("videoManage"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    // The provider comes from ProviderList and does not belong to this screen. That is why a
    // deletion can still take its row out of the provider after the screen has closed.
    Admin_Video_Provider& provider = ProviderList::get<Admin_Video_Provider>();
    videoProvider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("إدارة الفيديوهات"), this);
    m_frame->setObjectName(QStringLiteral("videoManageFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);

    m_count = styledLabel(QString(), QStringLiteral("videoCount"), 13, QFont::DemiBold, m_frame->bodyWidget());
    m_count->setContentsMargins(AdminListScaffold::kSideMargin + 4, 8, AdminListScaffold::kSideMargin + 4, 0);
    // Stays hidden until followProvider finds rows to count.
    m_count->hide();
    m_frame->body()->addWidget(m_count);

    AdminListScaffold::Cards cards;
    // Heights are asked for apart from the cards, so cardHeight must foretell what makeCard will
    // build. Anything new that can change a card's height has to enter both the cache key and the
    // measured row in cardHeight, or cards will be cut off or leave gaps.
    cards.height = [this](const Json& row, int) { return cardHeight(row); };
    cards.make = [this](const Json& row, int index, QWidget* parent) -> QWidget* { return makeCard(row, index, parent); };
    m_list = new AdminListScaffold(provider, std::move(cards), m_frame->bodyWidget());
    m_list->setObjectName(QStringLiteral("videoList"));
    m_list->setLoadingAnimation(QStringLiteral("assets/images/Animation/video.json"));
    // Keeps room under the last card, so that it can be scrolled clear of the add button floating
    // over the list.
    m_list->setRoomBelow(AdminListScaffold::kFloatingButtonRoom);
    m_frame->body()->addWidget(m_list, 1);
    connect(m_list, &AdminListScaffold::listChanged, this, [this] { followProvider(); });

    // The empty state: a large sign above its line and the hint below it,
    // in the line's margins.
    QLabel* empty = m_list->emptyLabel();
    empty->setFont(withPixelSize(empty->font(), 16, QFont::DemiBold));
    // Leaves 72 + 12 = 84 pixels free above the line for the sign and 44 + 8 = 52 below it for the
    // hint. placeEmptyParts puts the two into that room.
    empty->setContentsMargins(0, kEmptyIcon + 12, 0, kEmptyHint + 8);
    m_list->setEmptyText(QStringLiteral("لا توجد فيديوهات حاليا"));
    // The sign and the hint are children of the empty label, so they appear and disappear with it
    // and need no showing or hiding of their own.
    m_emptyIcon = new QLabel(empty);
    m_emptyIcon->setObjectName(QStringLiteral("videoEmptyIcon"));
    m_emptyIcon->setFixedSize(kEmptyIcon, kEmptyIcon);
    m_emptyHint = styledLabel(QStringLiteral("اسحب للأسفل للتحديث أو اضغط + لإضافة فيديو جديد"),
                              QStringLiteral("videoEmptyHint"), 12, QFont::Normal, empty);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    // No layout manages the two children, so they must be moved whenever the label changes its
    // size; the filter is how the screen learns of that.
    empty->installEventFilter(this);

    // A child of the screen and in no layout: made after the frame, it lies above the list, and
    // resizeEvent keeps it in its corner.
    m_add = new AppButton(AppButton::Filled, QStringLiteral("إضافة فيديو"), this);
    m_add->setObjectName(QStringLiteral("videoAddButton"));
    m_add->setIconName(QStringLiteral("add"));
    m_add->setKeepsCase(true);
    m_add->setFixedHeight(48);
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QAbstractButton::clicked, this, [this] { openAdd(); });

    // Opened only now, when the signal is connected and the empty state is ready. followProvider
    // then runs once directly, so the count is also right for rows the provider already held.
    m_list->open();
    followProvider();
}

Video_Manage::~Video_Manage()
{
    // The dialog of this screen goes with it.
    if (m_dialog)
        m_dialog->reject();
}

_VideoCard* Video_Manage::makeCard(const Json& row, int index, QWidget* parent)
{
    const QString id = json::field(row, "id");
    _VideoCard::Actions actions;
    // Makes a handler tied to the row's index and id. The act receives the row that the list
    // passes in when the handler runs, so the card's actions do not each carry a copy of the row.
    const auto onRow = [this, index, id](void (Video_Manage::*act)(const Json&)) {
        return m_list->onRow(index, id, "id", [this, act](const Json& held) { (this->*act)(held); });
    };
    actions.onTap = onRow(&Video_Manage::_openPlayer);
    actions.onView = onRow(&Video_Manage::_openPlayer);
    actions.onEdit = onRow(&Video_Manage::_openEdit);
    actions.onDelete = onRow(&Video_Manage::confirmDeleteOf);
    actions.onHashtagTap = [this](const QString& tag) { _openHashtag(tag); };
    // The set is asked whenever a card is made, so a card that is dropped and made again while its
    // deletion runs still comes back faded and with the ring.
    return new _VideoCard(row, _deletingIds.contains(id), std::move(actions), parent);
}

void Video_Manage::confirmDeleteOf(const Json& row)
{
    // The values are taken out of the row now, because the dialog is answered later and the list
    // may hold other rows by then.
    _confirmDelete(home::displayText(row, "description"), json::field(row, "id"), json::field(row, "video"),
                   json::field(row, "poster"));
}

int Video_Manage::cardHeight(const Json& row)
{
    // The width a card really gets. It is kept at 1 or more for a viewport narrower than the two
    // margins, as it can be before the first layout.
    const int width = std::max(1, m_list->area()->viewport()->width() - 2 * AdminListScaffold::kSideMargin);
    // Only the hashtags change a card's height.
    const QString key = QString::number(width) + QLatin1Char(':') + video_manage::shownTags(row).join(QLatin1Char(','));
    // At width 360 a row tagged a and b has the key "360:a,b", shared by all rows with the same
    // tags. Tags are split at commas and so contain none, which means two different lists cannot
    // give the same key.
    if (const auto known = m_heights.constFind(key); known != m_heights.cend())
        return *known;
    // Measured on what sets the height, not on a copy of texts of megabytes.
    const Json measured{{"hashtag", json::toStd(json::fieldPrefix(row, "hashtag", video_manage::kTagsRead, QString()))}};
    // Made without actions and never shown. As a child of the list it inherits the font and style
    // a real card gets there, and it is destroyed when this method returns.
    _VideoCard probe(measured, false, {}, m_list);
    // Qt otherwise applies the style only when a widget is about to be shown, and the sizes read
    // below would be those of an unstyled card.
    probe.ensurePolished();
    // The chips wrap, so the height depends on the width: a narrow card needs more rows of them.
    // Where no part depends on the width, the size hint already gives the height.
    const int height = probe.hasHeightForWidth() ? probe.heightForWidth(width) : probe.sizeHint().height();
    // Every new width adds new keys, and old ones are never removed singly. Past 2000 the whole
    // cache is emptied, at the cost of measuring again the heights still in use.
    if (m_heights.size() > 2000)
        m_heights.clear();
    m_heights.insert(key, height);
    return height;
}

void Video_Manage::followProvider()
{
    if (!videoProvider)
        return;
    // The count belongs above visible rows only: it is hidden while the list loads, after a
    // failure and when there are no videos.
    const bool listed = !m_list->isShowingLoading() && !m_list->isShowingFailure() && !videoProvider->items().isEmpty();
    m_count->setText(videoProvider->countSoFar(
        QStringLiteral("عدد الفيديوهات: ") + bidi::isolateLtr(QString::number(videoProvider->items().size())),
        AppScope::textsOf(this)));
    m_count->setVisible(listed);
}

void Video_Manage::_refreshProducts()
{
    m_list->reload();
}

void Video_Manage::_openPlayer(const Json& row)
{
    // The player works from these values alone. The stored file name becomes a full address, and
    // the date is sent twice, once in relative wording and once as the row has it.
    const QVariantMap arguments{
        {QStringLiteral("video"), net::fileAddress(net::apiAddress(QStringLiteral("Video/")), json::field(row, "video"))},
        {QStringLiteral("hashtag"), json::field(row, "hashtag")},
        {QStringLiteral("description"), home::displayText(row, "description")},
        {QStringLiteral("date"), home::relativeTime(row, "date")},
        {QStringLiteral("created"), home::displayText(row, "date")},
    };
    admin_cards::pushPage(this, screens::make(QStringLiteral("VideosRunPlayer"), arguments));
}

void Video_Manage::_openEdit(const Json& row)
{
    // Unlike _openPlayer, this sends the poster and the video under their stored names, not as
    // addresses.
    openAdminScreen(this, QStringLiteral("EditVideo"), QStringLiteral("تعديل الفيديو"),
                    {{QStringLiteral("id"), json::field(row, "id")},
                     {QStringLiteral("description"), home::displayText(row, "description")},
                     {QStringLiteral("hashtag"), json::field(row, "hashtag")},
                     {QStringLiteral("poster"), json::field(row, "poster")},
                     {QStringLiteral("video"), json::field(row, "video")}});
}

void Video_Manage::_openHashtag(const QString& tag)
{
    admin_cards::pushPage(this, screens::make(QStringLiteral("Hashtag"), {{QStringLiteral("tag"), tag},
                                                                         {QStringLiteral("type"), QStringLiteral("Video")}}));
}

void Video_Manage::openAdd()
{
    // A video the upload stored shows when the list is back (the list reads
    // its rows again after a stored change).
    openAdminScreen(this, QStringLiteral("VideoAdd"), QStringLiteral("إضافة فيديو"));
}

void Video_Manage::_confirmDelete(const QString& description, const QString& id, const QString& video,
                                  const QString& poster)
{
    using namespace video_manage;
    // One question at a time: an open dialog is rejected before the new one takes its place in
    // m_dialog.
    if (m_dialog)
        m_dialog->reject();
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("videoDeleteDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setCornerRadius(18);
    const ThemeData& theme = AppScope::themeOf(this);

    auto* content = new QWidget(dialog);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    auto* warning = new QLabel(content);
    warning->setPixmap(assets::iconPixmap(QStringLiteral("error_outline"), theme.scheme->error, 26, devicePixelRatioF()));
    head->addWidget(warning);
    QLabel* title = styledLabel(QStringLiteral("تأكيد الحذف"), QStringLiteral("videoDeleteTitle"), 18, QFont::Bold, content);
    head->addWidget(title, 1);
    column->addLayout(head);
    const QString named = description.isEmpty() ? kNoDescription : description;
    QLabel* text = plainLabel(QStringLiteral("هل أنت متأكد من حذف هذا الفيديو؟\n\n\"") + named
                                  + QStringLiteral("\"\n\nلا يمكن التراجع عن هذا الإجراء."),
                              content);
    text->setObjectName(QStringLiteral("videoDeleteText"));
    text->setWordWrap(true);
    // In a right-to-left dialog Qt would mirror AlignRight to the left edge; AlignAbsolute keeps
    // the text at the right.
    text->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
    column->addWidget(text);
    dialog->setContent(content);

    AppButton* remove = dialog->addAction(QStringLiteral("حذف"), QStringLiteral("videoDeleteConfirm"), AppButton::Filled);
    remove->setIconName(QStringLiteral("delete"));
    remove->setAccent(theme.scheme->error);
    AppButton* cancel = dialog->addAction(QStringLiteral("إلغاء"), QStringLiteral("videoDeleteCancel"));
    // The handler closes the dialog first and then starts the deletion. The screen may be
    // destroyed before or during that, which turns self null, and then nothing is deleted. The id
    // and names are captured by value, as the arguments are gone by the time of the click.
    QPointer<Video_Manage> self(this);
    connect(remove, &QAbstractButton::clicked, dialog, [self, dialog, id, video, poster] {
        dialog->done(OverlayDialog::Accepted);
        if (self)
            self->_deleteVideo(id, video, poster);
    });
    connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { dialog->reject(); });
    m_dialog = dialog;
    dialog->open();
}

void Video_Manage::_deleteVideo(const QString& id, const QString& video, const QString& poster)
{
    // Marked before the request leaves, so that the card is already disabled while it runs and
    // cannot start a second deletion of the same video.
    setDeleting(id, true);
    FormBody form;
    form.add(QStringLiteral("id"), id);
    form.add(QStringLiteral("oldVideo"), video);
    // A missing poster is sent as the word "null", the same word that posterUrlOf reads as no
    // poster.
    form.add(QStringLiteral("poster"), poster.isEmpty() ? QStringLiteral("null") : poster);
    form.add(QStringLiteral("code"), session().seasonCodeText());
    // The deletion runs to its end and the provider's rows follow it when the
    // screen has gone; only the messages need the screen.
    QPointer<Video_Manage> self(this);
    // The screen and the provider can each go before the answer comes, so each has its own guarded
    // pointer and is tested separately.
    QPointer<Admin_Video_Provider> provider = videoProvider;
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Videos/Video_Delete")), form, nullptr,
                        net::AnswerRule::Plain, [self, provider, id](const net::AdminAnswer& answer) {
        // Comes before the test of the screen, so the row also leaves the provider when the screen
        // has closed. After any outcome but success the row stays in the list.
        if (answer.succeeded() && provider)
            provider->removeRowsWithId(id);  // gone from the server: its card goes now
        // Without the screen there is no card to unmark and no one to signal, so the answer goes
        // to write_notice and the handler ends here.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        switch (answer.outcome) {
        case net::AnswerOutcome::Success:
            showMessage(QStringLiteral("تم الحذف بنجاح"), self);
            break;
        case net::AnswerOutcome::Refused:
            showMessage(answer.message.value_or(QStringLiteral("حدث خطأ أثناء الحذف")), self);
            break;
        case net::AnswerOutcome::OtherStatus:
            showMessage(net::otherStatusText(answer, QStringLiteral("تاكد من الاتصال بالانترنيت")), self);
            break;
        case net::AnswerOutcome::Failure:
            // Only a boolean false "error" is a deletion; any other answer
            // says nothing about it.
            qDebug().noquote() << "Delete error:" << answer.reason;
            showMessage(QStringLiteral("لم يتم الحذف بنجاح"), self);
            break;
        case net::AnswerOutcome::Unknown:
            showMessage(net::unknownText(answer), self);
            break;
        }
        // Every case above ends in a break, so the mark is cleared whatever the outcome. Without
        // this a video whose deletion failed would keep its ring and stay disabled.
        self->setDeleting(id, false);
        // Sent last, so that whoever listens finds the message shown, the mark cleared and the
        // cards rebuilt.
        emit self->deleteFinished(id);
    });
}

void Video_Manage::setDeleting(const QString& id, bool deleting)
{
    // Rebuilding replaces the cards, so it is done only when the set really changes; marking an id
    // twice, or clearing one that is not marked, leaves them alone.
    const bool changed = deleting ? !_deletingIds.contains(id) : _deletingIds.contains(id);
    if (deleting)
        _deletingIds.insert(id);
    else
        _deletingIds.remove(id);
    // The cards take the set when they are made.
    if (changed)
        m_list->rebuildCards();
}

bool Video_Manage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // At both moments the screen may find itself under another scope. The constructor never calls
    // applyTheme, so the screen's own colours depend on this callback.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

bool Video_Manage::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed here; the base class gets the event as usual and the label still
    // handles it.
    if (watched == m_list->emptyLabel() && event->type() == QEvent::Resize)
        placeEmptyParts();
    return QWidget::eventFilter(watched, event);
}

void Video_Manage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

void Video_Manage::placeAddButton()
{
    // At least 150 wide, and wider when the caption needs it: a hint of 130 gives 150, one of 180
    // gives 180. The height is the 48 fixed in the constructor.
    const QSize size(std::max(m_add->sizeHint().width(), 150), m_add->height());
    admin_cards::placeAtReadingEnd(m_add, this, size, video_manage::kAddMargin);
}

void Video_Manage::placeEmptyParts()
{
    const QLabel* empty = m_list->emptyLabel();
    // The sign sits at the label's top edge, centred: in a label 300 wide it starts at (300 - 72)
    // / 2 = 114. The hint takes the full width of the lowest 44 pixels.
    m_emptyIcon->move((empty->width() - m_emptyIcon->width()) / 2, 0);
    m_emptyHint->setGeometry(0, empty->height() - video_manage::kEmptyHint, empty->width(), video_manage::kEmptyHint);
}

void Video_Manage::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    const QColor grey = theme.scheme->onSurfaceVariant;
    setTextColour(m_count, grey);
    setTextColour(m_list->emptyLabel(), theme.scheme->onSurface);
    setTextColour(m_emptyHint, grey);
    m_emptyIcon->setPixmap(assets::iconPixmap(QStringLiteral("movie_filter"), admin_cards::withAlpha(grey, 0.5),
                                              video_manage::kEmptyIcon, devicePixelRatioF()));
    // Puts the parts in place without waiting for a resize, since the label may already have its
    // final size when the theme is applied.
    placeEmptyParts();
}

// ---------------------------------------------------------------------------

void registerWebsiteUsersAndVideos()
{
    // Each factory returns a new screen without a parent and ignores the arguments, as these three
    // need none. They can be opened by name only after this function has run.
    screens::registerScreen(QStringLiteral("Users_Show"), [](const QVariantMap&) -> QWidget* { return new Users_Show(); });
    screens::registerScreen(QStringLiteral("Contact_List"), [](const QVariantMap&) -> QWidget* { return new Contact_List(); });
    screens::registerScreen(QStringLiteral("Video_Manage"), [](const QVariantMap&) -> QWidget* { return new Video_Manage(); });
}
