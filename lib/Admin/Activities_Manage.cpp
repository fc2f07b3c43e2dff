/*
 * Shows the rows of a shared provider as a list of cards and sends each card's actions back to the
 * screen. A card hands its own row to a screen method, which reads the needed fields as text and
 * opens a page with them. Deletion takes a longer way: ActivitiesDelete() opens a sheet, the
 * sheet's request calls ActivitiesDelete_Code(), and the answer first removes the row from the
 * provider, then is reported, then goes back to the sheet. The screen and the provider can end at
 * different times, so an answer that arrives late checks each of them separately.
 */
#include "Admin/Activities_Manage.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/ActivitiesEdit.h"
#include "Admin/AdminAvatar.h"
#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/Admin_Page.h"
#include "Providers/Library/Activities_Provider.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/TimeDate/convertToAgo.h"
#include "Services/Viewer/GalleryWidget.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "library/Activities_details.h"
#include "library/Activities_likes.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace activities_manage {

// Each card gets this height whatever its content, which is why the title is cut to two lines.
constexpr int kCardHeight = 196;
constexpr int kCoverRadius = 26;
constexpr int kAddMargin = 16;
// Also played on the deletion sheet while its request runs.
const char* const kFirstLoadAnimation = "assets/images/Animation/activities.json";
const QString kCoverFolder = QStringLiteral("uploads/activities_student/");

// A row's value as text, empty when missing or null.
QString text(const Json& row, std::string_view key)
{
    return admin_cards::textOf(row, key);
}

// A count as shown: 0 when the row has none.
QString countOf(const Json& row, std::string_view key)
{
    const QString count = text(row, key);
    return count.isEmpty() ? QStringLiteral("0") : count;
}

// The age of a row; its text as received when it is not a date and time.
QString ageOf(const Json& row)
{
    const QString created = text(row, "createdate");
    // Two spellings are tried: "2024-03-05 14:30:00" fits this pattern, while
    // "2024-03-05T14:30:00" is read by the ISO attempt below. Without a zone in the text, both
    // count as local time. An empty createdate fails both and comes back as empty text.
    QDateTime at = QDateTime::fromString(created, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid())
        at = QDateTime::fromString(created, Qt::ISODate);
    return at.isValid() ? convertToAgo(at) : created;
}

// The colours of a card's six kinds of button. designedHuesOf() fills them by position, so a field
// added or moved here must be matched in both of its lists.
struct Hues {
    QColor open, cover, edit, remove, like, comment;
};

// Starting colours only, lighter ones for the dark theme; huesOf() adjusts them before they reach
// a card.
Hues designedHuesOf(const ThemeData& theme)
{
    if (theme.isDark())
        return {QColor(0x64, 0xB5, 0xF6), QColor(0xBA, 0x68, 0xC8), QColor(0x4D, 0xB6, 0xAC),
                QColor(0xFF, 0x8A, 0x80), QColor(0xFF, 0x80, 0xAB), QColor(0x90, 0xCA, 0xF9)};
    return {QColor(0x15, 0x65, 0xC0), QColor(0x7B, 0x1F, 0xA2), QColor(0x00, 0x79, 0x6B),
            QColor(0xD3, 0x2F, 0x2F), QColor(0xD8, 0x1B, 0x60), QColor(0x19, 0x76, 0xD2)};
}

// The hues, each deepened (lightened over the dark page) only as far as text
// on the cards needs; a little above the rule, so that the anti-aliased
// strokes of small text still reach it.
Hues huesOf(const ThemeData& theme)
{
    Hues hues = designedHuesOf(theme);
    // The loop runs over pointers so that each result is written back into hues; a list of the
    // colours themselves would hold copies and leave the struct unchanged.
    for (QColor* hue : {&hues.open, &hues.cover, &hues.edit, &hues.remove, &hues.like, &hues.comment})
        *hue = design::readableOn(*hue, theme.cardColor, theme.pageBackground, 4.8);
    return hues;
}

using admin_cards::ActionButton;

// A card is filled once from its row; afterwards only its colours and the cut of its title are
// redone. It keeps the row as a member, because the buttons need it long after the constructor's
// reference has ended. The screen is a plain pointer that the card does not own, so a card must
// not outlive its screen.
class ActivityCard : public Card {
public:
    ActivityCard(const Json& row, Activities_Manage* screen, QWidget* parent)
        : Card(parent), m_row(row), m_screen(screen)
    {
        setObjectName(QStringLiteral("activityAdminCard"));
        setProperty("activityId", text(row, "id"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 4);
        column->setSpacing(4);

        m_tile = new admin_cards::TapRow(this);
        m_tile->setObjectName(QStringLiteral("activityTile"));
        m_tile->setCursor(Qt::PointingHandCursor);
        // Lets the keyboard reach the tile with Tab; a mouse click does not move the focus to it.
        m_tile->setFocusPolicy(Qt::TabFocus);
        auto* tile = new QHBoxLayout(m_tile);
        tile->setContentsMargins(4, 2, 4, 2);
        tile->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        // Latin titles too start at the card's reading start.
        const Qt::Alignment start = Qt::AlignAbsolute
            | (parent && parent->layoutDirection() == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight);
        // The label starts empty because the cut depends on its width; resizeEvent() puts the text
        // in.
        m_title = styledLabel(QString(), QStringLiteral("activityTitle"), 16, QFont::Bold, m_tile);
        m_title->setWordWrap(true);
        // Lets the layout make the label narrower than its longest word, which would otherwise set
        // the least width of the card.
        m_title->setMinimumWidth(1);
        // The start side is already a physical one: AlignAbsolute keeps Qt from mirroring left and
        // right in a right-to-left widget. A card whose parent is right-to-left, or that has no
        // parent, gets the right side.
        m_title->setAlignment(start | Qt::AlignVCenter);
        // As far as the card shows it: a title of megabytes is read whole in the details.
        m_titleText = admin_cards::shownTextOf(row, "title");
        // The tooltip is set from the text before the two-line cut, so it can show words the card
        // has no room for.
        m_title->setToolTip(plainToolTip(m_titleText));
        // Two lines and 4 pixels to spare: a line spacing of 20 gives 44. The 2 has to agree with
        // the line count that resizeEvent() passes to withinLines().
        m_title->setMaximumHeight(2 * QFontMetrics(m_title->font()).lineSpacing() + 4);
        texts->addWidget(m_title);
        m_age = styledLabel(QString(), QStringLiteral("activityAge"), 13, QFont::Normal, m_tile);
        // The age is handed over as a function and not as a text, so it can be worked out again
        // later. The row is captured by value because the reference is not valid after
        // construction.
        relative_time::follow(m_age, [row]() -> QString { return ageOf(row); });
        m_age->setAlignment(start | Qt::AlignVCenter);
        texts->addWidget(m_age);
        texts->addStretch(1);
        tile->addLayout(texts, 1);
        m_cover = new AdminAvatar(text(row, "image"), kCoverFolder, kCoverRadius, m_tile);
        m_cover->setObjectName(QStringLiteral("activityCover"));
        tile->addWidget(m_cover, 0, Qt::AlignVCenter);
        column->addWidget(m_tile);
        connect(m_tile, &admin_cards::TapRow::tapped, this, [this] { m_screen->openDetails(m_row); });

        // The dividers are gathered in m_rules so that applyTheme() can repaint them together.
        m_rules << admin_cards::divider(this);
        column->addWidget(m_rules.last());

        auto* actions = new QHBoxLayout;
        actions->setSpacing(4);
        m_open = new ActionButton(QStringLiteral("open_in_new"), QStringLiteral("فتح"), QStringLiteral("activityOpenButton"), this);
        m_coverButton = new ActionButton(QStringLiteral("image"), QStringLiteral("غلاف"), QStringLiteral("activityCoverButton"), this);
        m_edit = new ActionButton(QStringLiteral("edit"), QStringLiteral("تعديل"), QStringLiteral("activityEditButton"), this);
        m_delete = new ActionButton(QStringLiteral("delete"), QStringLiteral("حذف"), QStringLiteral("activityDeleteButton"), this);
        // One stretch before each button and one after the last make five equal gaps around the
        // four buttons.
        for (ActionButton* button : {m_open, m_coverButton, m_edit, m_delete}) {
            actions->addStretch(1);
            actions->addWidget(button);
        }
        actions->addStretch(1);
        column->addLayout(actions);
        connect(m_open, &QToolButton::clicked, this, [this] { m_screen->openDetails(m_row); });
        connect(m_coverButton, &QToolButton::clicked, this, [this] { m_screen->openCover(m_row); });
        connect(m_edit, &QToolButton::clicked, this, [this] { m_screen->edit(m_row); });
        connect(m_delete, &QToolButton::clicked, this, [this] {
            m_screen->ActivitiesDelete(text(m_row, "title"), text(m_row, "id"), text(m_row, "image"));
        });

        m_rules << admin_cards::divider(this);
        column->addWidget(m_rules.last());

        auto* counters = new QHBoxLayout;
        counters->setSpacing(4);
        // The count is isolated as left-to-right text, so it cannot disturb the order of the
        // Arabic label and its colon.
        m_likes = styledLabel(QStringLiteral("الأعجابات : ") + bidi::isolateLtr(Activities_Manage::likesCount(row)),
                              QStringLiteral("activityLikesCount"), 14, QFont::Normal, this);
        m_likesButton = new ActionButton(QStringLiteral("favorite"), QString(), QStringLiteral("activityLikesButton"), this);
        m_likesButton->setToolTip(QStringLiteral("الأعجابات"));
        m_comments = styledLabel(QStringLiteral("التعليقات : ") + bidi::isolateLtr(Activities_Manage::commentsCount(row)),
                                 QStringLiteral("activityCommentsCount"), 14, QFont::Normal, this);
        m_commentsButton = new ActionButton(QStringLiteral("comment"), QString(), QStringLiteral("activityCommentsButton"), this);
        m_commentsButton->setToolTip(QStringLiteral("التعليقات"));
        // The stretches share the spare width 1:2:1, so 80 spare pixels become 20, 40 and 20, and
        // each count stays beside its own button.
        counters->addStretch(1);
        counters->addWidget(m_likes);
        counters->addWidget(m_likesButton);
        counters->addStretch(2);
        counters->addWidget(m_comments);
        counters->addWidget(m_commentsButton);
        counters->addStretch(1);
        column->addLayout(counters);
        connect(m_likesButton, &QToolButton::clicked, this, [this] { m_screen->openLikers(m_row); });
        connect(m_commentsButton, &QToolButton::clicked, this, [this] { m_screen->openComments(m_row); });
        applyTheme();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        // m_theming is true while applyTheme() runs, so a palette or style change caused by the
        // colouring itself does not start it again.
        if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_theming)
            applyTheme();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        Card::resizeEvent(event);
        // The cut is made from the full m_titleText and not from the label's present text, so
        // words come back when the card grows wider. qMax keeps the width at 1 or more while the
        // label has no size yet.
        m_title->setText(admin_cards::withinLines(m_titleText, m_title->font(), qMax(1, m_title->width()), 2));
    }

private:
    void applyTheme()
    {
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        const Hues hues = huesOf(theme);
        m_open->setColour(hues.open);
        m_coverButton->setColour(hues.cover);
        m_edit->setColour(hues.edit);
        m_delete->setColour(hues.remove);
        m_likesButton->setColour(hues.like);
        m_commentsButton->setColour(hues.comment);
        setTextColour(m_title, theme.scheme->onSurface);
        setTextColour(m_age, theme.scheme->onSurfaceVariant);
        setTextColour(m_likes, theme.scheme->onSurface);
        setTextColour(m_comments, theme.scheme->onSurface);
        // as_const keeps the loop from detaching the list, which would copy it if it were shared.
        for (QWidget* rule : std::as_const(m_rules))
            admin_cards::paintDivider(rule, theme.scheme->outlineVariant);
        m_theming = false;
    }

    Json m_row;
    QString m_titleText;
    Activities_Manage* m_screen;
    admin_cards::TapRow* m_tile = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_age = nullptr;
    AdminAvatar* m_cover = nullptr;
    QList<QWidget*> m_rules;
    ActionButton* m_open = nullptr;
    ActionButton* m_coverButton = nullptr;
    ActionButton* m_edit = nullptr;
    ActionButton* m_delete = nullptr;
    QLabel* m_likes = nullptr;
    ActionButton* m_likesButton = nullptr;
    QLabel* m_comments = nullptr;
    ActionButton* m_commentsButton = nullptr;
    bool m_theming = false;
};

} // namespace activities_manage

Activities_Manage::Activities_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace activities_manage;
    setObjectName(QStringLiteral("activitiesManage"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    Activities_Provider& provider = ProviderList::get<Activities_Provider>();
    m_provider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QString(), this);
    m_frame->setObjectName(QStringLiteral("activitiesManageFrame"));
    outer->addWidget(m_frame);
    QWidget* body = m_frame->bodyWidget();
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);

    AdminListScaffold::Cards cards;
    cards.height = [](const Json&, int) { return kCardHeight; };
    // The list decides when a card is made and under which parent; the card takes the alignment of
    // its texts from that parent's direction.
    cards.make = [this](const Json& row, int, QWidget* parent) -> QWidget* { return new ActivityCard(row, this, parent); };
    m_list = new AdminListScaffold(provider, std::move(cards), body);
    m_list->setObjectName(QStringLiteral("activitiesManageList"));
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setLoadingAnimation(QString::fromLatin1(kFirstLoadAnimation));
    // Keeps space under the last card, so its buttons can be scrolled clear of the floating add
    // button.
    m_list->setRoomBelow(AdminListScaffold::kFloatingButtonRoom);
    m_list->setEmptyText(QStringLiteral("لا توجد بيانات"));
    m_frame->body()->addWidget(m_list, 1);
    connect(m_list, &AdminListScaffold::listChanged, this, [this] { followProvider(); });

    // A child of the screen itself and in no layout, so resizeEvent() has to place it. Being
    // created after the frame, it is stacked above it.
    m_add = new FloatingButton(QStringLiteral("add"), this);
    m_add->setObjectName(QStringLiteral("activitiesAddButton"));
    m_add->setToolTip(QStringLiteral("أضافة فعاليات جديد"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { openAdd(); });

    // Opened only once the frame, the provider and the listChanged connection are in place, since
    // followProvider() uses them. The direct call after it sets the title even if opening the list
    // raises no signal.
    m_list->open();
    followProvider();
}

Activities_Manage::~Activities_Manage()
{
    // A sheet of this screen goes with it; its answer has nobody to go to.
    if (m_sheet) {
        // deleteLater() acts only when control returns to the event loop, so the sheet is hidden
        // first to leave the display at once.
        m_sheet->hide();
        m_sheet->deleteLater();
    }
}

QString Activities_Manage::likesCount(const Json& row)
{
    return activities_manage::countOf(row, "total_likes");
}

QString Activities_Manage::commentsCount(const Json& row)
{
    return activities_manage::countOf(row, "total_comments");
}

void Activities_Manage::followProvider()
{
    if (!m_provider)
        return;
    // The number is that of the rows the provider holds at this moment, isolated so that it keeps
    // its place after the Arabic title.
    m_frame->setTitle(QStringLiteral("أدارة فعاليات الطلاب : ")
                      + bidi::isolateLtr(QString::number(m_provider->items().size())));
}

void Activities_Manage::_refreshProducts()
{
    m_list->reload();
}

void Activities_Manage::push(const std::function<QWidget*()>& make)
{
    admin_cards::pushPage(this, make);
}

void Activities_Manage::openDetails(const Json& row)
{
    using activities_manage::text;
    // The likes as the row has them; a missing count travels as "null".
    const QString likes = text(row, "total_likes");
    // The row and the likes are captured by value: the page is built by a function handed on, and
    // the card that owns the row may be gone when it runs.
    push([row, likes]() -> QWidget* {
        return new Activities_details(text(row, "id"), text(row, "title"), text(row, "createdate"), false,
                                      likes.isEmpty() ? QStringLiteral("null") : likes);
    });
}

void Activities_Manage::openCover(const Json& row)
{
    // The address is worked out before the push, so the function carries only the finished text
    // and not the row.
    push([url = net::fileAddress(net::apiAddress(activities_manage::kCoverFolder
                                  ), activities_manage::text(row, "image"))]() -> QWidget* {
        return new GalleryWidget(url, QStringLiteral("1"));
    });
}

void Activities_Manage::edit(const Json& row)
{
    using activities_manage::text;
    // The image name becomes the form's oldImage(), which goes back to the server with the edit.
    push([row]() -> QWidget* { return new ActivitiesEdit(text(row, "id"), text(row, "title"), text(row, "image")); });
}

void Activities_Manage::openLikers(const Json& row)
{
    push([id = activities_manage::text(row, "id")]() -> QWidget* { return new Activities_likes(id); });
}

void Activities_Manage::openComments(const Json& row)
{
    // This screen is opened by its name with text arguments, not by its class. The type goes with
    // the id because the number alone does not tell that it belongs to an activity.
    openAdminScreen(this, QStringLiteral("Comments"), QStringLiteral("التعليقات"),
                    {{QStringLiteral("id"), activities_manage::text(row, "id")},
                     {QStringLiteral("type"), QStringLiteral("activities")},
                     {QStringLiteral("author"), QStringLiteral("0")}});
}

void Activities_Manage::openAdd()
{
    push([]() -> QWidget* { return new ActivitiesAdd; });
}

void Activities_Manage::ActivitiesDelete(const QString& title, const QString& id, const QString& image)
{
    // One deletion at a time. Both tests are needed: m_deleting turns true only when the sheet's
    // request starts, and the open sheet covers the time before that, while the user is still
    // being asked.
    if (m_deleting || (m_sheet && m_sheet->isOpen()))
        return;
    AdminSheet* sheet = admin_cards::deletionSheet(this, QStringLiteral("activityDeleteSheet"),
                                                   QStringLiteral("عنوان  : ") + bidi::isolate(title));
    sheet->setBusyAnimation(QString::fromLatin1(activities_manage::kFirstLoadAnimation));
    sheet->setBusyText(QStringLiteral("جاري الحذف...."));
    // The id and image are captured by value because the references belong to the caller and end
    // with this call, while the request runs later.
    sheet->setRequest([this, id, image](AdminSheet::Done done) { ActivitiesDelete_Code(id, image, std::move(done)); });
    // Remembered before it opens, so that the test above and the destructor can find it.
    m_sheet = sheet;
    sheet->open();
}

void Activities_Manage::ActivitiesDelete_Code(const QString& id, const QString& image, AdminSheet::Done done)
{
    m_deleting = true;
    // Here the cover's file name travels as "oldimg", while the edit form sends it as "old".
    const FormBody form{{QStringLiteral("id"), id}, {QStringLiteral("oldimg"), image}};
    QPointer<Activities_Manage> self(this);
    // The provider's rows follow the deletion when the screen has closed.
    QPointer<Activities_Provider> provider = m_provider;
    // The order in the callback matters. The row leaves the provider first, even when the screen
    // is gone; then the outcome is told, by a notice without the screen or by reportAnswer() with
    // it; the sheet and the signal come last and only while the screen lives.
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Activities/Activities_Delete")), form, nullptr,
                        net::AnswerRule::Plain, [self, provider, id, done](const net::AdminAnswer& answer) {
        // The card leaves at once rather than staying until the next reload.
        if (answer.succeeded() && provider)
            provider->removeRowsWithId(id);
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        const bool closeSheet =
            admin_cards::reportAnswer(answer, self, QStringLiteral("تم الحذف بنجاح"), QStringLiteral("لم يتم حذف بنجاح"));
        // Cleared before the sheet and the listeners hear of the end, so the screen no longer
        // counts as deleting when they react.
        self->m_deleting = false;
        if (done)
            done(closeSheet);
        emit self->deleteFinished();
    });
}

void Activities_Manage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Repeated at each resize, because the button's place is measured from the screen's current
    // size.
    placeAddButton();
}

void Activities_Manage::placeAddButton()
{
    admin_cards::placeAtReadingEnd(m_add, this, activities_manage::kAddMargin);
}

void registerActivitiesAdmin()
{
    // The screen needs no arguments, so the map is ignored, and each opening by name builds a new
    // screen.
    screens::registerScreen(QStringLiteral("Activities_Manage"),
                            [](const QVariantMap&) -> QWidget* { return new Activities_Manage(); });
}
