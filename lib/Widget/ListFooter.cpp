/*
 * Shows the loading strip or the end banner under a list by reading the provider's state afresh in
 * refresh(), so repeated calls with nothing changed leave both as they are.
 */
#include "Widget/ListFooter.h"

#include "Providers/PagedListProvider.h"
#include "Providers/ScrollController.h"
#include "Widget/LoadingStrip.h"
#include "Widget/NoMoreData.h"

#include <QBoxLayout>

ListFooter::ListFooter(PagedListProvider& provider, QBoxLayout* column, QWidget* strip)
    : QObject(column->parentWidget()), m_provider(&provider), m_column(column),
      m_strip(strip ? strip : new LoadingStrip(column->parentWidget()))
{
    m_strip->hide();
    column->addWidget(m_strip);
}

void ListFooter::setListed(std::function<bool()> listed)
{
    m_listed = std::move(listed);
}

void ListFooter::followMoves(ScrollController* controller)
{
    connect(controller, &ScrollController::positionChanged, this, &ListFooter::refresh, Qt::QueuedConnection);
}

NoMoreData* ListFooter::banner() const
{
    return m_banner;
}

void ListFooter::refresh()
{
    // Null once the provider has been deleted; both parts then stay as they were.
    if (!m_provider)
        return;
    const bool listed = !m_listed || m_listed();
    m_strip->setVisible(listed && m_provider->isLoadMoreRunning());
    const bool ended = listed && !m_provider->hasNextPage() && m_provider->showNoMoreData();
    if (ended && !m_banner) {
        m_banner = new NoMoreData(m_column->parentWidget());
        m_column->addWidget(m_banner);
        m_banner->show();
    } else if (!ended && m_banner) {
        // Deletion waits for the event loop, so hiding takes the banner off the screen at once;
        // clearing the pointer lets a later refresh make a new one.
        m_banner->hide();
        m_banner->deleteLater();
        m_banner = nullptr;
    }
}
