#include "login/logOut.h"

#include "Services/AppServices.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Data/SessionIdentity.h"
#include "Services/Data/SessionRestore.h"
#include "Services/Download/FileCache.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QDebug>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcLogOut, "velmora.session")
}

void logOutFunction(std::function<void(bool storeCleared)> done)
{
    SecureStorage().removeAll([done = std::move(done)](bool ok) {
        session().resetToSignedOut();
        // A guest is at branch 1 (as at start-up): the signed-out student's
        // branch address and phone do not stay on the guest's pages.
        applyBranchContact(session().branchId);
        noteSessionChange();
        // Answers cached for the signed-out account must not show to the next,
        // nor its grade files, reports and attachments stay on disk. Copies the
        // user saved into their own folders are theirs and stay.
        CacheHelper().clearStorage();
        fileCache().clear();
        if (!ok)
            qCWarning(lcLogOut) << "Signed out, but the secure store could not be emptied";
        qDebug() << "logout is done";
        if (done)
            done(ok);
    });
}

void installSignOutHandler()
{
    services().setSignOutHandler([](std::function<void()> done) {
        logOutFunction([done = std::move(done)](bool) {
            if (done)
                done();
        });
    });
}
