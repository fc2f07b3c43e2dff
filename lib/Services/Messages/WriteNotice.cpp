/*
 * Words the outcome of a write whose page is gone and shows it on a window still open. An answer
 * is reduced to done, failed or unknown, and both the language and the place of the notice come
 * from the same host lookup. Outcomes from the request layers arrive through a connection that the
 * first setHost() makes, so they are not told here before that call.
 */
#include "Services/Messages/WriteNotice.h"

#include "Services/Network/LeftPageWrites.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace write_notice {

namespace {

QPointer<QWidget>& hostSlot()
{
    // A QPointer turns null when the widget is destroyed, so currentHost() then looks further
    // instead of returning a dangling pointer.
    static QPointer<QWidget> host;
    return host;
}

QWidget* currentHost()
{
    if (QWidget* host = hostSlot().data())
        return host;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->isWindow() && !(top->windowFlags() & Qt::Popup)
            && top->windowType() != Qt::ToolTip)
            return top;
    }
    return nullptr;
}

} // namespace

Outcome outcomeOf(const net::AdminAnswer& answer)
{
    switch (answer.outcome) {
    case net::AnswerOutcome::Success:
        return Outcome::Done;
    case net::AnswerOutcome::Unknown:
        return Outcome::Unknown;
    // Under the Plain rule a 503 is OtherStatus and ends as Failed, while a 201 with an empty body
    // is already Unknown.
    case net::AnswerOutcome::Refused:
    case net::AnswerOutcome::OtherStatus:
    case net::AnswerOutcome::Failure:
        break;
    }
    return Outcome::Failed;
}

QString text(Outcome outcome, const QString& url, bool answered)
{
    // The left page can no longer give the language, so the window that will show the notice does.
    const Languages& texts = AppScope::textsOf(currentHost());
    switch (outcome) {
    case Outcome::Done:
        return texts.choose(QStringLiteral("The change sent from a page you left was saved."),
                            QStringLiteral("تم حفظ التغيير الذي أرسلته من صفحة غادرتها."));
    case Outcome::Failed:
        return texts.choose(QStringLiteral("The change sent from a page you left was not saved."),
                            QStringLiteral("لم يُحفظ التغيير الذي أرسلته من صفحة غادرتها."));
    case Outcome::Unknown:
        break;
    }
    return texts.choose(net::unknownTextEnglish(url, answered), net::unknownText(url, answered));
}

void tell(Outcome outcome, const QString& url, bool answered)
{
    QWidget* host = currentHost();
    // Without a window the notice is dropped, not kept for later.
    if (!host)
        return;
    showMessage(text(outcome, url, answered), host);
}

void tell(const net::AdminAnswer& answer)
{
    // The session ended: not saved, and why (the user is signed out).
    if (net::sessionEnded(answer)) {
        if (QWidget* host = currentHost()) {
            const QString told = text(Outcome::Failed, answer.url) + QLatin1Char('\n') + net::failureWords(answer);
            showMessage(told, host);
        }
        // Returns even when no host was found; going on would tell a 401 as a plain failure
        // without its reason.
        return;
    }
    // An answer that came and could not be read is not told as none.
    tell(outcomeOf(answer), answer.url, net::answered(answer));
}

// May be called again to change the host: the static connection is made once, so an outcome is not
// told twice, and its handler looks the host up anew each time.
void setHost(QWidget* host)
{
    hostSlot() = host;
    // The request layers below the screens hand over the outcomes of their
    // left pages' writes; they are told like the screens' own.
    static const QMetaObject::Connection heard =
        QObject::connect(&net::leftPageWrites(), &net::LeftPageWrites::ended,
                         [](net::WriteEnd end, const QString& url, bool answered) {
                             switch (end) {
                             case net::WriteEnd::Done:
                                 // Only the Unknown wording uses answered, so it is left out here.
                                 tell(Outcome::Done, url);
                                 return;
                             case net::WriteEnd::Unknown:
                                 tell(Outcome::Unknown, url, answered);
                                 return;
                             case net::WriteEnd::Failed:
                                 break;
                             }
                             tell(Outcome::Failed, url);
                         });
    Q_UNUSED(heard)
}

} // namespace write_notice
