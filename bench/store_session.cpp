// Signs a student in ahead of a start-up benchmark (scripts/bench-start.sh):
// writes the session the sign-in stores for the local school server's
// "student1" into the keychain of the current session bus, and marks in the
// preferences that the keychain holds it, as a signed-in run leaves things.
// Run with the same HOME and XDG folders as the application that follows.
// The session is kept as the application keeps it, in one entry;
// --former-layout writes one entry per key, as earlier versions did, so the
// start that follows moves it.
//
//   bench_store_session [--former-layout]

#include "Services/Data/Preferences.h"
#include "Services/Data/SessionKeys.h"
#include "Services/Platform/BundledSecureStore.h"
#include "Services/Platform/KeychainSecureStore.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    using namespace sessionkeys;
    const QList<QPair<QString, QString>> values{
        {UserLoginId, QStringLiteral("1001")},
        {UserLoginEmail, QStringLiteral("student1")},
        {UserSeasonCode, QStringLiteral("25-26")},
        {UserLoginFullname, QStringLiteral("أحمد علي حسن")},
        {UserLoginImage, QStringLiteral("student-1.jpg")},
        {Level, QStringLiteral("الصف الخامس")},
        {Age, QStringLiteral("2014")},
        {UserLoginBranchId, QStringLiteral("1")},
        {UserLoginBranchName, QStringLiteral("الفرع الأول")},
        {LoginState, QString(True)},
        {AdminState, QString(False)},
        {OwnerState, QString(False)},
        {StaffState, QString(False)},
        {EmployeeState, QString(False)},
    };
    std::shared_ptr<SecureStoreBackend> store = std::make_shared<KeychainSecureStore>();
    if (!QCoreApplication::arguments().contains(QStringLiteral("--former-layout")))
        store = std::make_shared<BundledSecureStore>(store, allKeys());
    auto pending = std::make_shared<qsizetype>(values.size());
    auto failed = std::make_shared<bool>(false);
    for (const auto& [key, value] : values) {
        store->write(key, value, [key, pending, failed](bool ok, const QString& error) {
            if (!ok) {
                std::fprintf(stderr, "bench_store_session: %s: %s\n", qUtf8Printable(key), qUtf8Printable(error));
                *failed = true;
            }
            if (--*pending == 0)
                QCoreApplication::exit(*failed ? 1 : 0);
        });
    }
    const int status = QCoreApplication::exec();
    if (status == 0)
        Preferences().setValue(QStringLiteral("secure_store_used"), true);
    return status;
}
