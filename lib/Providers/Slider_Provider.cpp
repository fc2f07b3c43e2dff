#include "Providers/Slider_Provider.h"

#include "Providers/CachedRead.h"
#include "Providers/JsonListModel.h"
#include "Providers/ProviderQuery.h"
#include "Providers/ProviderTimings.h"
#include "Providers/ScrollController.h"

using namespace providers;

Slider_Provider::Slider_Provider(QObject* parent)
    : ChangeNotifier(parent), m_pageController(new PageController(0, this))
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_moving)
            step();
    });
    // An idle placeholder until items arrive: it does nothing when it runs out.
    m_timer.setSingleShot(true);
    m_timer.start(ProviderTimings::current().sliderPlaceholderMs);
}

void Slider_Provider::setPageController(PageController* controller)
{
    m_pageController = controller;
}

QString Slider_Provider::address() const
{
    return net::apiAddress(QStringLiteral("API/Slider.php?code=") + seasonCode());
}

void Slider_Provider::getData()
{
    if (!m_startRetry.ready(this, ProviderTimings::current().sliderRetryMs, "Slider read", [this] { getData(); }))
        return;
    const quint64 generation = ++m_generation;
    cachedRead(this, m_read, address(), [this, generation](const Json& value) {
        if (generation != m_generation)
            return;
        if (std::optional<QList<Json>> rows = jsonRows(value))
            m_items = std::move(*rows);
        m_isLoading = false;
        notifyListeners();
        startMovement();
    }, [this, generation] {
        if (generation != m_generation)
            return;
        m_isLoading = false;
        notifyListeners();
    });
}

void Slider_Provider::startMovement()
{
    m_timer.stop();
    m_moving = true;
    m_timer.setSingleShot(false);
    m_timer.start(ProviderTimings::current().sliderStepMs);
}

void Slider_Provider::step()
{
    if (m_currentIndex >= m_items.size() - 1)
        m_currentIndex = 0;
    else
        ++m_currentIndex;
    if (m_pageController)
        m_pageController->animateToPage(m_currentIndex, ProviderTimings::current().sliderAnimationMs);
    notifyListeners();
}

void Slider_Provider::changeTimer()
{
    if (!m_timer.isActive()) {
        startMovement();
        emit messageRequested(enabledText());
    } else {
        m_timer.stop();
        m_moving = false;
        emit messageRequested(disabledText());
    }
}

void Slider_Provider::close()
{
    // The fresh answer of a read still on its way must not start the
    // movement again once the slider has gone.
    ++m_generation;
    dropRead(m_read);
    m_timer.stop();
    m_moving = false;
}
