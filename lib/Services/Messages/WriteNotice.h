#pragma once
// The outcome of a write whose page is gone. A page shows what its own
// writes did while it is open; once the user has left it, its texts and
// the pages it would open (a receipt, details) belong to nobody, and the
// outcome is told instead in one neutral notice of the application, on the
// window the user is in: done, failed, or may have been saved with the list
// to check.
//
//   if (!self) { write_notice::tell(answer); return; }   // the page is gone

#include "Services/Network/AdminAnswer.h"

#include <QString>

class QWidget;

namespace write_notice {

enum class Outcome { Done, Failed, Unknown };

// Success is done, sent whole without an answer is unknown, anything else
// (a refusal, another status, a failure) failed.
Outcome outcomeOf(const net::AdminAnswer& answer);

// The notice's text in the interface language; Unknown names the place to
// check by url (net::unknownText), and says whether an answer came that
// could not be read (answered) or none came.
QString text(Outcome outcome, const QString& url, bool answered = false);

// Shows the notice on the application's window: the host set with setHost,
// otherwise the active window, otherwise the first visible one.
void tell(Outcome outcome, const QString& url, bool answered = false);
void tell(const net::AdminAnswer& answer);

// The root widget of the application, where notices show; from then on the
// outcomes handed to net::tellLeftPage are told here too.
void setHost(QWidget* host);

} // namespace write_notice
