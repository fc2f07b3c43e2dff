#pragma once
// What the shell's widget tests share: instant animations, the assets of the
// sources, fresh preferences and secure store, a manual scheduler, a window
// manager that records its calls, and a shell context with recording hooks.

#include "FakeWindowManager.h"
#include "Providers/Home_Provider.h"
#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"
#include "Services/Platform/SecureStoreBackend.h"
#include "Services/Scheduler.h"
#include "UI/AnimationTiming.h"
#include "UI/Assets.h"
#include "UI/ShellContext.h"
#include "Widget/EmptyPage.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class ShellFixture {
public:
    ShellFixture()
    {
        animation::setDurationScale(0);
        assets::setRoot(QStringLiteral(VELMORA_SOURCE_DIR "/lib/assets"));
        services().reset();
        services().setPreferences(std::make_shared<Preferences>(m_dir.filePath(QStringLiteral("preferences.ini"))));
        store = std::make_shared<MemorySecureStore>();
        services().setSecureStore(store);
        AppSettings settings;
        settings.displayTitle = QStringLiteral("velmora");
        settings.schoolFullNameAr = QStringLiteral("مدارس فيلمورا الأهلية");
        settings.schoolInitials = QStringLiteral("VPS");
        services().setSettings(settings);
        session().lang = QStringLiteral("ar");
    }

    // A context whose page hooks record what was asked and make named empty
    // pages; counts come from counts below.
    std::unique_ptr<ShellContext> makeContext(ShellHooks hooks = {})
    {
        if (!hooks.schoolCounts)
            hooks.schoolCounts = [this] { return counts; };
        if (!hooks.loadSchoolCounts)
            hooks.loadSchoolCounts = [this](std::function<void()> done) {
                ++countLoads;
                if (done)
                    done();
            };
        if (!hooks.quitApplication)
            hooks.quitApplication = [this] { ++quits; };
        if (!hooks.mainPage)
            hooks.mainPage = [this](int index, QWidget*) {
                mainPagesMade << index;
                return new EmptyPage(QStringLiteral("main%1").arg(index), false);
            };
        return std::make_unique<ShellContext>(provider, std::move(hooks), scheduler, windowManager,
                                              ShellBranding::fromSettings(appSettings()));
    }

    Home_Provider provider;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::shared_ptr<FakeWindowManager> windowManager = std::make_shared<FakeWindowManager>();
    std::shared_ptr<MemorySecureStore> store;
    std::array<int, 3> counts{0, 0, 0};
    int countLoads = 0;
    int quits = 0;
    QList<int> mainPagesMade;

private:
    QTemporaryDir m_dir;
};

// The page name of an EmptyPage (or empty for any other widget).
inline QString emptyPageName(const QWidget* page)
{
    const auto* empty = qobject_cast<const EmptyPage*>(page);
    return empty ? empty->pageName() : QString();
}
