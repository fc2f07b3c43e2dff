#pragma once
// A start-up measurement for benchmarks: with VELMORA_REPORT_FIRST_PAINT set,
// one line goes to standard error once the main page has first been painted:
//
//   first-main-page-ms N splash-ms S after-hand-over-ms A cpu-ms C build-ms B wait-ms W
//
// N is the time from process start to the first frame painted after the
// splash handed over to the main page, less W, the splash's own wait (its
// fixed hand-over delay, or the session restore when that is longer). S is
// the whole time the splash held the window, W and the build of the main
// page B (-1 when unknown): N counts B, work the splash itself does not
// need. A is the part after the hand-over; C the processor time of the span
// N counts (up to the splash, and from the start of the hand-over).
// Without the variable nothing is installed.
//
// With VELMORA_REPORT_START_MARKS set as well, each step of the start names
// itself on standard error as it ends:
//
//   start-mark NAME wall-ms W cpu-ms C
//
// W counted from process start, C the processor time of the whole process.

namespace diagnostics {

void reportFirstMainPagePaintIfAsked();
void startMark(const char* name);
// The splash's hand-over begins (before MyApp is built).
void noteHandOverStart();

} // namespace diagnostics
