#pragma once
// Printing a finished PDF through the system's print dialog. The dialog is
// opened without blocking; done reports whether the document was printed.
// The Qt implementation renders the PDF's pages onto the printer at their
// own size; tests install a fake that records the request.

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

class PrintService {
public:
    virtual ~PrintService() = default;
    // Whether this system can print at all (the print action is offered only then).
    virtual bool canPrint() const = 0;
    // Asks the user through the print dialog (over parent) and prints pdf
    // as jobName; paper starts as layout. done runs once: false when the
    // user cancelled or printing failed.
    virtual void printPdf(QWidget* parent, const QByteArray& pdf, const QString& jobName, const QPageLayout& layout,
                          std::function<void(bool printed)> done) = 0;
};

class QtPrintService final : public PrintService {
public:
    bool canPrint() const override;
    void printPdf(QWidget* parent, const QByteArray& pdf, const QString& jobName, const QPageLayout& layout,
                  std::function<void(bool printed)> done) override;
};

// The print service of the run: the Qt one unless another was installed.
PrintService& printService();
void setPrintService(std::shared_ptr<PrintService> service);
