/*
 * Builds the administration's student list: an app bar with a row count, search and sort panels, a
 * list of cards and a floating add button. Admin_Student_Provider holds the state (rows, search
 * text, chosen class, mode, open panels); user actions write to it, and followProvider copies it
 * back into the widgets when the list reports a change. A new mode has to be in the provider
 * before restartList loads with it. Cards pass their row on by signal, and the screen answers with
 * a sheet or another screen. Sheets carry the screen's pointer in a property, by which the
 * destructor finds them.
 */
#include "Admin/Student_Manage.h"

#include "Admin/AdminAvatar.h"
#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/Admin_Page.h"
#include "Admin/LoginCards.h"
#include "Admin/StudentDetails.h"
#include "Admin/StudentItem.h"
#include "Home/HomeRecords.h"
#include "Providers/Admin_Student_Provider.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "Widget/ElidedLabel.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "Widget/TapTracker.h"
#include "utils/lookup_lists.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace student_manage {

const char* const kLoadingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";

constexpr int kAvatarRadius = 28;
constexpr int kBadgeSize = 20;
// The card's height comes from kCardHeight, not from its contents, so the two row heights have to
// fit into it. With the card's margins and spacing they add up to 10 + 64 + 6 + 6 + 54 + 6 = 146
// pixels, plus the divider. Raising either constant without kCardHeight squeezes the rows.
constexpr int kTopRowHeight = 64;
constexpr int kActionsHeight = 54;
constexpr int kFabMargin = 20;

// The buttons and states keep their usual hues; the dark theme takes lighter
// shades of them so they stay readable on its cards.
struct Hues {
    // designedHuesOf fills these by position, so a colour added or moved here has to be added or
    // moved in both of its lists too, or the buttons silently swap hues.
    QColor blue, teal, red, green, orange, purple;
};

Hues designedHuesOf(const ThemeData& theme)
{
    if (theme.isDark())
        return {QColor(0x64, 0xB5, 0xF6), QColor(0x4D, 0xB6, 0xAC), QColor(0xEF, 0x6C, 0x6C),
                QColor(0x81, 0xC7, 0x84), QColor(0xFF, 0xB7, 0x4D), QColor(0xCE, 0x93, 0xD8)};
    return {QColor(0x1E, 0x88, 0xE5), QColor(0x00, 0x89, 0x7B), QColor(0xE5, 0x39, 0x35),
            QColor(0x2E, 0x7D, 0x32), QColor(0xEF, 0x6C, 0x00), QColor(0x8E, 0x24, 0xAA)};
}

// The hues, each deepened (lightened over the dark page) only as far as text
// on the cards needs; a little above the rule, so that the anti-aliased
// strokes of small text still reach it.
Hues huesOf(const ThemeData& theme)
{
    Hues hues = designedHuesOf(theme);
    // The loop goes over pointers so that each field is replaced in place. A new hue has to join
    // this list as well, otherwise it keeps its designed shade without the contrast adjustment.
    for (QColor* hue : {&hues.blue, &hues.teal, &hues.red, &hues.green, &hues.orange, &hues.purple})
        *hue = design::readableOn(*hue, theme.cardColor, theme.pageBackground, 4.8);
    return hues;
}

// Reads the row's values that are shown as text, such as the name or the class. The student's id
// is read with json::field instead, since it also goes back to the server in the deletion request.
QString text(const Json& row, std::string_view key)
{
    return home::displayText(row, key);
}

// The payment sign on a disc of the card's colour, which sets it off the
// photo it overlaps: the disc is the sign's own ground, so it is drawn by the
// sign, above the photo.
class PaymentBadge final : public QLabel {
public:
    using QLabel::QLabel;

    void setDisc(const QColor& disc)
    {
        // The disc is painted by hand and is no property QLabel knows of, so the repaint has to be
        // asked for here.
        m_disc = disc;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block ends this painter before QLabel::paintEvent opens its own: two
            // painters may not be active on one widget at the same time. Drawing the disc first
            // also puts it beneath the icon.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_disc);
            painter.drawEllipse(QRectF(rect()));
        }
        QLabel::paintEvent(event);
    }

private:
    QColor m_disc;
};

// The photo with its payment badge at the lower corner.
class BadgedAvatar : public QWidget {
public:
    // The payment state is read once, here, and decides the badge's object name and later its icon
    // and hue. The colours are not set yet: the owner has to call applyTheme before the badge
    // shows anything.
    BadgedAvatar(const Json& row, QWidget* parent) : QWidget(parent), m_paid(studentitem::feesComplete(row))
    {
        setObjectName(QStringLiteral("studentAvatar"));
        setFixedSize(2 * kAvatarRadius, 2 * kAvatarRadius);
        m_avatar = new AdminAvatar(studentitem::photoText(row), studentitem::kPhotoFolder, kAvatarRadius, this);
        m_avatar->move(0, 0);
        m_badge = new PaymentBadge(this);
        m_badge->setObjectName(m_paid ? QStringLiteral("studentBadgeVerified") : QStringLiteral("studentBadgeNotPaid"));
        m_badge->setFixedSize(kBadgeSize, kBadgeSize);
        m_badge->setAlignment(Qt::AlignCenter);
        // The avatar is 2 * 28 = 56 pixels wide and the badge 20, so the badge sits at (36, 36),
        // flush with the lower right corner. The position is absolute and does not mirror in a
        // right-to-left layout.
        m_badge->move(width() - kBadgeSize, height() - kBadgeSize);
        // The badge overlaps the photo, so it has to stay above it in the stacking order.
        m_badge->raise();
    }

    void applyTheme(const ThemeData& theme, const Hues& hues)
    {
        const QColor colour = m_paid ? hues.blue : hues.red;
        // The icon is 20 - 4 = 16 pixels and centred, which leaves a rim of 2 pixels of the disc
        // around it. The device pixel ratio is passed along so that the icon is sharp on dense
        // screens.
        m_badge->setPixmap(assets::iconPixmap(m_paid ? QStringLiteral("verified") : QStringLiteral("cancel"), colour,
                                              kBadgeSize - 4, devicePixelRatioF()));
        // The card's colour is laid over the page's, so the disc matches the ground the eye sees
        // even if the card's colour is translucent.
        m_badge->setDisc(design::over(theme.cardColor, theme.pageBackground));
    }

private:
    // Fixed for the widget's life: a changed payment state shows only on a newly made card.
    bool m_paid;
    AdminAvatar* m_avatar = nullptr;
    PaymentBadge* m_badge = nullptr;
};

// One of the three buttons under the card: the icon above its label, both in
// the button's colour.
QToolButton* actionButton(const QString& label, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(label);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(20, 20));
    button->setMinimumWidth(72);
    button->setFont(withPixelSize(button->font(), 12, QFont::DemiBold));
    return button;
}

// Sets the icon and the text together so they stay in one hue. The icon is a picture already
// tinted with the colour, so this has to run again on each theme change; the text takes its colour
// from the palette, under both roles a button may draw its label with.
void colourButton(QToolButton* button, const QString& icon, const QColor& colour)
{
    button->setIcon(assets::icon(icon, colour));
    setTextColour(button, colour, {QPalette::WindowText, QPalette::ButtonText});
}

// One student: photo, name, birth year and class, added when; the eye for the
// details; share, edit and delete below. A tap anywhere else opens the quick
// actions.
class StudentCard : public Card {
    Q_OBJECT
public:
    // Builds the three bands of the card: the top row with photo, texts and eye, the divider, and
    // the action row. The card decides nothing itself; each button emits a signal with the card's
    // own row, and Student_Manage, which makes the cards, connects these signals to its methods.
    StudentCard(const Json& row, QWidget* parent) : Card(parent), m_row(row)
    {
        setObjectName(QStringLiteral("studentCard"));
        setProperty("studentId", json::field(row, "stud_id"));
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 10, 14, 6);
        column->setSpacing(6);

        auto* top = new QWidget(this);
        top->setFixedHeight(kTopRowHeight);
        auto* topRow = new QHBoxLayout(top);
        topRow->setContentsMargins(0, 0, 0, 0);
        topRow->setSpacing(12);
        m_avatar = new BadgedAvatar(row, top);
        topRow->addWidget(m_avatar);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        m_name = new ElidedLabel(text(row, "stud_name"), top);
        m_name->setObjectName(QStringLiteral("studentName"));
        m_name->setFont(withPixelSize(m_name->font(), 15, QFont::Bold));
        m_details = new ElidedLabel(studentitem::birthAndClass(row), top);
        m_details->setObjectName(QStringLiteral("studentBirthAndClass"));
        m_details->setFont(withPixelSize(m_details->font(), 13));
        // Starts empty because relative_time::follow, two lines down, supplies the text from the
        // row's "date".
        m_added = new ElidedLabel(QString(), top);
        m_added->setObjectName(QStringLiteral("studentAdded"));
        m_added->setFont(withPixelSize(m_added->font(), 12));
        relative_time::follow(m_added, m_row, "date");
        texts->addStretch(1);
        texts->addWidget(m_name);
        texts->addWidget(m_details);
        texts->addWidget(m_added);
        texts->addStretch(1);
        // The stretch of 1 gives the texts the width left between the photo and the eye, so a long
        // name is shortened inside its label rather than pushing the eye out.
        topRow->addLayout(texts, 1);
        m_eye = admin_cards::iconButton(top, QStringLiteral("studentDetailsButton"), 24);
        m_eye->setToolTip(QStringLiteral("مزيد من التفاصيل"));
        connect(m_eye, &QToolButton::clicked, this, [this] { emit detailsRequested(m_row); });
        topRow->addWidget(m_eye);
        column->addWidget(top);

        m_divider = admin_cards::divider(this, QStringLiteral("studentCardDivider"));
        column->addWidget(m_divider);

        auto* actions = new QWidget(this);
        actions->setFixedHeight(kActionsHeight);
        auto* actionRow = new QHBoxLayout(actions);
        actionRow->setContentsMargins(0, 0, 0, 0);
        m_share = actionButton(QStringLiteral("مشاركة"), QStringLiteral("studentShareButton"), actions);
        m_edit = actionButton(QStringLiteral("تعديل"), QStringLiteral("studentEditButton"), actions);
        m_delete = actionButton(QStringLiteral("حذف"), QStringLiteral("studentDeleteButton"), actions);
        connect(m_share, &QToolButton::clicked, this, [this] { emit shareRequested(m_row); });
        connect(m_edit, &QToolButton::clicked, this, [this] { emit editRequested(m_row); });
        connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_row); });
        actionRow->addStretch(1);
        // One stretch before the buttons and one after each makes four equal gaps around three
        // buttons, so they stay evenly spread at any card width.
        for (QToolButton* button : {m_share, m_edit, m_delete}) {
            actionRow->addWidget(button);
            actionRow->addStretch(1);
        }
        column->addWidget(actions);
        // Comes last because it touches the labels, the avatar, the divider and the buttons, which
        // all have to exist by then.
        applyTheme();
    }

signals:
    void quickActionsRequested(const Json& row);
    void detailsRequested(const Json& row);
    void shareRequested(const Json& row);
    void editRequested(const Json& row);
    void deleteRequested(const Json& row);

protected:
    // Press and release together make a tap, judged by m_tap against the card's area. The tool
    // buttons take their own left clicks, so pressing the eye or an action does not open the quick
    // actions as well.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_tap.press(event, rect()))
            event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The tap counts on release, not on press, so a press that m_tap does not see completed as
        // a tap opens nothing.
        if (m_tap.release(event, rect()))
            emit quickActionsRequested(m_row);
        event->accept();
    }

    void changeEvent(QEvent* event) override
    {
        // The base class handles the change first, then the card puts its own colours on top.
        Card::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            applyTheme();
    }

private:
    void applyTheme()
    {
        // Setting colours can itself bring a palette change back to changeEvent. The flag makes
        // such a nested call return at once, which keeps the card from theming itself without end.
        // It has to be cleared on the way out, or later theme changes would be ignored.
        if (m_theming)
            return;
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        // Worked out from the theme on each call, because the readable shades depend on the card
        // and page colours and not just on light or dark.
        const Hues hues = huesOf(theme);
        m_name->setColor(theme.scheme->onSurface);
        m_details->setColor(theme.scheme->onSurfaceVariant);
        m_added->setColor(theme.scheme->onSurfaceVariant);
        relative_time::follow(m_added, m_row, "date");
        m_avatar->applyTheme(theme, hues);
        m_eye->setIcon(assets::icon(QStringLiteral("visibility"), theme.scheme->primary));
        admin_cards::paintDivider(m_divider, theme.scheme->outlineVariant);
        colourButton(m_share, QStringLiteral("share"), hues.blue);
        colourButton(m_edit, QStringLiteral("edit"), hues.teal);
        colourButton(m_delete, QStringLiteral("delete"), hues.red);
        m_theming = false;
    }

    // The card's own copy of the row, which the signals hand out. A button therefore acts on the
    // student the card shows, whatever has happened to the provider's list since.
    Json m_row;
    TapTracker m_tap;
    BadgedAvatar* m_avatar = nullptr;
    ElidedLabel* m_name = nullptr;
    ElidedLabel* m_details = nullptr;
    ElidedLabel* m_added = nullptr;
    QToolButton* m_eye = nullptr;
    QWidget* m_divider = nullptr;
    QToolButton* m_share = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_delete = nullptr;
    bool m_theming = false;
};

// A tile of the quick-actions sheet: the icon in a tinted square, the label
// and a forward arrow.
class QuickActionTile : public admin_cards::TapRow {
    Q_OBJECT
public:
    // The hue is given at construction and kept: the icon is tinted here once, while applyTheme
    // later renews just the label and the arrow. The tile emits nothing of its own; taps come from
    // TapRow.
    QuickActionTile(const QColor& colour, const QString& icon, const QString& label, QWidget* parent)
        : TapRow(parent), m_colour(colour)
    {
        setObjectName(QStringLiteral("quickActionTile"));
        setProperty("label", label);
        setCursor(Qt::PointingHandCursor);
        // Lets the keyboard reach the tile with Tab, while a click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(54);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(12);
        auto* square = new QLabel(this);
        square->setObjectName(QStringLiteral("quickActionIcon"));
        square->setFixedSize(40, 40);
        square->setAlignment(Qt::AlignCenter);
        square->setPixmap(assets::iconPixmap(icon, colour, 22, devicePixelRatioF()));
        // The label must stay transparent, since the tinted square behind the icon is painted by
        // the tile's paintEvent and an opaque label would cover it.
        square->setAutoFillBackground(false);
        m_square = square;
        row->addWidget(square);
        m_label = plainLabel(label, this);
        m_label->setObjectName(QStringLiteral("quickActionLabel"));
        m_label->setFont(withPixelSize(m_label->font(), 15, QFont::DemiBold));
        row->addWidget(m_label, 1);
        m_arrow = new QLabel(this);
        m_arrow->setFixedSize(18, 18);
        row->addWidget(m_arrow);
        applyTheme();
    }

protected:
    // Paints the whole ground of the tile, the rounded tint and the icon's square, before the
    // child labels draw themselves on top. Hovering doubles the tint from 0.05 to 0.10. The square
    // lies over that tint, so its 0.15 adds to it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(admin_cards::withAlpha(m_colour, m_hovered ? 0.10 : 0.05));
        // Half a pixel is taken off each side so that the antialiased edge falls inside the widget
        // and is not cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.setBrush(admin_cards::withAlpha(m_colour, 0.15));
        // The square follows the icon label's geometry, so it needs no position of its own and
        // moves to the other side with the label when the layout is mirrored.
        painter.drawRoundedRect(QRectF(m_square->geometry()), 10, 10);
    }

    void enterEvent(QEnterEvent* event) override
    {
        m_hovered = true;
        update();
        QWidget::enterEvent(event);
    }

    void leaveEvent(QEvent* event) override
    {
        m_hovered = false;
        update();
        QWidget::leaveEvent(event);
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // A change of direction counts as well as a change of palette, because the arrow's picture
        // depends on the side reading runs towards.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange)
            applyTheme();
    }

private:
    void applyTheme()
    {
        const ThemeData& theme = AppScope::themeOf(this);
        setTextColour(m_label, theme.scheme->onSurface);
        // Forward is towards the reading end: leftwards in a right-to-left
        // sheet.
        const QString arrow = layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_back")
                                                                   : QStringLiteral("arrow_forward");
        m_arrow->setPixmap(assets::iconPixmap(arrow, theme.scheme->onSurfaceVariant, 18, devicePixelRatioF()));
    }

    QColor m_colour;
    QLabel* m_square = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_arrow = nullptr;
    bool m_hovered = false;
};

// The payment chip: a rounded tinted label.
QLabel* paymentChip(const Json& row, const Hues& hues, QWidget* parent)
{
    const bool paid = studentitem::feesComplete(row);
    // The chip's hue for complete fees is green, whereas the badge on the photo uses blue; both
    // turn red when the fees are not complete.
    const QColor colour = paid ? hues.green : hues.red;
    QLabel* chip = plainLabel(studentitem::paymentChipText(row), parent);
    chip->setObjectName(paid ? QStringLiteral("paymentChipComplete") : QStringLiteral("paymentChipIncomplete"));
    chip->setFont(withPixelSize(chip->font(), 12, QFont::DemiBold));
    chip->setContentsMargins(10, 3, 10, 5);
    // HexArgb writes the colour as #AARRGGBB, which style sheets read with its alpha; the plain
    // name() would drop the alpha and give a solid background and border. The chip's colours are
    // fixed in this string, so they do not follow a later theme change.
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 11px; }")
                            .arg(colour.name(), admin_cards::withAlpha(colour, 0.12).name(QColor::HexArgb),
                                 admin_cards::withAlpha(colour, 0.45).name(QColor::HexArgb)));
    return chip;
}

} // namespace student_manage

// Builds the screen from top to bottom, connecting the widgets as it goes, and loads the list only
// at the end. The starting values of the search field and the class picker come from the provider,
// so the screen shows the state the provider is in and not a blank one.
Student_Manage::Student_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace student_manage;
    setObjectName(QStringLiteral("studentManage"));
    Admin_Student_Provider& provider = ProviderList::get<Admin_Student_Provider>();
    m_provider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_frame = new PageFrame(QStringLiteral("أدارة بيانات الطلاب"), this);
    m_frame->setObjectName(QStringLiteral("studentManageFrame"));
    outer->addWidget(m_frame);

    // The title and, under it, the count of rows loaded so far.
    QLabel* title = m_frame->titleLabel();
    auto* titleBlock = new QWidget(m_frame->appBar());
    titleBlock->setObjectName(QStringLiteral("studentManageTitle"));
    auto* titleColumn = new QVBoxLayout(titleBlock);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    // The frame's title is moved from the app bar into a block of its own, so that the count can
    // stand beneath it. The index has to be read before the title is removed, since indexOf gives
    // -1 afterwards and the block would land at the end of the bar.
    if (auto* bar = qobject_cast<QBoxLayout*>(m_frame->appBar()->layout())) {
        const int at = bar->indexOf(title);
        bar->removeWidget(title);
        title->setParent(titleBlock);
        bar->insertWidget(at, titleBlock, 1);
    }
    title->setFont(withPixelSize(title->font(), 17, QFont::Bold));
    title->setMinimumHeight(0);
    // The stretches above and below keep the title and the count together in the middle of the
    // bar's height.
    titleColumn->addStretch(1);
    titleColumn->addWidget(title);
    m_count = plainLabel(QString(), titleBlock);
    m_count->setObjectName(QStringLiteral("studentCount"));
    m_count->setFont(withPixelSize(m_count->font(), 12, QFont::Medium));
    titleColumn->addWidget(m_count);
    titleColumn->addStretch(1);

    auto toggle = [this](const QString& objectName, const QString& tip) {
        QToolButton* button = admin_cards::iconButton(m_frame, objectName, 24);
        button->setToolTip(tip);
        m_frame->addAction(button);
        return button;
    };
    m_sortToggle = toggle(QStringLiteral("studentSortToggle"), QStringLiteral("فرز"));
    m_searchToggle = toggle(QStringLiteral("studentSearchToggle"), QStringLiteral("بحث"));
    // The click changes the provider alone. Whether the panel is visible and which icon the toggle
    // has is settled in followProvider and applyTheme, so the button and the panel cannot
    // disagree.
    connect(m_sortToggle, &QToolButton::clicked, this, [this] {
        if (m_provider)
            m_provider->change(QStringLiteral("sort"));
    });
    connect(m_searchToggle, &QToolButton::clicked, this, [this] {
        if (m_provider)
            m_provider->change(QStringLiteral("search"));
    });

    QWidget* body = m_frame->bodyWidget();
    // The body reads from right to left whatever the application's direction is, which suits its
    // Arabic texts.
    body->setLayoutDirection(Qt::RightToLeft);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);

    // Search panel.
    m_searchPanel = new QWidget(body);
    m_searchPanel->setObjectName(QStringLiteral("studentSearchPanel"));
    auto* searchRow = new QHBoxLayout(m_searchPanel);
    searchRow->setContentsMargins(12, 10, 12, 4);
    searchRow->setSpacing(6);
    m_searchField = new TextField(m_searchPanel);
    m_searchField->setObjectName(QStringLiteral("studentSearchField"));
    m_searchField->setLeadingIcon(QStringLiteral("search"));
    m_searchField->setPlaceholderText(QStringLiteral("بحث عن طالب معين"));
    m_searchField->setText(provider.textSearch());
    searchRow->addWidget(m_searchField, 1);
    m_searchClear = admin_cards::iconButton(m_searchPanel, QStringLiteral("studentSearchClear"), 22);
    m_searchClear->setToolTip(QStringLiteral("مسح"));
    searchRow->addWidget(m_searchClear, 0, Qt::AlignTop);
    // Only the user's typing counts: clearing the field from the panels'
    // buttons starts no search.
    connect(m_searchField->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (m_provider)
            m_provider->onSearchChanged(typed);
    });
    connect(m_searchClear, &QToolButton::clicked, this, [this] { clearSearch(); });
    m_frame->body()->addWidget(m_searchPanel);

    // Sort panel.
    m_sortPanel = new QWidget(body);
    m_sortPanel->setObjectName(QStringLiteral("studentSortPanel"));
    auto* sortColumn = new QVBoxLayout(m_sortPanel);
    sortColumn->setContentsMargins(12, 10, 12, 6);
    sortColumn->setSpacing(6);
    m_sortCaption = plainLabel(QStringLiteral("ترتيب بيانات الطلاب بحسب الصف الدراسي"), m_sortPanel);
    m_sortCaption->setObjectName(QStringLiteral("studentSortCaption"));
    m_sortCaption->setFont(withPixelSize(m_sortCaption->font(), 14, QFont::DemiBold));
    sortColumn->addWidget(m_sortCaption);
    auto* sortRow = new QHBoxLayout;
    sortRow->setSpacing(8);
    m_classPicker = new DropDown(m_sortPanel);
    m_classPicker->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_classPicker->setObjectName(QStringLiteral("studentClassPicker"));
    m_classPicker->setPlaceholderText(QStringLiteral("الصف الدراسي"));
    for (const LookupRow& entry : classesList())
        m_classPicker->addItem(entry.title, entry.idText());
    // findData looks for the class by its id text. With no class chosen, or an id that is not in
    // the list, the index is -1 and the picker shows its placeholder.
    m_classPicker->setCurrentIndex(provider.dropdownvalue_class() ? m_classPicker->findData(*provider.dropdownvalue_class())
                                                                   : -1);
    // activated is emitted only when the user picks an entry, unlike currentIndexChanged. That is
    // why followProvider can set the index without starting a new load.
    connect(m_classPicker, &QComboBox::activated, this, [this](int index) {
        chooseClass(m_classPicker->itemData(index).toString());
    });
    sortRow->addWidget(m_classPicker, 1);
    m_sortClear = new AppButton(AppButton::Outlined, QStringLiteral("مسح"), m_sortPanel);
    m_sortClear->setObjectName(QStringLiteral("studentSortClear"));
    m_sortClear->setIconName(QStringLiteral("close"));
    connect(m_sortClear, &AppButton::clicked, this, [this] { clearSort(); });
    sortRow->addWidget(m_sortClear);
    sortColumn->addLayout(sortRow);
    m_frame->body()->addWidget(m_sortPanel);

    AdminListScaffold::Cards cards;
    cards.height = [](const Json&, int) { return kCardHeight; };
    // The list calls this for the rows it wants to show and gives the parent. The connections use
    // the screen as context, so they end when either the card or the screen goes.
    cards.make = [this](const Json& row, int, QWidget* parent) -> QWidget* {
        auto* card = new StudentCard(row, parent);
        connect(card, &StudentCard::quickActionsRequested, this, [this](const Json& shown) { _showQuickActions(shown); });
        connect(card, &StudentCard::detailsRequested, this, [this](const Json& shown) { showDetails(shown); });
        connect(card, &StudentCard::shareRequested, this, [this](const Json& shown) { openShare(shown); });
        connect(card, &StudentCard::editRequested, this, [this](const Json& shown) { openEdit(shown); });
        connect(card, &StudentCard::deleteRequested, this, [this](const Json& shown) {
            // The deletion needs only three texts and not the row: the name for the question, the
            // id and the photo's text form for the request.
            ClassDelete(text(shown, "stud_name"), json::field(shown, "stud_id"), studentitem::photoText(shown));
        });
        return card;
    };
    m_list = new AdminListScaffold(provider, std::move(cards), body);
    // Leaves space under the last card, so that the floating add button does not cover it when the
    // list is scrolled to its end.
    m_list->setRoomBelow(AdminListScaffold::kFloatingButtonRoom);
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setEmptyText(QStringLiteral("لايوجد طالب في هذا الصف"));
    m_frame->body()->addWidget(m_list, 1);
    connect(m_list, &AdminListScaffold::listChanged, this, [this] { followProvider(); });

    m_add = new AppButton(AppButton::Filled, QStringLiteral("طالب جديد"), body);
    m_add->setObjectName(QStringLiteral("studentAddButton"));
    m_add->setIconName(QStringLiteral("add"));
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &AppButton::clicked, this, [this] { openAdd(); });
    // The add button is in no layout but floats over the body, so the screen watches the body's
    // events to move it; see eventFilter.
    body->installEventFilter(this);

    // Opening comes after all widgets are made, because a listChanged from it runs followProvider,
    // which reaches as far as the add button. The call after it shows the provider's state even if
    // the list has reported nothing yet.
    m_list->open();
    followProvider();
}

Student_Manage::~Student_Manage()
{
    // A sheet of this screen goes with it; a deletion's answer has nobody
    // to go to.
    for (StudentSheet* sheet : StudentSheet::openSheets(this)) {
        // The property tells this screen's sheets from those another screen may have open, which
        // are left alone. The sheets are hidden first because deleteLater only acts once control
        // is back in the event loop.
        if (sheet->property("studentManage").value<QObject*>() == this) {
            sheet->hide();
            sheet->deleteLater();
        }
    }
}

// Brings the widgets in line with the provider: count, panels, search field, picker, icons, print
// menu and the add button's place. It may run as often as wanted, since the steps that would
// disturb the user or cost much are skipped when nothing has changed.
void Student_Manage::followProvider()
{
    if (!m_provider)
        return;
    // The number is isolated as left-to-right text so that its digits keep their place beside the
    // Arabic word.
    m_count->setText(m_provider->countSoFar(
        bidi::isolateLtr(QString::number(m_provider->items().size())) + QStringLiteral(" طالب"), AppScope::textsOf(this)));
    m_searchPanel->setVisible(m_provider->showSearch());
    m_sortPanel->setVisible(m_provider->showSort());
    // The text is written only when it differs. Setting it on a line edit moves the cursor to the
    // end, which would disturb someone typing in the middle of a word.
    if (m_searchField->text() != m_provider->textSearch())
        m_searchField->setText(m_provider->textSearch());
    const int chosen = m_provider->dropdownvalue_class() ? m_classPicker->findData(*m_provider->dropdownvalue_class()) : -1;
    if (m_classPicker->currentIndex() != chosen)
        m_classPicker->setCurrentIndex(chosen);
    applyTheme();
    // The print menu takes the rows as they stand; it is made again once the
    // changes of this turn have settled.
    if (!m_print || m_printedRows != m_provider->items()) {
        if (!m_printPending) {
            m_printPending = true;
            QTimer::singleShot(0, this, [this] {
                m_printPending = false;
                rebuildPrintMenu();
            });
        }
    }
    placeAddButton();
}

void Student_Manage::rebuildPrintMenu()
{
    if (!m_provider)
        return;
    // Checked again here because the rows may have changed between the scheduling and this call,
    // for instance back to those the menu already has.
    if (m_print && m_printedRows == m_provider->items())
        return;
    m_printedRows = m_provider->items();
    if (m_print) {
        // The old button is hidden at once; otherwise it would stand next to the new one until
        // deleteLater takes effect.
        m_print->hide();
        m_print->deleteLater();
    }
    m_print = logincards::buildPopupMenuButton(m_printedRows, this);
    // The builder's result may be null; then no button is added, and followProvider tries again at
    // its next run.
    if (m_print)
        m_frame->addAction(m_print);
}

// The common end of clearSearch, chooseClass and clearSort. The caller sets the mode and the texts
// first, because the reload works with what the provider holds at that moment. The closing
// followProvider shows the emptied list and the new state without waiting for the answer.
void Student_Manage::restartList()
{
    // The rows go at once; the first page of the new mode takes their place.
    if (m_provider)
        m_provider->clearRows();
    m_list->reload();
    followProvider();
}

void Student_Manage::clearSearch()
{
    if (!m_provider)
        return;
    // Provider and field are emptied together, so followProvider finds them equal afterwards. The
    // mode goes back to "show", the plain list.
    m_provider->setTextSearch(QString());
    m_searchField->setText(QString());
    m_provider->setSearchType(QStringLiteral("show"));
    restartList();
}

// Choosing a class and searching exclude each other: the search text is emptied before the mode
// becomes "sort". Picking class "3" thus leaves the provider with class "3", no text and mode
// "sort", and the list starts again from there.
void Student_Manage::chooseClass(const QString& classId)
{
    if (!m_provider)
        return;
    m_provider->setDropdownvalue_class(classId);
    m_provider->setTextSearch(QString());
    m_searchField->setText(QString());
    m_provider->setSearchType(QStringLiteral("sort"));
    restartList();
}

void Student_Manage::clearSort()
{
    if (!m_provider)
        return;
    // By the search text, which choosing a class emptied: the whole list;
    // the picker keeps showing its class.
    m_provider->setSearchType(QStringLiteral("search"));
    restartList();
}

void Student_Manage::openShare(const Json& row)
{
    openAdminScreen(this, QStringLiteral("Share_Screen"), QStringLiteral("مشاركة"), studentitem::shareArguments(row));
}

void Student_Manage::openEdit(const Json& row)
{
    openAdminScreen(this, QStringLiteral("StudentEdit"), QStringLiteral("تعديل"), studentitem::editArguments(row));
}

void Student_Manage::openAdd()
{
    // Without a navigator there is no way to learn which page the form is, so nothing is opened at
    // all.
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    openAdminScreen(this, QStringLiteral("StudentAdd"), QStringLiteral("طالب جديد"));
    // Right after the opening, the page on top should be the form. If it is the window or a page
    // that contains this list, no form was opened, and tying the reload to its end would make no
    // sense.
    QWidget* form = navigator->topPage();
    if (!form || form == window() || form->isAncestorOf(this))
        return;
    // When the form goes, the list starts again from its first page, however
    // many pages were loaded.
    QPointer<Student_Manage> self(this);
    // This runs when the form is destroyed, whether a student was saved or the form was simply
    // left.
    connect(form, &QObject::destroyed, this, [self] {
        if (self)
            self->m_list->reload();
    });
}

StudentSheet* Student_Manage::showDetails(const Json& row)
{
    using namespace student_manage;
    StudentSheet* sheet = StudentDetails(this, text(row, "stud_name"), text(row, "date"), text(row, "class"),
                                         text(row, "birthday"), text(row, "gender"), text(row, "stud_username"),
                                         studentitem::photoUrl(row));
    // Marks the sheet as this screen's, so that the destructor takes it down together with the
    // screen.
    sheet->setProperty("studentManage", QVariant::fromValue<QObject*>(this));
    return sheet;
}

// Opens a sheet with a short head (photo, name, number and class, payment chip) and the tiles the
// user's role allows. Head and tiles get their colours from the theme at the moment of opening.
StudentSheet* Student_Manage::_showQuickActions(const Json& row)
{
    using namespace student_manage;
    auto* sheet = new StudentSheet(this, StudentSheet::Look::Panel);
    sheet->setObjectName(QStringLiteral("studentQuickActions"));
    sheet->setProperty("studentManage", QVariant::fromValue<QObject*>(this));
    QWidget* panel = sheet->panel();
    const ThemeData& theme = AppScope::themeOf(this);
    const Hues hues = huesOf(theme);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* avatar = new AdminAvatar(studentitem::photoText(row), studentitem::kPhotoFolder, kAvatarRadius, panel);
    header->addWidget(avatar, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* name = new ElidedLabel(text(row, "stud_name"), panel);
    name->setObjectName(QStringLiteral("quickActionsName"));
    name->setFont(withPixelSize(name->font(), 16, QFont::Bold));
    name->setColor(theme.scheme->onSurface);
    texts->addWidget(name);
    // The id and the class are isolated so that Latin letters or digits in them cannot reorder the
    // Arabic words and the bullet around them.
    QLabel* line = plainLabel(QStringLiteral("الرقم: ") + bidi::isolate(json::field(row, "stud_id"))
                                  + QStringLiteral("  •  الصف: ") + bidi::isolate(text(row, "class")),
                              panel);
    line->setObjectName(QStringLiteral("quickActionsLine"));
    line->setFont(withPixelSize(line->font(), 13));
    setTextColour(line, theme.scheme->onSurfaceVariant);
    texts->addWidget(line);
    auto* chipRow = new QHBoxLayout;
    chipRow->addWidget(paymentChip(row, hues, panel));
    chipRow->addStretch(1);
    texts->addLayout(chipRow);
    header->addLayout(texts, 1);
    sheet->column()->addLayout(header);
    sheet->column()->addSpacing(6);

    // The hues belong to the actions by position, so this list has to keep the order of
    // studentitem::quickActions. The index counts skipped actions too: if the second tile is not
    // offered, the third is still blue. Beyond the last entry value() gives an invalid colour
    // rather than failing.
    const QList<QColor> colours{hues.green, hues.orange, hues.blue, hues.orange, hues.purple};
    const QList<studentitem::QuickAction> actions = studentitem::quickActions(row);
    QPointer<Student_Manage> self(this);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const studentitem::QuickAction& action = actions[i];
        // Least privilege: a tile only for a role the hub gives its screen.
        if (!admin_page::hubOffers(action.hubScreen))
            continue;
        auto* tile = new QuickActionTile(colours.value(i), action.icon, action.label, panel);
        tile->setProperty("screen", action.screen);
        // The action is captured by value because the list it comes from ends with this method,
        // while the tile lives on. The sheet is dismissed first, so the new screen does not open
        // beneath it.
        connect(tile, &QuickActionTile::tapped, this, [self, sheet, action] {
            if (sheet)
                sheet->dismiss();
            // The roles may have changed while the sheet was open.
            if (self && admin_page::hubOffers(action.hubScreen))
                openAdminScreen(self, action.screen, action.label, action.argumentMap());
        });
        sheet->column()->addWidget(tile);
    }
    sheet->open();
    return sheet;
}

// Asks before deleting and returns the sheet, or null when a deletion is running or the question
// is already open. So there is one question at a time, and m_deleteSheet can stand for it. The
// request itself starts only from the confirm button.
StudentSheet* Student_Manage::ClassDelete(const QString& name, const QString& id, const QString& photo)
{
    using namespace student_manage;
    if (m_deleting || (m_deleteSheet && m_deleteSheet->isOpen()))
        return nullptr;
    auto* sheet = new StudentSheet(this, StudentSheet::Look::Panel);
    sheet->setObjectName(QStringLiteral("studentDeleteSheet"));
    sheet->setProperty("studentManage", QVariant::fromValue<QObject*>(this));
    QWidget* panel = sheet->panel();
    const ThemeData& theme = AppScope::themeOf(this);
    const Hues hues = huesOf(theme);
    QVBoxLayout* column = sheet->column();
    column->setSpacing(12);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("studentDeleteIcon"));
    icon->setFixedSize(64, 64);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(assets::iconPixmap(QStringLiteral("delete"), hues.red, 32, devicePixelRatioF()));
    icon->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 32px; }")
                            .arg(admin_cards::withAlpha(hues.red, 0.12).name(QColor::HexArgb)));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    QLabel* question = plainLabel(QStringLiteral("هل انت متاكد من عملية الحذف؟"), panel);
    question->setObjectName(QStringLiteral("studentDeleteQuestion"));
    question->setAlignment(Qt::AlignCenter);
    question->setFont(withPixelSize(question->font(), 17, QFont::Bold));
    setTextColour(question, theme.scheme->onSurface);
    column->addWidget(question);

    // The name is the server's text: escaped, only the sentence's own bold
    // is markup.
    auto* sentence = new QLabel(panel);
    sentence->setObjectName(QStringLiteral("studentDeleteSentence"));
    sentence->setTextFormat(Qt::RichText);
    sentence->setText(QStringLiteral("سيتم حذف الطالب <b>") + bidi::isolate(name).toHtmlEscaped()
                      + QStringLiteral("</b> بشكل نهائي."));
    sentence->setAlignment(Qt::AlignCenter);
    sentence->setWordWrap(true);
    sentence->setFont(withPixelSize(sentence->font(), 14));
    setTextColour(sentence, theme.scheme->onSurfaceVariant);
    column->addWidget(sentence);

    // Two pages share one place: index 0 holds the buttons, index 1 the loading animation.
    // setDeleting finds this widget by its object name and switches by these numbers, so neither
    // the name nor the order of addWidget may change alone.
    auto* actions = new QStackedWidget(panel);
    actions->setObjectName(QStringLiteral("studentDeleteActions"));
    auto* buttons = new QWidget(actions);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(12);
    auto* cancel = new AppButton(AppButton::Outlined, QStringLiteral("إلغاء"), buttons);
    cancel->setObjectName(QStringLiteral("studentDeleteCancel"));
    auto* confirm = new AppButton(AppButton::Filled, QStringLiteral("حذف الآن"), buttons);
    confirm->setObjectName(QStringLiteral("studentDeleteConfirm"));
    confirm->setIconName(QStringLiteral("delete"));
    confirm->setAccent(hues.red);
    buttonRow->addWidget(cancel, 1);
    buttonRow->addWidget(confirm, 1);
    actions->addWidget(buttons);

    auto* busy = new QWidget(actions);
    busy->setObjectName(QStringLiteral("studentDeleteBusy"));
    auto* busyColumn = new QVBoxLayout(busy);
    busyColumn->setContentsMargins(0, 0, 0, 0);
    busyColumn->setSpacing(2);
    auto* dots = new LottieWidget(QString::fromLatin1(kLoadingAnimation), busy);
    const QSize natural = dots->sizeHint();
    // The animation is fitted into 210 by 70 with its proportions kept: one of 300 by 100 becomes
    // 210 by 70, one of 100 by 100 becomes 70 by 70. If it has no usable size, 70 by 70 is taken.
    dots->setFixedSize(natural.isEmpty() ? QSize(70, 70) : natural.scaled(QSize(210, 70), Qt::KeepAspectRatio));
    busyColumn->addWidget(dots, 0, Qt::AlignHCenter);
    QLabel* busyText = plainLabel(QStringLiteral("جاري الحذف..."), busy);
    busyText->setObjectName(QStringLiteral("studentDeleteBusyText"));
    busyText->setAlignment(Qt::AlignCenter);
    setTextColour(busyText, theme.scheme->onSurfaceVariant);
    busyColumn->addWidget(busyText);
    actions->addWidget(busy);
    // The height is fixed to the taller page, so the sheet does not jump when the pages change.
    // The 2 is the busy column's spacing between animation and text.
    actions->setFixedHeight(std::max(dots->height() + busyText->sizeHint().height() + 2, confirm->sizeHint().height()));
    column->addWidget(actions);

    connect(cancel, &AppButton::clicked, sheet, &StudentSheet::dismiss);
    // The id and the photo text are copied into the handler, as the references given to this
    // method may end long before the user confirms.
    connect(confirm, &AppButton::clicked, this, [this, id, photo] { StudentDelete_Code(id, photo); });
    m_deleteSheet = sheet;
    sheet->open();
    return sheet;
}

StudentSheet* Student_Manage::deleteSheet() const
{
    return m_deleteSheet;
}

void Student_Manage::setDeleting(bool deleting)
{
    // The flag is set before the sheet is looked at, because it also guards against a second
    // request when there is no sheet to lock.
    m_deleting = deleting;
    if (!m_deleteSheet)
        return;
    // While the request runs, the sheet is locked and shows the busy page in place of the buttons;
    // both are undone when the answer arrives.
    m_deleteSheet->setLocked(deleting);
    if (auto* actions = m_deleteSheet->findChild<QStackedWidget*>(QStringLiteral("studentDeleteActions")))
        actions->setCurrentIndex(deleting ? 1 : 0);
}

// Sends the deletion and handles its answer. The guard stops a second request while one is under
// way, and setDeleting(true) comes before the sending so that the buttons are already gone by
// then.
void Student_Manage::StudentDelete_Code(const QString& id, const QString& photo)
{
    if (m_deleting)
        return;
    setDeleting(true);
    net::postFormAnswer(
        net::apiAddress(QStringLiteral("API/Admin_kw/Student/Student_Delete")),
        FormBody{{QStringLiteral("id"), id}, {QStringLiteral("old"), photo}}, nullptr, net::AnswerRule::Plain,
        [self = QPointer<Student_Manage>(this), provider = m_provider, id](const net::AdminAnswer& answer) {
            // The card leaves at once rather than at the next load, also
            // when the screen has closed meanwhile.
            if (answer.succeeded() && provider)
                provider->removeStudent(id);
            if (!self) {
                write_notice::tell(answer);
                return;
            }
            const bool closeSheet = admin_cards::reportAnswer(answer, self, QStringLiteral("تم الحذف بنجاح"),
                                                              QStringLiteral("لم يتم حذف بنجاح"));
            // The sheet is unlocked before it is dismissed. When reportAnswer says it should stay,
            // the buttons are back and the user can try again or cancel.
            self->setDeleting(false);
            if (closeSheet && self->m_deleteSheet)
                self->m_deleteSheet->dismiss();
            // Emitted after a failed deletion as well as a successful one, so a listener learns
            // only that the request is over. If the screen has closed, it is not emitted.
            emit self->deleteFinished();
        });
}

void Student_Manage::placeAddButton()
{
    // The button is at least 140 by 48 and grows with its text: a hint of 120 by 52 gives 140 by
    // 52.
    const QSize size = m_add->sizeHint().expandedTo(QSize(140, 48));
    admin_cards::placeAtReadingEnd(m_add, m_frame->bodyWidget(), size, student_manage::kFabMargin);
}

bool Student_Manage::eventFilter(QObject* watched, QEvent* event)
{
    // A resize moves the corner the button is tied to, and a layout request can mean that sizes
    // inside the body have changed. The event is only observed and still reaches the body.
    if (watched == m_frame->bodyWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placeAddButton();
    return QWidget::eventFilter(watched, event);
}

bool Student_Manage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // registerStudentManage makes the screen without a parent, so its surroundings, and with them
    // the theme, are known only once it is placed or shown. Following again at both moments ties
    // it to the scope it then stands in.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

// Colours the parts that belong to the screen itself; the cards renew their own on a palette
// change. followProvider calls it too, because the two toggle icons show whether their panel is
// open and not just the theme.
void Student_Manage::applyTheme()
{
    if (!m_provider)
        return;
    const ThemeData& theme = AppScope::themeOf(this);
    const QColor foreground = theme.appBarForeground;
    m_sortToggle->setIcon(assets::icon(m_provider->showSort() ? QStringLiteral("filter_alt")
                                                              : QStringLiteral("filter_alt_off"),
                                       foreground));
    m_searchToggle->setIcon(assets::icon(m_provider->showSearch() ? QStringLiteral("search")
                                                                  : QStringLiteral("search_off"),
                                         foreground));
    m_searchClear->setIcon(assets::icon(QStringLiteral("close"), theme.scheme->onSurfaceVariant));
    setTextColour(m_count, admin_cards::withAlpha(foreground, 0.8));
    // Under the title, at the same side whatever the count's own text.
    m_count->setAlignment(m_frame->titleLabel()->alignment());
    setTextColour(m_sortCaption, theme.scheme->onSurface);
}

void registerStudentManage()
{
    // The screen takes no arguments, so the map is ignored. It is made without a parent, and
    // placing it is left to whoever opens it.
    screens::registerScreen(QStringLiteral("Student_Manage"),
                            [](const QVariantMap&) -> QWidget* { return new Student_Manage(); });
}

#include "Student_Manage.moc"
