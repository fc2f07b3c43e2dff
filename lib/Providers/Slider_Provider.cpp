/*
 * Reads the season's slides and turns them with a chain of single-shot ticks. getData fills the
 * items and starts the movement; arm schedules one tick, and a tick of the movement arms its
 * successor before it steps. Two counters sort out late callbacks: m_generation for answers of a
 * read, m_timerGeneration for ticks. close raises both, so what was under way when it ran is
 * ignored.
 */
#include "Providers/Slider_Provider.h"

#include "Providers/CachedRead.h"
#include "Providers/JsonListModel.h"
#include "Providers/ProviderQuery.h"
#include "Providers/ProviderTimings.h"
#include "Providers/ScrollController.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Network/Network.h"
#include "Services/Scheduler.h"

#include <utility>

using namespace providers;

Slider_Provider::Slider_Provider(QObject* parent)
    : ChangeNotifier(parent),
      m_pageController(new PageController(0, this)),
      // The run's scheduler lives for the whole run: not owned.
      m_scheduler(&qtScheduler(), [](Scheduler*) {})
{
    // An idle placeholder until items arrive: it does nothing when it runs out.
    m_timer = Timer::Placeholder;
    arm(ProviderTimings::current().sliderPlaceholderMs);
    // The slides are the season's: another season's or branch's go and,
    // when they were read before, are read again.
    connect(&SessionIdentity::instance(), &SessionIdentity::changed, this, [this] {
        // Taken before dropRead and the loading flag change it: a read under way or one already
        // ended counts as read.
        const bool read = m_read || !m_isLoading;
        ++m_generation;
        dropRead(m_read);
        m_items.clear();
        m_currentIndex = 0;
        m_isLoading = true;
        if (m_timer == Timer::Moving)
            stopTimer();
        notifyListeners();
        if (read)
            getData();
    });
}

Slider_Provider::~Slider_Provider() = default;

void Slider_Provider::setScheduler(std::shared_ptr<Scheduler> scheduler)
{
    if (!scheduler)
        return;
    m_scheduler = std::move(scheduler);
    if (m_timer == Timer::Moving)
        arm(ProviderTimings::current().sliderStepMs);
    else if (m_timer == Timer::Placeholder)
        arm(ProviderTimings::current().sliderPlaceholderMs);
}

void Slider_Provider::setHeld(bool held)
{
    if (held == m_held)
        return;
    m_held = held;
    if (m_timer != Timer::Moving)
        return;
    if (held) {
        // The pending tick is cancelled but m_timer stays Moving, so the release knows that it has
        // to arm again.
        ++m_timerGeneration;
        m_tickContext.reset();
    } else {
        arm(ProviderTimings::current().sliderStepMs);
    }
}

void Slider_Provider::arm(int delayMs)
{
    const quint64 generation = ++m_timerGeneration;
    m_tickContext.reset();
    // A held movement gets no tick; the placeholder is armed even while held.
    if (m_held && m_timer == Timer::Moving)
        return;
    m_tickContext = std::make_unique<QObject>();
    m_scheduler->singleShot(delayMs, m_tickContext.get(), [this, generation] {
        // A tick armed as number 4 ends here once a stop, a hold or a new arm has raised the
        // counter to 5.
        if (generation != m_timerGeneration)
            return;
        if (m_timer == Timer::Moving) {
            // The next tick is due one period after this one, whatever the
            // step does.
            arm(ProviderTimings::current().sliderStepMs);
            step();
        } else {
            stopTimer();
        }
    });
}

void Slider_Provider::stopTimer()
{
    m_timer = Timer::Stopped;
    ++m_timerGeneration;
    m_tickContext.reset();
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
    cachedRead(this, m_read, address(), net::Shape::List, [this, generation](Json& value) {
        if (generation != m_generation)
            return;
        // The old rows go to freeAside; an answer without rows leaves an empty list.
        net::freeAside(std::exchange(m_items, jsonRows(std::move(value)).value_or(QList<Json>())));
        m_isLoading = false;
        notifyListeners();
        startMovement();
    }, [this, generation](const QString&) {
        if (generation != m_generation)
            return;
        // The items held stay after a failure, and a movement already running goes on.
        m_isLoading = false;
        notifyListeners();
    });
}

void Slider_Provider::startMovement()
{
    m_timer = Timer::Moving;
    arm(ProviderTimings::current().sliderStepMs);
}

void Slider_Provider::step()
{
    // size() is signed: without items the bound is -1 and the index stays 0. Three items give 0,
    // 1, 2, 0.
    if (m_currentIndex >= m_items.size() - 1)
        m_currentIndex = 0;
    else
        ++m_currentIndex;
    // A QPointer, null once the screen's controller is deleted; the index still advances then.
    if (m_pageController)
        m_pageController->animateToPage(m_currentIndex, ProviderTimings::current().sliderAnimationMs);
    notifyListeners();
}

void Slider_Provider::changeTimer()
{
    // The idle placeholder counts as active, so a call during it stops the timer.
    if (!isTimerActive()) {
        startMovement();
        emit messageRequested(enabledText());
    } else {
        stopTimer();
        emit messageRequested(disabledText());
    }
}

void Slider_Provider::close()
{
    // The fresh answer of a read still on its way must not start the
    // movement again once the slider has gone.
    ++m_generation;
    dropRead(m_read);
    stopTimer();
}
