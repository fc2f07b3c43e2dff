#include "Services/Platform/PrintService.h"

#include "Services/Pdf/PdfPlugin.h"
#include "Services/Pdf/PdfWidgets.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "Widget/PlainLabel.h"

bool QtPrintService::canPrint() const
{
    // The print dialog can always print to a file; real printers are listed
    // in it when there are any.
    return true;
}

void QtPrintService::printPdf(QWidget* parent, const QByteArray& pdf, const QString& jobName, const QPageLayout& layout,
                              std::function<void(bool printed)> done)
{
    // The dialog and the printing come with the PDF plug-in.
    pdf::Backend* backend = pdfplugin::backend();
    if (!backend) {
        showMessage(pdfwidgets::missingText(AppScope::textsOf(parent)), parent);
        if (done)
            done(false);
        return;
    }
    backend->printPdf(parent, pdf, jobName, plainWindowTitle(jobName), layout, std::move(done));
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
