#pragma once
// The weekly activity grid's printout: A4 landscape, the school banner and
// title on the first page, the grid's columns spread over parts (each from
// a new page, labelled "Columns part i of n" when there are several), the
// five day rows Sunday to Thursday, the notes footer after the last part and
// "n / N" at the foot of every page. The Naskh faces and the logo are read
// once per run; a failed read is tried again on the next build.

#include "Admin/Ridedidi/Print/WeeklyBuzzReport.h"
#include "Services/Pdf/PdfKit.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace weekly_buzz_pdf {

// Arabic anywhere in the text (U+0600..U+06FF, U+0750..U+077F): the cell is
// right-aligned and runs right to left, even when it begins in Latin.
bool isArabicText(const QString& text);

struct Result {
    QByteArray pdf;     // empty on failure
    QString error;      // why: an asset that could not be read, the writer
    int pageCount = 0;
    bool ok() const { return !pdf.isEmpty(); }
};
// The grid's recipe (pdfkit::buildAside): the faces and logo read here, the
// pages built wherever it runs.
pdfkit::Recipe recipe(const WeeklyBuzzReport& report);
// The grid made at once.
Result build(const WeeklyBuzzReport& report);

// The print action's file name.
QString printFileName();
// The management preview's file name: "Weekly_Buzz_" + the period label
// made safe as one file name (blanks to "_", separators and reserved
// characters dropped) + ".pdf".
QString showFileName(const QString& periodLabel);

// Writes pdf into the application's private printout folder as fileName
// (replacing a file of that name) through a save file, owner-only; the written path, or an error when the name
// would leave the folder or writing fails.
using SaveResult = pdfkit::SavedFile;
SaveResult saveToTemporaryFolder(const QByteArray& pdf, const QString& fileName);

// Builds the grid off the window's thread (ShowPDF::buildFor) and pushes
// the print preview over context's navigator under printFileName(); a
// failure shows a red message on context instead. Nothing runs once context
// is gone. With done given, it is told whether the preview was pushed and
// the error instead of the message, for a caller that words it itself.
// false when nothing is built aside (pdfkit::buildAside).
// pressed (the print button, when given) is disabled while it builds.
bool printReport(QWidget* context, const WeeklyBuzzReport& report, pdfkit::Shown done = {},
                 QWidget* pressed = nullptr);
// Builds the grid likewise, saves it in the temporary folder under
// showFileName(), then pushes the preview under that name; a failure shows
// a red message on context, and done is told too.
bool showReport(QWidget* context, const WeeklyBuzzReport& report, pdfkit::Shown done = {});

} // namespace weekly_buzz_pdf
