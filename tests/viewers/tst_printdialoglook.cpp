// The print dialog as the print service opens it from a page: a window of
// its own, it takes the page's colours and reading direction (Arabic right
// to left, English left to right, in the light and the dark theme), and
// every text it shows reads at 4.5:1 on the picture it paints. It is opened
// as the application opens it, without a modal loop, and left with cancel,
// which prints nothing.

#include "TestDocuments.h"
#include "TestMain.h"
#include "ViewerTestSupport.h"

#include "RenderedContrast.h"
#include "Services/Pdf/PageFormats.h"
#include "Services/Platform/PrintService.h"
#include "UI/AppScope.h"
#include "UI/Theme/AppTheme.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QVBoxLayout>

namespace print_dialog_look {

QDialog* openPrintDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace print_dialog_look

class TestPrintDialogLook : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_home = std::make_unique<viewertest::PrivateHome>();
        // The real print service and its dialog, not a fake.
        setPrintService(nullptr);
    }
    void cleanup()
    {
        if (QDialog* dialog = print_dialog_look::openPrintDialog())
            dialog->reject();
        m_window.reset();
        m_home.reset();
    }

    void takesThePagesLook_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("language");
        for (const char* theme : {"light", "dark"}) {
            for (const char* language : {"ar", "en"})
                QTest::addRow("%s, %s", theme, language) << QString::fromLatin1(theme) << QString::fromLatin1(language);
        }
    }
    void takesThePagesLook()
    {
        using namespace print_dialog_look;
        QFETCH(QString, theme);
        QFETCH(QString, language);
        const Qt::LayoutDirection direction = language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight;
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        auto* scope = new AppScope(m_window.get());
        scope->setTheme(apptheme::themeFor(theme, QString(), true));
        scope->setLanguageCode(language);
        m_window->setLayoutDirection(direction);
        auto* page = new QWidget(m_window.get());
        auto* column = new QVBoxLayout(m_window.get());
        column->addWidget(page);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        std::optional<bool> printed;
        printService().printPdf(page, testdocs::onePagePdf(QPageSize::A4, QStringLiteral("Receipt")), QStringLiteral("receipt"),
                                pageformats::layout(pageformats::PageFormat::A4, QPageLayout::Portrait),
                                [&printed](bool done) { printed = done; });
        QDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = openPrintDialog()) != nullptr);
        QVERIFY(dialog->inherits("QPrintDialog"));
        // Opened without a loop of its own: this test goes on while it shows.
        QVERIFY(!printed.has_value());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        QCOMPARE(dialog->layoutDirection(), direction);
        const QPalette wanted = AppScope::paletteFor(AppScope::themeOf(page));
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                               QPalette::Button, QPalette::ButtonText, QPalette::Highlight,
                                               QPalette::HighlightedText}) {
            QCOMPARE(dialog->palette().color(QPalette::Active, role), wanted.color(QPalette::Active, role));
        }

        QTest::qWait(50);
        const QList<renderedcontrast::Reading> readings = renderedcontrast::readAll(dialog);
        // Its labels, buttons and fields were all found and read.
        QVERIFY2(readings.size() >= 5, qPrintable(QString::number(readings.size())));
        const QStringList low = renderedcontrast::failures(readings);
        QVERIFY2(low.isEmpty(), qPrintable(QStringLiteral("\n") + low.join(QLatin1Char('\n'))));

        dialog->reject();
        QTRY_COMPARE(printed, std::optional<bool>(false));
    }

private:
    std::unique_ptr<viewertest::PrivateHome> m_home;
    std::unique_ptr<QWidget> m_window;
};

VELMORA_TEST_MAIN(TestPrintDialogLook)
#include "tst_printdialoglook.moc"
