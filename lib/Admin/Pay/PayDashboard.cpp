/*
 * Draws a right-to-left screen of fee figures from one network read: summary tiles, a paid banner
 * and a column of class cards that open on a click. load() starts the read, whose JSON becomes a
 * list of ClassCard values; its callback stores them in m_cards and calls rebuild(), which remakes
 * the head, passes the rows to m_lazyCards and ends in showState(). showState() picks the visible
 * page from m_loading, m_answered, m_failure and m_cards, so those must be settled before it runs.
 * The functions in pay_dashboard_screen turn model values into widgets and know nothing of the
 * screen's state. The refresh icon, the notice, the pull and the retry all lead back to load().
 */
#include "Admin/Pay/PayDashboard.h"

#include "Admin/AdminCards.h"
#include "Admin/Attendance/ReportWidgets.h"
#include "Model/SessionValues.h"
#include "Providers/CachedRead.h"
#include "Services/AppServices.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/DesignTokens.h"
#include "UI/Theme/color_scheme.h"
#include "Widget/LazyRows.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace pay_dashboard_screen {

using namespace pay_dashboard;

// The column of tiles and cards stops growing at this width; on a wider window the rest stays
// blank.
constexpr int kColumnMaxWidth = 760;
constexpr int kAvatarSide = 44;
constexpr qsizetype kAvatarCharacters = 12;

// The leading space belongs to the text, so callers append it straight to a number.
QString currency() { return QStringLiteral(" د.ع"); }
// Numbers keep their own direction inside Arabic lines.
QString isolated(const QString& text) { return QChar(0x2068) + text + QChar(0x2069); }
// Pairs and percentages read left to right ("0 / 3", "47.0%").
QString ltr(const QString& text) { return bidi::isolateLtr(text); }
// The amount as the receipt prints it (exact, grouped); "—" for one the row
// lacks, "غير مقروء" for one the server sent unreadable.
QString money(const pay::Money& amount, Figure figure = Figure::Read)
{
    // The tiles and the banner leave the figure at Read: they show sums, and totalsOf() adds only
    // amounts that were read.
    return figureText(amount, figure);
}
// Only a number takes the unit. For an absent or unreadable amount the mark or the word stands
// alone, since a currency after it would suggest a value.
QString withCurrency(const pay::Money& amount, Figure figure)
{
    return figure == Figure::Read ? money(amount) + currency() : money(amount, figure);
}

// The dark tint keeps the hue at alpha 46 of 255, about 18%, so whatever lies beneath shows
// through and takes part in the final colour. The light tint is opaque. Code that picks a text
// colour for the tint has to blend it with its backdrop first.
QColor tint(const QColor& colour, bool dark) { return dark ? QColor(colour.red(), colour.green(), colour.blue(), 46) : colour.lighter(185); }

// The alpha is written out because a plain #rrggbb name would drop it, and the dark tints would
// come out as solid blocks.
QString rgba(const QColor& colour)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alpha());
}

QLabel* label(const QString& text, const QString& name, int pixels, QFont::Weight weight, const QColor& colour,
              QWidget* parent)
{
    QLabel* out = styledLabel(text, name, pixels, weight, parent);
    setTextColour(out, colour);
    return out;
}

// The class's share paid: a green fill over a light red track.
class PaidBar : public QWidget {
public:
    // The fraction has to lie between 0 and 1 already: the painting does not limit it, and a
    // larger one would run past the track. classCard() passes barFraction(), which is clamped.
    PaidBar(double fraction, bool dark, QWidget* parent) : QWidget(parent), m_fraction(fraction), m_dark(dark)
    {
        setObjectName(QStringLiteral("payClassBar"));
        setProperty("fraction", fraction);
        setFixedHeight(8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track = rect();
        painter.setBrush(m_dark ? QColor(0xEF, 0x9A, 0x9A, 90) : QColor(0xEF, 0x9A, 0x9A));
        painter.drawRoundedRect(track, 4, 4);
        // With nothing paid the bare track is the whole picture.
        if (m_fraction <= 0)
            return;
        // On a track 200 pixels wide a fraction of 0.47 gives a fill of 94. Read right to left,
        // the fill is then moved to span 106 to 200; otherwise it stays at 0 to 94.
        QRectF fill = track;
        fill.setWidth(track.width() * m_fraction);
        // The fill grows from the reading start.
        if (layoutDirection() == Qt::RightToLeft)
            fill.moveRight(track.right());
        painter.setBrush(QColor(0x43, 0xA0, 0x47));
        painter.drawRoundedRect(fill, 4, 4);
    }

private:
    // Both values are fixed at construction, so new figures or another theme need a new bar, which
    // comes with a new card.
    double m_fraction;
    bool m_dark;
};

// The round class badge holding the class id.
class Avatar : public QWidget {
public:
    // The disc shows a few characters of the id at most: one the server sent
    // megabytes long is not laid out at every paint.
    Avatar(const QString& id, const QColor& colour, QWidget* parent)
        : QWidget(parent), m_id(shownText(id, kAvatarCharacters)), m_colour(colour)
    {
        setObjectName(QStringLiteral("payClassAvatar"));
        // The property keeps the hue as it was given; the painted disc uses the deepened one.
        setProperty("colour", colour);
        // The accessible name is made without the twelve-character bound of the disc, so ids that
        // look alike on the badge can still be told apart.
        setAccessibleName(shownText(id));
        setFixedSize(kAvatarSide, kAvatarSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The class's hue, deepened as far as the white number needs.
        painter.setBrush(design::fillFor(m_colour));
        painter.drawEllipse(rect());
        painter.setPen(Qt::white);
        // The font is set before the text is measured, because fontMetrics() answers for the
        // painter's current font. The text is cut a second time here, by pixels: twelve wide
        // letters do not fit a disc of 44.
        painter.setFont(withPixelSize(font(), 15, QFont::Bold));
        painter.drawText(rect(), Qt::AlignCenter, painter.fontMetrics().elidedText(m_id, Qt::ElideRight, width()));
    }

private:
    QString m_id;
    QColor m_colour;
};

// The collapsed part of a class card; a click opens or closes the details.
class Header : public QWidget {
public:
    // May be empty; the release handler tests it before calling. classCard() fills it once the
    // details it opens exist.
    std::function<void()> onClick;
    explicit Header(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("payClassHeader"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The click counts on release and only with the pointer still over the header, so a press
    // dragged off it and let go outside leaves the card as it was.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
};

QWidget* summaryTile(const QString& icon, const QString& value, const QString& caption, const QString& name,
                     const QColor& colour, bool dark, QWidget* parent)
{
    auto* tile = new QFrame(parent);
    tile->setObjectName(QStringLiteral("paySummaryTile"));
    // The selector names this one frame. A bare rule would pass down to the labels inside and give
    // each its own background, so the name here and the object name above have to stay equal.
    tile->setStyleSheet(QStringLiteral("#paySummaryTile{background:%1;border-radius:12px;}").arg(rgba(tint(colour, dark))));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(8, 12, 8, 12);
    column->setSpacing(4);
    // The tile's hue, as deep (or as light) as its words and sign need on its tint.
    const ThemeData& theme = AppScope::themeOf(parent);
    // The backdrop is worked out from the bottom up: the card colour over the page, then the tint
    // over both. In the dark theme the tint alone is a colour that never appears on screen, so
    // contrast measured against it would be wrong.
    const QColor ink = design::readableOn(
        colour, design::over(tint(colour, dark), design::over(theme.cardColor, theme.pageBackground)), Qt::white, 5.2);
    auto* iconLabel = new QLabel(tile);
    // The sign is a picture in this ink from now on. It cannot follow a theme change, which is why
    // rebuild() makes new tiles.
    iconLabel->setPixmap(assets::icon(icon, ink).pixmap(28, 28));
    iconLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(iconLabel);
    QLabel* valueLabel = label(isolated(value), name, 15, QFont::Bold, ink, tile);
    valueLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(valueLabel);
    QLabel* captionLabel = label(caption, QStringLiteral("paySummaryCaption"), 11, QFont::Normal, ink, tile);
    captionLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(captionLabel);
    return tile;
}

// The first colour is for the value and the second for the caption. Both have the same type, so
// swapping them compiles without a word. The stretch between the two labels pushes them to
// opposite ends, the caption at the reading start.
QWidget* detailRow(const QString& caption, const QString& value, const QString& name, const QColor& colour,
                   const QColor& text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(label(caption, QStringLiteral("payDetailCaption"), 14, QFont::Medium, text, row));
    line->addStretch(1);
    line->addWidget(label(isolated(value), name, 14, QFont::Bold, colour, row));
    return row;
}

// The colours, the icon and the state text all follow type.fullyPaid, which is the server's own
// flag and not a comparison of the amounts. A type with the flag set is green even if its paid
// amount is below the required one.
QWidget* typeBox(const TypeSummary& type, bool dark, const QColor& text, QWidget* parent)
{
    const QColor green = PayDashboard::good(dark);
    const QColor orange = PayDashboard::pending(dark);
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("payTypeBox"));
    box->setProperty("code", type.code);
    box->setProperty("fullyPaid", type.fullyPaid);
    // In the dark theme the box is a see-through tint of the figure colours; in the light theme it
    // has a pale solid of its own.
    const QColor background = dark ? tint(type.fullyPaid ? green : orange, true)
                                   : (type.fullyPaid ? QColor(0xE8, 0xF5, 0xE9) : QColor(0xFF, 0xF3, 0xE0));
    const QColor border = type.fullyPaid ? QColor(0xA5, 0xD6, 0xA7) : QColor(0xFF, 0xCC, 0x80);
    // One border colour serves both themes: darker(160) divides its brightness by 1.6 for the dark
    // one.
    box->setStyleSheet(QStringLiteral("#payTypeBox{background:%1;border:1px solid %2;border-radius:10px;}")
                           .arg(rgba(background), rgba(dark ? border.darker(160) : border)));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto* first = new QHBoxLayout;
    first->addWidget(label(type.label, QStringLiteral("payTypeLabel"), 15, QFont::Bold, text, box));
    first->addStretch(1);
    auto* pill = new QFrame(box);
    pill->setObjectName(QStringLiteral("payTypePill"));
    // The pill keeps the same solid colours in both themes, because its white text and icon do not
    // change either.
    pill->setStyleSheet(QStringLiteral("#payTypePill{background:%1;border-radius:10px;}")
                            .arg(rgba(type.fullyPaid ? QColor(0x43, 0xA0, 0x47) : QColor(0xFB, 0x8C, 0x00))));
    auto* pillLine = new QHBoxLayout(pill);
    pillLine->setContentsMargins(8, 3, 8, 3);
    pillLine->setSpacing(4);
    auto* pillIcon = new QLabel(pill);
    pillIcon->setPixmap(assets::icon(type.fullyPaid ? QStringLiteral("check_circle") : QStringLiteral("schedule"),
                                     Qt::white).pixmap(14, 14));
    pillLine->addWidget(pillIcon);
    pillLine->addWidget(label(type.fullyPaid ? QStringLiteral("مدفوع بالكامل") : QStringLiteral("غير مكتمل"),
                              QStringLiteral("payTypeState"), 11, QFont::Bold, Qt::white, pill));
    first->addWidget(pill);
    column->addLayout(first);

    // Puts two labels side by side with equal stretch, so that the rows of the box line up in
    // halves. Word wrap is turned on here because an unwrapped label needs the width of its whole
    // text, and one long amount would then force the card wider.
    auto halfRow = [&](QLabel* start, QLabel* end) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        start->setWordWrap(true);
        end->setWordWrap(true);
        line->addWidget(start, 1);
        line->addWidget(end, 1);
        column->addLayout(line);
    };
    // Three payers out of ten must show as 3 / 10. In a right-to-left line the spaced slash lets
    // the two numbers change places, and without ltr() it would read as 10 / 3. A count that was
    // not read shows the absent mark on its own side of the slash.
    halfRow(label(QStringLiteral("السعر: ") + isolated(money(type.cost, type.costFigure)), QStringLiteral("payTypeCost"), 12,
                  QFont::Normal, text, box),
            label(QStringLiteral("دفعوا: ") + ltr(countText(type.paidStudents) + QStringLiteral(" / ")
                                                      + countText(type.totalStudents)),
                  QStringLiteral("payTypePaidStudents"), 12, QFont::Normal, text, box));
    // The amounts are isolated one by one inside the left-to-right pair, since either may be the
    // Arabic word for unreadable. Without that, such a word in first place would pull the slash
    // and the second number into its own direction and the pair would swap sides.
    halfRow(label(QStringLiteral("لم يدفعوا: ") + isolated(countText(type.unpaidStudents)) + QStringLiteral(" طالب"),
                  QStringLiteral("payTypeUnpaidStudents"), 12, QFont::Normal, PayDashboard::owed(dark), box),
            label(QStringLiteral("مدفوع: ") + ltr(isolated(money(type.paidAmount, type.paidFigure)) + QStringLiteral(" / ")
                                                       + isolated(money(type.requiredAmount, type.requiredFigure))),
                  QStringLiteral("payTypePaidAmount"), 12, QFont::Normal, text, box));
    return box;
}

// Builds the whole card at once, details included, and leaves it closed. All it needs from data
// goes into labels, properties and child widgets, with no reference kept, so the list the class
// came from may change or go while the card lives.
QWidget* classCard(const ClassCard& data, const ThemeData& theme, QWidget* parent)
{
    const bool dark = theme.isDark();
    const QColor text = theme.scheme->onSurface;
    const QColor muted = theme.scheme->onSurfaceVariant;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("payClassCard"));
    card->setProperty("classId", data.id);
    // Mirrors whether the details are open; the click handler below keeps the two in step.
    card->setProperty("expanded", false);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new Header(card);
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(14, 12, 14, 12);
    headerLine->setSpacing(12);
    headerLine->addWidget(new Avatar(data.id, PayDashboard::classColour(data.colour()), header), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    QLabel* title = label(data.titleText(), QStringLiteral("payClassTitle"), 16, QFont::Bold, text, header);
    // A title in Latin letters ("KG2") lines up with the Arabic lines at the right.
    title->setAlignment(Qt::AlignVCenter | Qt::AlignRight | Qt::AlignAbsolute);
    texts->addWidget(title);
    texts->addWidget(label(QStringLiteral("إجمالي الطلاب: ") + isolated(countText(data.students)),
                           QStringLiteral("payClassStudents"), 13, QFont::Normal, muted, header));
    texts->addWidget(new PaidBar(data.barFraction(), dark, header));
    // A class whose amounts were not read has a share of 0. It gets the orange tone and an empty
    // bar, while the text shows the mark or the word in place of a percentage.
    const bool goodShare = data.percentIsGood();
    QLabel* percent = label(QStringLiteral("نسبة الدفع الكلية: ") + ltr(data.percentText()),
                            QStringLiteral("payClassPercent"), 13, QFont::DemiBold,
                            goodShare ? PayDashboard::good(dark) : PayDashboard::pending(dark), header);
    percent->setProperty("tone", goodShare ? QStringLiteral("green") : QStringLiteral("orange"));
    texts->addWidget(percent);
    headerLine->addLayout(texts, 1);
    auto* chevron = new QLabel(header);
    chevron->setObjectName(QStringLiteral("payClassChevron"));
    // Kept as a picture of its own because the click handler needs the unturned arrow again each
    // time the card closes.
    const QPixmap down = assets::icon(QStringLiteral("expand_more"), muted).pixmap(24, 24);
    chevron->setPixmap(down);
    headerLine->addWidget(chevron, 0, Qt::AlignVCenter);
    column->addWidget(header);

    auto* details = new QWidget(card);
    details->setObjectName(QStringLiteral("payClassDetails"));
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(16, 0, 16, 14);
    detailColumn->setSpacing(6);
    detailColumn->addWidget(detailRow(QStringLiteral("المبلغ الكلي المطلوب"),
                                      withCurrency(data.required, data.requiredFigure),
                                      QStringLiteral("payDetailRequired"), PayDashboard::pending(dark), text, details));
    detailColumn->addWidget(detailRow(QStringLiteral("المبلغ المدفوع"),
                                      withCurrency(data.paid, data.paidFigure),
                                      QStringLiteral("payDetailPaid"), PayDashboard::good(dark), text, details));
    // readClass() puts a default Money where an amount did not read, and remaining() would
    // subtract it like any other. The figure state goes along so that such a class shows the mark
    // or the word and not a made-up debt.
    detailColumn->addWidget(detailRow(QStringLiteral("المبلغ المتبقي"),
                                      withCurrency(data.remaining(), data.amountsFigure()),
                                      QStringLiteral("payDetailRemaining"), PayDashboard::owed(dark), text, details));
    detailColumn->addWidget(detailRow(QStringLiteral("تاريخ الإنشاء"), formatDate(data.createDate),
                                      QStringLiteral("payDetailDate"), muted, text, details));
    detailColumn->addWidget(admin_cards::themeDivider(details, QStringLiteral("payClassDivider")));
    QLabel* heading = label(QStringLiteral("تفصيل كل نوع مصروف"), QStringLiteral("payTypesHeading"), 14, QFont::Bold,
                            dark ? muted : QColor(0x42, 0x42, 0x42), details);
    // On a right-to-left widget Qt mirrors AlignRight to the left edge; AlignAbsolute switches
    // that off and keeps the heading at the right.
    heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    detailColumn->addWidget(heading);
    // The boxes come in the order readClass() gave the types. A class without types keeps the
    // heading with nothing below it.
    for (const TypeSummary& type : data.types)
        detailColumn->addWidget(typeBox(type, dark, text, details));
    // An explicit hide() outlasts the showing of the card, so the details stay closed until the
    // first click.
    details->hide();
    column->addWidget(details);

    // The callback is held by the header, which is a child of the card like the other widgets
    // captured, so the pointers last as long as a click can arrive. The arrow is turned from the
    // kept picture on each opening, so turns do not add up.
    header->onClick = [card, details, chevron, down] {
        // isVisible() is also false while a parent is hidden. A click comes from a card on screen,
        // so here it tells the state of the details themselves.
        const bool open = !details->isVisible();
        details->setVisible(open);
        card->setProperty("expanded", open);
        chevron->setPixmap(open ? down.transformed(QTransform().rotate(180)) : down);
    };
    return card;
}

} // namespace pay_dashboard_screen

QColor PayDashboard::classColour(pay_dashboard::ClassColour colour)
{
    using pay_dashboard::ClassColour;
    // There is no default label, so that a compiler can warn when a new ClassColour has no case. A
    // value outside the enum falls through to the teal below.
    switch (colour) {
    case ClassColour::Grey: return QColor(0x9E, 0x9E, 0x9E);
    case ClassColour::Purple: return QColor(0x9C, 0x27, 0xB0);
    case ClassColour::Blue: return QColor(0x21, 0x96, 0xF3);
    case ClassColour::Green: return QColor(0x4C, 0xAF, 0x50);
    case ClassColour::Orange: return QColor(0xFF, 0x98, 0x00);
    case ClassColour::Teal: return QColor(0x00, 0x96, 0x88);
    }
    return QColor(0x00, 0x96, 0x88);
}

// The figures are text on the card, so a dark background gets the paler green and a light one the
// deeper.
QColor PayDashboard::good(bool dark) { return dark ? QColor(0x81, 0xC7, 0x84) : QColor(0x2E, 0x7D, 0x32); }
QColor PayDashboard::pending(bool dark)
{
    // The light theme's orange deepened as far as text on a card needs.
    return dark ? QColor(0xFF, 0xB7, 0x4D) : design::readableOn(QColor(0xEF, 0x6C, 0x00), Qt::white);
}
QColor PayDashboard::owed(bool dark) { return dark ? QColor(0xEF, 0x9A, 0x9A) : QColor(0xD3, 0x2F, 0x2F); }

PayDashboard::PayDashboard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PayDashboard"));
    // Child widgets take this direction over, and PaidBar reads it to decide which end its fill
    // grows from.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(titleText(), this);
    m_frame->setObjectName(QStringLiteral("payDashboardFrame"));
    outer->addWidget(m_frame);
    // The body has no margins, so the scroll area reaches the edges of the frame; the padding sits
    // inside the scrolled page.
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    // The button gets its icon in showState(), in the colour of the current theme.
    m_refresh = admin_cards::iconButton(m_frame, QStringLiteral("payDashboardRefresh"), 24);
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    m_frame->addAction(m_refresh);

    // Figures kept from before a failed refresh say so, with a retry.
    m_notice = new RefreshNotice([this] { return m_stale && !m_loading && m_failure.isEmpty() && !m_cards.isEmpty(); },
                                 [this] { load(); }, m_frame->bodyWidget());
    // The notice stands above the stack and not on a page of it, so it can show together with the
    // cards. Its condition reads the flags at the moment it is asked, and showState() ends by
    // having it asked again.
    m_frame->body()->addWidget(m_notice);
    // Two pages share this stack: m_state for loading, failure and empty, and m_area for the
    // figures.
    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states, 1);
    m_state = new StateView(m_states);
    m_state->setObjectName(QStringLiteral("payDashboardState"));
    connect(m_state, &StateView::retryRequested, this, [this] { load(); });
    m_states->addWidget(m_state);

    m_area = design::contentScrollArea(m_states, QStringLiteral("payDashboardArea"));
    auto* page = new QWidget(m_area);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 16, 16, 24);
    auto* column = new QWidget(page);
    column->setMaximumWidth(pay_dashboard_screen::kColumnMaxWidth);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    // The head has a widget and layout of its own, so rebuild() can clear it without touching the
    // class cards that share m_column.
    auto* head = new QWidget(column);
    m_head = new QVBoxLayout(head);
    m_head->setContentsMargins(0, 0, 0, 16);
    m_head->setSpacing(10);
    m_column->addWidget(head);
    // The class cards are made as the list scrolls to them: a season of
    // thousands of classes opens as fast as one of ten.
    m_lazyCards = new LazyRows(m_area, m_column, 1, this);
    m_column->addStretch(1);
    centre->addWidget(column, 1, Qt::AlignTop);
    m_area->setWidget(page);
    m_states->addWidget(m_area);
    // done() is called as soon as load() returns, not when the answer arrives. The end of the read
    // shows through loadFinished().
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        load();
        done();
    });

    // Comes last because load() calls showState() at once, and that uses the button, the notice
    // and both pages of the stack.
    load();
}

PayDashboard::~PayDashboard()
{
    // The read's callback writes into m_cards, so the read is dropped before the lists are given
    // away.
    providers::dropRead(m_read);
    // A season of many classes is freed off the window's thread.
    net::freeAside(std::move(m_cards));
    // After a recolouring the two lists can share one buffer, as QList copies do, and its entries
    // are then freed only when the second list lets go.
    net::freeAside(std::move(m_cardRows));
}

void PayDashboard::load()
{
    // m_stale keeps its value during the new read. The notice stays hidden while m_loading is set,
    // and the answer decides the flag again.
    m_loading = true;
    m_failure.clear();
    showState();
    net::ReadRequest request;
    // path() ends in "code=", so the season is encoded to keep a space or an ampersand inside the
    // value. It is taken from the session at every load, and a later load therefore follows a
    // changed season.
    request.url = net::apiAddress(path()) + percentEncode(session().seasonCodeText());
    // The class cards are read beside the parse: off the window's thread for a large answer.
    request.prepare = [](const Json& list) -> std::any {
        // Can run on another thread, so it captures nothing and must not touch the screen. An
        // answer that is no list becomes an empty one, which shows the empty text and not a
        // failure.
        return pay_dashboard::readAnswer(list).value_or(QList<pay_dashboard::ClassCard>());
    };
    net::read(this, m_read, std::move(request), [this](net::ReadAnswer& answer) {
        if (answer.failed()) {
            // The stored figures came and the fresh read failed, or figures
            // read before: they stay, marked as not refreshed.
            qWarning().noquote() << QStringLiteral("payment figures not read, code")
                                 << (answer.status ? QString::number(*answer.status) : QStringLiteral("none"));
            // Earlier figures are worth keeping if this screen has had an answer before or the
            // reader marks the failure as stale. Only without them is m_failure filled, because
            // showState() puts a failure text before the cards and would hide them.
            m_stale = m_answered || answer.stale;
            if (!m_stale) {
                m_loading = false;
                m_failure = answer.failure;
            }
            // A failure without stored figures ends the load here. A stale one leaves m_loading
            // alone and emits nothing; it only has the notice looked at again.
            if (!answer.stale) {
                m_loading = false;
                showState();
                emit loadFinished();
            } else {
                showState();
            }
            return;
        }
        // An unchanged answer saves the rebuild only if the figures are already on screen; the
        // first answer has to be built even when it equals the stored one.
        const bool same = answer.unchanged && m_answered;
        if (!same) {
            // The list is moved out of the answer when the prepare step left one. Otherwise the
            // JSON is read here, by the same function.
            QList<pay_dashboard::ClassCard>* prepared = answer.preparedAs<QList<pay_dashboard::ClassCard>>();
            QList<pay_dashboard::ClassCard> cards =
                prepared ? std::move(*prepared)
                         : pay_dashboard::readAnswer(answer.value).value_or(QList<pay_dashboard::ClassCard>());
            // The figures replaced go aside when many.
            net::freeAside(std::exchange(m_cards, std::move(cards)));
        }
        // The flags are settled before either call below, since showState() chooses the page from
        // them.
        m_answered = true;
        m_stale = false;
        m_failure.clear();
        m_loading = false;
        if (same)
            showState();
        else
            rebuild();
        // Emitted last, so that a listener finds the new figures and the right page already in
        // place.
        emit loadFinished();
    });
}

void PayDashboard::rebuild()
{
    using namespace pay_dashboard_screen;
    // The summary tiles sit in a row of their own: they go too, or the old
    // ones (in the old theme's colours) would show through the new ones.
    report_ui::clearLayout(m_head);
    const ThemeData& theme = AppScope::themeOf(this);
    // Has to be compared before m_dark is overwritten in the next line; afterwards the change of
    // theme could no longer be seen.
    const bool recolour = theme.isDark() != m_dark;
    m_dark = theme.isDark();
    QWidget* holder = m_head->parentWidget();
    // totals() walks through all the classes, so one result serves the tiles, the banner and the
    // line of classes left out.
    const pay_dashboard::Totals sums = totals();

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    tiles->addWidget(summaryTile(QStringLiteral("groups"), QString::number(sums.students), QStringLiteral("إجمالي الطلاب"),
                                 QStringLiteral("paySummaryStudents"), classColour(pay_dashboard::ClassColour::Blue),
                                 m_dark, holder), 1);
    tiles->addWidget(summaryTile(QStringLiteral("summarize"), money(sums.required), QStringLiteral("المبلغ المطلوب"),
                                 QStringLiteral("paySummaryRequired"), pending(m_dark), m_dark, holder), 1);
    tiles->addWidget(summaryTile(QStringLiteral("error_outline"), money(sums.remaining()), QStringLiteral("المتبقي"),
                                 QStringLiteral("paySummaryRemaining"), owed(m_dark), m_dark, holder), 1);
    m_head->addLayout(tiles);

    auto* banner = new QFrame(holder);
    banner->setObjectName(QStringLiteral("payPaidBanner"));
    const QColor green = good(m_dark);
    banner->setStyleSheet(QStringLiteral("#payPaidBanner{background:%1;border:1px solid %2;border-radius:12px;}")
                              .arg(rgba(m_dark ? tint(green, true) : QColor(0xE8, 0xF5, 0xE9)),
                                   rgba(m_dark ? green.darker(150) : QColor(0x66, 0xBB, 0x6A))));
    auto* bannerLine = new QHBoxLayout(banner);
    bannerLine->setContentsMargins(12, 14, 12, 14);
    bannerLine->addStretch(1);
    auto* wallet = new QLabel(banner);
    wallet->setPixmap(assets::icon(QStringLiteral("attach_money"), green).pixmap(26, 26));
    bannerLine->addWidget(wallet);
    // Number and unit go into one isolate. U+2068 takes its direction from the first strong
    // letter, here one of the Arabic unit, so the unit follows the number on its left.
    QLabel* paid = label(QStringLiteral("إجمالي المبلغ المدفوع: ") + isolated(money(sums.paid) + currency()),
                         QStringLiteral("payPaidTotal"), 18, QFont::Bold, green, banner);
    paid->setWordWrap(true);
    bannerLine->addWidget(paid);
    bannerLine->addStretch(1);
    m_head->addWidget(banner);
    // Classes with a figure absent or unreadable are not in the sums above: name them.
    if (!sums.leftOut.isEmpty()) {
        QLabel* leftOut = label(pay_dashboard::leftOutText(sums.leftOut), QStringLiteral("payLeftOut"), 13,
                                QFont::DemiBold, owed(m_dark), holder);
        leftOut->setWordWrap(true);
        m_head->addWidget(leftOut);
    }
    // A read whose classes equal those shown leaves their cards as they are,
    // a changed one keeps the list's place; a new theme colours them anew.
    QWidget* cards = m_column->parentWidget();
    // Also called later, as cards scroll into view. It looks up m_cardRows and the theme at that
    // moment, not as they are now, so m_cardRows has to match the rows m_lazyCards is working
    // with.
    const auto make = [this, cards](int index) -> QWidget* {
        return classCard(m_cardRows.at(index), AppScope::themeOf(this), cards);
    };
    if (recolour) {
        // The rows are replaced before the reset, because make() reads from them. In the other
        // branch show() is given the old and the new rows together; an assignment before it would
        // leave no difference to find.
        m_cardRows = m_cards;
        m_lazyCards->reset(int(m_cardRows.size()), make);
    } else {
        m_lazyCards->show(m_cardRows, m_cards, make);
    }
    showState();
}

// Chooses the page and changes none of the flags, so it may be called at any time once the widgets
// exist. The order of the tests is the rule: a first load, then a failure, then an empty list,
// then the cards. A reload after an empty answer keeps the empty text up, since m_answered is
// already set.
void PayDashboard::showState()
{
    // The icon is a tinted picture, so it is made again here for the theme of the moment.
    m_refresh->setIcon(assets::icon(QStringLiteral("refresh"), AppScope::themeOf(this).scheme->onSurface));
    // Figures shown stay while they are read again.
    if (m_loading && !m_answered) {
        m_state->showLoading();
        m_states->setCurrentWidget(m_state);
    } else if (!m_failure.isEmpty()) {
        m_state->showFailure(m_failure);
        m_states->setCurrentWidget(m_state);
    } else if (m_cards.isEmpty()) {
        m_state->showEmpty(emptyText());
        m_states->setCurrentWidget(m_state);
    } else {
        m_states->setCurrentWidget(m_area);
    }
    m_notice->refresh();
}

bool PayDashboard::event(QEvent* event)
{
    // The base class handles the event first, so the new parent or the showing has taken effect
    // before the theme is looked up.
    const bool handled = QWidget::event(event);
    // The registered screen is created without a parent, so its surroundings are settled only
    // after the constructor has run. These two events are the points at which it can attach to
    // them.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        AppScope::follow(this, m_scope, [this] {
            // Colours are set when the figures are built; a theme change builds them again.
            if (AppScope::themeOf(this).isDark() != m_dark && m_answered)
                rebuild();
            else
                showState();
        });
    }
    return handled;
}

void registerPayDashboard()
{
    // The arguments go unused, since the season comes from the session. The widget is handed over
    // without a parent, so the caller has to take charge of it, and its constructor has already
    // started the first read.
    screens::registerScreen(QStringLiteral("PayDashboard"), [](const QVariantMap&) -> QWidget* {
        return new PayDashboard();
    });
}
