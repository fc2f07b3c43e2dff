#pragma once
// Puts the pages of a finished PDF onto a paint device (a printer), each
// at its own size on the paper (pageformats::placeOnPaper): no page is laid
// out again or stretched.

#include <QByteArray>

#include <functional>
#include <memory>

class QObject;
class QPdfDocument;
class QPrinter;

namespace pdfprinting {

// Renders pages at this resolution at most, so a 1200 dpi printer does not
// need half a gigabyte per page.
inline constexpr int kMaxRenderDpi = 300;

// Draws every page of document on printer (which the caller has set up and
// not yet started); false when the document has no pages or the printer
// cannot be painted on. A printer that writes a file (the dialog's "print to
// file") writes it readable and writable by the user only (0600).
bool printDocument(QPdfDocument& document, QPrinter& printer);

// Prints the PDF pdf on printer off the window's thread (drawing thousands
// of pages at printer resolution takes minutes), then tells done on
// context's thread whether it printed. Nothing is told once context is gone.
void printAside(QObject* context, const QByteArray& pdf, std::shared_ptr<QPrinter> printer,
                std::function<void(bool printed)> done);

} // namespace pdfprinting
