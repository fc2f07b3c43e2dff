/*
 * Loads the ticker's lines, shows them as cards under a running preview, and starts their adding,
 * editing and deleting. Get_Data() fills m_panelList and m_tickerText and sets m_loading and
 * m_failed; rebuild() derives the title, preview, cards and visible page from these four, so code
 * that changes them must call it afterwards. A deletion goes from a card to NewsPanelDelete(),
 * which opens the sheet, and on to NewsPanelDelete_Code(), which posts the id, drops the row and
 * loads again. Callbacks of requests and routes hold a QPointer, since the screen can be gone
 * before they run.
 */
#include "Admin/Website/NewsPanel_Manage.h"

#include "Admin/AdminCards.h"
#include "Admin/Website/NewsPanel_Add.h"
#include "Admin/Website/NewsPanel_Edit.h"
#include "Providers/ProviderQuery.h"
#include "Services/AppServices.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/Card.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "Widget/ScrollingLine.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace news_panel_manage {

const QString kLoadingAnimation = QStringLiteral("assets/images/Animation/loading-dots-in-yellow.json");
constexpr int kStripHeight = 30;
constexpr int kBandMargin = 5;
constexpr int kAvatarSide = 44;
constexpr int kMaxListWidth = 720;
constexpr int kAddMargin = 16;
const QColor kTeal(0x00, 0x96, 0x88);

// A ticker line runs a sentence or two; a card shows this much of a longer
// one (a dozen lines), and the edit form the whole of it.
constexpr qsizetype kCardTitleLimit = 600;

// The row's line in its text form ("null" where the server has none), cut
// to limit characters.
QString titleOf(const Json& row, qsizetype limit = kShownTextLimit)
{
    return shownText(json::fieldPrefix(row, "panel_title", limit), limit);
}

// A date-time as the server writes it, or in ISO form; invalid otherwise.
QDateTime dateTimeOf(const QString& text)
{
    // The patterns are tried in turn: a blank between date and time matches this one, a "T" there
    // falls through to the ISO forms. Empty text fails all three and comes back invalid.
    QDateTime at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    return at;
}

// The teal band of the preview.
class Band : public QWidget {
public:
    explicit Band(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("newsPanelBand")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The teal deepened as far as the white line needs, opaque so the
        // page under it does not change it.
        painter.fillRect(rect(), design::fillFor(kTeal));
    }
};

using admin_cards::ActionButton;

// One line as a card: badge, title and age above the edit and delete buttons. The texts are set
// once in the constructor and there is no way to update them, so a changed row needs a new card.
class LineCard : public Card {
public:
    LineCard(const Json& row, NewsPanel_Manage* screen, QWidget* parent) : Card(parent)
    {
        setObjectName(QStringLiteral("newsPanelCard"));
        const QString id = json::field(row, "panel_id");
        const QString title = titleOf(row, kCardTitleLimit);
        setProperty("panelId", id);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 6);
        column->setSpacing(8);

        auto* tile = new QHBoxLayout;
        tile->setSpacing(12);
        auto* badge = new admin_cards::SchoolBadge(kAvatarSide, 3, this);
        badge->setObjectName(QStringLiteral("newsPanelAvatar"));
        tile->addWidget(badge, 0, Qt::AlignTop);
        m_title = styledLabel(title, QStringLiteral("newsPanelCardTitle"), 16, QFont::Bold, this);
        m_title->setWordWrap(true);
        // Lets the layout squeeze the label below the width of its longest word, so that such a
        // word does not widen the whole list.
        m_title->setMinimumWidth(1);
        // Each line reads in its own direction, and lines up at the badge.
        m_title->setLayoutDirection(title.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        // Without AlignAbsolute Qt mirrors AlignRight for right-to-left text, and an Arabic title
        // would move to the left, away from the badge.
        m_title->setAlignment(Qt::AlignVCenter | Qt::AlignRight | Qt::AlignAbsolute);
        tile->addWidget(m_title, 1);
        const QDateTime added = dateTimeOf(json::field(row, "panel_date", QString()));
        // A date that cannot be read shows no age rather than a wrong one.
        m_age = styledLabel(QString(), QStringLiteral("newsPanelCardAge"), 12, QFont::Normal, this);
        relative_time::follow(m_age, added);
        tile->addWidget(m_age, 0, Qt::AlignTop);
        column->addLayout(tile);

        auto* actions = new QHBoxLayout;
        m_edit = new ActionButton(QStringLiteral("edit"), QStringLiteral("تعديل"), QStringLiteral("newsPanelEditButton"),
                                  this);
        // The delete button and the loading dots share one place in the row as two pages of a
        // stack; setDeleting() picks the page.
        m_remove = new QStackedWidget(this);
        m_delete = new ActionButton(QStringLiteral("delete"), QStringLiteral("حذف"),
                                    QStringLiteral("newsPanelDeleteButton"), m_remove);
        m_remove->addWidget(m_delete);
        m_busy = new LottieWidget(kLoadingAnimation, m_remove);
        m_busy->setObjectName(QStringLiteral("newsPanelDeletingView"));
        m_busy->setFixedSize(90, 50);
        m_remove->addWidget(m_busy);
        // Wide enough for either page: a button hint of 70 gives 90, one of 120 gives 120. With
        // the size fixed, the edit button does not shift when the dots come up.
        m_remove->setFixedSize(QSize(std::max(90, m_delete->sizeHint().width()), 50));
        actions->addStretch(1);
        actions->addWidget(m_edit);
        actions->addStretch(1);
        actions->addWidget(m_remove);
        actions->addStretch(1);
        column->addLayout(actions);

        // The handlers take the id and title by value and the screen through a guarded pointer.
        // The row is a reference into a list that a reload replaces, so it must not be captured.
        QPointer<NewsPanel_Manage> owner(screen);
        connect(m_edit, &QToolButton::clicked, this, [owner, id] {
            // The form edits the whole line, not the part a card shows.
            if (owner)
                owner->edit(owner->wholeTitle(id), id);
        });
        // The cut title is passed for the question in the sheet; the id alone decides which line
        // is deleted.
        connect(m_delete, &QToolButton::clicked, this, [owner, title, id] {
            if (owner)
                owner->NewsPanelDelete(title, id);
        });
        applyTheme();
    }

    // While a deletion runs, the loading dots stand in for "حذف".
    void setDeleting(bool deleting) { m_remove->setCurrentWidget(deleting ? static_cast<QWidget*>(m_busy) : m_delete); }

protected:
    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        // Setting colours can itself raise change events on the card; m_theming keeps those from
        // entering applyTheme() again.
        if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_theming)
            applyTheme();
    }

private:
    void applyTheme()
    {
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        admin_cards::paintActions(theme, nullptr, m_edit, m_delete);
        setTextColour(m_title, theme.scheme->onSurface);
        setTextColour(m_age, theme.scheme->onSurfaceVariant);
        m_theming = false;
    }

    QLabel* m_title = nullptr;
    QLabel* m_age = nullptr;
    ActionButton* m_edit = nullptr;
    QStackedWidget* m_remove = nullptr;
    ActionButton* m_delete = nullptr;
    LottieWidget* m_busy = nullptr;
    bool m_theming = false;
};

} // namespace news_panel_manage

namespace news_panel_manage {

// The lines the ticker runs, each cut as a label cuts it, and no more of them
// than the ticker shows: it cuts its text as a label does (a list of tens of
// thousands of lines would otherwise be read and joined whole).
QStringList tickerTitles(const QList<Json>& rows)
{
    // The separator's length is passed along because it counts towards the length of the joined
    // line as well as the titles do.
    return shownLines(rows, NewsPanel_Manage::separator().size(), [](const Json& row) { return titleOf(row); });
}

} // namespace news_panel_manage

// Joins without direction marks: titles "A" and "B" give "A", the separator, "B", and no rows give
// an empty text. rebuild() uses the stored result to tell whether there is anything to preview and
// as the line itself when there is one row; for several it joins them again, isolated.
QString NewsPanel_Manage::tickerTextOf(const QList<Json>& rows)
{
    return news_panel_manage::tickerTitles(rows).join(separator());
}

NewsPanel_Manage::NewsPanel_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace news_panel_manage;
    setObjectName(QStringLiteral("newsPanelManage"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QString(), this);
    m_frame->setObjectName(QStringLiteral("newsPanelManageFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);

    m_strip = new QWidget(m_frame->bodyWidget());
    m_strip->setObjectName(QStringLiteral("newsPanelStrip"));
    m_strip->setFixedHeight(kStripHeight);
    auto* stripLayout = new QVBoxLayout(m_strip);
    // Of the strip's 30 pixels the two margins of 5 leave 20 for the band.
    stripLayout->setContentsMargins(0, kBandMargin, 0, kBandMargin);
    m_band = new Band(m_strip);
    auto* bandLayout = new QHBoxLayout(m_band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    m_line = new ScrollingLine(m_band);
    m_line->setObjectName(QStringLiteral("newsPanelTicker"));
    m_line->setFont(withPixelSize(m_line->font(), 14, QFont::Medium));
    setTextColour(m_line, Qt::white, {QPalette::WindowText});
    bandLayout->addWidget(m_line, 1);
    stripLayout->addWidget(m_band);
    // Only the band is hidden while there is nothing to preview; the strip keeps its height, so
    // the list below does not jump when the band appears.
    m_band->hide();
    m_frame->body()->addWidget(m_strip);

    // Over the list: the line that says when a reload of the lines shown
    // failed.
    m_notice = new RefreshNotice([this] { return m_failed && !m_loading && !m_panelList.isEmpty(); },
                                 [this] { Get_Data(); }, m_frame->bodyWidget());
    // The notice's condition asks for rows as well as a failure, because a failed load without
    // rows has its own page in m_states.
    m_frame->body()->addWidget(m_notice);
    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states, 1);

    m_loadingView = new QWidget(m_states);
    m_loadingView->setObjectName(QStringLiteral("newsPanelLoadingView"));
    auto* loading = new QVBoxLayout(m_loadingView);
    auto* dots = new LottieWidget(kLoadingAnimation, m_loadingView);
    dots->setFixedSize(120, 60);
    loading->addStretch(1);
    loading->addWidget(dots, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    m_states->addWidget(m_loadingView);

    m_area = design::contentScrollArea(m_states, QStringLiteral("newsPanelListArea"));
    auto* page = new QWidget(m_area);
    auto* centre = new QHBoxLayout(page);
    // The room under the last card for the floating button is the shared one.
    centre->setContentsMargins(12, 8, 12, 8);
    auto* column = new QWidget(page);
    column->setMaximumWidth(kMaxListWidth);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    m_empty = styledLabel(QStringLiteral("لاتوجد مراحل حتى الان !"), QStringLiteral("newsPanelEmptyText"), 16,
                          QFont::DemiBold, column);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(240);
    // The empty text stays in the column for good; rebuild() shows or hides it by the number of
    // rows.
    m_column->addWidget(m_empty);
    m_column->addStretch(1);
    centre->addWidget(column, 1, Qt::AlignTop);
    m_area->setWidget(page);
    m_cards = new LazyRows(m_area, m_column, 1, this);
    m_states->addWidget(m_area);
    // Retrying sets the flags and rebuilds before loading, so the dots replace the failure page at
    // once. Get_Data() does not raise m_loading itself, which is why the other reloads leave the
    // list on screen while they run.
    m_failure = makeFailureView(m_states, QStringLiteral("newsPanelFailure"), [this] {
        m_failed = false;
        m_loading = true;
        rebuild();
        Get_Data();
    });
    m_states->addWidget(m_failure);

    // A child of the screen and in no layout, so that it floats over the list: resizeEvent()
    // places it and rebuild() raises it.
    m_add = new FloatingButton(QStringLiteral("add"), this);
    m_add->setObjectName(QStringLiteral("newsPanelAddButton"));
    m_add->setToolTip(QStringLiteral("أضافة بيانات جديدة"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { add(); });

    // rebuild() touches nearly all the widgets made above, so it has to come after them. m_loading
    // is still true here, so it puts up the loading view before the first request starts.
    rebuild();
    Get_Data();
}

NewsPanel_Manage::~NewsPanel_Manage()
{
    // A sheet of this screen goes with it; its answer has nobody to go to.
    if (m_sheet) {
        // The sheet's request holds a plain pointer to this screen, so the sheet must not stay
        // usable after it. It is hidden first because deleteLater() waits for the event loop.
        m_sheet->hide();
        m_sheet->deleteLater();
    }
}

void NewsPanel_Manage::Get_Data()
{
    // Numbers the loads so that a late answer cannot overwrite a newer one: if load 2 starts
    // before load 1 is answered, the answer to 1 finds 1 != 2 and is dropped, without
    // loadFinished().
    const quint64 generation = ++m_loadGeneration;
    const QString url = net::apiAddress(QStringLiteral("API/Explore/news_panel.php?code=") + providers::seasonCode());
    QPointer<NewsPanel_Manage> self(this);
    net::ReadRequest request;
    request.url = url;
    // A cached answer could still hold a line that was just deleted, or its text from before an
    // edit.
    request.cached = false;
    // A list holding anything but lines fails (the reader's shape check).
    net::read(this, std::move(request), [self, generation](net::ReadAnswer& answer) {
        // Only the answer of the latest load counts.
        if (!self || generation != self->m_loadGeneration)
            return;
        if (!answer.failed()) {
            const QList<Json> rows = answer.takeRows();
            self->m_panelList = rows;
            // The preview text is derived from the rows, so the two are replaced together before
            // rebuild() reads them.
            self->m_tickerText = tickerTextOf(rows);
            self->m_loading = false;
            self->m_failed = false;
            self->rebuild();
        } else {
            // The rows shown stay, marked as not refreshed; with none, the
            // failure shows with a retry, in the reader's words.
            self->m_loading = false;
            self->m_failed = true;
            // The failure page gets its words even when rows are held; rebuild() decides whether
            // that page is shown.
            self->m_failure->showFailure(answer.failure);
            self->rebuild();
        }
        emit self->loadFinished();
    });
}

void NewsPanel_Manage::add()
{
    if (Navigator* navigator = Navigator::of(this)) {
        QPointer<NewsPanel_Manage> self(this);
        // The callback ignores the route's result and reloads whether or not anything was saved.
        // Without a navigator above this screen, add() does nothing.
        navigator->push(SlideRightRoute([]() -> QWidget* { return new NewsPanel_Add; }, QStringLiteral("NewsPanel_Add")), [self](const QVariant&) {
            if (self)
                self->Get_Data();
        });
    }
}

QString NewsPanel_Manage::wholeTitle(const QString& panelId) const
{
    // Returns the title of the first row with this id, or an empty string when a reload has taken
    // the row away since the card was made.
    for (const Json& row : m_panelList) {
        if (json::field(row, "panel_id") == panelId)
            return json::field(row, "panel_title");
    }
    return {};
}

void NewsPanel_Manage::edit(const QString& panelTitle, const QString& panelId)
{
    if (Navigator* navigator = Navigator::of(this)) {
        QPointer<NewsPanel_Manage> self(this);
        // Both strings are copied into the route's factory, as the list they came from may be
        // replaced. The title also becomes the text the form treats as unchanged, so it has to be
        // the whole one.
        navigator->push(SlideRightRoute([panelTitle, panelId]() -> QWidget* { return new NewsPanel_Edit(panelTitle, panelId); },
                                        QStringLiteral("NewsPanel_Edit")), [self](const QVariant&) {
            if (self)
                self->Get_Data();
        });
    }
}

void NewsPanel_Manage::NewsPanelDelete(const QString& title, const QString& id)
{
    // One deletion at a time: a press is ignored while a request runs or the sheet is still open.
    // m_sheet turns null by itself once its sheet is destroyed.
    if (m_deleting || (m_sheet && m_sheet->isOpen()))
        return;
    // Isolation keeps a title of the other direction from reordering the words around it in the
    // sheet.
    AdminSheet* sheet = admin_cards::deletionSheet(this, QStringLiteral("newsPanelDeleteSheet"), bidi::isolate(title));
    sheet->setBusyText(QStringLiteral("جاري الحذف...."));
    // The plain this relies on the destructor, which takes the sheet away together with the
    // screen.
    sheet->setRequest([this, id](AdminSheet::Done done) { NewsPanelDelete_Code(id, std::move(done)); });
    m_sheet = sheet;
    sheet->open();
}

void NewsPanel_Manage::NewsPanelDelete_Code(const QString& id, AdminSheet::Done done)
{
    setDeleting(true);
    const FormBody form{{QStringLiteral("id"), id}};
    QPointer<NewsPanel_Manage> self(this);
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/NewsPanel/Delete_news_panel")), form, nullptr,
                        net::AnswerRule::Plain, [self, id, done](const net::AdminAnswer& answer) {
        // With the screen gone, done is not called either, since the sheet it reports to went with
        // the screen.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        const bool closeSheet = admin_cards::reportAnswer(answer, self, QStringLiteral("تم الحذف بنجاح"),
                                                          QStringLiteral("لم يتم حذف بنجاح"));
        // reportAnswer()'s result settles both matters: whether the row leaves the list and
        // whether the sheet closes. When it is false, the rows stay as they are and no reload
        // starts.
        if (closeSheet) {
            // The line leaves at once rather than inviting a second deletion
            // until the reload answers.
            self->m_panelList.removeIf([&id](const Json& row) { return json::field(row, "panel_id") == id; });
            // rebuild() does not derive this text itself, so without this line a single remaining
            // row would be previewed with the deleted one's text.
            self->m_tickerText = tickerTextOf(self->m_panelList);
            self->rebuild();
            // Starting a new load also invalidates one begun before the deletion, whose answer
            // could bring the line back.
            self->Get_Data();
        }
        // Comes after rebuild(), which gives new cards the current m_deleting, so that they are
        // switched back as well, and before done and the signal, whose receivers then find
        // isDeleting() false.
        self->setDeleting(false);
        // done is empty when the method is called directly with its default argument.
        if (done)
            done(closeSheet);
        emit self->deleteFinished();
    });
}

void NewsPanel_Manage::rebuild()
{
    using news_panel_manage::LineCard;
    m_frame->setTitle(QStringLiteral("أدارة شريط الاخبار المتحرك : ")
                      + bidi::isolateLtr(QString::number(m_panelList.size())));
    // Hidden during the first load and a retry, when m_loading is true, and when the text is
    // empty. An ordinary reload leaves m_loading false, so the preview keeps running.
    const bool preview = !m_loading && !m_tickerText.isEmpty();
    // Each line isolated, as the home ticker shows them (a lone line has
    // nothing to spill into).
    m_line->setText(!preview                  ? QString()
                    : m_panelList.size() == 1 ? m_tickerText
                                              : bidi::joinIsolated(news_panel_manage::tickerTitles(m_panelList), separator()));
    m_band->setVisible(preview);

    QWidget* column = m_column->parentWidget();
    // Lines read again as shown change nothing on screen; changed ones keep the list's place.
    m_cards->show(m_cardRows, m_panelList, [this, column](int index) -> QWidget* {
        // Cards may be made later than this call, so the factory reads m_cardRows, the list the
        // cards stand for, and takes m_deleting as it is at that moment: a card made during a
        // deletion starts with the dots.
        auto* card = new LineCard(m_cardRows.at(index), this, column);
        card->setDeleting(m_deleting);
        return card;
    });
    m_empty->setVisible(m_panelList.isEmpty());
    // Failed with no rows gives the failure page; failed with three rows gives the list, with the
    // notice above it. Otherwise m_loading chooses the dots, and a finished load of no rows shows
    // the list area with the empty text.
    if (m_failed && m_panelList.isEmpty())
        m_states->setCurrentWidget(m_failure);
    else
        m_states->setCurrentWidget(m_loading ? m_loadingView : static_cast<QWidget*>(m_area));
    // The notice's condition reads the flags and the list, so it is asked again after each
    // rebuild.
    m_notice->refresh();
    m_add->raise();
}

void NewsPanel_Manage::setDeleting(bool deleting)
{
    // The flag is kept for cards made later; the loop below switches those that exist. All cards
    // show the dots, not just the one being deleted, as one deletion blocks the others.
    m_deleting = deleting;
    QWidget* column = m_column->parentWidget();
    // LineCard declares no Q_OBJECT, so Qt matches by the meta-object it inherits and the object
    // name is what singles out these cards. They must be direct children of the column, as
    // rebuild() makes them.
    for (auto* card : column->findChildren<news_panel_manage::LineCard*>(QStringLiteral("newsPanelCard"),
                                                                         Qt::FindDirectChildrenOnly))
        card->setDeleting(deleting);
}

bool NewsPanel_Manage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The theme depends on where the screen sits in the widget tree, which can change after
    // construction, so the scope is followed anew on a new parent and on showing.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void NewsPanel_Manage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout moves the button, so each resize has to put it back in its corner.
    admin_cards::placeAtReadingEnd(m_add, this, news_panel_manage::kAddMargin);
}

void NewsPanel_Manage::applyTheme()
{
    // The cards are left out because they recolour themselves in their own changeEvent().
    setTextColour(m_empty, AppScope::themeOf(this).scheme->onSurfaceVariant);
}

void registerNewsPanelScreens()
{
    screens::registerScreen(QStringLiteral("NewsPanel_Manage"),
                            [](const QVariantMap&) -> QWidget* { return new NewsPanel_Manage(); });
    screens::registerScreen(QStringLiteral("NewsPanel_Add"), [](const QVariantMap&) -> QWidget* { return new NewsPanel_Add(); });
    // A missing argument becomes an empty string, so the form then opens with an empty field or an
    // empty id.
    screens::registerScreen(QStringLiteral("NewsPanel_Edit"), [](const QVariantMap& arguments) -> QWidget* {
        return new NewsPanel_Edit(arguments.value(QStringLiteral("panelTitle")).toString(),
                                  arguments.value(QStringLiteral("panelId")).toString());
    });
}
