/*
 * Shows the news as a list of equally tall cards and carries each card's taps on to the details
 * page, the edit page or a deletion. A card keeps its row's JSON and calls back into the screen,
 * which holds the one deleting flag; setDeleting() broadcasts it, so the cards switch their
 * buttons together. A deletion runs from NewsDelete() through the sheet's request to
 * NewsDelete_Code(), whose answer first removes the row from the shared provider and only then
 * looks whether the screen still exists. Card heights are calculated in advance, so cardHeight()
 * and the NewsCard constructor must agree on margins, spacings and fonts.
 */
#include "Admin/Website/News_Manage.h"

#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/Website/Event_Manage.h"
#include "Home/HomeRecords.h"
#include "Home/News_details.h"
#include "Providers/News_Provider.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "UI/AppScope.h"
#include "UI/Design/Card.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/HeroFlight.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace news_manage {

constexpr int kAvatarSide = 48;
constexpr int kTitlePixels = 16;
constexpr int kAgePixels = 13;
constexpr int kTextPixels = 14;
// Each description shows this many lines at most; the details show it whole.
constexpr int kTextLines = 3;
constexpr int kActionsHeight = 50;
constexpr int kAddMargin = 16;

using admin_cards::textOf;
using admin_cards::withinLines;

// Used both for measuring in cardHeight() and for the labels in description(), so the two cannot
// drift apart in size.
QFont textFont(const QFont& base)
{
    return withPixelSize(base, kTextPixels);
}

// A card's height in the font its labels take from base: the tile (the
// picture, or the title over the age where those stand taller), the two
// descriptions, the line between them and the buttons, spaced as the card's
// column spaces them.
int cardHeight(const QFont& base)
{
    // Must stay equal to the fixed height set in description(): with a line spacing of 20 pixels,
    // both give 3 * 20 + 6 = 66.
    const int textHeight = kTextLines * QFontMetrics(textFont(base)).lineSpacing() + 6;
    // The 2 is the spacing of the layout that stacks the title over the age.
    const int titleAndAge = QFontMetrics(withPixelSize(base, kTitlePixels, QFont::Bold)).height() + 2
                            + QFontMetrics(withPixelSize(base, kAgePixels)).height();
    const int tile = std::max(kAvatarSide, titleAndAge);
    // The top and bottom margins of the card's column; its side margins do not count towards the
    // height.
    constexpr int margins = 8 + 6;
    // The column holds five items (tile, English text, divider, Arabic text, buttons), hence four
    // gaps of 4 pixels.
    constexpr int spacings = 4 * 4;
    // With descriptions of 66 and a tile of 48 this gives 14 + 48 + 132 + 1 + 50 + 16 = 261; the 1
    // is the divider.
    return margins + tile + 2 * textHeight + 1 + kActionsHeight + spacings;
}

// A description as a justified block in its own direction.
QLabel* description(const QString& name, Qt::LayoutDirection direction, QWidget* parent)
{
    QLabel* label = plainLabel(QString(), parent);
    label->setObjectName(name);
    label->setFont(textFont(label->font()));
    label->setWordWrap(true);
    label->setLayoutDirection(direction);
    label->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    // Fixed even for a short or empty text: cardHeight() looks at the font alone and never at the
    // row, so a label that followed its text would break the sum.
    label->setFixedHeight(kTextLines * label->fontMetrics().lineSpacing() + 6);
    // Lets the layout make the label narrower than its text, which is then cut to the width
    // instead of pushing the card wider.
    label->setMinimumWidth(1);
    return label;
}

// One news row as a card. The screen is held as a plain pointer and used without a check, so a
// card must not outlive its screen.
class NewsCard : public Card {
public:
    NewsCard(const Json& row, News_Manage* screen, QWidget* parent) : Card(parent), m_row(row), m_screen(screen)
    {
        setObjectName(QStringLiteral("newsAdminCard"));
        setProperty("newsId", json::field(row, "id"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 6);
        column->setSpacing(4);

        auto* tile = new admin_cards::TapRow(this);
        tile->setObjectName(QStringLiteral("newsTile"));
        tile->setCursor(Qt::PointingHandCursor);
        tile->setFocusPolicy(Qt::TabFocus);
        auto* line = new QHBoxLayout(tile);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        m_picture = new CachedNetworkImage(News_Manage::pictureUrl(row), tile);
        m_picture->setObjectName(QStringLiteral("newsPicture"));
        m_picture->setFixedSize(kAvatarSide, kAvatarSide);
        // Half of the side, 24 of 48 pixels, turns the square picture into a circle.
        m_picture->setCornerRadius(kAvatarSide / 2.0);
        // The details page gives its picture the same tag.
        hero::setTag(m_picture, QStringLiteral("news_") + json::field(row, "id"));
        line->addWidget(m_picture, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Latin headlines too start at the card's reading start.
        const Qt::Alignment start = Qt::AlignAbsolute
            | (parent && parent->layoutDirection() == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight);
        // Created empty; the fitting callback further down supplies the text once a width is
        // known.
        m_title = styledLabel(QString(), QStringLiteral("newsTitle"), kTitlePixels, QFont::Bold, tile);
        // Holds the whole title, since the label itself may show only a cut one.
        m_title->setToolTip(plainToolTip(admin_cards::shownTextOf(row, "title")));
        m_age = styledLabel(QString(), QStringLiteral("newsAge"), kAgePixels, QFont::Normal, tile);
        relative_time::follow(m_age, row, "creationdate");
        for (QLabel* label : {m_title, m_age}) {
            label->setMinimumWidth(1);
            label->setAlignment(start | Qt::AlignVCenter);
            texts->addWidget(label);
        }
        line->addLayout(texts, 1);
        column->addWidget(tile);
        connect(tile, &admin_cards::TapRow::tapped, this, [this] { m_screen->openDetails(m_row, m_picture); });

        m_english = description(QStringLiteral("newsEnglish"), Qt::LeftToRight, this);
        column->addWidget(m_english);
        m_rule = admin_cards::divider(this, QStringLiteral("newsDivider"));
        column->addWidget(m_rule);
        m_arabic = description(QStringLiteral("newsArabic"), Qt::RightToLeft, this);
        column->addWidget(m_arabic);

        m_actions = admin_cards::viewEditDelete(this, QStringLiteral("news"), kActionsHeight);
        connect(m_actions.view, &QToolButton::clicked, this, [this] { m_screen->openDetails(m_row, m_picture); });
        connect(m_actions.edit, &QToolButton::clicked, this, [this] { m_screen->edit(m_row); });
        connect(m_actions.remove, &QToolButton::clicked, this, [this] {
            m_screen->NewsDelete(textOf(m_row, "title"), json::field(m_row, "id"), textOf(m_row, "image1"));
        });
        column->addLayout(m_actions.row);

        // Cut to the width each label gets.
        admin_cards::fitToWidth(m_title, [this](int width) {
            // Cuts from the full title in the row, not from what the label shows now, so a label
            // that becomes wider gets its words back.
            return admin_cards::withinLine(admin_cards::shownTextOf(m_row, "title"), m_title->fontMetrics(), width);
        });
        admin_cards::fitToWidth(m_english, [this](int width) {
            // The line limit is the one the label's fixed height was calculated from; a larger one
            // here would overflow the label.
            return withinLines(admin_cards::shownTextOf(m_row, "description_en"), m_english->font(), width, kTextLines);
        });
        admin_cards::fitToWidth(m_arabic, [this](int width) {
            return withinLines(admin_cards::shownTextOf(m_row, "description_ar"), m_arabic->font(), width, kTextLines);
        });

        // A card made while a deletion is running has missed the signal, which is sent only on a
        // change. So the present state is read once here and followed from then on.
        m_actions.showDeleting(screen->isDeleting());
        // The card is the connection's context, so Qt drops the connection when the card is
        // destroyed.
        connect(screen, &News_Manage::deletingChanged, this,
                [this](bool deleting) { m_actions.showDeleting(deleting); });
        applyTheme();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        // applyTheme() sets colours and can thereby raise such change events itself; the flag
        // keeps it from calling itself again.
        if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_theming)
            applyTheme();
    }

private:
    void applyTheme()
    {
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        admin_cards::paintActions(theme, m_actions.view, m_actions.edit, m_actions.remove);
        setTextColour(m_title, theme.scheme->onSurface);
        setTextColour(m_age, theme.scheme->onSurfaceVariant);
        setTextColour(m_english, theme.scheme->onSurface);
        setTextColour(m_arabic, theme.scheme->onSurface);
        admin_cards::paintDivider(m_rule, theme.scheme->outlineVariant);
        m_theming = false;
    }

    // The card's own copy, so the button handlers and fitting callbacks do not depend on the
    // reference passed to the constructor.
    Json m_row;
    News_Manage* m_screen;
    CachedNetworkImage* m_picture = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_age = nullptr;
    QLabel* m_english = nullptr;
    QWidget* m_rule = nullptr;
    QLabel* m_arabic = nullptr;
    admin_cards::ViewEditDelete m_actions;
    bool m_theming = false;
};

} // namespace news_manage

News_Manage::News_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace news_manage;
    setObjectName(QStringLiteral("newsManage"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    News_Provider& provider = ProviderList::get<News_Provider>();
    m_provider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أدارة ألاخبار"), this);
    m_frame->setObjectName(QStringLiteral("newsManageFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);

    AdminListScaffold::Cards cards;
    // Measured in the font the cards are made in, which the window sets
    // once the screen is shown, not in the font it is made with.
    cards.height = [this](const Json&, int) { return cardHeight(m_list->font()); };
    // The screen passes itself as the card's target for taps, while the parent widget comes from
    // the list.
    cards.make = [this](const Json& row, int, QWidget* parent) -> QWidget* { return new NewsCard(row, this, parent); };
    // m_list is assigned only when this constructor returns, and the height callback reads m_list.
    // The callback must therefore not be called during the construction.
    m_list = new AdminListScaffold(provider, std::move(cards), m_frame->bodyWidget());
    m_list->setObjectName(QStringLiteral("newsManageList"));
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setRoomBelow(AdminListScaffold::kFloatingButtonRoom);
    m_list->setEmptyText(QStringLiteral("لاتوجد أخبار جديدة حالياً !"));
    m_frame->body()->addWidget(m_list, 1);

    // In no layout: as a later child of the screen it lies above the frame, and resizeEvent()
    // gives it its place.
    m_add = new FloatingButton(QStringLiteral("add"), this);
    m_add->setObjectName(QStringLiteral("newsAddButton"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { openAdd(); });

    // Comes last, when the card callbacks, the empty text and the room below are all set.
    m_list->open();
}

News_Manage::~News_Manage()
{
    // A sheet of this screen goes with it; its answer has nobody to go to.
    if (m_sheet) {
        // deleteLater() waits for the event loop, so the sheet is hidden first and disappears at
        // once.
        m_sheet->hide();
        m_sheet->deleteLater();
    }
}

QString News_Manage::pictureUrl(const Json& row)
{
    return home::newsImageUrl(row);
}

void News_Manage::_refreshProducts()
{
    m_list->reload();
}

void News_Manage::openDetails(const Json& row, QWidget* picture)
{
    News_details::open(this, row, picture);
}

void News_Manage::edit(const Json& row)
{
    using admin_cards::textOf;
    // The page receives the texts as they stand in this row, under string keys that the compiler
    // cannot check; a renamed key must be changed on both sides.
    admin_cards::pushPage(this, screens::make(QStringLiteral("News_edit"),
                                              {{QStringLiteral("id"), json::field(row, "id")},
                                               {QStringLiteral("title"), textOf(row, "title")},
                                               {QStringLiteral("descriptionEn"), textOf(row, "description_en")},
                                               {QStringLiteral("descriptionAr"), textOf(row, "description_ar")}}));
}

void News_Manage::openAdd()
{
    admin_cards::pushPage(this, screens::make(QStringLiteral("News_add")));
}

void News_Manage::NewsDelete(const QString& title, const QString& id, const QString& image)
{
    // The flag covers a request under way, the open sheet a second tap before the first is
    // confirmed. m_sheet is a QPointer, so a destroyed sheet counts as none.
    if (m_deleting || (m_sheet && m_sheet->isOpen()))
        return;
    AdminSheet* sheet = admin_cards::deletionSheet(this, QStringLiteral("newsDeleteSheet"), title);
    QPointer<News_Manage> self(this);
    // The sheet stays while the request runs and goes only after a success.
    sheet->setRequest([self, id, image](AdminSheet::Done done) {
        // With the screen gone nothing is sent, but the sheet still gets its answer, a failure,
        // rather than waiting for one.
        if (self)
            self->NewsDelete_Code(id, image, std::move(done));
        else
            done(false);
    });
    // Stored before opening, so that the check above and the destructor both know of the sheet.
    m_sheet = sheet;
    sheet->open();
}

void News_Manage::NewsDelete_Code(const QString& id, const QString& image, AdminSheet::Done done)
{
    // Raised before the request goes out, so the cards show the deletion and NewsDelete() refuses
    // another from the start.
    setDeleting(true);
    // "oldImg" is the row's "image1", empty for an item without a picture.
    const FormBody form{{QStringLiteral("id"), id}, {QStringLiteral("oldImg"), image}};
    QPointer<News_Manage> self(this);
    // The provider's rows follow the deletion when the screen has closed.
    QPointer<News_Provider> provider = m_provider;
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/News/News_Delete")), form, nullptr,
                        net::AnswerRule::Plain, [self, provider, id, done](const net::AdminAnswer& answer) {
        // The card leaves at once: kept until a refresh, it invites a second deletion.
        if (answer.succeeded() && provider)
            provider->removeRowsWithId(id);
        // Everything after this block touches the screen, so without it the outcome is only told
        // as a notice.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        const bool deleted =
            admin_cards::reportAnswer(answer, self, QStringLiteral("تم الحذف بنجاح"), QStringLiteral("لم يتم حذف بنجاح"));
        // Cleared before done() and deleteFinished(), so whoever reacts to either already reads
        // isDeleting() as false.
        self->setDeleting(false);
        // Empty when the method is called without a sheet, as its default argument allows.
        if (done)
            done(deleted);
        emit self->deleteFinished();
    });
}

void News_Manage::setDeleting(bool deleting)
{
    // An unchanged value sends no signal, so deletingChanged always means a real switch.
    if (m_deleting == deleting)
        return;
    m_deleting = deleting;
    emit deletingChanged(deleting);
}

void News_Manage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout moves the button, so each resize has to place it again.
    admin_cards::placeAtReadingEnd(m_add, this, news_manage::kAddMargin);
}

void registerWebsiteLists()
{
    // Each factory ignores its arguments and returns a new widget without a parent, so whoever
    // asks for the screen must give it an owner.
    screens::registerScreen(QStringLiteral("News_Manage"), [](const QVariantMap&) -> QWidget* { return new News_Manage; });
    screens::registerScreen(QStringLiteral("Event_Manage"),
                            [](const QVariantMap&) -> QWidget* { return new Event_Manage; });
}
