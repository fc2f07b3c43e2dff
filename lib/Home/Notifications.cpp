/*
 * Builds the notifications page: a titled bar with a count chip above a stack that shows loading,
 * empty, list or failure. The rows belong to Notifications_Provider; each of its changes runs
 * refresh(), which hands them to the card column and picks the page of the stack. A tap travels
 * from card to column to _navigate(), which turns the row's payload into a page to push. reload()
 * asks for the list and arms a flag, and the next listRead spends that flag to tell the server the
 * notifications were seen. Colours are worked out from the current theme by lookOf(), partly while
 * painting and partly through restyleBar(), so both a repaint and a restyle are needed after a
 * theme change.
 */
#include "Home/Notifications.h"

#include "Admin/AdminCards.h"
#include "Home/HomeRecords.h"
#include "Home/News.h"
#include "Providers/Notifications_Provider.h"
#include "Services/AppServices.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ShellContext.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/ElidedLabel.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "Widget/TapTracker.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace notification_list {

const char* const kLoadingAnimation = "assets/images/Animation/notifications.json";
// The address that Notification_CheckView() posts to once a list has been read from the server.
const QString kCheckViewPath = QStringLiteral("API/Notification/Notification_CheckView");

// The card's own greys in the light theme.
const QColor kBodyGrey(0x6B, 0x72, 0x80);
const QColor kTimeGrey(0x9C, 0xA3, 0xAF);
const QColor kEmptyGrey(0x9E, 0x9E, 0x9E);
const QColor kEmptyTextGrey(0x75, 0x75, 0x75);

constexpr int kSideInset = 16;
constexpr int kEndInset = 12;
// The gap holds a card's whole shadow: paintShadow() grows at most half of kShadowBlur, 6 px, from
// a box moved down by kShadowDown, 4 px, so it ends 10 px below the card, just where the next one
// starts.
constexpr int kCardGap = 10;
constexpr qreal kCardRadius = 18;
constexpr int kCardPaddingX = 14;
constexpr int kCardPaddingY = 13;
constexpr int kCircle = 44;
constexpr int kCircleIcon = 22;
constexpr int kVerified = 14;
constexpr int kClock = 12;
constexpr int kDot = 8;
constexpr int kChangeMs = 250;
// The body keeps room only for the lines it really has, so a card with a one-line body is lower
// than one with two.
constexpr int kBodyLines = 2;
constexpr qreal kBodyLineHeight = 1.45;
constexpr qreal kBorderWidth = 1.2;
// Shared by the card, which asks for the repaint, and by the column, which draws the shadow. Both
// must use the same reach, or a changing shadow leaves stale pixels around the card.
constexpr int kShadowBlur = 12;
constexpr int kShadowDown = 4;
constexpr int kEmptyIcon = 64;

// The colour comes in by value, so the caller's own colour keeps its alpha. The given alpha
// replaces the old one and is not multiplied with it.
QColor alphaed(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Blends each channel in a straight line, alpha included: t = 0 gives from and t = 1 gives to.
// Halfway between alpha 0.05 and alpha 0.10 the result has alpha 0.075. t is not clamped, so
// callers keep it within 0 to 1.
QColor mixed(const QColor& from, const QColor& to, qreal t)
{
    const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

QFont sized(const QFont& base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// Starts from the widget's present palette, so roles other than the two text roles stay as they
// were.
void setInk(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

// A plain child widget does not paint its Window colour by itself, so the fill is switched on
// along with the colour.
void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The page's colours: in the light theme its own light look; in the dark one
// the theme's surfaces in the same roles, so that the list is not a white
// page in a dark application.
struct Look {
    QColor page, bar, card, cardHover, title, body, time, emptyIcon, emptyText;
};

// Cheap to ask again, and the paint code here does so on each paint instead of keeping a Look.
// Colours that are stored in a widget, such as the body's and the clock's, do not follow by
// themselves and have to be set again by a restyle.
Look lookOf(const QWidget* widget)
{
    const ThemeData& theme = AppScope::themeOf(widget);
    if (!theme.isDark()) {
        return {Notifications::kBackground, Qt::white,           Qt::white,
                QColor(0xFB, 0xFC, 0xFD),   Notifications::kNavy, kBodyGrey,
                // The grey deepened as far as the white card needs (2.5:1 as it was).
                design::readableOn(kTimeGrey, Qt::white, Qt::white, 4.8), kEmptyGrey, kEmptyTextGrey};
    }
    // The see-through card colour is first flattened onto the page, because a contrast can only be
    // measured against the colour that is really seen. The body and time inks are then fitted to
    // that flattened card, and the empty text to the page itself.
    const ColorScheme& scheme = *theme.scheme;
    // The theme's card is see-through: laid over the page as it shows.
    const QColor card = design::over(theme.cardColor, theme.pageBackground);
    return {theme.pageBackground,
            scheme.surface,
            card,
            card.lighter(115),
            scheme.onSurface,
            design::readableOn(scheme.onSurfaceVariant, card),
            design::readableOn(scheme.onSurfaceVariant, card, Qt::white, 4.8),
            scheme.onSurfaceVariant,
            design::readableOn(scheme.onSurfaceVariant, theme.pageBackground)};
}

// An icon of fixed size in one colour.
class IconMark : public QWidget {
public:
    // The colour stays unset until setIcon() is called, so whoever makes a mark has to call it
    // before the mark is shown.
    IconMark(QString name, int size, QWidget* parent) : QWidget(parent), m_name(std::move(name)), m_size(size)
    {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setIcon(const QString& name, const QColor& colour)
    {
        m_name = name;
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The pixmap is asked for at the screen's device pixel ratio, so a 14 px mark on a 2x
        // screen is not a stretched 14 px picture.
        painter.drawPixmap(0, 0, assets::iconPixmap(m_name, m_colour, m_size, devicePixelRatioF()));
    }

private:
    QString m_name;
    int m_size;
    QColor m_colour;
};

// The page's start edge as an absolute alignment, for texts laid out in
// their own direction (an English text on an Arabic page keeps its full stop
// at its end but starts at the page's start edge).
Qt::Alignment startEdge(const QWidget* widget)
{
    // AlignAbsolute is what keeps the side fixed. Without it Qt mirrors left and right for a
    // right-to-left text, and an Arabic text on an English page would start at the wrong edge.
    return Qt::AlignAbsolute | (widget->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

// The direction comes from the text's own letters and not from the page; a text without
// right-to-left letters, such as a bare number, or an empty one, counts as left-to-right.
Qt::LayoutDirection directionOf(const QString& text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// A card's title: one line cut with an ellipsis, in the text's own
// direction, asking for the full (fractional) width of its text.
class TitleLabel : public ElidedLabel {
public:
    explicit TitleLabel(QWidget* parent) : ElidedLabel(QString(), parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Rounded up with one pixel to spare: an advance of 100.3 asks for 102. A hint rounded down
    // would be a fraction too narrow, and a title that fits would be cut with an ellipsis.
    QSize sizeHint() const override
    {
        const int width = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(line()))) + 1;
        return {width, fontMetrics().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(lookOf(this).title);
        painter.setFont(font());
        // Two directions are at work: the alignment follows the page, while the order of words and
        // punctuation follows the text.
        QTextOption option(startEdge(this) | Qt::AlignVCenter);
        option.setTextDirection(directionOf(text()));
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(QRectF(rect()), shownText(), option);
    }
};

// The kind's icon in a circle of the kind's colour at 12 %.
class KindCircle : public QWidget {
public:
    explicit KindCircle(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("notificationIcon"));
        setFixedSize(kCircle, kCircle);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QString iconName() const { return m_icon; }
    // The icon name is also published as a dynamic property, since this class has no Q_OBJECT and
    // so no declared property to read it from.
    void setKind(const QString& icon, const QColor& colour)
    {
        m_icon = icon;
        m_colour = colour;
        setProperty("iconName", icon);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(alphaed(m_colour, 0.12));
        painter.drawEllipse(QRectF(rect()));
        // Centres the icon: (44 - 22) / 2 leaves 11 px on each side.
        const int at = (kCircle - kCircleIcon) / 2;
        painter.drawPixmap(at, at, assets::iconPixmap(m_icon, m_colour, kCircleIcon, devicePixelRatioF()));
    }

private:
    QString m_icon;
    QColor m_colour;
};

// A text of at most a few lines, the last one cut with an ellipsis, laid out
// in the page's direction with a line height of its own.
class ClampedText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QStringList shownLines READ currentLines)
public:
    // The height depends on the width, so the size policy has to say so; otherwise the layout
    // would ask sizeHint() alone and give a wrapped body the height it has at another width.
    ClampedText(int maxLines, qreal lineHeight, QWidget* parent)
        : QWidget(parent), m_maxLines(maxLines), m_lineHeight(lineHeight)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QString text() const { return m_text; }
    void setText(const QString& text)
    {
        // A few lines never need more than a few widest lines hold: the rest
        // is not laid out (a text's first run is shaped whole).
        const QString shown =
            shownText(text, std::min(kShownTextLimit, qsizetype(m_maxLines + 1) * admin_cards::kLineTextLimit));
        // The shortened text is what is stored and compared, so two long texts that differ only
        // past the limit count as equal and cause no new layout.
        if (shown == m_text)
            return;
        m_text = shown;
        updateGeometry();
        update();
    }
    void setColor(const QColor& colour)
    {
        m_colour = colour;
        update();
    }

    // The lines drawn at a width (at most maxLines), and whether the text was cut.
    QStringList shownLines(int width) const
    {
        // Used for both measuring and painting, so the height given by heightForWidth() matches
        // the lines drawn. An empty text or a width of zero gives no lines and so no height.
        QStringList lines;
        if (m_text.isEmpty() || width <= 0)
            return lines;
        QTextLayout layout(m_text, font());
        layout.setTextOption(option());
        layout.beginLayout();
        // One line past the most shown tells a cut; the rest is not laid out.
        while (lines.size() <= m_maxLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            // The lines keep their trailing spaces, because their sizes are added up below to find
            // where the last shown line begins. paintEvent() trims them when it draws.
            lines.append(m_text.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (lines.size() > m_maxLines) {
            // With two lines allowed and a third one found, the first is kept whole and everything
            // after it becomes one string, cut to the width. If the first line took 30 characters,
            // the second is the text from position 30 on. simplified() turns inner line breaks and
            // runs of spaces into single spaces, so the cut line stays a single line.
            const int keep = m_maxLines - 1;
            qsizetype start = 0;
            for (int i = 0; i < keep; ++i)
                start += lines[i].size();
            const QString rest = m_text.mid(start).simplified();
            lines = lines.mid(0, keep);
            lines.append(QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, width));
        }
        return lines;
    }

    QStringList currentLines() const { return shownLines(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightFor(int(shownLines(width).size())); }
    QSize sizeHint() const override
    {
        // The preferred width is the text on one line, but no more than 320, and the height is the
        // one at 320. Since the widget has height-for-width, a layout asks again with the width it
        // really gives.
        const int width = std::max(1, QFontMetrics(font()).horizontalAdvance(m_text));
        return {std::min(width, 320), heightForWidth(320)};
    }
    // A zero minimum lets the card shrink below the width of its text; the text then wraps or is
    // cut instead of forcing the list wider.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(m_colour);
        painter.setFont(font());
        const QStringList lines = shownLines(width());
        const qreal step = lineStep();
        const QFontMetricsF metrics(font());
        // The extra height of a line is split evenly above and below it. With a step of 17.4 and a
        // font 15 high, each line starts 1.2 px down in its step.
        const qreal lead = (step - metrics.height()) / 2;
        for (int i = 0; i < lines.size(); ++i) {
            // Each line is laid out again on its own, but option() still takes the direction from
            // the whole text. A second line made only of Latin words in an Arabic body therefore
            // keeps the order of the rest.
            QTextLayout line(lines[i].trimmed(), font());
            line.setTextOption(option());
            line.beginLayout();
            QTextLine one = line.createLine();
            one.setLineWidth(width());
            one.setPosition(QPointF(0, i * step + lead));
            line.endLayout();
            line.draw(&painter, QPointF(0, 0));
        }
    }

    // Both the line step and the wrapping depend on the font, so the layout has to ask for the
    // height again.
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
            updateGeometry();
    }

private:
    QTextOption option() const
    {
        QTextOption option(startEdge(this));
        option.setTextDirection(directionOf(m_text));
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return option;
    }
    // At 12 px and 1.45 a step is 17.4 px, and two lines need 34.8, rounded up to 35 by
    // heightFor(). A font taller than that wins, so lines do not overlap. A font sized in points
    // reports a pixel size of -1 and then simply uses its own height.
    qreal lineStep() const
    {
        return std::max<qreal>(QFontMetricsF(font()).height(), font().pixelSize() * m_lineHeight);
    }
    int heightFor(int lines) const { return int(std::ceil(lines * lineStep())); }

    QString m_text;
    QColor m_colour;
    int m_maxLines;
    qreal m_lineHeight;
};

// The unseen mark: a dot at the card's top end.
class UnseenDot : public QWidget {
public:
    explicit UnseenDot(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("notificationUnseenDot"));
        // The gap before the dot belongs to it, so a seen card gives the
        // room to its texts.
        setFixedSize(kDot + 8, kDot + 6);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColour(const QColor& colour)
    {
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        // The dot sits at the outer end of its 16 px box: from x = 8 in a left-to-right page and
        // from 0 in a right-to-left one. The 8 px left over always lie towards the texts.
        const qreal x = layoutDirection() == Qt::RightToLeft ? 0 : width() - kDot;
        painter.drawEllipse(QRectF(x, 6, kDot, kDot));
    }

private:
    QColor m_colour;
};

// One notification (the card of the list).
class NotificationCard : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool unseen READ isUnseen)
    Q_PROPERTY(QString payload READ payload)
public:
    NotificationCard(Json row, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("notificationCard"));
        // Focus comes by the Tab key and not by a click, so the ring drawn in paintEvent() marks
        // keyboard use.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);

        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(kCardPaddingX, kCardPaddingY, kCardPaddingX, kCardPaddingY);
        line->setSpacing(0);
        m_circle = new KindCircle(this);
        line->addWidget(m_circle, 0, Qt::AlignTop);
        line->addSpacing(12);

        auto* column = new QVBoxLayout;
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(4);
        m_title = new TitleLabel(this);
        m_title->setObjectName(QStringLiteral("notificationTitle"));
        m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        titleRow->addWidget(m_title);
        m_verified = new IconMark(QStringLiteral("verified"), kVerified, this);
        m_verified->setObjectName(QStringLiteral("notificationVerified"));
        titleRow->addWidget(m_verified, 0, Qt::AlignVCenter);
        // The stretch takes the spare width, so the verified mark stays right after a short title
        // instead of moving to the card's far end.
        titleRow->addStretch(1);
        column->addLayout(titleRow);
        column->addSpacing(4);
        m_body = new ClampedText(kBodyLines, kBodyLineHeight, this);
        m_body->setObjectName(QStringLiteral("notificationBody"));
        m_body->setFont(sized(font(), 12, QFont::Normal));
        column->addWidget(m_body);
        column->addSpacing(8);
        auto* timeRow = new QHBoxLayout;
        timeRow->setSpacing(4);
        m_clock = new IconMark(QStringLiteral("schedule"), kClock, this);
        timeRow->addWidget(m_clock, 0, Qt::AlignVCenter);
        m_time = new ElidedLabel(QString(), this);
        m_time->setObjectName(QStringLiteral("notificationTime"));
        m_time->setFont(sized(font(), 11, QFont::Normal));
        timeRow->addWidget(m_time, 1);
        column->addLayout(timeRow);
        line->addLayout(column, 1);

        m_dot = new UnseenDot(this);
        line->addWidget(m_dot, 0, Qt::AlignTop);

        m_change = new QVariantAnimation(this);
        m_change->setEasingCurve(QEasingCurve::InOutCubic);
        // Each step of the animation only moves m_marked; the colours are worked out from it at
        // the next paint.
        connect(m_change, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_marked = value.toReal();
            repaintWithShadow();
        });
        // Comes after all children and the animation exist, because setRow() writes to each of
        // them and stops the animation. The first row is placed without easing.
        setRow(std::move(row), false);
        restyle();
    }

    const Json& row() const { return m_row; }

    // The texts' colours of the theme.
    void restyle()
    {
        const Look look = lookOf(this);
        m_body->setColor(look.body);
        m_clock->setIcon(QStringLiteral("schedule"), look.time);
        m_time->setColor(look.time);
        update();
    }
    bool isUnseen() const { return m_unseen; }
    QString payload() const { return m_payload; }
    QColor colour() const { return m_colour; }
    QString iconName() const { return m_circle->iconName(); }
    QString title() const { return m_title->text(); }
    QString body() const { return m_body->text(); }
    // 1 for the unseen look, 0 for the seen one, between while it changes.
    qreal marked() const { return m_marked; }

    // A new answer's row for this place; a changed seen mark eases over.
    void setRow(Json row, bool animate)
    {
        m_row = std::move(row);
        m_payload = Notifications::payloadOf(m_row);
        m_colour = Notifications::_colorForPayload(m_payload);
        const bool unseen = !home::notificationSeen(m_row);
        // Compared before m_unseen is overwritten, since afterwards the old mark is gone.
        const bool changed = unseen != m_unseen;
        m_unseen = unseen;
        setProperty("unseen", m_unseen);

        m_circle->setKind(Notifications::_iconForPayload(m_payload), m_colour);
        m_verified->setIcon(QStringLiteral("verified"), m_colour);
        m_dot->setColour(m_colour);
        // A hidden dot leaves the layout along with its gap, so a seen card's texts become 16 px
        // wider.
        m_dot->setVisible(m_unseen);
        m_title->setFont(sized(font(), 14, m_unseen ? QFont::Bold : QFont::DemiBold));
        // One line of title and a few of body: a text of megabytes is read
        // no further than they show.
        m_title->setText(home::displayPrefix(m_row, "title", admin_cards::kLineTextLimit));
        m_title->setToolTip(plainToolTip(m_title->text()));
        m_body->setText(home::displayPrefix(m_row, "body", kShownTextLimit));
        retext();

        const qreal target = m_unseen ? 1.0 : 0.0;
        const int duration = animation::scaled(kChangeMs);
        // Stopping first leaves m_marked where it was, and the new change starts from there. A
        // card that has faded to 0.4 when it turns unseen again goes from 0.4 to 1 without a jump.
        // When the scaled duration is 0 or the mark is unchanged, the target is taken at once.
        m_change->stop();
        if (animate && changed && duration > 0) {
            m_change->setDuration(duration);
            m_change->setStartValue(m_marked);
            m_change->setEndValue(target);
            m_change->start();
        } else {
            m_marked = target;
            repaintWithShadow();
        }
    }

    // The relative time in the interface language.
    void retext()
    {
        // Follows the date of the present row, so this has to run after m_row is replaced as well
        // as after a change of language.
        relative_time::follow(m_time, m_row, "date");
        setAccessibleName(m_title->text());
        setAccessibleDescription(m_body->text());
    }

    // The border and shadow of the card's box at the current mark.
    QColor borderColour() const { return alphaed(m_colour, 0.45 * m_marked); }
    // A seen card has a faint black shadow of alpha 13 out of 255; an unseen one has its kind's
    // colour at 10 %. The two are blended by the mark, in step with the border.
    QColor shadowColour() const { return mixed(QColor(0, 0, 0, 13), alphaed(m_colour, 0.10), m_marked); }

signals:
    void tapped(NotificationCard* card);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the box is drawn in by half of 1.2, that is 0.6 px, on
        // each side; otherwise the outer half of the border would be clipped away.
        const qreal half = kBorderWidth / 2;
        const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
        const Look look = lookOf(this);
        painter.setBrush(underMouse() ? look.cardHover : look.card);
        const QColor border = borderColour();
        // At mark 0 the border is fully transparent, and the pen is left out altogether.
        painter.setPen(border.alpha() > 0 ? QPen(border, kBorderWidth) : QPen(Qt::NoPen));
        painter.drawRoundedRect(box, kCardRadius, kCardRadius);
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(alphaed(Notifications::kTeal, 0.8), 2));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCardRadius - 1, kCardRadius - 1);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_tap.press(event, rect())) {
            // Accepting the press keeps the mouse with this card, so the release comes here too
            // and can complete the tap.
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_tap.release(event, rect())) {
            emit tapped(this);
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (TapTracker::opensOnKey(event)) {
            emit tapped(this);
            return;
        }
        QWidget::keyPressEvent(event);
    }

    bool event(QEvent* event) override
    {
        // paintEvent() reads underMouse() and hasFocus(), so each change of either needs a
        // repaint. The hover events arrive because the constructor sets WA_Hover.
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave
            || event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
        return QWidget::event(event);
    }

private:
    // The shadow is drawn by the column under the card.
    void repaintWithShadow()
    {
        update();
        if (QWidget* column = parentWidget())
            column->update(geometry().adjusted(-kShadowBlur, -kShadowBlur, kShadowBlur, kShadowBlur + kShadowDown));
    }

    Json m_row;
    QString m_payload;
    QColor m_colour;
    bool m_unseen = false;
    qreal m_marked = 0;
    KindCircle* m_circle = nullptr;
    TitleLabel* m_title = nullptr;
    IconMark* m_verified = nullptr;
    ClampedText* m_body = nullptr;
    IconMark* m_clock = nullptr;
    ElidedLabel* m_time = nullptr;
    UnseenDot* m_dot = nullptr;
    QVariantAnimation* m_change = nullptr;
    TapTracker m_tap;
};

// The cards in a column on the page's background, each over its soft shadow.
class CardColumn : public QWidget {
    Q_OBJECT
public:
    explicit CardColumn(QScrollArea* area) : QWidget(area)
    {
        setObjectName(QStringLiteral("notificationColumn"));
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(kSideInset, kEndInset, kSideInset, kEndInset);
        m_layout->setSpacing(kCardGap);
        m_layout->addStretch(1);
        // Thousands of notifications open with a screenful of cards.
        m_lazy = new LazyRows(area, m_layout, 0, this);
    }

    // The cards made so far (a screenful and more, the rest as the list
    // scrolls), in the order of the rows.
    const QList<NotificationCard*>& cards() const { return m_cards; }

    // The answer's rows, in order: cards in place take their new row (a
    // changed mark eases over), the rest come or go.
    void setRows(const QList<Json>& rows)
    {
        // Stored before anything else, because cards are made from m_rows, some of them only later
        // as the list scrolls.
        m_rows = rows;
        const qsizetype keep = std::min(rows.size(), m_cards.size());
        for (qsizetype i = 0; i < keep; ++i) {
            // An equal row is left alone, so an answer that changes nothing does not rebuild texts
            // or cut short a running change.
            if (m_cards[i]->row() != rows[i])
                m_cards[i]->setRow(rows[i], true);
        }
        // Reads m_rows and not the rows argument, which may be gone by the time a later card is
        // wanted. Each new card is appended, so m_cards keeps the order of the rows only as long
        // as cards are made from the first one on.
        const auto make = [this](int index) -> QWidget* {
            auto* card = new NotificationCard(m_rows.at(index), this);
            connect(card, &NotificationCard::tapped, this,
                    [this](NotificationCard* from) { emit tapped(from->row()); });
            m_cards.append(card);
            return card;
        };
        // With 50 rows known and 20 cards made, an answer of 51 refills those 20 and grows the
        // count to 51, while an answer of 49 starts over. The pointers are dropped before reset(),
        // as make() fills the same list again.
        if (rows.size() < m_lazy->count()) {
            // Fewer rows: the cards are made anew.
            m_cards.clear();
            m_lazy->reset(int(rows.size()), make);
        } else {
            m_lazy->grow(int(rows.size()), make);
        }
        // The shadows of added, moved or removed cards lie outside those cards, so the column
        // itself has to be repainted.
        update();
    }

    void retext()
    {
        for (NotificationCard* card : std::as_const(m_cards))
            card->retext();
    }

    void restyle()
    {
        for (NotificationCard* card : std::as_const(m_cards))
            card->restyle();
        update();
    }

signals:
    void tapped(const Json& row);

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), lookOf(this).page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (const NotificationCard* card : std::as_const(m_cards)) {
            const QRectF box = QRectF(card->geometry()).translated(0, kShadowDown);
            // Cards whose widened box misses the area being repainted are skipped, which keeps
            // scrolling a long list cheap. The margin is the same one that repaintWithShadow()
            // uses.
            if (!event->rect().intersects(box.adjusted(-kShadowBlur, -kShadowBlur, kShadowBlur, kShadowBlur).toRect()))
                continue;
            paintShadow(painter, box, card->shadowColour());
        }
    }

private:
    // A blurred shadow of the box, as layers that grow outwards and fade.
    static void paintShadow(QPainter& painter, const QRectF& box, const QColor& colour)
    {
        constexpr int kLayers = 6;
        const qreal reach = kShadowBlur / 2.0;
        for (int i = 0; i < kLayers; ++i) {
            // The layers run from 6 px outside the box to 3 px inside it, in steps of 1.8: 6, 4.2,
            // 2.4, 0.6, -1.2 and -3. Fewer of them overlap further out, which makes the edge fade.
            const qreal grow = reach - (reach * 1.5) * i / (kLayers - 1);
            QColor layer = colour;
            // Each layer takes 1.6 / 6, about 27 %, of the colour's alpha. A black of alpha 0.05
            // is laid on at about 0.0136 a layer and builds up where the layers overlap.
            layer.setAlphaF(colour.alphaF() / kLayers * 1.6f);
            painter.setBrush(layer);
            const QRectF shape = box.adjusted(-grow, -grow, grow, grow);
            // The corner grows with the layer, from 24 px for the widest to 15 px for the
            // narrowest, so the curves stay parallel to the card's.
            const qreal radius = std::max<qreal>(2, kCardRadius + grow);
            painter.drawRoundedRect(shape, radius, radius);
        }
    }

    QVBoxLayout* m_layout = nullptr;
    LazyRows* m_lazy = nullptr;
    QList<Json> m_rows;
    QList<NotificationCard*> m_cards;
};

// The number of notifications in a rounded teal chip with the active bell.
class CountChip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int count READ count)
public:
    explicit CountChip(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("notificationsCountChip"));
        setFont(sized(font(), 13, QFont::Bold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    int count() const { return m_count; }
    QString text() const { return QString::number(m_count); }
    void setCount(int count)
    {
        m_count = count;
        setAccessibleName(text());
        // The width depends on the digits: going from 9 to 10 needs a wider chip, so the bar has
        // to lay it out again.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // From start to end: 10 px padding, the 16 px bell, a 4 px gap, the number and 10 px
        // padding, so 40 px plus the number's width. paintEvent() uses the same figures, and the
        // two have to be changed together.
        return {10 + 16 + 4 + metrics.horizontalAdvance(text()) + 10, std::max(16, metrics.height()) + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(alphaed(Notifications::kTeal, 0.12));
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);

        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRect icon(rtl ? width() - 10 - 16 : 10, (height() - 16) / 2, 16, 16);
        painter.drawPixmap(icon.topLeft(), assets::iconPixmap(QStringLiteral("notifications_active"),
                                                              Notifications::kTeal, 16, devicePixelRatioF()));
        // QRect::right() is the last pixel inside, hence the + 1. In a left-to-right page the bell
        // covers 10 to 25 and the label starts at 30; in either direction the label is 40 px
        // narrower than the chip, exactly the number's width.
        const QRect label = rtl ? QRect(10, 0, icon.left() - 4 - 10, height())
                                : QRect(icon.right() + 1 + 4, 0, width() - icon.right() - 1 - 4 - 10, height());
        // The contrast is measured against the chip's see-through teal as laid over the bar, not
        // against plain teal.
        painter.setPen(
            design::readableOn(Notifications::kTeal, alphaed(Notifications::kTeal, 0.12), lookOf(this).bar, 4.8));
        painter.setFont(font());
        painter.drawText(label, Qt::AlignCenter, bidi::isolateLtr(text()));
    }

private:
    int m_count = 0;
};

// The crossed-out bell over "No Notifications".
QWidget* emptyState(QWidget* parent, QLabel** text)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("notificationsEmpty"));
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* bell = new IconMark(QStringLiteral("notifications_off"), kEmptyIcon, page);
    // restyleBar() finds the bell by this name and casts it to IconMark without a check, so no
    // widget of another type on this page may carry the name.
    bell->setObjectName(QStringLiteral("notificationsEmptyIcon"));
    column->addWidget(bell, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    *text = new QLabel(page);
    (*text)->setObjectName(QStringLiteral("notificationsEmptyText"));
    (*text)->setTextFormat(Qt::PlainText);
    (*text)->setAlignment(Qt::AlignCenter);
    (*text)->setFont(sized((*text)->font(), 15, QFont::Medium));
    column->addWidget(*text);
    column->addStretch(1);
    return page;
}

} // namespace notification_list

Notifications::Notifications(const QString&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notifications"));
    Notifications_Provider& provider = ProviderList::get<Notifications_Provider>();
    m_provider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_frame = new PageFrame(AppScope::textsOf(parent ? parent : this).notifications(), this);
    m_frame->setObjectName(QStringLiteral("notificationsFrame"));
    outer->addWidget(m_frame);
    // The filter on the bar replaces its painting and the one on the frame notices palette
    // changes; both are handled in eventFilter().
    m_frame->appBar()->installEventFilter(this);
    m_frame->installEventFilter(this);
    m_chip = new notification_list::CountChip(m_frame);
    m_chip->hide();
    m_frame->addAction(m_chip);

    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    // The order in which pages are added below is their index in refresh(): 0 loading, 1 empty, 2
    // list, 3 failure. A page put in between would shift the ones after it.
    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states);

    auto* loadingPage = new QWidget(m_states);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new LottieWidget(QString::fromLatin1(notification_list::kLoadingAnimation), loadingPage);
    m_loading->setObjectName(QStringLiteral("notificationsLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_states->addWidget(loadingPage);

    m_states->addWidget(notification_list::emptyState(m_states, &m_emptyText));

    auto* listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    // Rows kept after a failed read say they may be out of date.
    listColumn->addWidget(new RefreshNotice(provider, [this] { reload(); }, listPage));
    m_area = design::contentScrollArea(listPage, QStringLiteral("notificationsList"));
    m_column = new notification_list::CardColumn(m_area);
    m_area->setWidget(m_column);
    listColumn->addWidget(m_area, 1);
    m_states->addWidget(listPage);
    m_states->addWidget(makeFailureView(m_states, QStringLiteral("notificationsFailure"), [this] { reload(); },
                                        [this] { return m_provider ? m_provider->loadError() : QString(); }));
    connect(m_column, &notification_list::CardColumn::tapped, this, &Notifications::_navigate);

    // Both need the chip, the empty text and the column, so they run only after all pages are
    // built.
    restyleBar();
    retext();
    ProviderList::listen<Notifications_Provider>(this, [this] { refresh(); });

    // The notifications are marked seen only once the server's own list is
    // shown: a failed read (or the cached list alone) marks nothing.
    connect(&provider, &Notifications_Provider::listRead, this, [this] {
        if (!m_markPending)
            return;
        m_markPending = false;
        Notification_CheckView();
    });
    // The listRead connection stands by now, so an answer cannot slip past it. reload() does
    // nothing without a login, so refresh() is called on its own to show the provider's present
    // state in that case too.
    reload();
    refresh();
}

// Used at the start and by the retry actions of the notice and the failure view. The flag is
// raised before the request, so even an answer that came at once would find it set; refresh() then
// shows the loading state without waiting for the provider's next change.
void Notifications::reload()
{
    if (!session().loginState || !m_provider)
        return;
    m_markPending = true;
    m_provider->Notifications_Show_Data(QStringLiteral("school"));
    refresh();
}

Notifications::~Notifications() = default;

QString Notifications::payloadOf(const Json& row)
{
    return home::displayText(row, "payload");
}

// The match is exact, letter case included: "Schedule" gives the calendar, while "schedule" falls
// through to the plain bell, as do an empty and an unknown payload. _colorForPayload() and
// _navigateTarget() test the same words, so a new kind has to be added to all three.
QString Notifications::_iconForPayload(const QString& payload)
{
    if (payload == QLatin1String("ads"))
        return QStringLiteral("campaign");
    if (payload == QLatin1String("homework"))
        return QStringLiteral("assignment");
    if (payload == QLatin1String("degree"))
        return QStringLiteral("grade");
    if (payload == QLatin1String("report"))
        return QStringLiteral("bar_chart");
    if (payload == QLatin1String("unit"))
        return QStringLiteral("menu_book");
    if (payload == QLatin1String("Schedule"))
        return QStringLiteral("calendar_month");
    if (payload == QLatin1String("news"))
        return QStringLiteral("newspaper");
    return QStringLiteral("notifications");
}

// This one colour tints the circle, the verified mark, the dot, the border and the unseen shadow
// of a card.
QColor Notifications::_colorForPayload(const QString& payload)
{
    if (payload == QLatin1String("ads"))
        return {0x42, 0xA5, 0xF5};
    if (payload == QLatin1String("homework"))
        return {0xAB, 0x47, 0xBC};
    if (payload == QLatin1String("degree"))
        return {0xFF, 0xCA, 0x28};
    if (payload == QLatin1String("report"))
        return {0x26, 0xA6, 0x9A};
    if (payload == QLatin1String("unit"))
        return {0x66, 0xBB, 0x6A};
    if (payload == QLatin1String("Schedule"))
        return {0xEF, 0x53, 0x50};
    if (payload == QLatin1String("news"))
        return {0x4D, 0xB6, 0xAC};
    return {0x78, 0x90, 0x9C};
}

// Only decides where a row leads and opens nothing itself. The type matters for "ads" alone, where
// it is passed on as a route parameter.
Notifications::Target Notifications::_navigateTarget(const QString& payload, const QString& type)
{
    const auto route = [](RoutePage page, RouteParams params = {}) {
        return Target{Target::Kind::Route, page, std::move(params)};
    };
    if (payload == QLatin1String("ads"))
        return route(RoutePage::Ads, {{QStringLiteral("type"), type}});
    if (payload == QLatin1String("homework"))
        return route(RoutePage::Homework);
    if (payload == QLatin1String("degree"))
        return route(RoutePage::Degrees);
    if (payload == QLatin1String("report"))
        return route(RoutePage::Report);
    if (payload == QLatin1String("unit"))
        return route(RoutePage::Unit);
    if (payload == QLatin1String("Schedule"))
        return route(RoutePage::Schedule);
    // News has a kind of its own because _navigate() builds that page directly instead of asking
    // the shell. The Home value merely fills the page field and is not read for this kind.
    if (payload == QLatin1String("news"))
        return Target{Target::Kind::News, RoutePage::Home, {}};
    return {};
}

void Notifications::_navigate(const Json& row)
{
    const Target target = _navigateTarget(payloadOf(row), home::textForm(row, "type"));
    Navigator* navigator = Navigator::of(this);
    if (target.kind == Target::Kind::None || !navigator)
        return;
    if (target.kind == Target::Kind::News) {
        navigator->push(
            SlideRightRoute([]() -> QWidget* { return new News(QStringLiteral("explore")); }, QStringLiteral("News")));
        return;
    }
    ShellContext* shell = ShellContext::current();
    if (!shell)
        return;
    navigator->push(SlideRightRoute(
        [shell = QPointer<ShellContext>(shell), page = target.page, params = target.params]() -> QWidget* {
            return shell ? shell->makeRoutePage(page, params) : nullptr;
        },
        routePageName(target.page)));
}

void Notifications::Notification_CheckView()
{
    // Held by the provider, so that leaving the page does not call it back.
    const QString url = net::apiAddress(notification_list::kCheckViewPath);
    // The answer is only logged: a failure shows nothing to the user, and the cards keep their
    // unseen look until the provider delivers rows that say otherwise. The url is captured by
    // value, as the reply comes after this method has returned.
    net::postForm(url,
                  FormBody{{QStringLiteral("id"), session().userLoginId},
                           {QStringLiteral("type"), QStringLiteral("school")}},
                  m_provider.data(), [url](const net::Reply& reply) {
                      net::logAnswer(QStringLiteral("POST"), url, net::readAnswer(reply, net::AnswerRule::StatusOnly));
                  });
}

// May be called at any time and as often as wanted, since it derives everything from the provider.
// The cards are updated before the stack is switched, so the list page does not come up with the
// previous rows.
void Notifications::refresh()
{
    if (!m_provider)
        return;
    const QList<Json>& rows = m_provider->items();
    m_chip->setCount(int(rows.size()));
    m_chip->setVisible(!rows.isEmpty());
    m_column->setRows(rows);
    switch (listStateOf(*m_provider, m_provider->isLoading())) {
    case ListState::Loading:
        m_states->setCurrentIndex(0);
        break;
    case ListState::Empty:
        m_states->setCurrentIndex(1);
        break;
    case ListState::Rows:
        m_states->setCurrentIndex(2);
        break;
    case ListState::Failed:
        m_states->setCurrentIndex(3);
        break;
    }
}

// Runs at the start and again through AppScope::follow(). The failure view and the notice are not
// touched here.
void Notifications::retext()
{
    const Languages& texts = AppScope::textsOf(this);
    m_frame->setTitle(texts.notifications());
    m_emptyText->setText(texts.noNotifications());
    m_column->retext();
}

// Setting the frame's background below changes its palette, which makes eventFilter() queue one
// more run. That settles because the second run sets the same colours and an unchanged palette
// raises no event; a colour that differed from run to run would keep it going.
void Notifications::restyleBar()
{
    using namespace notification_list;
    const Look look = lookOf(this);
    QWidget* bar = m_frame->appBar();
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, look.bar);
    palette.setColor(QPalette::WindowText, look.title);
    bar->setPalette(palette);
    QLabel* title = m_frame->titleLabel();
    title->setFont(sized(title->font(), 20, QFont::Bold));
    title->setMinimumHeight(QFontMetrics(title->font()).height() + 4);
    setInk(title, look.title);
    BackButton* back = m_frame->backButton();
    back->setColor(look.title);
    // A round press area in the title's colour, whatever the theme's buttons.
    const QString ink =
        QStringLiteral("%1, %2, %3").arg(look.title.red()).arg(look.title.green()).arg(look.title.blue());
    // The ink is put in as three numbers, so a colour of 10, 20, 30 gives rgba(10, 20, 30, 20) on
    // hover. The alphas are out of 255: about 8 % for hover and focus and 16 % while pressed.
    back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 20px; background: transparent; }"
                                       "QToolButton:hover, QToolButton:focus { background: rgba(%1, 20); }"
                                       "QToolButton:pressed { background: rgba(%1, 41); }")
                            .arg(ink));
    // The page, its list and its empty state.
    setBackground(m_frame, look.page);
    setBackground(m_frame->bodyWidget(), look.page);
    if (!m_area || !m_column)
        return;
    // Slim bars in the title's colour, seen on the page in either theme.
    setInk(m_area, look.title);
    // The empty state's bell is the one IconMark of that name.
    if (QWidget* bell = findChild<QWidget*>(QStringLiteral("notificationsEmptyIcon")))
        static_cast<IconMark*>(bell)->setIcon(QStringLiteral("notifications_off"), look.emptyIcon);
    setInk(m_emptyText, look.emptyText);
    m_column->restyle();
    m_chip->update();
    bar->update();
}

// The scope is looked up again on a new parent and on showing, because the page can be built
// before it has its final place among the widgets. The check of m_frame covers events that arrive
// while the constructor is still running.
bool Notifications::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The type first: a deferred delete has freed the page by now.
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::Show) && m_frame)
        AppScope::follow(this, m_scope, [this] {
            retext();
            restyleBar();
        });
    return handled;
}

bool Notifications::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && event->type() == QEvent::PaletteChange) {
        // The frame takes the theme's bar colours after this; the page's own
        // follow right after.
        QMetaObject::invokeMethod(this, [this] { restyleBar(); }, Qt::QueuedConnection);
    } else if (watched == m_frame->appBar() && event->type() == QEvent::Paint) {
        // The page's bar, and the teal line along its foot from the start edge; no
        // hairline of the theme.
        QWidget* bar = m_frame->appBar();
        QPainter painter(bar);
        painter.fillRect(bar->rect(), notification_list::lookOf(this).bar);
        const bool rtl = bar->layoutDirection() == Qt::RightToLeft;
        // The gradient runs from the start edge to the end edge: on a bar 400 px wide from 0 to
        // 400, and in a right-to-left page from 400 to 0, so the stronger teal is on the side
        // where reading starts.
        QLinearGradient line(rtl ? bar->width() : 0, 0, rtl ? 0 : bar->width(), 0);
        line.setColorAt(0, kTeal);
        line.setColorAt(1, kTealLight);
        painter.fillRect(QRect(0, bar->height() - 1, bar->width(), 1), line);
        // Returning true stops the bar's own paint event, so nothing is drawn over this. The
        // title, back button and chip are widgets of their own and still paint themselves.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

#include "Notifications.moc"
