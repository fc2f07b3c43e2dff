#include "Services/Platform/PrintService.h"

#include "Services/Pdf/PdfPrinting.h"
#include "Widget/PlainLabel.h"

#include <QBuffer>
#include <QDebug>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

bool QtPrintService::canPrint() const
{
    // The print dialog can always print to a file; real printers are listed
    // in it when there are any.
    return true;
}

void QtPrintService::printPdf(QWidget* parent, const QByteArray& pdf, const QString& jobName, const QPageLayout& layout,
                              std::function<void(bool printed)> done)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(layout);
    auto* dialog = new QPrintDialog(printer.get(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(plainWindowTitle(jobName));
    QObject::connect(dialog, &QDialog::finished, dialog, [printer, pdf, done](int result) {
        bool printed = false;
        if (result == QDialog::Accepted) {
            QBuffer buffer;
            buffer.setData(pdf);
            buffer.open(QIODevice::ReadOnly);
            QPdfDocument document;
            document.load(&buffer);
            printed = pdfprinting::printDocument(document, *printer);
            if (!printed)
                qWarning() << "Printing failed: the document could not be drawn on the printer";
        }
        if (done)
            done(printed);
    });
    dialog->open();
}

namespace {

std::shared_ptr<PrintService>& installedService()
{
    static std::shared_ptr<PrintService> service;
    return service;
}

} // namespace

PrintService& printService()
{
    auto& service = installedService();
    if (!service)
        service = std::make_shared<QtPrintService>();
    return *service;
}

void setPrintService(std::shared_ptr<PrintService> service)
{
    installedService() = std::move(service);
}
