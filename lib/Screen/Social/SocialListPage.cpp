#include "Screen/Social/SocialListPage.h"

#include "Providers/PagedListProvider.h"
#include "Providers/ScrollController.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "Widget/LazyRows.h"
#include "Widget/ListFooter.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/ScrollBarAdaptor.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

SocialListPage::SocialListPage(PagedListProvider& provider, const QString& title, const QString& animationAsset,
                               const QString& emptyText, QWidget* parent)
    : QWidget(parent), m_provider(&provider)
{
    m_controller = new ScrollController(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(title, this);
    outer->addWidget(m_frame);

    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states);

    auto* loadingPage = new QWidget(m_states);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_animation = new LottieWidget(animationAsset, loadingPage);
    m_animation->setObjectName(QStringLiteral("socialAnimation"));
    m_animation->setFixedSize(kAnimationHeight, kAnimationHeight);
    loadingColumn->addWidget(m_animation, 0, Qt::AlignCenter);
    m_states->addWidget(loadingPage);

    m_empty = plainLabel(emptyText, m_states);
    m_empty->setObjectName(QStringLiteral("socialEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_states->addWidget(m_empty);

    auto* listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_notice = new RefreshNotice(provider, [this] { reload(); }, listPage);
    m_notice->setShownWhen([this] { return ownsProvider() && holdsOwnQuery(); });
    listColumn->addWidget(m_notice);
    m_area = design::contentScrollArea(listPage, QStringLiteral("socialListArea"));
    auto* rows = new QWidget(m_area);
    m_rowsColumn = new QVBoxLayout(rows);
    m_rowsColumn->setContentsMargins(8, 8, 8, 8);
    m_rowsColumn->setSpacing(8);
    m_rowsColumn->addStretch(1);
    m_area->setWidget(rows);
    m_rows = new LazyRows(m_area, m_rowsColumn, 0, this);
    listColumn->addWidget(m_area, 1);
    m_footer = new ListFooter(provider, listColumn);
    // The rows are on screen once the first load brought some.
    m_footer->setListed([this] { return !m_provider->isFirstLoadRunning() && !m_provider->items().isEmpty(); });
    m_states->addWidget(listPage);

    m_failure = new StateView(m_states);
    m_failure->setObjectName(QStringLiteral("socialFailure"));
    m_failure->showFailure();
    connect(m_failure, &StateView::retryRequested, this, &SocialListPage::reload);
    m_states->addWidget(m_failure);

    ScrollBarAdaptor::attach(m_area, m_controller);
    // After loadMore has run for the same move: a further page shows its strip.
    connect(m_controller, &ScrollController::positionChanged, this, &SocialListPage::refreshLoadMore, Qt::QueuedConnection);
    connect(&provider, &JsonListModel::changed, this, &SocialListPage::refresh);
}

SocialListPage::~SocialListPage()
{
    // A page of the same kind above this one may hold the provider now.
    if (m_provider && (!m_provider->controller() || m_provider->controller() == m_controller))
        m_provider->close();
}

void SocialListPage::start()
{
    // Paging and the loading state start afresh for this page's query.
    m_provider->close();
    applyQuery();
    m_provider->firstLoad();
    m_provider->setController(m_controller);
    refresh();
}

void SocialListPage::reload()
{
    if (!m_provider)
        return;
    m_provider->close();
    applyQuery();
    m_provider->setController(m_controller);
    m_provider->firstLoad();
    refresh();
}

SocialListPage::State SocialListPage::state() const
{
    return State(m_states->currentIndex());
}

bool SocialListPage::ownsProvider() const
{
    return m_provider && m_provider->controller() == m_controller;
}

void SocialListPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown again after a page of the same kind above it went: the rows and
    // the query are that page's, so this page's own are read again.
    if (m_provider && (!ownsProvider() || !holdsOwnQuery())) {
        m_provider->close();
        applyQuery();
        m_provider->setController(m_controller);
        m_provider->firstLoad();
        refresh();
    }
}

void SocialListPage::refresh()
{
    // Another page's rows are not drawn here.
    if (!ownsProvider() || !holdsOwnQuery())
        return;
    switch (m_provider->listState()) {
    case ListState::Loading:
        m_states->setCurrentIndex(Loading);
        break;
    case ListState::Failed:
        // In the reader's words (a 401 ended the session).
        m_failure->showFailure(m_provider->loadError());
        m_states->setCurrentIndex(Failure);
        break;
    case ListState::Empty:
        m_states->setCurrentIndex(Empty);
        break;
    case ListState::Rows:
        m_states->setCurrentIndex(List);
        rebuildRows();
        break;
    }
    m_notice->refresh();
    refreshLoadMore();
}

QList<QWidget*> SocialListPage::rowWidgets() const
{
    return m_rows->cards();
}

void SocialListPage::rebuildRows()
{
    const QList<Json>& items = m_provider->items();
    if (items == m_shown)
        return;
    // Rows already drawn stay when the list only grew.
    qsizetype kept = 0;
    while (kept < m_shown.size() && kept < items.size() && m_shown[kept] == items[kept])
        ++kept;
    const bool grew = kept > 0 && kept == m_shown.size() && m_rows->count() == m_shown.size();
    const QList<Json> before = std::exchange(m_shown, items);
    if (grew) {
        m_rows->grow(int(items.size()));
        return;
    }
    // An answer of thousands of rows opens with a screenful of them; one
    // read again keeps the rows unchanged and the list's place.
    m_rows->update(before, m_shown, [this](int index) -> QWidget* {
        QWidget* column = m_area->widget();
        if (QWidget* row = buildRow(m_shown.at(index), index, column))
            return row;
        // A row this list does not show takes no room.
        auto* none = new QWidget(column);
        none->setFixedHeight(0);
        return none;
    });
}

void SocialListPage::refreshLoadMore()
{
    if (!ownsProvider())
        return;
    m_footer->refresh();
}

void SocialListPage::push(QWidget* page)
{
    if (!page)
        return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        delete page;
        return;
    }
    navigator->push(SlideRightRoute(page));
}

SocialRowCard::SocialRowCard(std::function<void()> onTap, QWidget* parent) : Card(parent), m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
}

void SocialRowCard::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void SocialRowCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap && m_onTap)
        m_onTap();
}
