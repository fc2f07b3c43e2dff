/*
 * Shows one provider's list as a stack of pages and picks the page from the provider's state. Each
 * changed signal leads to refresh, which sets m_state and the visible page together; retext and
 * restyle touch only words and colours. Another page may use the same provider, so its scroll
 * controller serves as the mark of who holds it: the constructor sets that mark, the destructor
 * checks it before closing, and showEvent takes the provider back when another controller has
 * replaced it.
 */
#include "library/AdsListPage.h"

#include "library/StudentAreaLook.h"

#include "Model/SessionValues.h"
#include "Providers/PagedListProvider.h"
#include "Providers/ScrollController.h"
#include "Services/FailureWords.h"
#include "Services/AppServices.h"
#include "UI/AppScope.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "Widget/LottieWidget.h"
#include "library/buildIsAdsDataShow.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ads_list_page {

const char* const kLoadingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";
constexpr int kLoadingWidth = 120;
constexpr int kLoadingHeight = 40;
constexpr int kTextPixels = 14;
constexpr int kTextMargin = 24;

// The failure view has no index here: it is appended at 3, and the card list inserted later at
// ListIndex (3) moves it to 4. Pages are therefore chosen by widget and not by number.
enum Index { LoadingIndex, EmptyIndex, SignInIndex, ListIndex };

QLabel* centredText(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(kTextMargin, 0, kTextMargin, 0);
    QFont font = label->font();
    font.setPixelSize(kTextPixels);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    return label;
}

} // namespace ads_list_page

bool AdsListPage::signedIn()
{
    const SessionValues& values = session();
    return values.loginState || values.adminState || values.ownerState;
}

AdsListPage::AdsListPage(PagedListProvider& provider, const QString& listType, bool showBanner, Audience audience,
                         QWidget* parent)
    : QWidget(parent), m_provider(&provider), m_listType(listType), m_showBanner(showBanner), m_audience(audience)
{
    using namespace ads_list_page;
    // Whoever is signed in: a guest's homework is asked with its guest query,
    // and a list that asks nothing for a guest stays loading.
    provider.firstLoad();
    m_controller = new ScrollController(this);
    provider.setController(m_controller);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_states = new QStackedWidget(this);
    column->addWidget(m_states);

    auto* loadingPage = new QWidget(m_states);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new LottieWidget(QString::fromLatin1(kLoadingAnimation), loadingPage);
    m_loading->setObjectName(QStringLiteral("adsLoading"));
    m_loading->setFixedSize(kLoadingWidth, kLoadingHeight);
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_states->insertWidget(LoadingIndex, loadingPage);

    m_empty = centredText(QStringLiteral("adsEmptyText"), m_states);
    m_states->insertWidget(EmptyIndex, m_empty);
    m_signIn = centredText(QStringLiteral("adsSignInText"), m_states);
    m_states->insertWidget(SignInIndex, m_signIn);
    m_failure = makeFailureView(m_states, QStringLiteral("adsFailure"), [this] {
        if (m_provider)
            m_provider->reloadInPlace();
    });
    m_states->addWidget(m_failure);
    column->insertWidget(0, new RefreshNotice(provider, [this] {
        if (m_provider)
            m_provider->reloadInPlace();
    }, this));

    connect(&provider, &PagedListProvider::changed, this, [this] { refresh(); });
    retext();
    restyle();
    // firstLoad ran before changed was connected, so the provider's present state has to be read
    // once by hand.
    refresh();
}

// The controller is a child of this widget and is deleted after this body, so it can still be
// compared here. A provider without a controller is held by no page and is closed as well.
AdsListPage::~AdsListPage()
{
    // Only while this page holds the provider: a list of the same type on a
    // screen above may hold it now.
    if (m_provider && (!m_provider->controller() || m_provider->controller() == m_controller))
        m_provider->close();
}

void AdsListPage::setFixedBackground(bool fixed)
{
    m_fixedBackground = fixed;
    restyle();
    // restyle changes the labels' colours only; the background behind them needs its own repaint.
    update();
}

void AdsListPage::refresh()
{
    if (!m_provider)
        return;
    // The audience is checked first, so a guest sees the prompt whatever the provider holds. The
    // words are set again because sessionEnded may have changed since the last retext.
    if (m_audience == Audience::SignedIn && !signedIn()) {
        m_state = State::SignIn;
        retext();
        m_states->setCurrentWidget(m_signIn);
        return;
    }
    // Failure is asked before the empty case, as a failed load without rows would otherwise read
    // as a list with no data.
    if (m_provider->listState() == ListState::Failed) {
        m_state = State::Failure;
        m_failure->showFailure(m_provider->loadError());
        m_states->setCurrentWidget(m_failure);
    } else if (m_provider->isFirstLoadRunning()) {
        m_state = State::Loading;
        m_states->setCurrentWidget(m_loading->parentWidget());
    } else if (m_provider->items().isEmpty()) {
        m_state = State::Empty;
        m_states->setCurrentWidget(m_empty);
    } else {
        m_state = State::Listed;
        // The card list is made once, when the first rows arrive, and kept behind the other pages
        // when the list later fails or empties.
        if (!m_list) {
            m_list = buildIsAdsDataShow(*m_provider, m_controller, m_listType, m_showBanner, m_states);
            m_list->setObjectName(QStringLiteral("adsCardList"));
            m_states->insertWidget(ads_list_page::ListIndex, m_list);
        }
        m_states->setCurrentWidget(m_list);
    }
}

void AdsListPage::retext()
{
    const Languages& texts = AppScope::textsOf(this);
    m_empty->setText(texts.noDataYet());
    // After a 401 the prompt says the session ended.
    m_signIn->setText(session().sessionEnded ? failure_words::userWords(401) : texts.loginFirst());
}

void AdsListPage::restyle()
{
    const ThemeData& theme = AppScope::themeOf(this);
    QColor text = studentarea::coloursOf(theme).muted;
    // The theme's muted tone may be unset; the ordinary text colour then stands in.
    if (!m_fixedBackground)
        text = theme.scheme->onSurfaceVariant.isValid() ? theme.scheme->onSurfaceVariant : theme.scheme->onSurface;
    for (QLabel* label : {m_empty, m_signIn}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    }
}

bool AdsListPage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Texts and theme come from the scope around this widget, which a new parent can change, so
    // both events renew the link.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        AppScope::follow(this, m_scope, [this] {
            retext();
            restyle();
        });
    }
    return handled;
}

void AdsListPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown again under no other list of its type: a screen of the same type
    // above took the provider over (and may have reset its paging on
    // leaving). This page takes it back and loads its first page again.
    if (m_provider && m_provider->controller() != m_controller) {
        // Not reached on an ordinary first show, when the constructor's controller is still in
        // place, so the list is not loaded twice.
        m_provider->close();
        m_provider->setController(m_controller);
        m_provider->firstLoad();
        refresh();
    }
}

void AdsListPage::paintEvent(QPaintEvent*)
{
    // On the theme's background nothing is painted here, and what lies behind shows through.
    if (!m_fixedBackground)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), studentarea::coloursOf(AppScope::themeOf(this)).page);
}
