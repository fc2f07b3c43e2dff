// Pictures of what a press opens, in Arabic, for the README: a student's
// details sheet, a staff file's details sheet, the grade report's exam list
// with an exam ticked, the account page's student switcher and its ⋮ menu
// under the pointer, the school notifications and the print dialog. Popups
// are windows of their own, so each is painted onto the window's picture
// where it shows. The PNGs land in <build>/artifacts as
// look-<what>-<theme>.png.

#include "WalkFixture.h"

#include "Account.h"
#include "Services/Pdf/PageFormats.h"
#include "Services/Platform/PrintService.h"
#include "TestDocuments.h"
#include "TestMain.h"
#include "UI/ScreenRegistry.h"
#include "Widget/StudentFabMenu.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QToolButton>
#include <QtTest>

namespace lookshots {

// The window's picture with every other visible top-level window (menus,
// open lists, the switcher) painted where it shows.
QImage withPopups(QWidget* window)
{
    QApplication::processEvents();
    QImage picture = window->grab().toImage();
    QPainter painter(&picture);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible())
            continue;
        const QPoint at = window->mapFromGlobal(top->mapToGlobal(QPoint(0, 0)));
        painter.drawPixmap(at, top->grab());
    }
    painter.end();
    return picture;
}

} // namespace lookshots

class TestLookShots : public walk::WalkFixture {
    Q_OBJECT

    // With a focus, only that part of the picture (window coordinates,
    // widened by a margin) is kept: the part whose look is shown.
    static void saveImage(const QImage& image, const QString& name, QRect focus = {})
    {
        QVERIFY(!image.isNull());
        QImage kept = image;
        if (focus.isValid()) {
            const qreal ratio = image.devicePixelRatio();
            const QRect scaled(focus.topLeft() * ratio, focus.size() * ratio);
            kept = image.copy(scaled.adjusted(-16, -16, 16, 16).intersected(image.rect()));
        }
        QVERIFY(kept.save(QDir(hometest::artifactsDir()).filePath(name)));
    }

    static QRect in(const QWidget* widget, const QWidget* window)
    {
        return QRect(window->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))), widget->size());
    }

private slots:
    void pictures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("theme");
        const QList<std::pair<const char*, const char*>> rows{
            {"student-details", "light"},  {"student-details", "dark"},   {"staff-file-details", "dark"},
            {"grade-report-ticks", "dark"}, {"student-switcher", "light"}, {"student-switcher", "dark"},
            {"account-menu", "dark"},       {"notifications", "dark"},     {"print-dialog", "dark"}};
        for (const auto& [what, theme] : rows)
            QTest::addRow("%s, %s", what, theme) << QString::fromLatin1(what) << QString::fromLatin1(theme);
    }
    void pictures()
    {
        QFETCH(QString, what);
        QFETCH(QString, theme);
        const bool studentSide = what == QLatin1String("student-switcher") || what == QLatin1String("account-menu")
                                 || what == QLatin1String("notifications");
        REQUIRE_STARTED(start({.role = studentSide ? QStringLiteral("student") : QStringLiteral("admin"),
                               .theme = theme,
                               .size = QSize(1024, 720)}),
                        "the local school server");
        QWidget* window = m_world->window.get();
        const QString name = QStringLiteral("look-%1-%2.png").arg(what, theme);

        if (what == QLatin1String("student-switcher")) {
            account::StudentSwitcher* shown = openStudentSwitcher();
            QVERIFY2(shown, "the student switcher did not open");
            saveImage(lookshots::withPopups(window), name, in(shown, window));
        } else if (what == QLatin1String("account-menu")) {
            QWidget* page = m_hooks.accountPage();
            QVERIFY(page);
            showAndSettle(page);
            auto* dots = page->findChild<QToolButton*>(QStringLiteral("accountMenuButton"));
            QVERIFY(dots && dots->menu());
            QTest::mouseMove(dots);
            QTest::qWait(50);
            dots->menu()->popup(dots->mapToGlobal(QPoint(0, dots->height())));
            QTRY_VERIFY(dots->menu()->isVisible());
            QTest::qWait(100);
            dots->setDown(true);
            saveImage(lookshots::withPopups(window), name, in(dots, window).united(in(dots->menu(), window)));
            dots->setDown(false);
            dots->menu()->hide();
        } else if (what == QLatin1String("notifications")) {
            QWidget* page = m_hooks.notificationsPage(QStringLiteral("school"));
            QVERIFY(page);
            showAndSettle(page);
            saveImage(lookshots::withPopups(window), name);
        } else if (what == QLatin1String("print-dialog")) {
            // The real print service and its dialog, left with cancel.
            setPrintService(nullptr);
            auto* page = new QWidget;
            showAndSettle(page);
            printService().printPdf(page, testdocs::onePagePdf(), QStringLiteral("report"),
                                    pageformats::layout(pageformats::PageFormat::A4, QPageLayout::Portrait),
                                    [](bool) {});
            QDialog* dialog = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(
                [&dialog] {
                    for (QWidget* top : QApplication::topLevelWidgets()) {
                        if (auto* shown = qobject_cast<QDialog*>(top); shown && shown->isVisible())
                            dialog = shown;
                    }
                    return dialog != nullptr;
                }(),
                10000);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QTest::qWait(200);
            saveImage(dialog->grab().toImage(), name);
            dialog->reject();
        } else if (what == QLatin1String("grade-report-ticks")) {
            QWidget* page = openGradeReportTicked();
            QVERIFY2(page, "the grade report's exam was not ticked");
            // The first cards, ticked and not; a tick builds the cards anew.
            QRect shown;
            const QList<QWidget*> cards = page->findChildren<QWidget*>(QStringLiteral("reportExamCard"));
            for (QWidget* card : cards.mid(0, 3))
                shown = shown.united(in(card, window));
            saveImage(lookshots::withPopups(window), name, shown.intersected(window->rect()));
        } else {
            const bool staffFile = what == QLatin1String("staff-file-details");
            QVERIFY2(openDetailsSheet(staffFile ? QStringLiteral("AdsStaff_Manage") : QStringLiteral("Student_Manage"),
                                      staffFile ? QStringLiteral("staffFileViewButton")
                                                : QStringLiteral("studentDetailsButton")),
                     qPrintable(what + QStringLiteral(" did not open")));
            saveImage(lookshots::withPopups(window), name);
        }
    }
};

VELMORA_TEST_MAIN(TestLookShots)
#include "tst_lookshots.moc"
