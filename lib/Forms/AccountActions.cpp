/*
 * Holds the logic behind the account page: what it shows for a session, the picture upload,
 * switching between stored students, and logging out. An upload travels as one shared record
 * through send, the network reply and the storing of the new name, and each way out ends in
 * finish, which reports to the page or, when that has closed, through the application. The
 * functions that build texts and addresses only read their arguments and the settings. The
 * asynchronous ones report through callbacks, and the session is changed before the caller hears
 * of success.
 */
#include "Forms/AccountActions.h"

#include "NotificationController.h"
#include "Providers/Notifications_Provider.h"
#include "Services/AppServices.h"
#include "Services/Data/SecureStorage.h"
#include "Services/Data/SessionKeys.h"
#include "Services/FailureWords.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Json.h"
#include "Services/Network/LeftPageWrites.h"
#include "Services/Network/Network.h"
#include "Services/Platform/NotificationService.h"
#include "Services/Platform/PlatformServices.h"
#include "UI/ProviderList.h"
#include "Widget/SwapUserLogic.h"
#include "localization/Languages.h"
#include "login/logOut.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>

#include <memory>

namespace account_actions {

Q_LOGGING_CATEGORY(lcAccount, "velmora.account")

const QString kNull = QStringLiteral("null");

// Compares the text as it is, so a caller whose value may carry blanks has to trim it first.
bool isUnset(const QString& value)
{
    return value.isEmpty() || value == kNull;
}

// One upload and its tries; lives until done has run.
struct Upload {
    QString filePath;
    // Turns null by itself when the page is destroyed, but is also null when no page was given;
    // tied keeps the two cases apart.
    QPointer<QObject> context;
    bool tied = false;  // sent from a page (context), whose leaving is told
    std::function<void(account::UploadResult)> done;
    // Counts the requests posted, not the calls of send: it stays 0 when the file cannot be read
    // at the first try.
    int attempts = 0;
};

// answered: a whole answer came (an Unknown one could not be read).
void finish(const std::shared_ptr<Upload>& upload, account::UploadOutcome outcome, bool answered,
            const QString& image = {})
{
    const account::UploadResult result{outcome, image, upload->attempts};
    const net::WriteEnd end = result.ok()                                     ? net::WriteEnd::Done
                              : outcome == account::UploadOutcome::Unknown ? net::WriteEnd::Unknown
                                                                           : net::WriteEnd::Failed;
    // With no attempt made, nothing reached the server, so a closed page leaves nothing to tell
    // about its picture.
    if (upload->tied && !upload->context && upload->attempts > 0) {
        // The page is gone: the application tells what became of the picture.
        net::tellLeftPage(end, net::apiAddress(account::uploadPath()), answered);
        return;
    }
    net::judgeWrite(end, answered);
    // done runs only while its context lives. An upload started without a context therefore runs
    // to its end but never calls back.
    if (!upload->context || !upload->done)
        return;
    upload->done(account::UploadResult{outcome, image, upload->attempts});
}

// Runs once per try and builds the whole request anew, so a retry reads the file again and takes
// the session's values of that moment. Both read failures end the upload, since another try is
// meant only for a failed connection.
void send(const std::shared_ptr<Upload>& upload)
{
    QFile file(upload->filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcAccount) << "The picked picture could not be read";
        finish(upload, account::UploadOutcome::Unreadable, false);
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so without this check a cut-off picture
    // could be uploaded.
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcAccount) << "The picked picture could not be read";
        finish(upload, account::UploadOutcome::Unreadable, false);
        return;
    }
    const SessionValues& values = session();
    FormBody form;
    form.add(QStringLiteral("image"), QString::fromLatin1(bytes.toBase64()));
    form.add(QStringLiteral("student"), values.userLoginId);
    // Names the picture being replaced; a session without one sends the word "null" instead of an
    // empty field.
    form.add(QStringLiteral("old"), values.userLoginImage.isEmpty() ? kNull : values.userLoginImage);
    // Counted before posting, so the reply handler and finish both see the current try included.
    ++upload->attempts;
    // The handler holds the shared record, which keeps it alive between tries after uploadImage
    // has returned.
    const QString url = net::apiAddress(account::uploadPath());
    // No context: the upload and the stored name it brings outlive the page;
    // only done is dropped with it (finish).
    net::postForm(url, form, nullptr, [upload, url](const net::Reply& reply) {
        // The status by the shared rule; a 2xx then names the new picture.
        const net::AdminAnswer outcome = net::readAnswer(reply, net::AnswerRule::StatusOnly);
        net::logAnswer(QStringLiteral("POST"), url, outcome);
        switch (outcome.outcome) {
        case net::AnswerOutcome::Unknown:
            // The server has the whole request and may have replaced the
            // picture: sending it again could send a stale "old".
            finish(upload, account::UploadOutcome::Unknown, false);
            return;
        case net::AnswerOutcome::Failure:
            // Not sent whole: safe to send again.
            if (upload->attempts <= account::kUploadRetries) {
                send(upload);
                return;
            }
            finish(upload, account::UploadOutcome::NoAnswer, false);
            return;
        case net::AnswerOutcome::OtherStatus:
        case net::AnswerOutcome::Refused:
            // The server gave a whole answer, so sending again would not help; an ended session is
            // told apart because the user needs other words for it.
            finish(upload, net::sessionEnded(outcome) ? account::UploadOutcome::SessionEnded
                                                      : account::UploadOutcome::Refused,
                   true);
            return;
        case net::AnswerOutcome::Success:
            break;
        }
        const std::optional<Json>& answer = reply.json();
        if (!answer) {
            // Taken, with an answer nobody can read: the picture may have changed.
            net::logFailure(QStringLiteral("POST"), url, outcome.status, QStringLiteral("answer not JSON: outcome unknown"));
            finish(upload, account::UploadOutcome::Unknown, true);
            return;
        }
        const Json* field = json::member(*answer, "image1");
        const std::optional<QString> image = field ? json::scalarText(*field) : std::nullopt;
        // A missing field, one that is not a plain value, blanks and the word "null" all count as
        // no name, so none of them can replace the one in the session.
        if (!image || isUnset(image->trimmed())) {
            net::logFailure(QStringLiteral("POST"), url, reply.status, QStringLiteral("no image1 in the answer"));
            finish(upload, account::UploadOutcome::BadAnswer, true);
            return;
        }
        const QString name = image->trimmed();
        // The name is stored first and finish waits for the result, because that decides between
        // Stored and NotSaved. The session is set before finish, so a page that redraws from done
        // already finds the new name.
        SecureStorage().saveValue(QString(sessionkeys::UserLoginImage), name, [upload, name](bool ok) {
            // The server already has the new picture (and dropped the old
            // one): the session shows it either way.
            session().userLoginImage = name;
            if (!ok)
                qCWarning(lcAccount) << "The new picture's name could not be stored";
            finish(upload, ok ? account::UploadOutcome::Stored : account::UploadOutcome::NotSaved, true, name);
        });
    });
}

} // namespace account_actions

namespace account {

using account_actions::isUnset;

// Derives the page's parts from the login flags alone. The guest header and the log-out button are
// exact opposites, so one of the two is always there, while a session with several roles can have
// several headers.
PageLayout pageLayout(const SessionValues& values)
{
    PageLayout layout;
    layout.studentHeader = values.loginState;
    layout.staffHeader = values.anyStaff();
    layout.guestHeader = !values.anyRole();
    layout.logOutButton = values.anyRole();
    layout.studentButtons = values.loginState;
    layout.managerTitle = values.adminState || values.ownerState;
    return layout;
}

QString studentAvatarUrl(const QString& image)
{
    // A student without a picture gets the default avatar's address, whereas staffAvatarUrl
    // returns nothing and leaves the choice to its caller.
    if (isUnset(image))
        return net::apiAddress(QStringLiteral("userprofile/img_avatar1.png"));
    return net::fileAddress(net::apiAddress(QStringLiteral("uploads/Student/")), image);
}

std::optional<QString> staffAvatarUrl(const QString& image)
{
    if (isUnset(image))
        return std::nullopt;
    return net::fileAddress(net::apiAddress(QStringLiteral("uploads/staff/")), image);
}

QString ageText(const SessionValues& values)
{
    // An unknown age gives an empty text, which keeps it apart from an age of 0.
    return values.userAgeYears ? QString::number(*values.userAgeYears) : QString();
}

QString levelText(const QString& level)
{
    // "0" is the session's value for no class.
    return isUnset(level) || level == QLatin1String("0") ? QString() : level;
}

QString addressLine(const SessionValues& values, const QString& language)
{
    // Trimming is only for the test: an address of blanks counts as missing, but a real one is
    // returned unchanged.
    if (!values.theAddress.trimmed().isEmpty())
        return values.theAddress;
    const LocalizedSetting& line = appSettings().branchAddressLine;
    const QString chosen = language == QLatin1String("ar") ? line.ar : line.en;
    // When the chosen language has no line the other one is used: with English chosen and empty
    // the Arabic line is returned, and the reverse. The result is empty only if both are.
    return chosen.isEmpty() ? (line.ar.isEmpty() ? line.en : line.ar) : chosen;
}

QList<StudentRow> loggedInStudents(const SessionValues& values)
{
    const StudentRow all[3] = {{1, values.userLoginFullname, values.userLevel},
                               {2, values.userLoginFullname2, values.userLevel2},
                               {3, values.userLoginFullname3, values.userLevel3}};
    QList<StudentRow> rows;
    for (const StudentRow& row : all) {
        // The slot number stays with its student when an earlier one is skipped: with the second
        // name "null", the rows are slots 1 and 3. A row's position must therefore not be taken
        // for its slot.
        if (row.name != QLatin1String("null"))
            rows.append(StudentRow{row.slot, row.name, levelText(row.level)});
    }
    return rows;
}

// The third slot alone decides, so a login id stored there means no further student can be added.
// It asks the secure storage, not the session, hence the callback.
void checkNewLoginAllowed(std::function<void(bool slotFree)> done)
{
    SecureStorage().getValue(sessionkeys::slotKey(sessionkeys::UserLoginId, QStringLiteral("3")),
                             [done = std::move(done)](std::optional<QString> value) {
        if (done)
            done(!value || value->isEmpty());
    });
}

QString uploadPath()
{
    return QStringLiteral("API/Student/StudentImg");
}

// A file that cannot be read is reported at once, so done may run before this function returns;
// the caller must be ready for it by then.
void uploadImage(const QString& filePath, QObject* context, std::function<void(UploadResult)> done)
{
    auto upload = std::make_shared<account_actions::Upload>();
    upload->filePath = filePath;
    upload->context = context;
    upload->tied = context != nullptr;
    upload->done = std::move(done);
    account_actions::send(upload);
}

// No value means there is nothing to tell, as the new picture speaks for itself. NotSaved still
// gets a message because the change was made but its name was not kept.
std::optional<QString> uploadMessage(const UploadResult& result, const Languages& texts)
{
    switch (result.outcome) {
    case UploadOutcome::Stored:
        return std::nullopt;
    case UploadOutcome::NotSaved:
        return texts.choose(QStringLiteral("The picture was changed, but this computer could not keep its name"),
                            QStringLiteral("تم تغيير الصورة، لكن تعذر حفظها على هذا الجهاز"));
    case UploadOutcome::Refused:
    case UploadOutcome::BadAnswer:
        return texts.choose(QStringLiteral("The server did not accept the picture; try again"),
                            QStringLiteral("لم يقبل الخادم الصورة، حاول مرة أخرى"));
    case UploadOutcome::NoAnswer:
        return texts.choose(QStringLiteral("The picture could not be sent; check the connection and try again"),
                            QStringLiteral("تعذر إرسال الصورة، تحقق من الاتصال وحاول مرة أخرى"));
    case UploadOutcome::SessionEnded:
        return failure_words::userWords(401);
    case UploadOutcome::Unreadable:
        return texts.choose(QStringLiteral("The picked picture could not be read"),
                            QStringLiteral("تعذرت قراءة الصورة المختارة"));
    case UploadOutcome::Unknown:
        // Asks for a new sign-in before another try because the session's picture name may be out
        // of date, and that name goes out as "old" with the next upload.
        return texts.choose(QStringLiteral("No answer came; the picture may have been changed. Sign in again to see "
                                           "the picture the school holds before sending it again"),
                            QStringLiteral("لم يصل رد الخادم، وقد تكون الصورة قد تغيّرت. سجّل الدخول من جديد لترى "
                                           "الصورة المحفوظة قبل إرسالها مرة أخرى"));
    }
    return std::nullopt;
}

void switchStudent(const QString& suffix, std::function<void(bool ok)> done)
{
    const SessionValues& values = session();
    // Only "2" and "3" can be switched to, and only when the session marks that slot as filled.
    // Suffix "2" without a second student reports false before anything is swapped, as does any
    // other suffix.
    const bool stored = suffix == QLatin1String("2") ? values.student2 : suffix == QLatin1String("3") && values.student3;
    if (!stored) {
        if (done)
            done(false);
        return;
    }
    swapuser::swapStudentSlot(suffix, [done = std::move(done)](SwapResult result) {
        if (!result.ok) {
            if (done)
                done(false);
            return;
        }
        // The badges follow the new active student.
        ProviderList::get<Notifications_Provider>().GetTotalNotifi_School(QStringLiteral("school"));
        // The swap is complete here, so both paths end in true: a user who turns notifications
        // down has still switched. done is merely held back until the permission question is
        // settled.
        platform().notifications().isNotificationAllowed([done](bool allowed) {
            if (allowed) {
                if (done)
                    done(true);
                return;
            }
            NotificationController::displayNotificationRationale([done](bool) {
                if (done)
                    done(true);
            });
        });
    });
}

QString switchedMessage(const Languages& texts, const QString& name)
{
    // For a student named Sara this gives the caption followed by " (Sara)".
    return texts.loggedInAsStudent() + QStringLiteral(" (") + name + QLatin1Char(')');
}

QString switchFailedMessage(const Languages& texts)
{
    return texts.choose(QStringLiteral("The student could not be switched; nothing was changed"),
                        QStringLiteral("حدث خطأ أثناء تبديل المستخدم."));
}

void logOutAll(std::function<void(bool storeCleared)> done)
{
    logOutFunction([done = std::move(done)](bool storeCleared) {
        // The badges are cleared whether or not the store was, since they belong to the account
        // just left; storeCleared is passed on so that the caller can tell the user.
        ProviderList::get<Notifications_Provider>().clearNotifications();
        if (done)
            done(storeCleared);
    });
}

QString logOutIncompleteMessage(const Languages& texts)
{
    return texts.choose(
        QStringLiteral("Signed out, but the stored accounts could not be deleted from this computer"),
        QStringLiteral("تم تسجيل الخروج، لكن تعذر حذف الحسابات المحفوظة من هذا الجهاز"));
}

} // namespace account
