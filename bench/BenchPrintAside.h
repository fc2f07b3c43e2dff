#pragma once
// A press of print as the screens do it: the recipe handed to
// pdfkit::buildAside, the event loop turned until the paper is handed back.
// The longest block of the loop from the press on is what the window felt.

#include "Services/Pdf/PdfKit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace bench {

struct PrintedAside {
    qint64 longestBlockMs = 0;
    pdfkit::PdfResult paper;
};

// make runs at the press, on this thread (what the screen does before the
// paper goes aside), and returns the recipe.
template <typename MakeRecipe>
PrintedAside printAside(MakeRecipe make)
{
    PrintedAside printed;
    QObject page;
    QElapsedTimer since;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { printed.longestBlockMs = std::max(printed.longestBlockMs, since.restart()); });
    bool done = false;
    since.start();
    tick.start();
    pdfkit::buildAside(&page, make(), [&](const pdfkit::PdfResult& paper) {
        done = true;
        printed.paper = paper;
    });
    printed.longestBlockMs = std::max(printed.longestBlockMs, since.restart());
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    printed.longestBlockMs = std::max(printed.longestBlockMs, since.elapsed());
    return printed;
}

} // namespace bench
