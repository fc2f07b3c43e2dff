#pragma once
// A start-up measurement for benchmarks: with VELMORA_REPORT_FIRST_PAINT set,
// one line goes to standard error once the main page has first been painted:
//
//   first-main-page-ms N splash-ms S after-hand-over-ms A
//
// N is the time from process start to the first frame painted after the
// splash handed over to the main page, less S, the time the splash held the
// window (its fixed hand-over delay); A is the part after the hand-over.
// Without the variable nothing is installed.

namespace diagnostics {

void reportFirstMainPagePaintIfAsked();

} // namespace diagnostics
