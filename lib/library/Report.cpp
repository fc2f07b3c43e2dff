/*
 * Passes its own kind and both arguments to the shared page.
 */
#include "library/Report.h"

Report::Report(bool standalone, QWidget* parent) : StudentPdfListPage(Kind::Report, standalone, parent) {}
