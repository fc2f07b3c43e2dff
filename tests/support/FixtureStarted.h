#pragma once
// A test whose fixture (the local school server, a display, a tool the
// setup installs) did not start fails, saying what did not start; it never
// skips, so a run that tested nothing cannot count as passed.
//
//   REQUIRE_STARTED(m_shots.start(...), "the local school server");
//   REQUIRE_STARTED(havePoppler(), "poppler-utils (pdftotext, pdftoppm)");

#include <QtTest>

#define REQUIRE_STARTED(started, fixture)                                                                      \
    do {                                                                                                       \
        if (!(started))                                                                                        \
            QFAIL(fixture " did not start");                                                                   \
    } while (false)

#define REQUIRE_INSTALLED(installed, tool)                                                                     \
    do {                                                                                                       \
        if (!(installed))                                                                                      \
            QFAIL(tool " is not installed (scripts/setup.sh installs it)");                                   \
    } while (false)
