/*
 * Shows one kind of unit document at a time as a list of cards, under a row of tabs for the kind
 * and a box for the subject. A tab or a subject goes to the provider, whose changed signal comes
 * back to refresh(); that picks the sign-in, loading, failure, empty or list state and has the
 * cards made. The provider is shared between pages, so its kind is checked against the selected
 * tab before its rows are shown. Unit puts the pane in a plain page or a framed one and starts the
 * first load after it is shown.
 */
#include "library/Unit.h"

#include "Services/FailureWords.h"
#include "Services/Network/AddressParts.h"
#include "Widget/RelativeTime.h"
#include "library/StudentAreaLook.h"
#include "library/Unit_Admin.h"

#include "Admin/AdminCards.h"
#include "Home/HomeRecords.h"
#include "Model/SessionValues.h"
#include "Providers/Library/Unit_Admin_Provider.h"
#include "Providers/Library/Unit_Provider.h"
#include "Services/AppServices.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Network/Network.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/LongTextView.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "localization/Languages.h"
#include "utils/lookup_lists.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace unit_screen {

// The same in both interface languages.
const char16_t* const kSubjectLabel = u"المادة:";
const char16_t* const kSubjectPrefix = u"المادة: ";
const char16_t* const kClearFilter = u"إزالة التصفية";

const char* const kLoginAnimation = "assets/images/Animation/login.json";
const char* const kLoadingAnimation = "assets/images/Animation/blue-loading.json";

// The admin look's tab fills, passed through design::fillFor before they are painted. The student
// look takes its tab colours from the theme instead.
const QColor kAdminSelected(0xFF, 0x52, 0x52);
const QColor kAdminOther(0x60, 0x7D, 0x8B);

// Also gives the strip its fixed height, 38 + 2 * 10 = 58, and the tabs their corner radius, so a
// change here carries through to both.
constexpr int kTabHeight = 38;
constexpr int kStripPadding = 10;
constexpr int kRowSpacing = 8;
constexpr int kCardSpacing = 10;
constexpr int kCardPadding = 14;
constexpr int kBadgeSize = 44;
constexpr int kListMargin = 16;
constexpr int kListMaxWidth = 860;
constexpr int kAnimationSize = 150;

// A position without a case of its own reads as the weekly plan, so a kind added to the tabs needs
// a case here and in iconOf().
QString labelOf(const Languages& texts, int position)
{
    switch (position) {
    case units::WeeklyBuzz:
        return texts.weekBuzz();
    case units::Newsletter:
        return texts.newsletter();
    case units::Summary:
        return texts.summary();
    case units::Schedule:
        return texts.schedule();
    default:
        return texts.weeklyPlan();
    }
}

// Asked for by the student look only; admin tabs show text alone.
QString iconOf(int position)
{
    switch (position) {
    case units::WeeklyBuzz:
        return QStringLiteral("grid_view");
    case units::Newsletter:
        return QStringLiteral("newspaper");
    case units::Summary:
        return QStringLiteral("text_snippet");
    case units::Schedule:
        return QStringLiteral("schedule");
    default:
        return QStringLiteral("calendar_month");
    }
}

// The alpha is part of the text, as #AARRGGBB, because the badge and the week label use
// see-through tints: an alpha of 28 gives a colour that starts with #1c. The plain form of name()
// would drop it and paint them solid.
QString hex(const QColor& colour)
{
    return colour.name(QColor::HexArgb);
}

// A document card: a tap (press and release on it) opens the document.
class DocumentCard : public Card {
public:
    DocumentCard(std::function<void()> onTap, QWidget* parent) : Card(parent), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Accepting the press makes the card the receiver of the release that follows; an ignored
        // press would go on to the parent. Another button leaves m_pressed false, so its release
        // opens nothing.
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the card is no tap, so a press can be given up by dragging away from
        // it.
        const bool tapped = m_pressed && rect().contains(event->position().toPoint());
        m_pressed = false;
        event->accept();
        // Runs last, with the press already forgotten, since the callback can bring another page
        // over this one.
        if (tapped && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

QLabel* namedLabel(const QString& name, QWidget* parent)
{
    QLabel* label = plainLabel(QString(), parent);
    label->setObjectName(name);
    return label;
}

} // namespace unit_screen

// ---- UnitsPane ----------------------------------------------------------

UnitsPane::UnitsPane(UnitListProvider& provider, Options options, QWidget* parent)
    : QWidget(parent), m_provider(&provider), m_options(std::move(options))
{
    setObjectName(QStringLiteral("unitsPane"));
    // A start tab that is no tab position becomes 0. This comes before the tabs are built, as
    // buildTabsRow() checks the button at m_selected.
    m_selected = units::isTabPosition(m_options.startTab) ? m_options.startTab : 0;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTabsRow());
    column->addWidget(buildSubjectFilter());
    column->addWidget(buildBody(), 1);
    connect(&provider, &JsonListModel::changed, this, [this] { refresh(); });
    // These three use the widgets built above, so they must stay after them. The last one takes up
    // rows the provider may already hold, without waiting for its next signal.
    retext();
    restyle();
    refresh();
}

// Weeks count down the list: of 5 rows, position 0 is week 5 and position 4 is week 1. The number
// comes from the row's place and not from a field of the row.
QString UnitsPane::weekLabel(const Languages& texts, qsizetype count, qsizetype position)
{
    return texts.week() + QString::number(count - position);
}

// An empty result means the card gets no subject line. Without always, that is the result for
// subject 0 and for an id missing from the subjects list; with always, both go to
// subjectChoiceTitle() and get a line.
QString UnitsPane::subjectLine(const units::UnitItem& row, bool always)
{
    const qint64 id = units::subjectNumber(row);
    if (!always) {
        if (id == 0)
            return {};
        const QList<LookupRow>& subjects = subjectsList();
        const bool known = std::any_of(subjects.begin(), subjects.end(), [id](const LookupRow& s) { return s.id == id; });
        if (!known)
            return {};
    }
    // The Arabic line names no subject in Arabic (not "Unspecified").
    return QString::fromUtf16(unit_screen::kSubjectPrefix) + subjectChoiceTitle(QString::number(id));
}

// Null for a position without a tab, so callers check the result or the position first.
QAbstractButton* UnitsPane::tabButton(int position) const
{
    return position >= 0 && position < m_tabs.size() ? m_tabs.at(position) : nullptr;
}

// The strip scrolls sideways without showing a scroll bar, which is why selectTab() brings the
// chosen tab into view itself.
QWidget* UnitsPane::buildTabsRow()
{
    using namespace unit_screen;
    m_tabScroll = new QScrollArea(this);
    m_tabScroll->setObjectName(QStringLiteral("unitTabsRow"));
    m_tabScroll->setFrameShape(QFrame::NoFrame);
    m_tabScroll->setWidgetResizable(true);
    m_tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabScroll->setFixedHeight(kTabHeight + 2 * kStripPadding);
    auto* strip = new QWidget(m_tabScroll);
    strip->setObjectName(QStringLiteral("unitTabsStrip"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(kListMargin, kStripPadding, kListMargin, kStripPadding);
    row->setSpacing(kRowSpacing);
    m_tabGroup = new QButtonGroup(this);
    m_tabGroup->setExclusive(true);
    // The position is the button's id, its index in m_tabs and the argument of its click, so tabs
    // must be added in position order.
    for (int position = 0; position < units::KindCount; ++position) {
        auto* button = new QToolButton(strip);
        button->setObjectName(QStringLiteral("unitTab%1").arg(position));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(kTabHeight);
        button->setToolButtonStyle(m_options.look == Look::Student ? Qt::ToolButtonTextBesideIcon
                                                                   : Qt::ToolButtonTextOnly);
        button->setIconSize(QSize(18, 18));
        m_tabGroup->addButton(button, position);
        m_tabs.append(button);
        row->addWidget(button);
        // clicked comes from a click, not from setChecked(). That lets followSharedTab() and
        // refreshProducts() move the checked tab without starting a request through selectTab().
        connect(button, &QToolButton::clicked, this, [this, position] { selectTab(position); });
    }
    row->addStretch(1);
    m_tabs.at(m_selected)->setChecked(true);
    m_tabScroll->setWidget(strip);
    return m_tabScroll;
}

QWidget* UnitsPane::buildSubjectFilter()
{
    using namespace unit_screen;
    m_subjectRow = new QWidget(this);
    m_subjectRow->setObjectName(QStringLiteral("unitSubjectRow"));
    auto* row = new QHBoxLayout(m_subjectRow);
    row->setContentsMargins(kListMargin, 0, kListMargin, kStripPadding);
    row->setSpacing(kRowSpacing);
    m_subjectLabel = namedLabel(QStringLiteral("unitSubjectLabel"), m_subjectRow);
    m_subjectLabel->setText(QString::fromUtf16(kSubjectLabel));
    QFont bold = m_subjectLabel->font();
    bold.setWeight(QFont::DemiBold);
    m_subjectLabel->setFont(bold);
    row->addWidget(m_subjectLabel);
    m_subjectBox = new QComboBox(m_subjectRow);
    m_subjectBox->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_subjectBox->setObjectName(QStringLiteral("unitSubjectBox"));
    m_subjectBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_subjectBox->setMinimumHeight(34);
    // The first entry carries an invalid value, which stands for no filter. syncSubject() relies
    // on it being at index 0.
    m_subjectBox->addItem(AppScope::textsOf(this).all(), QVariant());
    for (const LookupRow& subject : subjectsList()) {
        // Subject 0 gets no entry here, in line with subjectLine(), where 0 counts as no subject.
        if (subject.id != 0)
            m_subjectBox->addItem(shownText(subject.title), subject.id);
    }
    row->addWidget(m_subjectBox, 1);
    // activated is sent for a choice made by the user and not for setCurrentIndex(), so
    // syncSubject() can move the box without asking the provider again.
    connect(m_subjectBox, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_subjectBox->itemData(index);
        chooseSubject(id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt);
    });
    m_clear = new QToolButton(m_subjectRow);
    m_clear->setObjectName(QStringLiteral("unitClearFilter"));
    m_clear->setToolTip(QString::fromUtf16(kClearFilter));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setIconSize(QSize(20, 20));
    m_clear->setFixedSize(34, 34);
    row->addWidget(m_clear);
    // Only the provider is told. The box and this button change when its changed signal leads to
    // syncSubject().
    connect(m_clear, &QToolButton::clicked, this, [this] {
        if (m_provider)
            m_provider->clearFilterSubject();
    });
    return m_subjectRow;
}

// Builds the five pages once, for the sign-in prompt, loading, empty, failure and the list;
// refresh() then only switches between them. They are made before the constructor's retext() and
// restyle(), which write to their labels.
QWidget* UnitsPane::buildBody()
{
    using namespace unit_screen;
    m_states = new QStackedWidget(this);
    m_states->setObjectName(QStringLiteral("unitBody"));

    m_signIn = new QWidget(m_states);
    m_signIn->setObjectName(QStringLiteral("unitSignIn"));
    auto* signInColumn = new QVBoxLayout(m_signIn);
    signInColumn->addStretch(1);
    m_signInText = namedLabel(QStringLiteral("unitSignInText"), m_signIn);
    m_signInText->setAlignment(Qt::AlignCenter);
    QFont prompt = m_signInText->font();
    prompt.setPixelSize(17);
    prompt.setWeight(QFont::DemiBold);
    m_signInText->setFont(prompt);
    signInColumn->addWidget(m_signInText, 0, Qt::AlignHCenter);
    auto* login = new LottieWidget(QString::fromLatin1(kLoginAnimation), m_signIn);
    login->setObjectName(QStringLiteral("unitLoginAnimation"));
    login->setFixedSize(kAnimationSize + 50, kAnimationSize + 50);
    signInColumn->addWidget(login, 0, Qt::AlignHCenter);
    signInColumn->addStretch(1);
    m_states->addWidget(m_signIn);

    m_loading = new QWidget(m_states);
    m_loading->setObjectName(QStringLiteral("unitLoading"));
    auto* loadingColumn = new QVBoxLayout(m_loading);
    auto* spinner = new LottieWidget(QString::fromLatin1(kLoadingAnimation), m_loading);
    spinner->setObjectName(QStringLiteral("unitLoadingAnimation"));
    spinner->setFixedSize(kAnimationSize, kAnimationSize);
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_states->addWidget(m_loading);

    m_empty = namedLabel(QStringLiteral("unitEmptyText"), m_states);
    m_empty->setAlignment(Qt::AlignCenter);
    QFont emptyFont = m_empty->font();
    emptyFont.setPixelSize(15);
    emptyFont.setWeight(QFont::Medium);
    m_empty->setFont(emptyFont);
    m_states->addWidget(m_empty);

    // The retry goes through refreshProducts(), as do the refresh notice and the pull, so all
    // three load the same kind.
    m_failure = makeFailureView(m_states, QStringLiteral("unitFailure"), [this] { refreshProducts(); });
    m_states->addWidget(m_failure);

    m_listArea = design::contentScrollArea(m_states, QStringLiteral("unitList"));
    m_listArea->setWidgetResizable(true);
    m_listBody = new QWidget(m_listArea);
    m_listBody->setObjectName(QStringLiteral("unitListBody"));
    auto* centre = new QHBoxLayout(m_listBody);
    centre->setContentsMargins(kListMargin, 4, kListMargin, kListMargin);
    auto* holder = new QWidget(m_listBody);
    // On a wide window the cards stop growing at this width instead of stretching across the page.
    holder->setMaximumWidth(kListMaxWidth);
    m_listColumn = new QVBoxLayout(holder);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(kCardSpacing);
    // The stretch goes in first and the notice is then inserted at 0, above it. Cards start at
    // index 1, between the two, so a short list stays at the top.
    m_listColumn->addStretch(1);
    // Rows kept after a failed refresh say so, with a retry.
    m_listColumn->insertWidget(0, new RefreshNotice(*m_provider, [this] { refreshProducts(); }, holder));
    centre->addWidget(holder, 1);
    m_listArea->setWidget(m_listBody);
    // The cards follow the refresh notice.
    m_lazyCards = new LazyRows(m_listArea, m_listColumn, 1, this);
    m_states->addWidget(m_listArea);
    // done() is called as soon as refreshProducts() returns, so the pull does not wait for a
    // changed signal; the result shows through refresh().
    m_pull = new PullToRefresh(m_listArea, [this](std::function<void()> done) {
        refreshProducts();
        done();
    });
    return m_states;
}

// Does nothing without a provider or while the allowed callback is missing or says no, so a
// signed-out page sends no request.
void UnitsPane::startLoading()
{
    if (!m_provider || !m_options.allowed || !m_options.allowed())
        return;
    // From here on the pane may follow the shared tab. Before its own first load it must not, or a
    // tab left by another page would replace the start tab asked for.
    m_loadStarted = true;
    // The index is set before the request because refreshProducts() and followSharedTab() read the
    // tab from the provider and not from the pane.
    m_provider->setTabIndex(m_selected);
    m_provider->getData(units::kindCode(m_selected));
    refresh();
}

void UnitsPane::followSharedTab()
{
    // Every units page of a role shares one provider: a page uncovered after
    // another loaded a different kind takes that kind's tab, as it takes its
    // subject filter, rather than show its rows under its own tab.
    const int shared = m_provider->tabIndex();
    // The last check waits until the provider's kind agrees with its tab index, as the index is
    // set a step before the request. For example, a started pane on tab 0 that finds index 3 moves
    // to 3 only once the provider's kind is that of tab 3.
    if (!m_loadStarted || shared == m_selected || !units::isTabPosition(shared)
        || units::kindCode(shared) != m_provider->kind())
        return;
    m_selected = shared;
    if (QAbstractButton* button = tabButton(shared))
        button->setChecked(true);
    styleTabs();
}

// The path of a tap on a tab. A position that is no tab is ignored.
void UnitsPane::selectTab(int position)
{
    if (!units::isTabPosition(position) || !m_provider)
        return;
    // Set before the provider is called, so that a changed signal sent during those calls finds
    // the new tab selected and refresh() compares the rows with the right kind.
    m_selected = position;
    if (QAbstractButton* button = tabButton(position))
        button->setChecked(true);
    m_tabScroll->ensureWidgetVisible(tabButton(position), 8, 0);
    styleTabs();
    m_provider->setTabIndex(position);
    // Without permission the tab still moves but nothing is asked for, and refresh() below shows
    // the sign-in prompt.
    if (m_options.allowed && m_options.allowed())
        m_provider->getData(units::kindCode(position));
    refresh();
}

// No value means all subjects. The box is left alone here, since syncSubject() sets it from the
// filter the provider really holds.
void UnitsPane::chooseSubject(std::optional<int> subject)
{
    if (m_provider && m_options.allowed && m_options.allowed())
        m_provider->applyFilterSubject(subject);
}

void UnitsPane::refreshProducts()
{
    if (!m_provider)
        return;
    // Loads the kind of the provider's tab, which another page may have moved, and not that of
    // m_selected. With refreshSelectsTab the pane moves its own tab there first, so that the rows
    // loaded match the tab shown.
    const int index = m_provider->tabIndex();
    if (!units::isTabPosition(index))
        return;
    if (m_options.refreshSelectsTab && index != m_selected) {
        m_selected = index;
        m_tabs.at(index)->setChecked(true);
        styleTabs();
    }
    m_provider->getData(units::kindCode(index));
}

void UnitsPane::openDocument(int position)
{
    // The position was stored when the card was made and the provider may hold fewer rows by now,
    // so it is checked again at the tap.
    if (!m_provider || position < 0 || position >= m_provider->size())
        return;
    const units::UnitItem row = m_provider->itemAt(position);
    const QString title = home::displayText(row, "title");
    const QString address =
        net::fileAddress(net::apiAddress(units::documentFolder()), json::field(row, "pdf", QString()));
    // The title and the address are copied into the route's builder, so the viewer needs nothing
    // of the row once it is pushed. Without a navigator above the pane a tap does nothing.
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute([title, address]() -> QWidget* { return new PDFviewerPro(title, address); },
                                        QStringLiteral("PDFviewerPro")));
}

// The one place that chooses the state shown. It runs on each changed signal and after the pane's
// own actions, and it reads everything afresh from the provider and the allowed callback, so
// calling it again does no harm to the state.
void UnitsPane::refresh()
{
    if (!m_provider)
        return;
    // A missing callback counts as not allowed.
    const bool allowed = m_options.allowed && m_options.allowed();
    m_subjectRow->setVisible(allowed);
    syncSubject();
    if (!allowed) {
        m_state = State::SignIn;
        // The prompt depends on whether the session ended, which may have changed since the texts
        // were last set.
        retext();
        m_states->setCurrentWidget(m_signIn);
        return;
    }
    // Must come before the kind is compared, because it can change m_selected.
    followSharedTab();
    // Rows of another kind (a page opened over held rows, before it asks for
    // its own) are never shown under this page's tab.
    const bool ownKind = m_provider->kind() == units::kindCode(m_selected);
    // Rows of another kind count as loading whatever state the provider is in, so neither its
    // failure nor its empty list shows under the wrong tab.
    switch (ownKind ? listStateOf(*m_provider, m_provider->isLoading()) : ListState::Loading) {
    case ListState::Failed:
        m_state = State::Failed;
        m_failure->showFailure(m_provider->loadError());
        m_states->setCurrentWidget(m_failure);
        break;
    case ListState::Loading:
        m_state = State::Loading;
        m_states->setCurrentWidget(m_loading);
        break;
    case ListState::Empty:
        m_state = State::Empty;
        m_states->setCurrentWidget(m_empty);
        break;
    case ListState::Rows:
        // Set before showCards(), which returns at once in any other state.
        m_state = State::Listed;
        showCards();
        m_states->setCurrentWidget(m_listArea);
        break;
    }
}

void UnitsPane::syncSubject()
{
    const std::optional<int>& subject = m_provider->subjectFilter();
    // Without a filter the box shows its first entry. A filter the box has no entry for gives -1
    // and shows the first entry too, but the clear button goes by the filter itself and stays
    // visible, so it can still be removed.
    const int index = subject ? m_subjectBox->findData(*subject) : 0;
    const QSignalBlocker blocker(m_subjectBox);
    m_subjectBox->setCurrentIndex(index < 0 ? 0 : index);
    m_clear->setVisible(subject.has_value());
}

void UnitsPane::showCards()
{
    // Made anew for new rows or a new look (language, theme, direction),
    // once however many of those come together, and only while shown: a
    // pane opened over rows it holds gets its scope, its direction and its
    // show one after another, and each would make the cards again.
    if (m_state != State::Listed || !isVisible())
        return;
    const QList<Json> rows = m_provider->items();
    // Copies of a QList share one buffer until one is written to, so the same address and size
    // mean the same rows without comparing them. m_rows keeps its buffer alive, so a new list
    // cannot turn up at the old address.
    if (!m_lookChanged && rows.constData() == m_rows.constData() && rows.size() == m_rows.size())
        return;
    // m_rows takes the new rows before any card is made, because make reads from it. The old ones
    // are kept for update(), which compares the two lists.
    QList<Json> replaced = std::exchange(m_rows, rows);
    // The cards are made as the list scrolls to them; read again, the list
    // keeps its cards of unchanged rows and its place, unless they look anew.
    const auto make = [this](int position) -> QWidget* { return makeCard(m_rows, position); };
    // Reading the flag also clears it. A changed look needs reset(), since cards kept by update()
    // would still carry the old texts, colours and alignment.
    if (std::exchange(m_lookChanged, false))
        m_lazyCards->reset(int(m_rows.size()), make);
    else
        m_lazyCards->update(replaced, m_rows, make);
    // The rows replaced go off the window's thread (the provider let go of its own).
    net::freeAside(std::move(replaced));
}

QList<QWidget*> UnitsPane::cards() const
{
    return m_lazyCards->cards();
}

// Builds one card: the badge, then the title, time and subject in a column, then the week. It
// reads the theme, texts and direction once, so a later change reaches the card only when it is
// made again, which m_lookChanged brings about.
QWidget* UnitsPane::makeCard(const QList<Json>& rows, int position)
{
    using namespace unit_screen;
    const ThemeData& theme = AppScope::themeOf(this);
    const studentarea::Colours colours = studentarea::coloursOf(theme);
    const Languages& texts = AppScope::textsOf(this);
    QWidget* holder = m_listColumn->parentWidget();
    const Json& row = rows.at(position);
    // The card keeps its position and not its row; openDocument() looks the row up at the tap.
    auto* card = new DocumentCard([this, position] { openDocument(position); }, holder);
    card->setObjectName(QStringLiteral("unitCard"));
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    line->setSpacing(12);

    auto* badge = new QLabel(card);
    badge->setObjectName(QStringLiteral("unitCardBadge"));
    badge->setFixedSize(kBadgeSize, kBadgeSize);
    badge->setAlignment(Qt::AlignCenter);
    // A faint tint of the accent, 28 of 255 or about 11 percent, so the icon drawn in the full
    // colour stands out on it.
    QColor tint = colours.selected;
    tint.setAlpha(28);
    // A radius of half the size, 44 / 2 = 22, makes the badge a circle.
    badge->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;").arg(hex(tint)).arg(kBadgeSize / 2));
    badge->setPixmap(assets::icon(QStringLiteral("picture_as_pdf"), colours.selected).pixmap(22, 22));
    line->addWidget(badge, 0, Qt::AlignTop);

    auto* texts_column = new QVBoxLayout();
    texts_column->setSpacing(4);
    // As far as a card lays it out: a title of megabytes costs no more.
    const QString titleText = shownText(home::displayPrefix(row, "title", kShownTextLimit));
    auto* title = namedLabel(QStringLiteral("unitCardTitle"), card);
    title->setText(titleText);
    title->setWordWrap(true);
    QFont titleFont = title->font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    // The title reads in its own direction, aligned to the card's start.
    title->setLayoutDirection(isArabic(titleText) ? Qt::RightToLeft : Qt::LeftToRight);
    // AlignAbsolute stops Qt from mirroring left and right for a label laid out right to left. The
    // pane's direction alone picks the side: an Arabic title on a left-to-right page reads right
    // to left but stays at the left.
    title->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute
                        | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    texts_column->addWidget(title);

    QFont small = title->font();
    small.setPixelSize(12);
    small.setWeight(QFont::Normal);
    auto* time = namedLabel(QStringLiteral("unitCardTime"), card);
    relative_time::follow(time, row, "datacreate");
    time->setFont(small);
    texts_column->addWidget(time);
    const QString subjectText = subjectLine(row, m_options.subjectAlways);
    // No label is added for an empty line, so the column keeps no gap for it.
    if (!subjectText.isEmpty()) {
        auto* subject = namedLabel(QStringLiteral("unitCardSubject"), card);
        subject->setText(subjectText);
        subject->setFont(small);
        // An Arabic line in both languages, at the start of the card.
        subject->setLayoutDirection(Qt::RightToLeft);
        subject->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute
                              | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        texts_column->addWidget(subject);
        QPalette palette = subject->palette();
        palette.setColor(QPalette::WindowText, colours.selected);
        subject->setPalette(palette);
    }
    line->addLayout(texts_column, 1);
    // A title longer than the card shows reads whole in the viewer; only
    // then is it read whole from the row.
    long_text::addWholeTextButton(texts_column, shownText(titleText, admin_cards::kLineTextLimit),
                                  titleText.size() > kShownTextLimit, [this, position] {
                                      // Called later than the card was made, when m_rows may have
                                      // been replaced by a shorter list; a position past its end
                                      // gives an empty text.
                                      return position < m_rows.size() ? home::displayText(m_rows.at(position), "title")
                                                                      : QString();
                                  });

    auto* week = namedLabel(QStringLiteral("unitCardWeek"), card);
    week->setText(weekLabel(texts, rows.size(), position));
    QFont weekFont = small;
    weekFont.setWeight(QFont::DemiBold);
    week->setFont(weekFont);
    week->setAlignment(Qt::AlignCenter);
    week->setContentsMargins(10, 4, 10, 6);
    QColor weekBack = colours.selected;
    weekBack.setAlpha(30);
    week->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:12px;")
                            .arg(hex(weekBack), hex(colours.selected)));
    line->addWidget(week, 0, Qt::AlignVCenter);

    QPalette muted = time->palette();
    muted.setColor(QPalette::WindowText, colours.muted);
    time->setPalette(muted);
    QPalette strong = title->palette();
    strong.setColor(QPalette::WindowText, colours.title);
    title->setPalette(strong);

    return card;
}

// Sets the texts that follow the language and marks the look as changed, since the cards carry
// such texts too. It makes no cards itself: the caller runs showCards() where they are wanted at
// once.
void UnitsPane::retext()
{
    const Languages& texts = AppScope::textsOf(this);
    for (int position = 0; position < m_tabs.size(); ++position)
        m_tabs.at(position)->setText(unit_screen::labelOf(texts, position));
    // After a 401 the prompt says the session ended.
    m_signInText->setText(session().sessionEnded ? failure_words::userWords(401) : texts.pleaseLogin());
    m_empty->setText(texts.noDataYet());
    m_lookChanged = true;
}

// Needed after each change of m_selected, as the fill and icon colours are worked out here for the
// selected tab and do not follow the checked state by themselves.
void UnitsPane::styleTabs()
{
    using namespace unit_screen;
    const ThemeData& theme = AppScope::themeOf(this);
    const studentarea::Colours colours = studentarea::coloursOf(theme);
    // White reads on the deep teal; the dark theme's light teal is for marks.
    const QColor fill = theme.isDark() ? studentarea::kTeal : colours.selected;
    for (int position = 0; position < m_tabs.size(); ++position) {
        QAbstractButton* button = m_tabs.at(position);
        const bool selected = position == m_selected;
        QString background;
        QString text;
        QString border;
        QColor iconColour;
        // Admin tabs have white text on either fill, and a border in the fill's own colour that
        // keeps them the same size as the student tabs.
        if (m_options.look == Look::Admin) {
            background = hex(design::fillFor(selected ? kAdminSelected : kAdminOther));
            text = QStringLiteral("#ffffff");
            border = background;
            iconColour = Qt::white;
        } else {
            background = selected ? hex(fill) : hex(colours.strip);
            text = selected ? QStringLiteral("#ffffff") : hex(colours.unselected);
            border = selected ? background : hex(colours.divider);
            iconColour = selected ? QColor(Qt::white) : colours.unselected;
            // The colour is part of the icon, so a new one is set whenever the selection or the
            // theme changes.
            button->setIcon(assets::icon(iconOf(position), iconColour));
        }
        // Half the tab's height as radius, 38 / 2 = 19, gives the tabs round ends.
        button->setStyleSheet(QStringLiteral("QToolButton{background:%1;color:%2;border:1px solid %3;"
                                             "border-radius:%4px;padding:0 14px;font-weight:%5;}")
                                  .arg(background, text, border)
                                  .arg(kTabHeight / 2)
                                  .arg(selected ? 600 : 500));
    }
}

void UnitsPane::restyle()
{
    const ThemeData& theme = AppScope::themeOf(this);
    const studentarea::Colours colours = studentarea::coloursOf(theme);
    styleTabs();
    m_tabScroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    // The selector names the strip alone, so the rule does not spread to the tab buttons inside
    // it.
    m_tabScroll->widget()->setStyleSheet(QStringLiteral("#unitTabsStrip{background:transparent;}"));
    m_clear->setIcon(assets::icon(QStringLiteral("cancel"), colours.muted));
    for (QLabel* label : {m_signInText, m_empty, m_subjectLabel}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, label == m_subjectLabel ? colours.title : colours.muted);
        label->setPalette(palette);
    }
    // Neither fills its background, so the page colour painted by paintEvent() shows between the
    // cards.
    m_listArea->viewport()->setAutoFillBackground(false);
    m_listBody->setAutoFillBackground(false);
    m_lookChanged = true;
}

bool UnitsPane::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        // Followed again on a new parent and on each show, since the language and the theme are
        // asked of AppScope for this widget. When the callback runs, the first two calls set
        // m_lookChanged, so showCards() has to come last to make the cards anew.
        AppScope::follow(this, m_scope, [this] {
            retext();
            restyle();
            showCards();
        });
    }
    // The cards align their texts to the side the screen reads from.
    if (event->type() == QEvent::LayoutDirectionChange)
        m_lookChanged = true;
    // showCards() does nothing while the pane is hidden, so rows that came in meanwhile get their
    // cards on the show. A turned direction must set the flag above first, or the unchanged rows
    // would make it return early.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::Show)
        showCards();
    return handled;
}

void UnitsPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), studentarea::coloursOf(AppScope::themeOf(this)).page);
}

// ---- Unit -----------------------------------------------------------------

int Unit::startTab(const QString& type)
{
    return type == QLatin1String("Schedule") ? int(units::Schedule) : int(units::WeeklyBuzz);
}

Unit::Unit(const QString& type, bool standalone, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("unit"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The pane goes straight into the page, or into the frame's body when the page stands alone.
    QVBoxLayout* column = outer;
    if (standalone) {
        // In the page's language (before, "Unit" on an Arabic page too).
        m_frame = new PageFrame(AppScope::textsOf(parent).unit(), this);
        m_frame->setObjectName(QStringLiteral("unitFrame"));
        m_frame->body()->setContentsMargins(0, 0, 0, 0);
        m_frame->body()->setSpacing(0);
        outer->addWidget(m_frame);
        column = m_frame->body();
    }
    UnitsPane::Options options;
    options.look = UnitsPane::Look::Student;
    options.startTab = startTab(type);
    // Asks the session at each call and keeps no answer, so a sign-in or sign-out shows at the
    // pane's next refresh().
    options.allowed = [] { return session().loginState; };
    // The provider comes from ProviderList and is not made here, so its rows, tab and filter can
    // come from another units page.
    m_pane = new UnitsPane(ProviderList::get<Unit_Provider>(), options, this);
    column->addWidget(m_pane, 1);
}

void Unit::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    // Set before the call is queued, so a page hidden and shown again queues no second one. The
    // timer has this page as its context and drops the call if the page is deleted first.
    m_started = true;
    // After the first frame, and only while the screen is still shown.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && session().loginState)
            m_pane->startLoading();
    });
}

void registerUnitScreens()
{
    // A missing argument reads as an empty text or false, so "Unit" opened without arguments is an
    // embedded page on the weekly buzz tab.
    screens::registerScreen(QStringLiteral("Unit"), [](const QVariantMap& arguments) -> QWidget* {
        return new Unit(arguments.value(QStringLiteral("type")).toString(),
                        arguments.value(QStringLiteral("standalone")).toBool());
    });
    screens::registerScreen(QStringLiteral("Unit_Admin"), [](const QVariantMap& arguments) -> QWidget* {
        return new Unit_Admin(arguments.value(QStringLiteral("standalone")).toBool());
    });
}
