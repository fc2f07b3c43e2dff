// The print preview: a generated two-page PDF shown at its own size, page
// format and orientation that never lay the document out again, printing
// and saving under the caller's file name with the caller's bytes, and the
// pages put on the printer's paper at their own size.

#include "Services/WorkPool.h"
#include "ViewerTestSupport.h"

#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"
#include "Services/Pdf/PageFormats.h"
#include "Services/Pdf/PdfPrinting.h"
#include "Widget/Admin/ShowPDF.h"
#include "TestMain.h"

#include <QBuffer>
#include <QComboBox>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPrinter>
#include <QThreadPool>
#include <QToolButton>

#include <memory>

using namespace viewertest;

namespace {

// A receipt-like document as the payment screens make one: two pages of
// 80 mm by 140 mm.
QByteArray twoPageReceipt()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(80, 140), QPageSize::Millimeter, QStringLiteral("Receipt")));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    writer.setTitle(QStringLiteral("Receipt"));
    QPainter painter(&writer);
    for (int page = 0; page < 2; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawRect(QRectF(10, 10, 200, 60));
        painter.drawText(QRectF(10, 10, 200, 60), Qt::AlignCenter,
                         page == 0 ? QStringLiteral("وصل دفع — Receipt 1") : QStringLiteral("Receipt 2"));
    }
    painter.end();
    return bytes;
}

const QSizeF kReceiptPoints(80 * 72 / 25.4, 140 * 72 / 25.4);

bool near(const QSizeF& a, const QSizeF& b)
{
    return qAbs(a.width() - b.width()) < 1.0 && qAbs(a.height() - b.height()) < 1.0;
}

} // namespace

class TestShowPdf : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void showsTwoPagesAtTheirOwnSize();
    void pageFormatDoesNotLayOutAgain();
    void printSendsTheCallersBytesUnderItsName();
    void saveCopyWritesIdenticalBytes();
    void withoutPrintingOnlyTheOtherActions();
    void printingKeepsEachPageAtItsOwnSize();
    void printingAsideTellsThePageOnce();
    void screenshot();

private:
    std::unique_ptr<PrivateHome> m_home;
    std::shared_ptr<FakePrintService> m_printer;
    std::shared_ptr<FakeSaveFilePicker> m_picker;
    QByteArray m_pdf;
};

void TestShowPdf::init()
{
    m_home = std::make_unique<PrivateHome>();
    services().setPreferences(std::make_shared<Preferences>(QDir(m_home->path()).filePath(QStringLiteral("prefs.ini"))));
    m_printer = std::make_shared<FakePrintService>();
    setPrintService(m_printer);
    m_picker = std::make_shared<FakeSaveFilePicker>();
    setSaveFilePicker(m_picker);
    m_pdf = twoPageReceipt();
    QVERIFY(m_pdf.startsWith("%PDF"));
}

void TestShowPdf::cleanup()
{
    setPrintService(nullptr);
    setSaveFilePicker(nullptr);
    services().reset();
    m_home.reset();
}

void TestShowPdf::showsTwoPagesAtTheirOwnSize()
{
    ShowPDF preview(m_pdf, QStringLiteral("أحمد علي_multi.pdf"));
    QTRY_COMPARE(preview.document()->status(), QPdfDocument::Status::Ready);
    QCOMPARE(preview.document()->pageCount(), 2);
    for (int page = 0; page < 2; ++page)
        QVERIFY(near(preview.document()->pagePointSize(page), kReceiptPoints));
    // Shown one under the other, unscaled.
    QCOMPARE(preview.pdfView()->pageMode(), QPdfView::PageMode::MultiPage);
    QCOMPARE(preview.pdfView()->zoomMode(), QPdfView::ZoomMode::Custom);
    QCOMPARE(preview.pdfView()->zoomFactor(), 1.0);
    QCOMPARE(preview.findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("طباعة"));
    preview.zoomBy(2.0);
    QCOMPARE(preview.pdfView()->zoomFactor(), 2.0);
}

void TestShowPdf::pageFormatDoesNotLayOutAgain()
{
    ShowPDF preview(m_pdf, QStringLiteral("receipt.pdf"));
    QTRY_COMPARE(preview.document()->status(), QPdfDocument::Status::Ready);
    auto* format = preview.findChild<QComboBox*>(QStringLiteral("pageFormatBox"));
    // The document's own paper first and chosen, then the standard papers.
    QTRY_COMPARE(format->count(), 3);
    // Isolated left to right, so an Arabic list keeps "80 × 140 mm" in order.
    QCOMPARE(format->itemText(0), QChar(0x2066) + QStringLiteral("80 × 140 mm") + QChar(0x2069));
    QCOMPARE(format->itemText(1), QStringLiteral("A4"));
    QCOMPARE(format->itemText(2), QStringLiteral("Letter"));
    QCOMPARE(preview.pageFormat(), pageformats::PageFormat::Document);
    QVERIFY(near(preview.printLayout().fullRect(QPageLayout::Point).size(), kReceiptPoints));

    preview.setPageFormat(pageformats::PageFormat::A4);
    preview.setOrientation(QPageLayout::Portrait);
    QCOMPARE(preview.printLayout().pageSize().id(), QPageSize::A4);
    preview.setPageFormat(pageformats::PageFormat::Letter);
    preview.setOrientation(QPageLayout::Landscape);
    QCOMPARE(preview.printLayout().pageSize().id(), QPageSize::Letter);
    QCOMPARE(preview.printLayout().orientation(), QPageLayout::Landscape);
    // The previewed pages and the bytes stay the caller's.
    QCOMPARE(preview.pdf(), m_pdf);
    QCOMPARE(preview.document()->pageCount(), 2);
    QVERIFY(near(preview.document()->pagePointSize(0), kReceiptPoints));
}

void TestShowPdf::printSendsTheCallersBytesUnderItsName()
{
    ShowPDF preview(m_pdf, QStringLiteral("أحمد علي_multi.pdf"));
    preview.setPageFormat(pageformats::PageFormat::A4);
    QVERIFY(preview.printButton());
    preview.printButton()->click();
    QCOMPARE(m_printer->jobs.size(), 1);
    QCOMPARE(m_printer->jobs.first().pdf, m_pdf);
    QCOMPARE(m_printer->jobs.first().name, QStringLiteral("أحمد علي_multi.pdf"));
    QCOMPARE(m_printer->jobs.first().layout.pageSize().id(), QPageSize::A4);
}

void TestShowPdf::saveCopyWritesIdenticalBytes()
{
    ShowPDF preview(m_pdf, QStringLiteral("Weekly_Buzz.pdf"));
    const QString target = QDir(m_home->path()).filePath(QStringLiteral("copy.pdf"));
    m_picker->answer = target;
    preview.saveButton()->click();
    QCOMPARE(readAll(target), m_pdf);
    // Offered under the caller's name in the documents folder, saying why
    // there is no sharing.
    QCOMPARE(QFileInfo(m_picker->suggested.first()).fileName(), QStringLiteral("Weekly_Buzz.pdf"));
    QCOMPARE(QFileInfo(m_picker->suggested.first()).absolutePath(), QDir(m_home->documents()).absolutePath());
    QVERIFY(!preview.saveButton()->toolTip().isEmpty());
    QVERIFY(!m_picker->captions.first().isEmpty());
}

void TestShowPdf::withoutPrintingOnlyTheOtherActions()
{
    m_printer->printable = false;
    ShowPDF preview(m_pdf, QStringLiteral("studentCardQr.pdf"));
    QVERIFY(!preview.printButton());
    QVERIFY(!preview.findChild<QToolButton*>(QStringLiteral("printButton")));
    QVERIFY(preview.saveButton());
    QVERIFY(preview.findChild<QComboBox*>(QStringLiteral("pageFormatBox")));
    QVERIFY(preview.findChild<QComboBox*>(QStringLiteral("orientationBox")));
}

void TestShowPdf::printingKeepsEachPageAtItsOwnSize()
{
    // Print to a PDF file on A4 paper, then look at what came out.
    QBuffer buffer;
    buffer.setData(m_pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QTRY_COMPARE(document.status(), QPdfDocument::Status::Ready);

    const QString out = QDir(m_home->path()).filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    printer.setPageLayout(pageformats::layout(pageformats::PageFormat::A4, QPageLayout::Portrait));
    QVERIFY(pdfprinting::printDocument(document, printer));

    QPdfDocument printed;
    QCOMPARE(printed.load(out), QPdfDocument::Error::None);
    QCOMPARE(printed.pageCount(), 2);
    QVERIFY(near(printed.pagePointSize(0), QSizeF(595.28, 841.89)));
    // The receipt keeps its 80 mm: the printed page is blank beyond it.
    // Rendered pages are transparent where nothing is drawn: lay them on white.
    QImage page(595, 842, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.drawImage(0, 0, printed.render(0, QSize(595, 842)));
    }
    const int receiptRight = qRound((595.28 + kReceiptPoints.width()) / 2);
    bool inkInside = false;
    for (int y = 0; y < 150 && !inkInside; ++y) {
        for (int x = 0; x < 595 && !inkInside; ++x)
            inkInside = qGray(page.pixel(x, y)) < 128;
    }
    QVERIFY(inkInside);
    for (int y = 0; y < 842; y += 4) {
        for (int x = receiptRight + 4; x < 595; x += 4)
            QVERIFY2(qGray(page.pixel(x, y)) > 240, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
    }

    // An empty document prints nothing.
    QPdfDocument empty;
    QVERIFY(!pdfprinting::printDocument(empty, printer));
}

// Printing off the window's thread puts the same pages on the paper and
// tells the page once; a page closed meanwhile is told nothing.
void TestShowPdf::printingAsideTellsThePageOnce()
{
    const QString out = QDir(m_home->path()).filePath(QStringLiteral("aside.pdf"));
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(out);
    printer->setPageLayout(pageformats::layout(pageformats::PageFormat::A4, QPageLayout::Portrait));
    QObject page;
    QList<bool> told;
    pdfprinting::printAside(&page, m_pdf, printer, [&told](bool printed) { told.append(printed); });
    QTRY_COMPARE(told, QList<bool>{true});
    QPdfDocument printed;
    QCOMPARE(printed.load(out), QPdfDocument::Error::None);
    QCOMPARE(printed.pageCount(), 2);
    QVERIFY(near(printed.pagePointSize(0), QSizeF(595.28, 841.89)));

    // Not a PDF: told it did not print.
    told.clear();
    pdfprinting::printAside(&page, QByteArray("not a pdf"), printer, [&told](bool printed) { told.append(printed); });
    QTRY_COMPARE(told, QList<bool>{false});

    bool toldClosed = false;
    auto closed = std::make_unique<QObject>();
    pdfprinting::printAside(closed.get(), m_pdf, printer, [&toldClosed](bool) { toldClosed = true; });
    closed.reset();
    workpool::pool()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QTest::qWait(50);
    QVERIFY(!toldClosed);
}

void TestShowPdf::screenshot()
{
    ShowPDF preview(m_pdf, QStringLiteral("receipt.pdf"));
    preview.resize(520, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTRY_COMPARE(preview.document()->status(), QPdfDocument::Status::Ready);
    QTest::qWait(200);  // the view renders its pages in the background
    QVERIFY(saveScreenshot(&preview, QStringLiteral("print-preview")));
}

VELMORA_TEST_MAIN(TestShowPdf)
#include "tst_show_pdf.moc"
