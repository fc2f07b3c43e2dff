// The PDF plug-in, loaded with the first document shown or printed: without
// a usable plug-in every viewer and the print service say that documents
// cannot be shown or printed (no crash, no empty page), and with it the
// viewers show the pages through it and printing opens its print dialog.

#include "FixtureStarted.h"
#include "TestDocuments.h"
#include "TestMain.h"
#include "ViewerTestSupport.h"

#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Pdf/PageFormats.h"
#include "Services/Pdf/PdfPlugin.h"
#include "Services/Pdf/PdfWidgets.h"
#include "TestSchoolServer.h"
#include "Widget/Admin/ShowPDF.h"
#include "library/Complaints.h"
#include "localization/Languages.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QLibraryInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>

using namespace viewertest;

namespace {

const QString kServedPdf = QStringLiteral("uploads/degree_pdf/grades-term1.pdf");
const QString kComplaintsAsset = QStringLiteral("assets/pdf/velmora Complaints procedure edited.pdf");

bool pluginMapped()
{
    return testmain::libraryLoaded("pdfsupport.so");
}

// Whether a visible label under widget says text.
bool says(QWidget* widget, const QString& text)
{
    for (QLabel* label : widget->findChildren<QLabel*>()) {
        if (label->isVisibleTo(widget) && label->text() == text)
            return true;
    }
    return false;
}

QDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

class TestPdfPlugin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void withoutThePluginNothingIsShownOrPrinted_data();
    void withoutThePluginNothingIsShownOrPrinted();
    // This loads the plug-in into the process, so it comes last.
    void theFirstDocumentLoadsThePlugin();

private:
    std::unique_ptr<PrivateHome> m_home;
    std::unique_ptr<TestSchoolServer> m_school;
    std::unique_ptr<QWidget> m_window;
    QString m_builtPlugin;
};

void TestPdfPlugin::init()
{
    m_builtPlugin = pdfplugin::pluginPath();
    m_home = std::make_unique<PrivateHome>();
    m_school = std::make_unique<TestSchoolServer>();
    QVERIFY2(m_school->isReady(), qPrintable(m_school->errorString()));
    m_window = std::make_unique<QWidget>();
    m_window->resize(480, 640);
    // The real print service, not a fake.
    setPrintService(nullptr);
}

void TestPdfPlugin::cleanup()
{
    pdfplugin::setPluginPath(m_builtPlugin);
    m_window.reset();
    m_school.reset();
    m_home.reset();
}

void TestPdfPlugin::withoutThePluginNothingIsShownOrPrinted_data()
{
    viewertest::addUnusablePluginRows(QStringLiteral("pdfsupport.so"));
}

void TestPdfPlugin::withoutThePluginNothingIsShownOrPrinted()
{
    QFETCH(QString, plugin);
    QTemporaryDir dir;
    plugin = viewertest::placeUnusablePlugin(plugin, dir);
    REQUIRE_INSTALLED(!plugin.isEmpty(), "the offscreen platform plug-in (as a file)");
    pdfplugin::setPluginPath(plugin);
    const QString missing = pdfwidgets::missingText(Languages::of());

    // The print preview keeps its actions; its page area says why it is empty.
    {
        ShowPDF preview(testdocs::onePagePdf(QPageSize::A5, QStringLiteral("Receipt")), QStringLiteral("receipt.pdf"), m_window.get());
        preview.show();
        QCOMPARE(pdfplugin::backend(), nullptr);
        QVERIFY(!pdfwidgets::available());
        QCOMPARE(preview.document(), nullptr);
        QCOMPARE(preview.pdfView(), nullptr);
        QVERIFY(says(&preview, missing));
        QVERIFY(preview.saveButton());
        preview.zoomBy(2.0);  // nothing to zoom, nothing breaks
    }

    // The viewer of a served document fails with the reason, and its retry
    // fails the same way.
    {
        PDFviewerPro viewer(QStringLiteral("درجات"), m_school->url(kServedPdf), m_window.get());
        viewer.show();
        QTRY_COMPARE_WITH_TIMEOUT(viewer.state(), PDFviewerPro::State::Failed, 10000);
        QVERIFY(says(&viewer, missing));
        viewer.reload();
        QTRY_COMPARE_WITH_TIMEOUT(viewer.state(), PDFviewerPro::State::Failed, 10000);
    }

    // The complaints procedure shows its failure view with the reason.
    {
        Complaints page(kComplaintsAsset, m_window.get());
        page.show();
        QVERIFY(says(&page, missing));
        QCOMPARE(page.document(), nullptr);
    }

    // Printing says so at once and reports nothing printed.
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        std::optional<bool> printed;
        printService().printPdf(m_window.get(), testdocs::onePagePdf(QPageSize::A5, QStringLiteral("Receipt")), QStringLiteral("receipt"),
                                pageformats::layout(pageformats::PageFormat::A4, QPageLayout::Portrait),
                                [&printed](bool done) { printed = done; });
        QCOMPARE(printed, std::optional<bool>(false));
        QCOMPARE(openDialog(), nullptr);
        QTRY_COMPARE(shownMessage(m_window.get()), missing);
    }
    QVERIFY(!pluginMapped());
}

void TestPdfPlugin::theFirstDocumentLoadsThePlugin()
{
    QVERIFY(!pluginMapped());
    {
        ShowPDF preview(testdocs::onePagePdf(QPageSize::A5, QStringLiteral("Receipt")), QStringLiteral("receipt.pdf"), m_window.get());
        QVERIFY(pluginMapped());
        QVERIFY(pdfwidgets::available());
        QVERIFY(preview.document());
        QTRY_COMPARE(preview.document()->status(), QPdfDocument::Status::Ready);
        QCOMPARE(preview.document()->pageCount(), 1);
        QVERIFY(preview.pdfView());
        QCOMPARE(preview.pdfView()->document(), preview.document());
        QCOMPARE(preview.pdfView()->pageMode(), QPdfView::PageMode::MultiPage);
        // The paper follows the document's own (A5 is none of the offered ones).
        QCOMPARE(preview.pageFormat(), pageformats::PageFormat::Document);
        preview.zoomBy(2.0);
        QCOMPARE(preview.pdfView()->zoomFactor(), 2.0);
    }

    // Printing opens the plug-in's print dialog, titled by the job; leaving
    // it prints nothing.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    std::optional<bool> printed;
    printService().printPdf(m_window.get(), testdocs::onePagePdf(QPageSize::A5, QStringLiteral("Receipt")), QStringLiteral("receipt"),
                            pageformats::layout(pageformats::PageFormat::A4, QPageLayout::Portrait),
                            [&printed](bool done) { printed = done; });
    QTRY_VERIFY(openDialog());
    QDialog* dialog = openDialog();
    QVERIFY(dialog->inherits("QPrintDialog"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("receipt"));
    QVERIFY(!printed.has_value());
    dialog->reject();
    QTRY_COMPARE(printed, std::optional<bool>(false));
    QCOMPARE(shownMessage(m_window.get()), QString());
}

VELMORA_TEST_MAIN(TestPdfPlugin)
#include "tst_pdf_plugin.moc"
