/*
 * Shows the shared provider's events as rows of a poster card and three buttons, and leads from
 * there to details, editing and deletion. Each EventRow keeps its own copy of the row's data and
 * calls back into Event_Manage, which opens pages or the deletion sheet. A confirmed deletion runs
 * from EventDelete() through EventDelete_Code() to the server's answer, which withdraws the push,
 * drops the row and reloads the list. The m_deleting flag is shared by the rows through
 * deletingChanged, so one deletion runs at a time. Requests may outlive the screen, hence the
 * guarded pointers in their callbacks.
 */
#include "Admin/Website/Event_Manage.h"

#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/AdminSheet.h"
#include "Home/Event_details.h"
#include "Model/PushRequest.h"
#include "Providers/Events_Provider.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "UI/AppScope.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/HeroFlight.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace event_manage {

constexpr int kPosterWidth = 390;
constexpr int kPosterHeight = 300;
constexpr int kPosterRadius = 14;
constexpr int kActionsHeight = 50;
constexpr int kRuleIndent = 55;
constexpr int kFootWidth = 560;
constexpr int kTopGap = 2;
// The sum is 2 + 300 + 6 + 50 + 4 + 1 + 4 = 367. It has to follow the layout built in EventRow:
// top margin, card, gap, buttons, gap, rule and a little room below. Change a gap there and this
// sum must change too, or the row is squeezed or left with a hole.
constexpr int kRowHeight = kTopGap + kPosterHeight + 6 + kActionsHeight + 4 + 1 + 4;
constexpr int kAddMargin = 16;
constexpr int kBandPadding = 10;
constexpr qreal kShadowOffset = 1.5;
const char* const kFirstLoadAnimation = "assets/images/Animation/event-scrolling.json";
const QString kPosterFolder = QStringLiteral("uploads/Events/Posters/");
const QString kDefaultPicture = QStringLiteral("uploads/Events/0.jpg");
// White inside the four dark shadows: a blue-grey title read as a hollow
// outline on a light poster (and on the "no picture" box).
const QColor kTitleColour(Qt::white);

using admin_cards::textOf;

// One block of the band's text: at most maxLines lines of width, the last one
// ending in an ellipsis when more would follow.
class TextBlock {
public:
    TextBlock(const QString& text, const QFont& font, Qt::Alignment alignment, Qt::LayoutDirection direction,
              int maxLines)
        : m_text(text), m_font(font), m_alignment(alignment), m_direction(direction), m_maxLines(maxLines)
    {
    }

    // Lays the text out for width; its height.
    qreal layOut(int width)
    {
        // The text is cut first, so that the last allowed line already holds the ellipsis; the
        // layout itself would just stop without one. Each call replaces the layout made for an
        // earlier width.
        m_layout = std::make_unique<QTextLayout>(cut(width), m_font);
        QTextOption option(m_alignment);
        option.setTextDirection(m_direction);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->beginLayout();
        qreal y = 0;
        // Stops at m_maxLines even if the layout would break the cut text into one line more, so
        // the height stays bounded.
        for (int count = 0; count < m_maxLines; ++count) {
            QTextLine line = m_layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        m_layout->endLayout();
        // An empty text counts as no height, whatever the layout measured, which agrees with
        // draw() skipping it.
        return m_text.isEmpty() ? 0 : y;
    }

    // Draws nothing until layOut() has run; the lines keep the width given there, so a new width
    // needs a new layOut() first.
    void draw(QPainter& painter, QPointF at) const
    {
        if (m_layout && !m_text.isEmpty())
            m_layout->draw(&painter, at);
    }

private:
    // The text that fits in maxLines lines of width.
    QString cut(int width) const { return admin_cards::withinLines(m_text, m_font, width, m_maxLines, m_direction); }

    QString m_text;
    QFont m_font;
    Qt::Alignment m_alignment;
    Qt::LayoutDirection m_direction;
    int m_maxLines;
    std::unique_ptr<QTextLayout> m_layout;
};

// The band over the foot of the poster: shaded from transparent to black, it
// holds the title, the Arabic and the English description.
class PosterBand : public QWidget {
public:
    // font() may be called in the initialisers because the QWidget base is built before the
    // blocks. The title finds its direction from its own text, while the descriptions have theirs
    // fixed.
    PosterBand(const Json& row, QWidget* parent)
        : QWidget(parent),
          m_title(admin_cards::shownTextOf(row, "title"), withPixelSize(font(), 18, QFont::Black), Qt::AlignHCenter,
                  Qt::LayoutDirectionAuto, 2),
          m_arabic(admin_cards::shownTextOf(row, "description_ar"), withPixelSize(font(), 13), Qt::AlignJustify,
                   Qt::RightToLeft, 2),
          m_english(admin_cards::shownTextOf(row, "description_en"), withPixelSize(font(), 13), Qt::AlignJustify,
                    Qt::LeftToRight, 2)
    {
        setObjectName(QStringLiteral("eventPosterBand"));
        // Clicks on the band fall through to the card under it, so the whole poster opens the
        // details.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The band's height for width; the blocks are laid out for it.
    int layOut(int width)
    {
        // A width of 390 leaves 370 for the text. The lower bound of 1 keeps the line width
        // positive while the widget is still tiny.
        const int inner = std::max(1, width - 2 * kBandPadding);
        // Kept for paintEvent(), which places the blocks by these heights in the same order:
        // title, Arabic, English.
        m_heights = {m_title.layOut(inner), m_arabic.layOut(inner), m_english.layOut(inner)};
        // Two paddings of 10 and 16 extra make 36, and each block adds its height and 2. With
        // blocks of 44, 34 and 34 the band is 36 + 46 + 36 + 36 = 154 high. The extra 16 ends up
        // above the title, where the shade is still faint.
        qreal height = 2 * kBandPadding + 16;
        for (qreal part : m_heights)
            height += part + 2;
        return int(std::ceil(height));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The poster's rounded foot.
        QPainterPath outline;
        // The rectangle starts one radius above the widget, so its upper round corners fall
        // outside and only the lower two are clipped round, matching the poster's.
        outline.addRoundedRect(QRectF(0, -kPosterRadius, width(), height() + kPosterRadius), kPosterRadius,
                               kPosterRadius);
        painter.setClipPath(outline);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0.0, QColor(0, 0, 0, 0));
        shade.setColorAt(1.0 / 3, QColor(0, 0, 0, int(0.12 * 255)));
        shade.setColorAt(2.0 / 3, QColor(0, 0, 0, int(0.45 * 255)));
        shade.setColorAt(1.0, QColor(0, 0, 0, int(0.87 * 255)));
        painter.fillRect(rect(), shade);

        // Counts up from the foot to find the title's top: in a band of 154 with blocks of 44, 34
        // and 34 that is 154 - 10 - 118 = 26. The text thus keeps its distance from the foot even
        // when the band was made lower than layOut() asked for.
        qreal y = height() - kBandPadding;
        for (qreal part : m_heights)
            y -= part + 2;
        const qreal x = kBandPadding;
        // Four shadows, one towards each corner, under the title.
        painter.setPen(QColor(0, 0, 0, int(0.8 * 255)));
        // The shadows are the title itself drawn in dark four times, 1.5 to each side; they must
        // come before the white title, which would otherwise be covered.
        for (const QPointF offset : {QPointF(kShadowOffset, kShadowOffset), QPointF(-kShadowOffset, kShadowOffset),
                                     QPointF(kShadowOffset, -kShadowOffset), QPointF(-kShadowOffset, -kShadowOffset)})
            m_title.draw(painter, QPointF(x, y) + offset);
        painter.setPen(kTitleColour);
        m_title.draw(painter, QPointF(x, y));
        // Each step down is the block's height plus 2, the same sum as in layOut(); the two have
        // to stay alike or the last block misses the foot.
        y += m_heights[0] + 2;
        painter.setPen(Qt::white);
        m_arabic.draw(painter, QPointF(x, y));
        y += m_heights[1] + 2;
        m_english.draw(painter, QPointF(x, y));
    }

private:
    TextBlock m_title;
    TextBlock m_arabic;
    TextBlock m_english;
    std::array<qreal, 3> m_heights{};
};

// The poster card: the poster filling a rounded box with the band at its
// foot; a tap opens the details.
class PosterCard : public admin_cards::TapRow {
public:
    PosterCard(const Json& row, QWidget* parent) : TapRow(parent)
    {
        setObjectName(QStringLiteral("eventPosterCard"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        m_poster = new CachedNetworkImage(Event_Manage::posterUrl(row), this);
        m_poster->setObjectName(QStringLiteral("eventPoster"));
        m_poster->setCornerRadius(kPosterRadius);
        m_poster->setFailureLook(CachedNetworkImage::Failure::BrokenBox);
        // The details page gives its poster the same tag.
        hero::setTag(m_poster, QStringLiteral("event_") + json::field(row, "id"));
        // Created after the poster, so it is stacked above it; the order of the two matters, as no
        // layout holds them.
        m_band = new PosterBand(row, this);
    }

    CachedNetworkImage* poster() const { return m_poster; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        TapRow::resizeEvent(event);
        m_poster->setGeometry(rect());
        // layOut() has to run on each resize, because it both measures the band and prepares the
        // lines that paintEvent() draws. The band is never made higher than the card.
        const int bandHeight = std::min(height(), m_band->layOut(width()));
        m_band->setGeometry(0, height() - bandHeight, width(), bandHeight);
    }

private:
    CachedNetworkImage* m_poster = nullptr;
    PosterBand* m_band = nullptr;
};

// One row: the poster card, the buttons and an indented rule.
class EventRow : public QWidget {
public:
    // The handlers below read m_row when a button is clicked, so they work on this row's own copy
    // and not on a reference into the list's data.
    EventRow(const Json& row, Event_Manage* screen, QWidget* parent) : QWidget(parent), m_row(row), m_screen(screen)
    {
        setObjectName(QStringLiteral("eventAdminCard"));
        setProperty("eventId", json::field(row, "id"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, kTopGap, 0, 0);
        column->setSpacing(0);

        m_card = new PosterCard(row, this);
        m_card->setFixedHeight(kPosterHeight);
        column->addWidget(m_card, 0, Qt::AlignHCenter);
        connect(m_card, &admin_cards::TapRow::tapped, this, [this] { m_screen->openDetails(m_row, m_card->poster()); });
        column->addSpacing(6);

        // The buttons and the rule keep to a band not much wider than the
        // poster, so that they stay with it on a wide window.
        auto* foot = new QWidget(this);
        foot->setObjectName(QStringLiteral("eventFoot"));
        m_foot = foot;
        auto* footColumn = new QVBoxLayout(foot);
        footColumn->setContentsMargins(0, 0, 0, 0);
        footColumn->setSpacing(0);
        m_actions = admin_cards::viewEditDelete(foot, QStringLiteral("event"), kActionsHeight);
        connect(m_actions.view, &QToolButton::clicked, this,
                [this] { m_screen->openDetails(m_row, m_card->poster()); });
        connect(m_actions.edit, &QToolButton::clicked, this, [this] { m_screen->edit(m_row); });
        connect(m_actions.remove, &QToolButton::clicked, this, [this] {
            // The body is taken from the row as it is now.
            m_screen->EventDelete(Event_Manage::withdrawalBody(m_row), textOf(m_row, "title"), json::field(m_row, "id"),
                                  Event_Manage::posterName(m_row));
        });
        footColumn->addLayout(m_actions.row);
        footColumn->addSpacing(4);
        auto* ruleRow = new QHBoxLayout;
        ruleRow->setContentsMargins(kRuleIndent, 0, kRuleIndent, 0);
        m_rule = admin_cards::divider(foot, QStringLiteral("eventDivider"));
        ruleRow->addWidget(m_rule);
        footColumn->addLayout(ruleRow);
        column->addWidget(foot);
        column->setAlignment(foot, Qt::AlignHCenter);
        // Takes up what is left of the row's fixed height, so that the card and the buttons stay
        // together at the top.
        column->addStretch(1);

        // A row may be made while a deletion is already running. The signal reports only later
        // changes, so the present state has to be taken over here once.
        m_actions.showDeleting(screen->isDeleting());
        connect(screen, &Event_Manage::deletingChanged, this,
                [this](bool deleting) { m_actions.showDeleting(deleting); });
        applyTheme();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // Painting the buttons and the rule can itself change styles and lead back here; m_theming
        // keeps that from calling applyTheme() again without end.
        if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_theming)
            applyTheme();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // 390 wide, narrower only when the list is.
        m_card->setFixedWidth(std::min(kPosterWidth, std::max(1, width())));
        m_foot->setFixedWidth(std::min(kFootWidth, std::max(1, width())));
    }

private:
    void applyTheme()
    {
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        admin_cards::paintActions(theme, m_actions.view, m_actions.edit, m_actions.remove);
        admin_cards::paintDivider(m_rule, theme.scheme->outlineVariant);
        m_theming = false;
    }

    Json m_row;
    // Not owned. Each click calls into it, so the screen has to outlive its rows.
    Event_Manage* m_screen;
    PosterCard* m_card = nullptr;
    QWidget* m_foot = nullptr;
    admin_cards::ViewEditDelete m_actions;
    QWidget* m_rule = nullptr;
    bool m_theming = false;
};

} // namespace event_manage

Event_Manage::Event_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace event_manage;
    setObjectName(QStringLiteral("eventManage"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    Events_Provider& provider = ProviderList::get<Events_Provider>();
    // Held as a guarded pointer, since the provider is shared and not owned by this screen.
    m_provider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أدارة الاحداث"), this);
    m_frame->setObjectName(QStringLiteral("eventManageFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);

    AdminListScaffold::Cards cards;
    // One height for each row, whatever its texts: long ones are cut inside the band and do not
    // make the card grow.
    cards.height = [](const Json&, int) { return kRowHeight; };
    cards.make = [this](const Json& row, int, QWidget* parent) -> QWidget* { return new EventRow(row, this, parent); };
    m_list = new AdminListScaffold(provider, std::move(cards), m_frame->bodyWidget());
    m_list->setObjectName(QStringLiteral("eventManageList"));
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setLoadingAnimation(QString::fromLatin1(kFirstLoadAnimation));
    m_list->setRoomBelow(AdminListScaffold::kFloatingButtonRoom);
    m_frame->body()->addWidget(m_list, 1);

    // A child of the screen and in no layout, made after the frame so that it floats above the
    // list. resizeEvent() gives it its place, and setRoomBelow() above keeps room for it under the
    // last row.
    m_add = new FloatingButton(QStringLiteral("add"), this);
    m_add->setObjectName(QStringLiteral("eventAddButton"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { openAdd(); });

    // Comes last, when the card maker, the animation and the room below are all set.
    m_list->open();
}

Event_Manage::~Event_Manage()
{
    // The sheet may be gone already, in which case the guarded pointer is null. It is hidden first
    // because deleteLater() acts only on a later turn of the event loop.
    if (m_sheet) {
        m_sheet->hide();
        m_sheet->deleteLater();
    }
}

QString Event_Manage::posterName(const Json& row)
{
    // The key has a capital P, unlike "title" and the descriptions.
    return admin_cards::textOf(row, "Poster");
}

QString Event_Manage::posterUrl(const Json& row)
{
    // An empty or "null" name is taken as none: it names no file.
    const QString poster = posterName(row).trimmed();
    // The name was trimmed above, so one of blanks alone also leads to the default picture. For a
    // name such as "a.jpg" the address is put together from the poster folder and that name.
    const bool none = poster.isEmpty() || poster == QLatin1String("null");
    return none ? net::apiAddress(event_manage::kDefaultPicture)
                : net::fileAddress(net::apiAddress(event_manage::kPosterFolder), poster);
}

QString Event_Manage::withdrawalBody(const Json& row)
{
    // For "Fair" and "معرض" the result is "Fair", a blank, a line break, a blank and "معرض". It is
    // used as the body of the push to be withdrawn, so the separator's blanks are part of the
    // text.
    return json::field(row, "description_en") + QStringLiteral(" \n ") + json::field(row, "description_ar");
}

void Event_Manage::_refreshProducts()
{
    m_list->reload();
}

void Event_Manage::openDetails(const Json& row, QWidget* picture)
{
    Event_details::open(this, row, posterUrl(row), picture);
}

void Event_Manage::edit(const Json& row)
{
    // The texts are passed by name; each key here has to match what the registered page reads.
    QWidget* page = screens::make(QStringLiteral("Event_Edit"),
                                  {{QStringLiteral("id"), json::field(row, "id")},
                                   {QStringLiteral("title"), admin_cards::textOf(row, "title")},
                                   {QStringLiteral("descriptionEn"), admin_cards::textOf(row, "description_en")},
                                   {QStringLiteral("descriptionAr"), admin_cards::textOf(row, "description_ar")},
                                   {QStringLiteral("poster"), posterName(row)}});
    // No page was made, so there is nothing to open and the list stays as it is.
    if (!page)
        return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        // Nobody has taken the page over yet, so it has to be deleted here or it would leak.
        delete page;
        return;
    }
    // The list reads its first page again when the form closes, saved or not.
    QPointer<Event_Manage> self(this);
    // The value the form closes with is ignored. The screen may have gone before the form closes,
    // hence the check of self.
    navigator->push(SlideRightRoute(page), [self](const QVariant&) {
        if (self)
            self->m_list->reload();
    });
}

void Event_Manage::openAdd()
{
    admin_cards::pushPage(this, screens::make(QStringLiteral("Event_Add")));
}

void Event_Manage::EventDelete(const QString& withdrawalBody, const QString& title, const QString& id,
                               const QString& poster)
{
    // Two quick clicks would otherwise open two sheets, and a sheet opened during a running
    // deletion could start a second one. m_sheet becomes null by itself once the sheet is
    // destroyed.
    if (m_deleting || (m_sheet && m_sheet->isOpen()))
        return;
    AdminSheet* sheet = admin_cards::deletionSheet(this, QStringLiteral("eventDeleteSheet"), title);
    QPointer<Event_Manage> self(this);
    // The deletion starts and the sheet goes at once; the rows show it running.
    sheet->setRequest([self, id, title, withdrawalBody, poster](AdminSheet::Done done) {
        // Started before done(true) lets the sheet go: m_deleting is then already set, so there is
        // no moment in which another sheet could open.
        if (self)
            self->EventDelete_Code(id, title, withdrawalBody, poster);
        done(true);
    });
    m_sheet = sheet;
    sheet->open();
}

// Takes the id first and the body third, while EventDelete() takes them the other way round. All
// four are strings, so a mix-up would compile.
void Event_Manage::EventDelete_Code(const QString& id, const QString& title, const QString& withdrawalBody,
                                    const QString& poster)
{
    setDeleting(true);
    const FormBody form{{QStringLiteral("id"), id}, {QStringLiteral("posterOld"), poster}};
    QPointer<Event_Manage> self(this);
    // The events' rows (the home list shows them too) follow the deletion
    // when the screen has closed first.
    QPointer<Events_Provider> provider = m_provider;
    // The deletion and the withdrawal of its push run to their end when the
    // screen closes first; only the display goes with it.
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Event/Event_Delete")), form, nullptr,
                        net::AnswerRule::DecodeFirst,
                        [self, provider, id, title, withdrawalBody, poster](const net::AdminAnswer& answer) {
        // Withdrawing the push and removing the rows come before the check of self, since both are
        // due after a successful deletion even when the screen has closed. A failed deletion
        // leaves push and rows untouched.
        if (answer.succeeded()) {
            RemoveNotification(poster, title, withdrawalBody);
            if (provider)
                provider->removeRowsWithId(id);
        }
        // With the screen gone there is nowhere to show the result in place, so it is told through
        // write_notice and the members are left alone.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        // The list is read again only when reportAnswer() returns true; otherwise the rows stay as
        // they are.
        if (admin_cards::reportAnswer(answer, self, QStringLiteral("تم الحذف بنجاح"), QStringLiteral("لم يتم حذف بنجاح")))
            self->m_list->reload();
        // Reached after success and failure alike; without it a failed deletion would block all
        // later ones. It comes before deleteFinished, so whoever hears that signal finds
        // isDeleting() false.
        self->setDeleting(false);
        emit self->deleteFinished();
    });
}

// Static, because the answer may call it when no screen exists any more. The picture's address is
// built from the poster folder and the given name, without the default picture that posterUrl()
// falls back to.
void Event_Manage::RemoveNotification(const QString& poster, const QString& title, const QString& withdrawalBody)
{
    // Nobody waits for it; it runs to its end even when the list goes first.
    const QString picture = net::fileAddress(net::apiAddress(event_manage::kPosterFolder), poster);
    PushRequest::eventWithdrawal(picture, title, withdrawalBody).withdraw(nullptr);
}

void Event_Manage::setDeleting(bool deleting)
{
    // Signals real changes only, so the rows are not repainted for a state they already show.
    if (m_deleting == deleting)
        return;
    m_deleting = deleting;
    emit deletingChanged(deleting);
}

void Event_Manage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Placed again at each resize, since no layout moves the button along with the window's edge.
    admin_cards::placeAtReadingEnd(m_add, this, event_manage::kAddMargin);
}
