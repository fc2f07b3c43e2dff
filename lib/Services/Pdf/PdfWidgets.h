#pragma once
// The documents and page views the screens show PDFs with, made by the PDF
// plug-in (pdfplugin) on first use. Without a usable plug-in a document
// never reads and the view says that documents cannot be shown here, so a
// screen shows its failure state instead of crashing.

#include "Services/Pdf/PdfBackend.h"

class Languages;

namespace pdfwidgets {

pdf::Document* createDocument(QObject* parent);
pdf::View* createView(QWidget* parent);
// Whether documents can be shown and printed (loads the plug-in).
bool available();
// What a screen says when they cannot.
QString missingText(const Languages& texts);

} // namespace pdfwidgets
