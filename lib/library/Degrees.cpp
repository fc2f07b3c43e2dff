/*
 * Shows one stack of states (sign-in prompt, loading animation, empty text, failure view, list of
 * cards) over a provider chosen by kind. load() starts a read on the provider, whose changed
 * signal runs refresh(); that picks the state from the session and the provider and passes the
 * rows on to rebuildRows(). The cards are made through makeRow() from m_cardRows as the lazy list
 * asks for them, and a tap on one runs open(), which pushes the PDF viewer. Rows already shown
 * outrank a running or failed read, so the list stays on screen while it is read again.
 */
#include "library/Degrees.h"

#include "Admin/AdminCards.h"

#include "Services/Network/AddressParts.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "library/Report.h"
#include "library/StudentAreaLook.h"

#include "Home/HomeRecords.h"
#include "Model/SessionValues.h"
#include "Providers/Library/Degree_Provider.h"
#include "Providers/Library/Report_Provider.h"
#include "Services/AppServices.h"
#include "Services/FailureWords.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Network/Json.h"
#include "Services/Network/Network.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "UI/AppScope.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellContext.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/PullToRefresh.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pdf_list_page {

const QColor kDateOrange(0xEF, 0x6C, 0x00);
constexpr int kAvatarSize = 44;
constexpr int kListMargin = 8;
// Kept free on all four sides of the grade list's loading animation; the report list's page has
// the layout's own margins.
constexpr int kDegreeAnimationMargin = 38;
// Sizes the loading animation of both kinds, not just the report one.
constexpr int kReportAnimationSize = 200;
constexpr int kLoginAnimationSize = 180;
constexpr int kSignInSpace = 22;
// The widest the name at a row's end shows.
constexpr int kTrailingWidth = 200;
// The most lines a row's title is read for.
constexpr qsizetype kTitleLines = 3;

// One of the three flags is enough. While none is set, refresh() shows the sign-in text even if
// the provider still holds rows.
bool signedIn()
{
    const SessionValues& values = session();
    return values.loginState || values.adminState || values.ownerState;
}

// Decides what stands at the end of a report row: the student's name for these two roles, a week
// number for a signed-in student.
bool administration()
{
    const SessionValues& values = session();
    return values.adminState || values.ownerState;
}

QString defaultAvatar()
{
    return net::apiAddress(QStringLiteral("userprofile/img_avatar1.png"));
}

// The signed-in student's picture, or the default one.
QString avatarAddress()
{
    // A missing picture is recognised by the text "null", not by an empty value. An administrator
    // or owner without loginState gets the default picture.
    const SessionValues& values = session();
    if (values.loginState && values.userLoginImage != QLatin1String("null"))
        return net::fileAddress(net::apiAddress(QStringLiteral("uploads/Student/")), values.userLoginImage);
    return defaultAvatar();
}

// A tap on a row's card: a press and release inside it.
class RowTap : public QObject {
public:
    // The card is the parent, so the filter is deleted together with the card and the maker of the
    // row need not keep a pointer to it.
    RowTap(QWidget* card, std::function<void()> onTap) : QObject(card), m_onTap(std::move(onTap))
    {
        card->installEventFilter(this);
        card->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds because the constructor installs the filter on the card and on nothing
        // else.
        auto* card = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            // A press of another button clears the flag, so a tap has to begin with the left one.
            m_pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
            // Cleared before the callback runs, so one press gives at most one tap.
            m_pressed = false;
            // The position is in the card's own coordinates. Qt sends the release to the pressed
            // widget even when the pointer has left it, so this test is what lets a user cancel by
            // dragging off the card.
            if (card->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                m_onTap();
        }
        // The event is watched, not consumed: the card still gets its presses and releases.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

} // namespace pdf_list_page

// The pages, the list and the notice are built first, and the connections and the first refresh()
// come last, because refresh() uses m_states, m_failure, m_area, m_notice and m_cards without
// testing them.
StudentPdfListPage::StudentPdfListPage(Kind kind, bool withTitleBar, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    using namespace pdf_list_page;
    // The provider is held in a QPointer, which turns null if the provider is destroyed; that is
    // why load(), refresh() and open() begin with a test.
    if (kind == Kind::Degrees)
        m_provider = &ProviderList::get<Degree_Provider>();
    else
        m_provider = &ProviderList::get<Report_Provider>();
    const DesignTokens& tokens = AppScope::themeOf(parent ? parent : this).tokens;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Where the stack goes: straight into this widget's column, or into the frame's body when
    // there is a title bar.
    QVBoxLayout* body = column;
    if (withTitleBar) {
        m_frame = new PageFrame(kind == Kind::Degrees ? QStringLiteral("Degrees") : QStringLiteral("Report"), this);
        column->addWidget(m_frame);
        body = m_frame->body();
    }
    m_states = new QStackedWidget(this);
    m_states->setObjectName(QStringLiteral("pdfListStates"));
    body->addWidget(m_states);

    // 1. Sign-in text over its animation.
    m_signInPage = new QWidget(m_states);
    auto* signInColumn = new QVBoxLayout(m_signInPage);
    // This stretch and the one at the end share the spare height, which keeps the prompt and its
    // animation in the middle.
    signInColumn->addStretch(1);
    signInColumn->addSpacing(kSignInSpace);
    // Made without text or final colour; retext() fills in both, so that a change of language or
    // theme can go through the same place.
    m_signIn = styledLabel(QString(), QStringLiteral("pdfListSignIn"), tokens.textTitle, QFont::DemiBold, m_signInPage);
    m_signIn->setAlignment(Qt::AlignCenter);
    signInColumn->addWidget(m_signIn);
    auto* login = new LottieWidget(QStringLiteral("assets/images/Animation/login.json"), m_signInPage);
    login->setFixedSize(kLoginAnimationSize, kLoginAnimationSize);
    signInColumn->addWidget(login, 0, Qt::AlignHCenter);
    signInColumn->addStretch(1);
    m_states->addWidget(m_signInPage);

    // 2. The screen's own loading animation.
    m_loadingPage = new QWidget(m_states);
    m_loadingPage->setObjectName(QStringLiteral("pdfListLoading"));
    auto* loadingColumn = new QVBoxLayout(m_loadingPage);
    if (kind == Kind::Degrees) {
        loadingColumn->setContentsMargins(kDegreeAnimationMargin, kDegreeAnimationMargin, kDegreeAnimationMargin,
                                          kDegreeAnimationMargin);
        auto* animation = new LottieWidget(QStringLiteral("assets/images/Animation/degree.json"), m_loadingPage);
        animation->setFixedSize(kReportAnimationSize, kReportAnimationSize);
        loadingColumn->addWidget(animation, 0, Qt::AlignCenter);
    } else {
        auto* animation = new LottieWidget(QStringLiteral("assets/images/Animation/report.json"), m_loadingPage);
        animation->setFixedSize(kReportAnimationSize, kReportAnimationSize);
        loadingColumn->addWidget(animation, 0, Qt::AlignCenter);
    }
    m_states->addWidget(m_loadingPage);

    // 3. The empty text.
    m_empty = styledLabel(QString(), QStringLiteral("pdfListEmpty"), tokens.textLabel, QFont::Medium, m_states);
    // Like the prompt, this label gets its text and colour from retext().
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(tokens.spaceXl, 0, tokens.spaceXl, 0);
    if (kind == Kind::Report)
        m_empty->setLayoutDirection(Qt::RightToLeft);
    m_states->addWidget(m_empty);

    // The callback lets the failure view start another load(); the provider's changed signal then
    // brings the page to its new state.
    m_failure = makeFailureView(m_states, QStringLiteral("pdfListFailure"), [this] { load(); });
    m_states->addWidget(m_failure);

    // 4. The rows.
    m_area = design::contentScrollArea(m_states, QStringLiteral("pdfListArea"));
    m_area->setWidgetResizable(true);
    m_area->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget() below hands it to the scroll area, which owns it
    // from then on.
    m_listContent = new QWidget;
    m_listContent->setAutoFillBackground(false);
    m_listColumn = new QVBoxLayout(m_listContent);
    m_listColumn->setContentsMargins(kListMargin, kListMargin, kListMargin, kListMargin);
    m_listColumn->setSpacing(tokens.spaceXs);
    // The rows go above it (made as the list scrolls to them).
    m_listColumn->addStretch(1);
    m_area->setWidget(m_listContent);
    // An answer of thousands of files opens with a screenful of cards.
    m_cards = new LazyRows(m_area, m_listColumn, 0, this);
    m_area->viewport()->setAutoFillBackground(false);
    m_listContent->setAutoFillBackground(false);
    // Rows kept after a failed read say they may be out of date.
    auto* listPage = new QWidget(m_states);
    auto* listPageColumn = new QVBoxLayout(listPage);
    listPageColumn->setContentsMargins(0, 0, 0, 0);
    listPageColumn->setSpacing(0);
    // The notice asks this predicate for its state whenever it needs it, possibly after the
    // provider is gone, hence the null test.
    m_notice = new RefreshNotice([this] { return m_provider && m_provider->hasRefreshFailed(); }, [this] { load(); },
                                 listPage);
    listPageColumn->addWidget(m_notice);
    // The area was made as a child of the stack and moves into the list page here. refresh()
    // relies on this parent: it shows the list through m_area->parentWidget().
    m_area->setParent(listPage);
    listPageColumn->addWidget(m_area, 1);
    m_states->addWidget(listPage);
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        // The indicator closes at once; the rows follow the answer.
        _refreshProducts();
        done();
    });

    connect(m_provider, &StudentPdfListProvider::changed, this, [this] { refresh(); });
    if (ShellContext* shell = ShellContext::current()) {
        // refresh() is called directly after load(), so that a sign-out reaches the sign-in state
        // without waiting for a signal from the provider.
        connect(shell, &ShellContext::sessionChanged, this, [this] {
            load();
            refresh();
        });
    }
    // The texts come first, then the request, then refresh(), which shows the state the provider
    // is in once the request has been made.
    retext();
    load();
    refresh();
}

// The column also holds the closing stretch, whose item has no widget and is skipped here.
QList<QWidget*> StudentPdfListPage::rows() const
{
    QList<QWidget*> found;
    for (int i = 0; i < m_listColumn->count(); ++i) {
        if (QWidget* row = m_listColumn->itemAt(i)->widget())
            found.append(row);
    }
    return found;
}

void StudentPdfListPage::_refreshProducts()
{
    load();
}

// The casts fit because the constructor picked the provider by the same m_kind. Nothing is
// returned: the outcome arrives through the provider's changed signal.
void StudentPdfListPage::load()
{
    if (!m_provider)
        return;
    // The provider clears itself when the identity changed; nobody signed in
    // asks nothing.
    if (m_kind == Kind::Degrees)
        static_cast<Degree_Provider*>(m_provider.data())->getData_pdf();
    else
        static_cast<Report_Provider*>(m_provider.data())->getData();
}

// The order of the tests matters. The session comes first, so rows left in the provider are not
// shown to somebody signed out. Failure and loading count only with an empty list: with 5 rows and
// a failed read the state is Listed and the notice tells of the failure, while with 0 rows the
// same failure fills the page.
void StudentPdfListPage::refresh()
{
    if (!m_provider)
        return;
    if (!pdf_list_page::signedIn()) {
        m_state = State::SignIn;
        // The prompt depends on session().sessionEnded, which may have changed since the text was
        // last set.
        retext();
        m_states->setCurrentWidget(m_signInPage);
    } else if (m_provider->hasLoadFailed() && m_provider->items().isEmpty()) {
        m_state = State::Failed;
        m_failure->showFailure(m_provider->loadFailure());
        m_states->setCurrentWidget(m_failure);
    } else if (m_provider->isLoading() && m_provider->items().isEmpty()) {
        // Rows shown stay while they are read again.
        m_state = State::Loading;
        m_states->setCurrentWidget(m_loadingPage);
    } else if (m_provider->items().isEmpty()) {
        m_state = State::Empty;
        m_states->setCurrentWidget(m_empty);
    } else {
        m_state = State::Listed;
        m_states->setCurrentWidget(m_area->parentWidget());
    }
    // Both calls come after the state is chosen, because rebuildRows() takes its rows according to
    // m_state.
    m_notice->refresh();
    rebuildRows();
}

// In a state other than Listed the list is given no rows, so a sign-out or a failure without rows
// also empties the cards.
void StudentPdfListPage::rebuildRows(bool anew)
{
    const QList<Json> rows = m_state == State::Listed ? m_provider->items() : QList<Json>();
    const auto make = [this](int index) { return makeRow(index); };
    // A new theme or language makes every row again; a read keeps the rows
    // unchanged and the list's place.
    if (anew) {
        // Assigned before reset(), since making a card reads m_cardRows.at(index) and must find
        // the new rows there.
        m_cardRows = rows;
        m_cards->reset(int(m_cardRows.size()), make);
    } else {
        m_cards->show(m_cardRows, rows, make);
    }
}

// index must lie within m_cardRows. The card comes back with m_listContent as its parent but in no
// layout; placing it is left to the lazy list. Colours, fonts and texts are fixed here, so a later
// change of theme or language needs a new card.
QWidget* StudentPdfListPage::makeRow(int index)
{
    using namespace pdf_list_page;
    const Json& row = m_cardRows.at(index);
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;
    const Languages& texts = AppScope::textsOf(this);
    const studentarea::Colours colours = studentarea::coloursOf(theme);

    auto* card = new Card(m_listContent);
    card->setObjectName(QStringLiteral("pdfListRow"));
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(tokens.spaceL, tokens.spaceM, tokens.spaceL, tokens.spaceM);
    line->setSpacing(tokens.spaceM);

    if (m_kind == Kind::Degrees) {
        // The picture is that of the signed-in student, the same on each row, and not one
        // belonging to the row's record.
        CachedNetworkImage* avatar = buildCachedNetworkImage(avatarAddress(), card);
        avatar->setObjectName(QStringLiteral("pdfListAvatar"));
        avatar->setFixedSize(kAvatarSize, kAvatarSize);
        // Half the side gives a circle: 44 / 2 = 22.
        avatar->setCornerRadius(kAvatarSize / 2.0);
        line->addWidget(avatar, 0, Qt::AlignVCenter);
    }

    auto* texts_ = new QVBoxLayout;
    texts_->setSpacing(2);
    // A title of megabytes is read and laid out no further than three of
    // the widest lines hold.
    const QString titleText = json::fieldPrefix(row, "title", kTitleLines * kLineTextLimit, QString());
    QLabel* title = styledLabel(QString(), QStringLiteral("pdfListTitle"), tokens.textLabel, QFont::DemiBold, card);
    setPlainText(title, titleText, kTitleLines * kLineTextLimit);
    title->setWordWrap(true);
    setTextColour(title, theme.scheme->onSurface);
    texts_->addWidget(title);
    QLabel* date = styledLabel(QString(), QStringLiteral("pdfListDate"), tokens.textCaption, QFont::Medium, card);
    // A date that does not read leaves the line empty.
    relative_time::follow(date, row, m_kind == Kind::Degrees ? "createdate" : "datecreate");
    // The orange deepened (lightened on the dark card) only as far as the
    // small date needs to stay readable on its card.
    setTextColour(date, design::readableOn(kDateOrange, theme.cardColor, theme.pageBackground, 4.8));
    // A hidden label takes no room in the layout, so a missing date leaves no gap under the title.
    date->setVisible(!date->text().isEmpty());
    texts_->addWidget(date);
    // Title and date keep to the start of the line whatever the title's
    // script, so the two lines stay aligned.
    const Qt::Alignment start = Qt::AlignAbsolute | Qt::AlignVCenter
                                | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    // AlignAbsolute in this value keeps Qt from mirroring left and right a second time in a
    // right-to-left layout; the side was already worked out from layoutDirection().
    title->setAlignment(start);
    date->setAlignment(start);
    // A row without a date keeps the height of the others, its title centred.
    const QMargins outer = card->contentsMargins();
    // With card margins of 4 above and below, spaceM of 12 and fonts 20 and 16 high, this is 4 + 4
    // + 24 + 20 + 2 + 16 = 70. It is a minimum, so a title that wraps can still make the card
    // taller.
    card->setMinimumHeight(outer.top() + outer.bottom() + tokens.spaceM * 2 + QFontMetrics(title->font()).height()
                           + texts_->spacing() + QFontMetrics(date->font()).height());
    line->addLayout(texts_, 1);

    QString trailingText;
    // A student's own reports are numbered by their place, counting down: of 5 rows, index 0 shows
    // week 5 and index 4 shows week 1.
    if (m_kind == Kind::Report && !administration()) {
        const int count = int(m_provider->items().size());
        trailingText = texts.week() + QString::number(count - index);
    } else {
        trailingText = json::fieldPrefix(row, "stud_name", kShownTextLimit, QString());
    }
    QLabel* trailing =
        styledLabel(QString(), QStringLiteral("pdfListTrailing"), tokens.textBody, QFont::DemiBold, card);
    // One line beside the title, however long the name.
    setPlainText(trailing, admin_cards::withinLine(trailingText, trailing->fontMetrics(), kTrailingWidth));
    // The label may hold a shortened text, so the tooltip carries trailingText as it was before
    // the cut to 200 pixels.
    setPlainToolTip(trailing, trailingText);
    setTextColour(trailing, colours.selected);
    line->addWidget(trailing, 0, Qt::AlignVCenter);

    new RowTap(card, [this, index] { open(index); });
    return card;
}

// The card keeps the index it was made with, so it is checked against the provider's present list,
// which may be shorter by now.
void StudentPdfListPage::open(int index)
{
    if (!m_provider || index >= m_provider->items().size())
        return;
    const Json& row = m_provider->items().at(index);
    const QString folder = m_kind == Kind::Degrees ? QStringLiteral("uploads/degree_pdf/") : QStringLiteral("uploads/report_pdf/");
    const QString url = net::fileAddress(net::apiAddress(folder), json::field(row, "pdf", QString()));
    // Without a navigator around the page a tap does nothing. The title and address are copied
    // into the route's maker because row refers into the provider's list, which may change before
    // the viewer is built.
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute([title = json::field(row, "title", QString()), url]() -> QWidget* {
            return new PDFviewerPro(title, url);
        }, QStringLiteral("PDFviewerPro")));
}

// Sets the prompt and the empty text together with their colours, so it serves both a new language
// and a new theme.
void StudentPdfListPage::retext()
{
    const Languages& texts = AppScope::textsOf(this);
    // After a 401 the prompt says the session ended.
    m_signIn->setText(session().sessionEnded ? failure_words::userWords(401) : texts.pleaseLogin());
    m_empty->setText(m_kind == Kind::Degrees ? texts.noDegreesYet() : texts.noReportsYet());
    const studentarea::Colours colours = studentarea::coloursOf(AppScope::themeOf(this));
    setTextColour(m_signIn, colours.muted);
    setTextColour(m_empty, colours.muted);
}

// A new parent or a first showing can put the page under another scope, so following starts again
// at those two events. The callback rebuilds the rows anew because finished cards keep their old
// colours and texts.
bool StudentPdfListPage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        AppScope::follow(this, m_scope, [this] {
            retext();
            rebuildRows(true);
            update();
        });
    }
    return handled;
}

// This fill is the background seen behind the cards, since the list's viewport and content do not
// fill their own.
void StudentPdfListPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), studentarea::coloursOf(AppScope::themeOf(this)).page);
}

// The argument changes nothing: the base class is told to make a title bar either way.
Degrees::Degrees(bool standalone, QWidget* parent) : StudentPdfListPage(Kind::Degrees, true, parent)
{
    Q_UNUSED(standalone);
}

// An argument map without "standalone" gives false, as an invalid QVariant converts to it. The
// pages are made without a parent, so whoever asks for one has to place it.
void registerGradeScreens()
{
    screens::registerScreen(QStringLiteral("Degrees"), [](const QVariantMap& arguments) -> QWidget* {
        return new Degrees(arguments.value(QStringLiteral("standalone")).toBool());
    });
    screens::registerScreen(QStringLiteral("Report"), [](const QVariantMap& arguments) -> QWidget* {
        return new Report(arguments.value(QStringLiteral("standalone")).toBool());
    });
}
