/*
 * Shows the staff list of the current season as cards and lets an administrator share, view, edit,
 * delete or add an account. Staff_Show_Data reads the rows, setRows puts them in m_rows, and the
 * cards, the print menu, the title and the visible view are all derived from that list. showState
 * alone picks between loading, failure, empty and list. Cards keep only an index and ask the
 * screen for the row when clicked. Adding, editing and a successful delete do not patch m_rows but
 * read the whole list again.
 */
#include "Admin/Staff_Manage.h"

#include "Admin/AdminCards.h"
#include "Admin/Admin_Page.h"
#include "Admin/LoginCards.h"
#include "Admin/StaffAdd.h"
#include "Admin/StaffDetails_Show.h"
#include "Admin/StaffEdit.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Data/AppSettings.h"
#include "Services/Data/encrypt_data.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/HeroFlight.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/ElidedLabel.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/TapTracker.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace staff_manage {

const char* const kLoadingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";
constexpr int kPhotoSide = 62;
constexpr int kPhotoRadius = 14;
constexpr int kChipRadius = 20;
constexpr int kListMargin = 12;
// The add button floats over the list in no layout. Its height of 48 and its margin of 16 make 64,
// so 88 leaves the last card room to scroll clear of it.
constexpr int kListBottom = 88;
constexpr int kMaxListWidth = 760;
constexpr int kAddMargin = 16;

// The actions' hues; the dark theme takes lighter shades so that they stay
// readable on its cards.
struct Hues {
    QColor share, view, edit, remove, verified;
};

Hues designedHuesOf(const ThemeData& theme)
{
    // The values fill Hues by position: share, view, edit, remove, verified. Reordering the fields
    // of Hues without these two lists would swap the colours silently.
    if (theme.isDark())
        return {QColor(0x82, 0xB1, 0xFF), QColor(0xFF, 0xB7, 0x4D), QColor(0x4D, 0xB6, 0xAC), QColor(0xFF, 0x8A, 0x80),
                QColor(0x64, 0xB5, 0xF6)};
    return {QColor(0x29, 0x62, 0xFF), QColor(0xEF, 0x6C, 0x00), QColor(0x00, 0x79, 0x6B), QColor(0xD5, 0x00, 0x00),
            QColor(0x19, 0x76, 0xD2)};
}

// The hues, each deepened (lightened over the dark page) only as far as text
// on the cards needs; a little above the rule, so that the anti-aliased
// strokes of small text still reach it.
Hues huesOf(const ThemeData& theme)
{
    Hues hues = designedHuesOf(theme);
    // A hue added to Hues has to be added here too, or it keeps its designed shade however poorly
    // that reads on the card.
    for (QColor* hue : {&hues.share, &hues.view, &hues.edit, &hues.remove, &hues.verified})
        *hue = design::readableOn(*hue, theme.cardColor, theme.pageBackground, 5.6);
    return hues;
}

// A field's text, with the text "null" turned into an empty one, so that a missing value never
// appears on a card as a word. Callers that must tell the two apart, as confirmDelete does for the
// photo, use json::field directly.
QString textOf(const Json& row, std::string_view key)
{
    const QString text = json::field(row, key);
    return text == QLatin1String("null") ? QString() : text;
}

// Qt decides by the first strong character, so a text with none, such as digits only or an empty
// one, counts as left to right.
Qt::LayoutDirection directionOf(const QString& text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// An action of a card: icon and label in its colour on a rounded box of the
// colour at 10 %, bordered at 30 %.
class ActionChip : public QAbstractButton {
public:
    ActionChip(const QString& label, const QString& iconName, QWidget* parent)
        : QAbstractButton(parent), m_iconName(iconName)
    {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        // Only the Tab key gives a chip focus. A mouse click does not, so the stronger focus
        // border stays a sign for keyboard users.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(label);
    }

    // The colour has no useful value until this is called; StaffCard::applyTheme calls it at the
    // end of the card's construction and at each palette change.
    void setColour(const QColor& colour)
    {
        m_colour = colour;
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(labelFont());
        // Left space, icon, gap, text and right space. A label 40 wide gives 12 + 16 + 6 + 40 + 14
        // = 88. paintEvent repeats the 16 and the 6, so they have to change together.
        return {12 + 16 + 6 + metrics.horizontalAdvance(text()) + 14, 34};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen one pixel wide is centred on its path; the half pixel inwards keeps the border
        // whole inside the widget and sharp. At a height of 34 the box is 33 high, so the radius
        // is 16.5 and not 20, and the ends are full half circles.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = qMin<qreal>(kChipRadius, box.height() / 2);
        const bool pressed = isDown();
        // Keyboard focus shows in the border, 0.7 instead of 0.3. The fill tells the mouse state:
        // 0.2 pressed, 0.15 hovered, 0.1 at rest, with pressed winning over hovered.
        painter.setPen(QPen(admin_cards::withAlpha(m_colour, hasFocus() ? 0.7 : 0.3), 1));
        painter.setBrush(admin_cards::withAlpha(m_colour, pressed ? 0.2 : (underMouse() ? 0.15 : 0.1)));
        painter.drawRoundedRect(box, radius, radius);
        const QFont font = labelFont();
        const QFontMetrics metrics(font);
        // Icon, gap and text are centred as one block, since the layout stretches chips beyond
        // their hint. With a text of 40 the block is 62; in a chip 100 wide it starts at 19. Left
        // to right the icon is at 19 and the text at 41; right to left the text is at 19 and the
        // icon at 100 - 19 - 16 = 65, which keeps the gap of 6.
        const int content = 16 + 6 + metrics.horizontalAdvance(text());
        const int start = (width() - content) / 2;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRect icon(rtl ? width() - start - 16 : start, (height() - 16) / 2, 16, 16);
        painter.drawPixmap(icon, assets::iconPixmap(m_iconName, m_colour, 16, devicePixelRatioF()));
        const QRect label(rtl ? start : start + 22, 0, content - 22, height());
        painter.setFont(font);
        painter.setPen(m_colour);
        painter.drawText(label, Qt::AlignCenter, text());
    }

    // The fill depends on underMouse(), so entering and leaving each have to ask for a repaint.
    void enterEvent(QEnterEvent* event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }

    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    QFont labelFont() const { return withPixelSize(font(), 13, QFont::DemiBold); }

    QString m_iconName;
    QColor m_colour;
};

// A small rounded badge: text in colour on the colour at 12 %.
class Badge : public QWidget {
public:
    Badge(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        setAccessibleName(text);
        // Maximum keeps the badge from growing past its text, while the small minimumSizeHint
        // still lets a narrow card squeeze it; paintEvent then cuts the text with an ellipsis.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    void setColour(const QColor& colour)
    {
        m_colour = colour;
        update();
    }
    const QString& text() const { return m_text; }

    QSize sizeHint() const override
    {
        // paintEvent keeps 8 free on each side, 16 in all, so the 22 added here leaves 6 to spare
        // and a text at its hinted width is not cut. A text 50 wide asks for 72 and gets 56 to
        // draw in.
        return {QFontMetrics(badgeFont()).horizontalAdvance(shownText(m_text)) + 22, 22};
    }
    QSize minimumSizeHint() const override { return {24, 22}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(admin_cards::withAlpha(m_colour, 0.12));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        painter.setFont(badgeFont());
        painter.setPen(m_colour);
        const QRect inner = rect().adjusted(8, 0, -8, 0);
        // The direction is the badge's own: a text made of isolated parts
        // has no strong letter outside them to take it from.
        QTextOption option(Qt::AlignCenter);
        option.setTextDirection(layoutDirection());
        painter.drawText(QRectF(inner), QFontMetrics(badgeFont()).elidedText(shownText(m_text), Qt::ElideRight, inner.width()),
                         option);
    }

private:
    QFont badgeFont() const { return withPixelSize(font(), 12, QFont::DemiBold); }

    QString m_text;
    QColor m_colour;
};

// Text cut after two lines with an ellipsis.
class TwoLineLabel : public QLabel {
public:
    TwoLineLabel(const QString& text, QWidget* parent) : QLabel(parent), m_full(text)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        // The width comes from the layout alone. With the text's own width as a wish, a long
        // description would push the card wider.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setToolTip(plainToolTip(text));
    }

    // The uncut text; text() returns what refit left of it.
    const QString& fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        refit();
    }

    // The card sets the font after construction, and a different font breaks the lines elsewhere,
    // so the cut is worked out again.
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            refit();
    }

private:
    // Lays the text out in lines of the label's width and looks for a third one. If there is none,
    // the whole text is shown; otherwise the first line stays as it is and all that follows is cut
    // to fit the second. It starts from m_full each time, so a label that becomes wider gets back
    // words cut earlier.
    void refit()
    {
        const int width = contentsRect().width();
        // Before its first layout the label may have no width; the resize that gives it one calls
        // this again.
        if (width <= 0)
            return;
        // Two lines never need more than the cut text: laying out the whole
        // of a long one would hold the window at every resize.
        const QString whole = shownText(m_full);
        QTextLayout layout(whole, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(directionOf(whole));
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        QString shown = whole;
        if (first.isValid()) {
            // Each line needs its width before the next is created, because the next begins where
            // this one ended.
            first.setLineWidth(width);
            QTextLine second = layout.createLine();
            if (second.isValid()) {
                second.setLineWidth(width);
                const int rest = second.textStart();
                // A third line exists only when text is left after the second. If the second
                // starts at character 30, the first 30 are kept and the tail from there is elided.
                // simplified() turns line breaks in the tail into spaces, as it has to fit on one
                // line. The 4 taken from the width is slack, so that the label's own wrapping does
                // not push the ellipsis to a third line.
                if (layout.createLine().isValid()) {
                    const QString tail = whole.mid(rest).simplified();
                    shown = whole.left(rest) + fontMetrics().elidedText(tail, Qt::ElideRight, width - 4);
                }
            }
        }
        layout.endLayout();
        // Setting a text can change the label's geometry and lead to another resize and refit;
        // skipping an equal text ends that round.
        if (text() != shown)
            setText(shown);
    }

    QString m_full;
};

// One person: photo, name, type and number, the description, and the four
// actions. A tap elsewhere on the card opens the details.
class StaffCard : public Card {
public:
    // The card of the screen's row at index. It keeps only what it shows and
    // hands its actions the screen's row: a row of megabytes is never copied.
    StaffCard(const Json& row, int index, Staff_Manage* screen, QWidget* parent) : Card(parent)
    {
        setObjectName(QStringLiteral("staffCard"));
        setProperty("staffId", textOf(row, "id"));
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(10);

        auto* top = new QHBoxLayout;
        top->setSpacing(12);
        m_photo = new CachedNetworkImage(staffform::staffImageUrl(row), this);
        m_photo->setObjectName(QStringLiteral("staffCardPhoto"));
        m_photo->setFixedSize(kPhotoSide, kPhotoSide);
        m_photo->setCornerRadius(kPhotoRadius);
        m_photo->setFailureLook(CachedNetworkImage::Failure::BrokenBox);
        // showDetails looks the photo up by this same tag, "staff_" and the id, to start the
        // flight. Change both together, or the page opens without it.
        hero::setTag(m_photo, QStringLiteral("staff_") + textOf(row, "id"));
        top->addWidget(m_photo, 0, Qt::AlignTop);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(6);
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(4);
        // The card shows a line of the name and two of the description; the
        // details show them whole.
        const QString name = shownText(admin_cards::shownTextOf(row, "name"));
        m_name = new ElidedLabel(name, this);
        m_name->setObjectName(QStringLiteral("staffCardName"));
        m_name->setFont(withPixelSize(font(), 16, QFont::Bold));
        m_name->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
        // The name takes only the width it needs and the stretch at the row's end takes the rest,
        // so the mark stays right beside the name.
        m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        nameRow->addWidget(m_name, 0);
        m_verified = new QLabel(this);
        m_verified->setObjectName(QStringLiteral("staffCardVerified"));
        m_verified->setFixedSize(18, 18);
        nameRow->addWidget(m_verified);
        nameRow->addStretch(1);
        texts->addLayout(nameRow);
        const QString school = appSettings().schoolShortName;
        // The label and the school name can be in different scripts. Each is isolated so that
        // neither reorders the other around the dot, which is added only when there is a school
        // name.
        m_type = new Badge(bidi::isolate(staffform::labelOf(textOf(row, "type")))
                               + (school.isEmpty() ? QString() : QStringLiteral(" · ") + bidi::isolate(school)),
                           this);
        m_type->setObjectName(QStringLiteral("staffCardType"));
        texts->addWidget(m_type, 0, Qt::AlignLeading);
        top->addLayout(texts, 1);

        m_number = new Badge(QStringLiteral("#") + textOf(row, "id"), this);
        m_number->setObjectName(QStringLiteral("staffCardNumber"));
        // The screen runs right to left; without its own direction the badge could show the "#" on
        // the wrong side of the number.
        m_number->setLayoutDirection(Qt::LeftToRight);
        top->addWidget(m_number, 0, Qt::AlignTop);
        column->addLayout(top);

        const QString description = shownText(admin_cards::shownTextOf(row, "description"));
        // For a blank description no label is made and m_description stays null, which applyTheme
        // checks for.
        if (!description.trimmed().isEmpty()) {
            m_description = new TwoLineLabel(description, this);
            m_description->setObjectName(QStringLiteral("staffCardDescription"));
            m_description->setFont(withPixelSize(font(), 13));
            // At the card's reading side (the list is right to left), whatever its language.
            m_description->setAlignment(Qt::AlignTop | Qt::AlignRight | Qt::AlignAbsolute);
            column->addWidget(m_description);
        }

        m_divider = admin_cards::divider(this);
        column->addWidget(m_divider);

        auto* actions = new QHBoxLayout;
        actions->setSpacing(8);
        m_share = chip(QStringLiteral("مشاركة"), QStringLiteral("share"), QStringLiteral("staffShareChip"), actions);
        m_view = chip(QStringLiteral("عرض"), QStringLiteral("visibility"), QStringLiteral("staffViewChip"), actions);
        m_edit = chip(QStringLiteral("تعديل"), QStringLiteral("edit"), QStringLiteral("staffEditChip"), actions);
        m_delete = chip(QStringLiteral("حذف"), QStringLiteral("delete"), QStringLiteral("staffDeleteChip"), actions);
        column->addLayout(actions);

        // The screen may be gone when a click arrives, and the list may have become shorter since
        // the card was made. In both cases the action does nothing.
        QPointer<Staff_Manage> owner(screen);
        // Makes a click handler from one of the screen's methods. The row is looked up at the
        // click, and the method gets a reference into the screen's list, valid only until the rows
        // are replaced; a method that needs it later has to copy what it uses.
        auto on = [owner, index](void (Staff_Manage::*action)(const Json&)) {
            return [owner, index, action] {
                if (owner && index < owner->rows().size())
                    (owner->*action)(owner->rows().at(index));
            };
        };
        connect(m_share, &QAbstractButton::clicked, this, on(&Staff_Manage::share));
        connect(m_view, &QAbstractButton::clicked, this, on(&Staff_Manage::showDetails));
        connect(m_edit, &QAbstractButton::clicked, this, on(&Staff_Manage::edit));
        connect(m_delete, &QAbstractButton::clicked, this, on(&Staff_Manage::confirmDelete));
        // A tap on the card or an opening key does the same as the view chip.
        m_open = on(&Staff_Manage::showDetails);
        // Has to stay last: it uses the chips, the badges, the name and the divider without
        // checking that they exist.
        applyTheme();
    }

protected:
    // A click on a chip is taken by the chip itself; what arrives here are presses on the rest of
    // the card. The tracker needs both the press and its release to tell a tap.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_tap.press(event, rect()))
            event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_tap.release(event, rect()))
            m_open();
        event->accept();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (TapTracker::opensOnKey(event)) {
            m_open();
            return;
        }
        Card::keyPressEvent(event);
    }

    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            applyTheme();
    }

private:
    // Makes one action and appends it to the row. Equal stretch and an expanding width give all
    // the chips of a card the same share of it. The order of the calls is the order on screen,
    // beginning at the right in a right to left layout.
    ActionChip* chip(const QString& label, const QString& icon, const QString& objectName, QHBoxLayout* row)
    {
        auto* chip = new ActionChip(label, icon, this);
        chip->setObjectName(objectName);
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(chip, 1);
        return chip;
    }

    void applyTheme()
    {
        // Should the colouring below raise a palette change on the card, changeEvent would call
        // this again; the flag ends that second call at once.
        if (m_theming)
            return;
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        const Hues hues = huesOf(theme);
        m_share->setColour(hues.share);
        m_view->setColour(hues.view);
        m_edit->setColour(hues.edit);
        m_delete->setColour(hues.remove);
        m_verified->setPixmap(assets::iconPixmap(QStringLiteral("verified"), hues.verified, 18, devicePixelRatioF()));
        m_name->setColor(theme.scheme->onSurface);
        m_type->setColour(theme.scheme->primary);
        m_number->setColour(theme.scheme->onSurfaceVariant);
        if (m_description)
            setTextColour(m_description, theme.scheme->onSurfaceVariant);
        admin_cards::paintDivider(m_divider, theme.scheme->outlineVariant);
        m_theming = false;
    }

    CachedNetworkImage* m_photo = nullptr;
    ElidedLabel* m_name = nullptr;
    QLabel* m_verified = nullptr;
    Badge* m_type = nullptr;
    Badge* m_number = nullptr;
    // Null when the row has no description to show.
    TwoLineLabel* m_description = nullptr;
    QWidget* m_divider = nullptr;
    ActionChip* m_share = nullptr;
    ActionChip* m_view = nullptr;
    ActionChip* m_edit = nullptr;
    ActionChip* m_delete = nullptr;
    std::function<void()> m_open;
    TapTracker m_tap;
    bool m_theming = false;
};

} // namespace staff_manage

// Builds the frame, the four views of the stack and the add button, then starts the first load.
// The views are made once and stay; later only showState switches between them.
Staff_Manage::Staff_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace staff_manage;
    setObjectName(QStringLiteral("staffManage"));
    // Every text of the screen is Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QString(), this);
    m_frame->setObjectName(QStringLiteral("staffManageFrame"));
    outer->addWidget(m_frame);

    // A fixed place among the frame's actions. rebuildPrintMenu replaces the button inside it at
    // each change of rows, and the frame's own actions stay untouched.
    m_printHolder = new QWidget(m_frame);
    m_printHolder->setObjectName(QStringLiteral("staffPrintMenuHolder"));
    auto* holder = new QHBoxLayout(m_printHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_frame->addAction(m_printHolder);

    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states, 1);

    m_loadingView = new QWidget(m_states);
    m_loadingView->setObjectName(QStringLiteral("staffLoadingView"));
    auto* loading = new QVBoxLayout(m_loadingView);
    auto* dots = new LottieWidget(QString::fromLatin1(kLoadingAnimation), m_loadingView);
    dots->setFixedSize(160, 80);
    loading->addStretch(1);
    loading->addWidget(dots, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    m_states->addWidget(m_loadingView);

    m_emptyView = new QWidget(m_states);
    m_emptyView->setObjectName(QStringLiteral("staffEmptyView"));
    auto* empty = new QVBoxLayout(m_emptyView);
    empty->addStretch(1);
    m_emptyIcon = new QLabel(m_emptyView);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptyIcon);
    QLabel* emptyText = plainLabel(QStringLiteral("لا يوجد موظفون حتى الآن"), m_emptyView);
    emptyText->setObjectName(QStringLiteral("staffEmptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setFont(withPixelSize(font(), 16, QFont::DemiBold));
    empty->addWidget(emptyText);
    empty->addStretch(1);
    m_states->addWidget(m_emptyView);

    m_failure = new StateView(m_states);
    m_failure->setObjectName(QStringLiteral("staffFailureView"));
    connect(m_failure, &StateView::retryRequested, this, [this] { Staff_Show_Data(); });
    m_states->addWidget(m_failure);

    // The list page: the cards under the line that says when a reload of
    // the rows shown failed.
    m_listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(m_listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    // The first function decides whether the line shows, the second is its retry. showState calls
    // refresh() after each change, so the condition is asked again whenever the flags or the rows
    // may have changed.
    m_notice = new RefreshNotice([this] { return m_refreshFailed && !m_rows.isEmpty(); },
                                 [this] { Staff_Show_Data(); }, m_listPage);
    listColumn->addWidget(m_notice);
    m_area = design::contentScrollArea(m_listPage, QStringLiteral("staffListArea"));
    listColumn->addWidget(m_area, 1);
    m_cards = new QWidget(m_area);
    m_cards->setObjectName(QStringLiteral("staffCards"));
    auto* centre = new QHBoxLayout(m_cards);
    centre->setContentsMargins(kListMargin, kListMargin, kListMargin, kListBottom);
    auto* column = new QWidget(m_cards);
    column->setMaximumWidth(kMaxListWidth);
    m_cardColumn = new QVBoxLayout(column);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(10);
    m_cardColumn->addStretch(1);
    centre->addWidget(column, 1, Qt::AlignTop);
    m_area->setWidget(m_cards);
    m_lazyCards = new LazyRows(m_area, m_cardColumn, 0, this);
    m_states->addWidget(m_listPage);
    // The indicator does not wait for the load it starts.
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        _refreshProducts();
        done();
    });

    // A child of the screen and not of the frame, so that it can lie over the list. placeAddButton
    // positions it and showState keeps it on top.
    m_add = new AppButton(AppButton::Filled, QStringLiteral("إضافة"), this);
    m_add->setObjectName(QStringLiteral("staffAddButton"));
    m_add->setIconName(QStringLiteral("person_add"));
    m_add->setFixedHeight(48);
    connect(m_add, &QAbstractButton::clicked, this, [this] { add(); });

    // These calls come last because they need what was built above: showState, called at the start
    // of the load, uses the stack, the notice and the add button. Until the answer arrives the
    // title counts 0.
    retitle();
    rebuildPrintMenu();
    Staff_Show_Data();
}

Staff_Manage::~Staff_Manage()
{
    // A sheet of this screen goes with it; its answer has nobody to go to.
    if (m_sheet) {
        m_sheet->hide();
        m_sheet->deleteLater();
    }
}

bool Staff_Manage::showsFailure() const
{
    return m_states->currentWidget() == m_failure;
}

void Staff_Manage::_refreshProducts()
{
    Staff_Show_Data();
}

// Reads the list from the server; the first load, the pull, both retries, a closed add or edit
// page and a successful delete all end up here. Rows already shown stay in place until the answer
// replaces them.
void Staff_Manage::Staff_Show_Data()
{
    m_loading = true;
    showState();
    const QString url = net::apiAddress(QStringLiteral("API/Admin_kw/Staff/Staff_show.php?code="))
        + percentEncode(session().seasonCodeText());
    // The answer arrives later, when the screen may already be closed; the guarded pointer lets
    // the handler notice that and stop.
    QPointer<Staff_Manage> self(this);
    net::ReadRequest request;
    request.url = url;
    // The list is read again right after an account was added, changed or deleted; a cached answer
    // could still show the state before that.
    request.cached = false;
    net::read(this, std::move(request), [self](net::ReadAnswer& answer) {
        if (!self)
            return;
        self->m_loading = false;
        if (!answer.failed()) {
            self->m_failed = false;
            self->m_refreshFailed = false;
            self->setRows(answer.takeRows());
        } else {
            // With 12 rows on screen a failed reload sets only m_refreshFailed: the cards stay and
            // the notice appears above them. With none it sets only m_failed, and the failure view
            // takes the whole page.
            self->m_failureText = answer.failure;
            // A list already shown stays, marked as not refreshed.
            self->m_failed = self->m_rows.isEmpty();
            self->m_refreshFailed = !self->m_rows.isEmpty();
            self->showState();
        }
        // Sent after success and failure alike, once the rows, the flags and the visible view are
        // up to date.
        emit self->loadFinished();
    });
}

// Takes over a fresh list. m_rows is exchanged first because every step below reads it; the old
// list is kept until the cards have been compared with it.
void Staff_Manage::setRows(QList<Json> rows)
{
    QList<Json> replaced = std::exchange(m_rows, std::move(rows));
    rebuildCards(replaced);
    rebuildPrintMenu();
    retitle();
    showState();
    // A long list replaced goes off the window's thread.
    net::freeAside(std::move(replaced));
}

// Brings the cards in line with m_rows. The argument holds the rows the present cards were made
// from, and the comparison of the two lists decides which cards can stay.
void Staff_Manage::rebuildCards(const QList<Json>& shown)
{
    QWidget* column = m_cardColumn->parentWidget();
    // The list read again keeps its cards of unchanged rows and its place.
    m_lazyCards->update(shown, m_rows, [this, column](int index) -> QWidget* {
        // Reads m_rows at the time a card is made, so the new rows have to be in place before the
        // update, as setRows sees to.
        return new staff_manage::StaffCard(m_rows.at(index), index, this, column);
    });
}

// The menu is built from the rows, so a new list needs a new button. The builder may return none;
// the holder then stays empty.
void Staff_Manage::rebuildPrintMenu()
{
    QLayout* holder = m_printHolder->layout();
    // takeAt hands over only the layout item, so the item and its button are released separately.
    // deleteLater lets a button that is still handling an event finish it first.
    while (QLayoutItem* item = holder->takeAt(0)) {
        if (QWidget* old = item->widget())
            old->deleteLater();
        delete item;
    }
    if (QToolButton* menu = logincards::buildPopupMenuButtonStaff(m_rows, this)) {
        menu->setParent(m_printHolder);
        holder->addWidget(menu);
    }
}

// The order of the tests matters. Loading comes before failure, so a retry after a failed first
// load shows the animation although m_failed is still set from before. Empty comes last, so "no
// staff" appears only after a read that succeeded.
void Staff_Manage::showState()
{
    QWidget* shown = m_listPage;
    // Rows already shown stay while they are read again.
    if (m_loading && m_rows.isEmpty())
        shown = m_loadingView;
    else if (m_failed)
        shown = m_failure;
    else if (m_rows.isEmpty())
        shown = m_emptyView;
    // The text is handed over before the view becomes the current one, so an earlier failure's
    // message does not flash up.
    if (shown == m_failure)
        m_failure->showFailure(m_failureText);
    m_states->setCurrentWidget(shown);
    m_notice->refresh();
    // The frame and the button are siblings, and the button has to stay above the list whichever
    // view is current.
    m_add->raise();
}

// The count is isolated as left to right, so that the brackets around it keep their places in the
// Arabic title. For 12 rows the title ends in "(12)".
void Staff_Manage::retitle()
{
    m_frame->setTitle(QStringLiteral("إدارة الكادر (") + bidi::isolateLtr(QString::number(m_rows.size()))
                      + QStringLiteral(")"));
}

// Opens the details page and lets the card's photo fly to it. The route keeps its own copy of the
// row, since the reference points into m_rows, which a reload replaces.
void Staff_Manage::showDetails(const Json& row)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The card's photo flies to the details' avatar.
    QWidget* photo = hero::find(this, QStringLiteral("staff_") + staff_manage::textOf(row, "id"));
    SlideRightRoute route([row]() -> QWidget* { return StaffDetails_Show::fromRow(row); }, QStringLiteral("StaffDetails_Show"));
    // Read before the route is moved into the navigator, which leaves this object without
    // dependable contents. The flight has to start after the push, because only then is the
    // details page the top one.
    const int duration = route.forwardMs;
    navigator->push(std::move(route));
    if (photo)
        hero::fly(photo, navigator->topPage(), duration);
}

// Opens the share screen by its registered name, with everything it shows passed as arguments. The
// description travels under "level", and "student" is false because the account is a staff one.
// The password goes in the form shownPassword gives, not as stored.
void Staff_Manage::share(const Json& row)
{
    using staff_manage::textOf;
    const Json* password = json::member(row, "password");
    openAdminScreen(this, QStringLiteral("Share_Screen"), QStringLiteral("مشاركة"),
                    {{QStringLiteral("name"), textOf(row, "name")},
                     {QStringLiteral("username"), textOf(row, "username")},
                     {QStringLiteral("password"), EncryptData::shownPassword(password).text},
                     {QStringLiteral("level"), textOf(row, "description")},
                     {QStringLiteral("image"), staffform::staffImageUrl(row)},
                     {QStringLiteral("student"), false}});
}

// The form gets its own copy of the row. When the page closes, the list is read again whatever the
// page returned, so even an edit given up costs one reload.
void Staff_Manage::edit(const Json& row)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    QPointer<Staff_Manage> self(this);
    navigator->push(SlideRightRoute([row]() -> QWidget* { return new StaffEdit(row); }, QStringLiteral("StaffEdit")), [self](const QVariant&) {
        if (self)
            self->Staff_Show_Data();
    });
}

// As after an edit, the list is read again when the page closes, whether or not an account was
// created.
void Staff_Manage::add()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    QPointer<Staff_Manage> self(this);
    navigator->push(SlideRightRoute([]() -> QWidget* { return new StaffAdd; }, QStringLiteral("StaffAdd")), [self](const QVariant&) {
        if (self)
            self->Staff_Show_Data();
    });
}

// Asks before deleting. One sheet at a time: while a delete is running or a sheet is open, another
// click does nothing. The request itself starts only when the sheet is confirmed.
void Staff_Manage::confirmDelete(const Json& row)
{
    if (m_deleting || (m_sheet && m_sheet->isOpen()))
        return;
    auto* sheet = new AdminSheet(this);
    sheet->setObjectName(QStringLiteral("staffDeleteSheet"));
    sheet->setLayoutDirection(Qt::RightToLeft);
    sheet->setTitle(QStringLiteral("هل أنت متأكد من عملية الحذف؟"));
    sheet->setText(QStringLiteral("الأستاذ : ") + bidi::isolate(staff_manage::textOf(row, "name")));
    sheet->setConfirm(QStringLiteral("حذف الآن"), QStringLiteral("delete"), QColor(0xE5, 0x39, 0x35));
    sheet->setBusyText(QStringLiteral("جاري الحذف...."));
    // Copied now, because a reload may replace the row while the sheet is open.
    const QString id = staff_manage::textOf(row, "id");
    // Read without textOf on purpose: StaffDelete_Code has to tell "null", no photo, from an empty
    // name, and textOf would make both empty.
    const QString image = json::field(row, "image1");
    sheet->setRequest([this, id, image](AdminSheet::Done done) { StaffDelete_Code(id, image, std::move(done)); });
    m_sheet = sheet;
    sheet->open();
}

// Sends the delete and reports the outcome through done, which tells the sheet whether to close.
// m_deleting is set for the whole request, so confirmDelete opens no second sheet meanwhile.
void Staff_Manage::StaffDelete_Code(const QString& id, const QString& image, AdminSheet::Done done)
{
    m_deleting = true;
    FormBody form;
    form.add(QStringLiteral("staff_id"), id);
    // A row without a photo sends no "img"; an empty one is sent empty.
    if (image != QLatin1String("null"))
        form.add(QStringLiteral("img"), image);
    form.add(QStringLiteral("code"), session().seasonCodeText());
    QPointer<Staff_Manage> self(this);
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Staff/Staff_Delete")), form, nullptr,
                        net::AnswerRule::DecodeFirst, [self, done](const net::AdminAnswer& answer) {
        // With the screen closed there is no list to reload and no sheet to answer, but the
        // outcome is still told to the user.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        // True both closes the sheet and reloads the list; false leaves the rows as they are.
        const bool closeSheet = admin_cards::reportAnswer(answer, self, QStringLiteral("تم الحذف بنجاح"),
                                                          QStringLiteral("لم يتم الحذف بنجاح"));
        if (closeSheet)
            self->Staff_Show_Data();
        // Cleared before done and deleteFinished, so that whoever reacts to them can already start
        // the next delete.
        self->m_deleting = false;
        if (done)
            done(closeSheet);
        emit self->deleteFinished();
    });
}

// The theme is found through the widget's place in the window, which the screen may not have yet
// while it is constructed. The connection is therefore made when it gets a parent or is shown.
bool Staff_Manage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void Staff_Manage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

// The button is in no layout, so each resize has to place it again. Its width is the hinted one
// but at least 120: a hint of 96 gives 120, one of 140 stays 140.
void Staff_Manage::placeAddButton()
{
    const QSize size(qMax(m_add->sizeHint().width(), 120), m_add->height());
    admin_cards::placeAtReadingEnd(m_add, this, size, staff_manage::kAddMargin);
}

// Colours only the empty view; the cards take their colours themselves when their palette changes.
void Staff_Manage::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    m_emptyIcon->setPixmap(assets::iconPixmap(QStringLiteral("groups"), theme.scheme->onSurfaceVariant, 72, devicePixelRatioF()));
    for (QLabel* text : m_emptyView->findChildren<QLabel*>(QStringLiteral("staffEmptyText")))
        setTextColour(text, theme.scheme->onSurfaceVariant);
}

// Makes the screen known by name to the registry. It takes no arguments; any that are given are
// ignored.
void registerStaffManage()
{
    screens::registerScreen(QStringLiteral("Staff_Manage"), [](const QVariantMap&) -> QWidget* { return new Staff_Manage(); });
}
