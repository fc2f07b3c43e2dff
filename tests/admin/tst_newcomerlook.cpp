// What a new user sees first on paper and on screen: numbers, phones and
// passwords keep their own order inside Arabic lines (read back from the
// printout's word boxes), counts never below nothing, printouts written
// only to the application's owner-only folder and gone with their preview,
// back arrows that point the way back in Arabic, drop-down lists and menus
// in the theme and the page's direction, no menu of one entry under a print
// button, and the document's own paper in the preview.

#include "FixtureStarted.h"
#include "AdminTestSupport.h"
#include "FileModes.h"
#include "PopplerSupport.h"

#include "Account.h"
#include "UI/Assets.h"
#include "Admin/LoginCards.h"
#include "Admin/RisingSheet.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Pay/PaymentReceipt.h"
#include "Home/News_details.h"
#include "Home/buildEvent.h"
#include "Providers/LikeToggle.h"
#include "Screen/Comments/Comments.h"
#include "Screen/Posts/PostItem.h"
#include "Services/Data/PrivateStorage.h"
#include "Services/Data/encrypt_data.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Pdf/PageFormats.h"
#include "Services/Video/BestVideoPlayer.h"
#include "Services/Video/LikeButton.h"
#include "Services/Viewer/GalleryWidget.h"
#include "Services/Viewer/ViewerChrome.h"
#include "TestMain.h"
#include "TestSecrets.h"
#include "UI/Screen/Account/ContactContainer.h"
#include "UI/Design/DropDown.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/Admin/ShowPDF.h"

#include <QBuffer>
#include <QComboBox>
#include <QGlyphRun>
#include <QTextLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace tst_newcomerlook {

// One word of pdftotext's word boxes.
struct Word {
    QString text;
    double left = 0;
    double top = 0;
};

QList<Word> words(const QString& path, int page = 1)
{
    const QString html = QString::fromUtf8(poppler_support::run(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                      QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")}));
    static const QRegularExpression box(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<Word> found;
    for (const QRegularExpressionMatch& match : box.globalMatch(html))
        found << Word{poppler_support::normalised(match.captured(3)), match.captured(1).toDouble(),
                      match.captured(2).toDouble()};
    return found;
}

// The word holding part, or null.
const Word* wordWith(const QList<Word>& all, const QString& part)
{
    for (const Word& word : all) {
        if (word.text.contains(part))
            return &word;
    }
    return nullptr;
}

Json paymentRow()
{
    return Json{{"pay_id", 1043},          {"student", "أحمد علي حسن"}, {"title", "الصف الخامس"},
                {"payment_type", "tuition"}, {"money", "150000"},        {"currency", "د.ع"},
                {"payment_method", "نقداً"}, {"year", "2025-2026"},      {"date", "2026-03-05 14:07:00"}};
}

Json cardRow(const QString& userName, const QString& password)
{
    TestSecrets::add(password, QStringLiteral("card password"));
    return Json{{"id", "2001"},
                {"stud_name", "طالب رقم 1"},
                {"stud_username", json::toStd(userName)},
                {"stud_password", json::toStd(EncryptData::encryptSalsa20(password).value_or(QString()))},
                {"class", "الصف 1"},
                {"gender", "ذكر"}};
}

// Dark pixels (under half the brightness) on the left and the right half.
std::pair<int, int> inkHalves(const QImage& image)
{
    int left = 0;
    int right = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 128 || c.lightness() > 128)
                continue;
            (x < image.width() / 2 ? left : right) += 1;
        }
    }
    return {left, right};
}

// Where an arrow icon points: its head holds more ink than its tail.
bool pointsRight(QToolButton* button)
{
    const QSize size = button->iconSize();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    button->icon().paint(&painter, QRect(QPoint(0, 0), size));
    painter.end();
    const auto [left, right] = inkHalves(image);
    return right > left;
}

// A PDF of one page of the given size in points.
QByteArray onePage(const QSizeF& points)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), QStringLiteral("page"));
    painter.end();
    return bytes;
}

// The most common colour of a widget's picture and the one farthest from it
// in luminance: its background and its text.
std::pair<QColor, QColor> backgroundAndInk(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            counts[image.pixel(x, y)] += 1;
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    QColor ink = QColor::fromRgb(background);
    double farthest = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = design::contrastRatio(QColor::fromRgb(it.key()), QColor::fromRgb(background));
        if (ratio > farthest) {
            farthest = ratio;
            ink = QColor::fromRgb(it.key());
        }
    }
    return {QColor::fromRgb(background), ink};
}

// The labels and buttons under root that are cut: narrower than their text
// needs, or reaching past the window's edge.
QStringList clipped(QWidget* root)
{
    QStringList found;
    QWidget* window = root->window();
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->width() <= 0)
            continue;
        const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
        QString text;
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap() && !label->text().isEmpty()
                                                          && label->pixmap().isNull()) {
            text = label->text();
            needed = label->fontMetrics().horizontalAdvance(text);
        } else if (auto* box = qobject_cast<QComboBox*>(widget); box && !box->currentText().isEmpty()) {
            text = box->currentText();
            needed = box->fontMetrics().horizontalAdvance(text);
        } else {
            continue;
        }
        if (widget->width() < needed || inWindow.left() < 0 || inWindow.right() >= window->width())
            found << QStringLiteral("%1 \"%2\" %3 px for %4 at %5").arg(widget->objectName(), text).arg(widget->width())
                         .arg(needed).arg(inWindow.left());
    }
    return found;
}

class TestNewcomerLook : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;
    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<QTemporaryDir> m_cache;
    QByteArray m_oldCache;

    ShowPDF* preview() const { return qobject_cast<ShowPDF*>(m_world->navigator->topPage()); }

private slots:
    void init()
    {
        // The cache folder, and so the printout folder, of this test only.
        m_cache = std::make_unique<QTemporaryDir>();
        QVERIFY(m_cache->isValid());
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache->path()));
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"));
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_files->isValid());
    }
    void cleanup()
    {
        m_world.reset();
        m_files.reset();
        if (m_oldCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", m_oldCache);
        m_cache.reset();
    }

    // The receipt's phone and numbers read left to right as written, not
    // turned round by the Arabic line around them ("0101 000 770 964+").
    void receiptNumbersKeepTheirOrder_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("international") << QStringLiteral("+964 770 000 0101") << QStringLiteral("964")
                                       << QStringLiteral("0101");
        QTest::newRow("local, two groups") << QStringLiteral("0770 1234567") << QStringLiteral("0770")
                                           << QStringLiteral("1234567");
    }
    void receiptNumbersKeepTheirOrder()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdftotext")}), "poppler-utils");
        QFETCH(QString, phone);
        QFETCH(QString, first);
        QFETCH(QString, last);
        session().thePhone = phone;
        session().theAddress = QStringLiteral("بغداد - المنصور");
        QString error;
        const std::optional<QByteArray> pdf = pay::singleReceiptPdf(paymentRow(), &error);
        QVERIFY2(pdf, qPrintable(error));
        const QString path = poppler_support::written(m_files->path(), *pdf, QStringLiteral("receipt.pdf"));
        const QList<Word> all = words(path);
        const Word* start = wordWith(all, first);
        const Word* end = wordWith(all, last);
        QVERIFY(start && end);
        QVERIFY(qAbs(start->top - end->top) < 3);  // one line
        QVERIFY2(start->left < end->left, qPrintable(QStringLiteral("%1 at %2, %3 at %4")
                                                        .arg(first).arg(start->left).arg(last).arg(end->left)));
        // The "+" stays in front of the country code.
        if (phone.startsWith(QLatin1Char('+')))
            QVERIFY(wordWith(all, QStringLiteral("+964")));
    }

    // A login card's user name and password are printed as typed: the mark
    // at the start of a password or a handle does not jump to its end.
    void loginCardCredentialsKeepTheirOrder()
    {
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdftotext")}), "poppler-utils");
        const std::optional<QByteArray> pdf =
            logincards::buildCardsPdf({cardRow(QStringLiteral("@pupil1"), QStringLiteral("-Pass1"))},
                                      logincards::CardKind::Student);
        QVERIFY(pdf);
        const QString path = poppler_support::written(m_files->path(), *pdf, QStringLiteral("cards.pdf"));
        const QList<Word> all = words(path);
        QStringList seen;
        for (const Word& word : all)
            seen << word.text;
        QVERIFY2(wordWith(all, QStringLiteral("-Pass1")), qPrintable(seen.join(QLatin1Char(' '))));
        QVERIFY2(wordWith(all, QStringLiteral("@pupil1")), "the user name is not printed as typed");
    }

    // A post the feed shows as liked whose row says 0 likes: unliked it
    // shows nothing below 0 ("1-" before).
    void likeCountsNeverBelowNothing()
    {
        LikeButton button(QStringLiteral("favorite"), QStringLiteral("favorite_border"), 24);
        button.setOnTap([](bool liked) { return !liked; });
        button.setState(true, 0);
        QVERIFY(button.count() >= 1);
        button.tap();
        QVERIFY(!button.isLiked());
        QCOMPARE(button.count(), 0);
        button.setState(false, -3);
        QCOMPARE(button.count(), 0);

        Json row{{"user_like_status", "1"}, {"total_likes", "0"}};
        QVERIFY(toggleLikeRow(row, QStringLiteral("like")));
        QCOMPARE(json::field(row, "total_likes"), QStringLiteral("0"));
        QCOMPARE(json::field(row, "user_like_status"), QStringLiteral("0"));
    }

    // A receipt is written owner-only into the application's own folder, not
    // the shared temporary folder, and is gone once its preview is left.
    void receiptFileIsPrivateAndGoesWithItsPreview()
    {
        const QString shared = QDir(QDir::tempPath()).filePath(QStringLiteral("pay_أحمد علي حسن.pdf"));
        QFile::remove(shared);
        QWidget* page = m_world->show(new QWidget);
        QVERIFY(pay::printSingleReceipt(page, paymentRow()));
        QTRY_VERIFY_WITH_TIMEOUT(preview(), 30000);
        m_world->navigator->finishTransition();
        QVERIFY(!QFile::exists(shared));

        const QString folder = privatestorage::printoutDirectory();
        QVERIFY(folder.startsWith(m_cache->path()));
        const QString path = QDir(folder).filePath(QStringLiteral("pay_أحمد علي حسن.pdf"));
        QVERIFY(QFile::exists(path));
        const QFileDevice::Permissions user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        QCOMPARE(QFileInfo(path).permissions() & ~user, permissionsOfMode(0600));
        QCOMPARE(QFileInfo(folder).permissions() & ~user, permissionsOfMode(0700));

        m_world->navigator->pop();
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!QFile::exists(path));
    }

    // The back arrow of the photo viewer, the PDF viewer and the print
    // preview points right in Arabic (the way back in a right-to-left
    // page), left in English: the pages are built before they join the
    // window and its direction.
    void backArrowsPointBack_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QString>("language");
        for (const char* viewer : {"photo", "pdf", "preview"}) {
            QTest::addRow("%s, Arabic", viewer) << QString::fromLatin1(viewer) << QStringLiteral("ar");
            QTest::addRow("%s, English", viewer) << QString::fromLatin1(viewer) << QStringLiteral("en");
        }
    }
    void backArrowsPointBack()
    {
        QFETCH(QString, viewer);
        QFETCH(QString, language);
        m_world->setLanguage(language);
        m_world->show(new QWidget);
        QWidget* page = nullptr;
        if (viewer == QLatin1String("photo"))
            page = new GalleryWidget(QStringLiteral("https://127.0.0.1:1/missing.jpg"));
        else if (viewer == QLatin1String("pdf"))
            page = new PDFviewerPro(QStringLiteral("Test"), QStringLiteral("https://127.0.0.1:1/missing.pdf"));
        else
            page = new ShowPDF(onePage(QSizeF(595.28, 841.89)), QStringLiteral("a.pdf"));
        m_world->navigator->push(SlideRightRoute(page));
        m_world->navigator->finishTransition();
        auto* bar = page->findChild<ViewerAppBar*>();
        QVERIFY(bar);
        const bool arabic = language == QLatin1String("ar");
        QCOMPARE(bar->backPointsRight(), arabic);
        QCOMPARE(pointsRight(bar->backButton()), arabic);
    }

    // The lists of drop-downs and the menus open in the theme (dark in the
    // dark theme, with readable text) and in the page's direction.
    void popupsFollowThemeAndDirection_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("language");
        QTest::newRow("dark, Arabic") << QStringLiteral("dark") << QStringLiteral("ar");
        QTest::newRow("light, Arabic") << QStringLiteral("light") << QStringLiteral("ar");
        QTest::newRow("dark, English") << QStringLiteral("dark") << QStringLiteral("en");
    }
    void popupsFollowThemeAndDirection()
    {
        QFETCH(QString, theme);
        QFETCH(QString, language);
        m_world->setLanguage(language);
        m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
        const bool dark = theme == QLatin1String("dark");
        const Qt::LayoutDirection direction = language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight;
        QWidget* page = m_world->show(new QWidget);
        auto* box = new QComboBox(page);
        box->addItems({QStringLiteral("السنة الدراسية"), QStringLiteral("2025-2026")});
        box->show();
        box->showPopup();
        QWidget* list = box->view()->window();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->layoutDirection(), direction);
        const QColor base = box->view()->palette().color(QPalette::Base);
        const QColor text = box->view()->palette().color(QPalette::Text);
        QCOMPARE(base.lightness() < 128, dark);
        QVERIFY(design::contrastRatio(text, base) >= design::kMinTextContrast);
        box->hidePopup();

        auto* menu = new QMenu(page);
        menu->addAction(QStringLiteral("حذف"));
        menu->popup(page->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->layoutDirection(), direction);
        const QColor window = menu->palette().color(QPalette::Window);
        QCOMPARE(window.lightness() < 128, dark);
        QVERIFY(design::contrastRatio(menu->palette().color(QPalette::WindowText), window) >= design::kMinTextContrast);
        const auto [background, ink] = backgroundAndInk(menu->grab().toImage());
        QCOMPARE(background.lightness() < 128, dark);
        QVERIFY(design::contrastRatio(ink, background) >= design::kMinTextContrast);
        menu->hide();
    }

    // A long drop-down list opens as the theme's list inside the window
    // (scrolling, never past the window's edges), its items at the start
    // of the line: the right in Arabic.
    void dropDownListStaysInTheWindow_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("language");
        QTest::newRow("dark, Arabic") << QStringLiteral("dark") << QStringLiteral("ar");
        QTest::newRow("light, Arabic") << QStringLiteral("light") << QStringLiteral("ar");
        QTest::newRow("light, English") << QStringLiteral("light") << QStringLiteral("en");
    }
    void dropDownListStaysInTheWindow()
    {
        QFETCH(QString, theme);
        QFETCH(QString, language);
        m_world->window->resize(500, 400);
        m_world->navigator->setGeometry(m_world->window->rect());
        m_world->setLanguage(language);
        m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
        QWidget* page = m_world->show(new QWidget);
        QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
        QComboBox* box = new DropDown(page);
        for (int i = 1; i <= 60; ++i)
            box->addItem(QStringLiteral("الصف %1").arg(i));
        box->setGeometry(20, 20, 300, 52);
        box->show();
        box->showPopup();
        QWidget* list = box->view()->window();
        QTRY_VERIFY(list->isVisible());
        QTest::qWait(50);
        const QRect window(m_world->window->mapToGlobal(QPoint(0, 0)), m_world->window->size());
        QVERIFY2(window.contains(list->geometry()),
                 qPrintable(QStringLiteral("list %1,%2 %3x%4 in window %5,%6 %7x%8")
                                .arg(list->x()).arg(list->y()).arg(list->width()).arg(list->height())
                                .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())));
        // For the record: the open list (in <build>/artifacts).
        hometest::save(list, QStringLiteral("dropdown-list-%1-%2.png").arg(language, theme));
        const QColor base = box->view()->palette().color(QPalette::Base);
        QCOMPARE(base.lightness() < 128, theme == QLatin1String("dark"));
        // The slim bar of the pages, without arrow buttons.
        QVERIFY2(box->view()->verticalScrollBar()->sizeHint().width() <= 10,
                 qPrintable(QString::number(box->view()->verticalScrollBar()->sizeHint().width())));
        // The ink of an item that is not the current one lies on the start
        // side of its row.
        const QModelIndex item = box->model()->index(1, 0);
        box->view()->scrollTo(item);
        QApplication::processEvents();
        const QRect row = box->view()->visualRect(item);
        const QImage picture = box->view()->viewport()->grab(row).toImage();
        int left = picture.width();
        int right = -1;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (design::contrastRatio(picture.pixelColor(x, y), base) > 2.0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        QVERIFY2(right >= 0, "the item shows no text");
        const int middle = picture.width() / 2;
        if (language == QLatin1String("ar"))
            QVERIFY2(left > middle, qPrintable(QStringLiteral("ink from %1 to %2 of %3").arg(left).arg(right).arg(picture.width())));
        else
            QVERIFY2(right < middle, qPrintable(QStringLiteral("ink from %1 to %2 of %3").arg(left).arg(right).arg(picture.width())));
        box->hidePopup();
    }

    // The print preview's and the PDF viewer's app bars take the theme's
    // app bar colours (dark in the dark theme) and set their title at the
    // start of the line, whatever script it begins with.
    void viewerBarsFollowTheTheme_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("language");
        for (const char* viewer : {"pdf", "preview"}) {
            QTest::addRow("%s, dark, Arabic", viewer) << QString::fromLatin1(viewer) << QStringLiteral("dark") << QStringLiteral("ar");
            QTest::addRow("%s, light, Arabic", viewer) << QString::fromLatin1(viewer) << QStringLiteral("light") << QStringLiteral("ar");
            QTest::addRow("%s, dark, English", viewer) << QString::fromLatin1(viewer) << QStringLiteral("dark") << QStringLiteral("en");
        }
    }
    void viewerBarsFollowTheTheme()
    {
        QFETCH(QString, viewer);
        QFETCH(QString, theme);
        QFETCH(QString, language);
        m_world->setLanguage(language);
        m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
        m_world->show(new QWidget);
        QWidget* page = viewer == QLatin1String("pdf")
                            ? static_cast<QWidget*>(new PDFviewerPro(QStringLiteral("Grades - الدرجات"),
                                                                     QStringLiteral("https://127.0.0.1:1/missing.pdf")))
                            : new ShowPDF(onePage(QSizeF(595.28, 841.89)), QStringLiteral("a.pdf"));
        m_world->navigator->push(SlideRightRoute(page));
        m_world->navigator->finishTransition();
        QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
        auto* bar = page->findChild<ViewerAppBar*>();
        QVERIFY(bar);
        hometest::save(m_world->window.get(), QStringLiteral("viewer-bar-%1-%2-%3.png").arg(viewer, language, theme));
        const ThemeData& shown = AppScope::themeOf(page);
        QCOMPARE(bar->foreground(), shown.appBarForeground);
        const QImage picture = bar->grab().toImage();
        QCOMPARE(picture.pixelColor(picture.width() / 2, 1).rgb(), shown.appBarBackground.rgb());
        // The title's ink, on the start side of the bar.
        QLabel* title = bar->titleLabel();
        const QRect box(title->mapTo(bar, QPoint(0, 0)), title->size());
        int left = picture.width();
        int right = -1;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                if (design::contrastRatio(picture.pixelColor(x, y), shown.appBarBackground) > 3.0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        QVERIFY2(right >= 0, "the title shows no text");
        if (language == QLatin1String("ar"))
            QVERIFY2(right > box.right() - 12, qPrintable(QStringLiteral("title ink ends at %1 of %2").arg(right).arg(box.right())));
        else
            QVERIFY2(left < box.left() + 12, qPrintable(QStringLiteral("title ink starts at %1 of %2").arg(left).arg(box.left())));
        // The PDF viewer's actions follow the bar's colour.
        if (auto* download = page->findChild<QToolButton*>(QStringLiteral("downloadButton")))
            QVERIFY(download->styleSheet().contains(shown.appBarForeground.name()));
    }

    // A button that only opens a menu (the ⋮ of comments, of the account
    // page and of the PDF viewer) is drawn exactly as the same button
    // without one: no arrow beside the dots.
    void menuButtonsShowNoArrow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("plain tool button") << QStringLiteral("plain");
        QTest::newRow("viewer icon button") << QStringLiteral("viewer");
    }
    void menuButtonsShowNoArrow()
    {
        QFETCH(QString, kind);
        class Exposed : public QToolButton {
        public:
            using QToolButton::initStyleOption;
            using QToolButton::QToolButton;
        };
        QWidget* page = m_world->show(new QWidget);
        QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
        auto* button = new Exposed(page);
        button->setAutoRaise(true);
        button->setIconSize(QSize(24, 24));
        button->setIcon(assets::icon(QStringLiteral("more_vert"), Qt::black));
        if (kind == QLatin1String("viewer")) {
            QToolButton* viewer = viewers::iconButton(QStringLiteral("more_vert"), Qt::black, 24, QString(), QString(), page);
            button->setStyleSheet(viewer->styleSheet());
        }
        auto* menu = new QMenu(button);
        menu->addAction(QStringLiteral("حذف"));
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setFixedSize(40, 40);
        button->show();
        QApplication::processEvents();
        // The button as the style draws it with its menu, and without.
        bool hadMenu = true;
        const auto draw = [button, &hadMenu](bool withMenu) {
            QStyleOptionToolButton option;
            button->initStyleOption(&option);
            hadMenu = hadMenu && (option.features & QStyleOptionToolButton::HasMenu);
            option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
            if (!withMenu)
                option.features &= ~QStyleOptionToolButton::HasMenu;
            QImage picture(button->size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            button->style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, button);
            painter.end();
            return picture;
        };
        const QImage withMenu = draw(true);
        const QImage withoutMenu = draw(false);
        QVERIFY(hadMenu);
        QCOMPARE(withMenu, withoutMenu);
    }

    // The account page scrolls with the slim themed bar of the content
    // pages, not the stock bar with arrow buttons.
    void accountPageHasTheSlimScrollBar()
    {
        services().setSecureStore(std::make_shared<MemorySecureStore>());
        auto* account = m_world->show(new Account);
        auto* area = account->findChild<QScrollArea*>(QStringLiteral("accountScroll"));
        QVERIFY(area);
        QVERIFY2(area->verticalScrollBar()->sizeHint().width() <= 10,
                 qPrintable(QString::number(area->verticalScrollBar()->sizeHint().width())));
        m_world.reset();
        services().setSecureStore(nullptr);
    }

    // Every bottom sheet's panel is opaque in both themes: the page's text
    // under it never shows through, whatever colour the sheet asks for (the
    // confirmation sheet's near-black, a dark card colour, a plain surface).
    void sheetPanelsAreOpaque_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QColor>("fill");
        for (const char* theme : {"light", "dark"}) {
            QTest::addRow("near-black, %s", theme) << QString::fromLatin1(theme) << QColor(0x12, 0x12, 0x12, 225);
            QTest::addRow("dark grey, %s", theme) << QString::fromLatin1(theme) << QColor(0x33, 0x33, 0x36, 240);
            QTest::addRow("card, %s", theme) << QString::fromLatin1(theme)
                                             << apptheme::themeFor(QString::fromLatin1(theme), QString(), true).cardColor;
            QTest::addRow("surface, %s", theme) << QString::fromLatin1(theme) << QColor(Qt::white);
        }
    }
    void sheetPanelsAreOpaque()
    {
        QFETCH(QString, theme);
        QFETCH(QColor, fill);
        m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
        // A page of black and white stripes under the panel.
        class Stripes : public QWidget {
        public:
            using QWidget::QWidget;

        protected:
            void paintEvent(QPaintEvent*) override
            {
                QPainter painter(this);
                for (int y = 0; y < height(); y += 4)
                    painter.fillRect(0, y, width(), 2, (y / 4) % 2 ? Qt::black : Qt::white);
            }
        };
        class Panel : public QWidget {
        public:
            Panel(const QColor& fill, QWidget* parent) : QWidget(parent), m_fill(fill)
            {
                setAttribute(Qt::WA_TranslucentBackground);
            }

        protected:
            void paintEvent(QPaintEvent*) override { RisingSheet::paintPanel(this, 16, m_fill, Qt::gray, 40); }

        private:
            QColor m_fill;
        };
        QWidget* page = m_world->show(new Stripes);
        auto* panel = new Panel(fill, page);
        panel->setGeometry(40, 100, 400, 300);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
        const QImage picture = m_world->window->grab(QRect(panel->mapTo(m_world->window.get(), QPoint(0, 0)), panel->size()))
                                   .toImage()
                                   .convertToFormat(QImage::Format_RGB32);
        // Below the handle and clear of the rounded corners: one colour.
        const QColor first = picture.pixelColor(30, 40);
        for (int y = 40; y < picture.height() - 4; y += 3) {
            for (int x = 30; x < picture.width() - 30; x += 7)
                QVERIFY2(picture.pixelColor(x, y) == first,
                         qPrintable(QStringLiteral("%1 at %2,%3 against %4").arg(picture.pixelColor(x, y).name()).arg(x).arg(y).arg(first.name())));
        }
    }

    // The print button of a list prints at once: no menu of a single entry.
    void printButtonHasNoMenuOfOne()
    {
        QWidget* page = m_world->show(new QWidget);
        for (QToolButton* button : {logincards::buildPopupMenuButton({}, page),
                                    logincards::buildPopupMenuButtonStaff({}, page)}) {
            QVERIFY(!button->menu());
        }
    }

    // The preview offers the document's own paper first and chooses it: an
    // 80 mm receipt is "80 mm", an A4 report A4, never Letter by default.
    void previewPaperFromTheDocument_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("80 mm receipt") << QSizeF(226.77, 600) << QStringLiteral("80 mm") << false;
        QTest::newRow("A4") << QSizeF(595.28, 841.89) << QStringLiteral("A4") << false;
        QTest::newRow("A4 landscape") << QSizeF(841.89, 595.28) << QStringLiteral("A4") << true;
        QTest::newRow("Letter") << QSizeF(612, 792) << QStringLiteral("Letter") << false;
    }
    void previewPaperFromTheDocument()
    {
        QFETCH(QSizeF, page);
        QFETCH(QString, chosen);
        QFETCH(bool, landscape);
        ShowPDF shown(onePage(page), QStringLiteral("x.pdf"));
        auto* format = shown.findChild<QComboBox*>(QStringLiteral("pageFormatBox"));
        QTRY_COMPARE(admintest::plain(format->currentText()), chosen);
        // In the right-to-left bar "80 mm" reads as written, not "mm 80".
        if (chosen.endsWith(QStringLiteral(" mm"))) {
            QTextLayout line(format->currentText(), format->font());
            QTextOption option;
            option.setTextDirection(Qt::RightToLeft);
            line.setTextOption(option);
            line.beginLayout();
            QTextLine laid = line.createLine();
            laid.setLineWidth(10000);
            line.endLayout();
            const auto leftOf = [&laid, &format](const QString& part) {
                const int at = int(format->currentText().indexOf(part));
                qreal left = qInf();
                for (const QGlyphRun& run : laid.glyphRuns(at, 1)) {
                    for (const QPointF& position : run.positions())
                        left = std::min(left, position.x());
                }
                return left;
            };
            QVERIFY2(leftOf(QStringLiteral("80")) < leftOf(QStringLiteral("mm")), qPrintable(format->currentText()));
        }
        QCOMPARE(shown.orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        const QSizeF paper = shown.printLayout().fullRect(QPageLayout::Point).size();
        QVERIFY2(qAbs(paper.width() - page.width()) < 1.5 && qAbs(paper.height() - page.height()) < 1.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(paper.width()).arg(paper.height())));
    }

    // Rendered contrast, measured on the window's picture in both themes:
    // the contact buttons of the account page (white on orange, teal and
    // blue), the video speed box, the event cards, the print preview's bar,
    // the "أعجاب" count and the news comments' add button on its dark box.
    void renderedContrast_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void renderedContrast()
    {
        QFETCH(QString, theme);
        m_world->scope->setTheme(apptheme::themeFor(theme, QString(), true));
        QWidget* page = m_world->show(new QWidget);
        auto* column = new QVBoxLayout(page);
        QStringList failures;
        // The widget as the window shows it, or (own) as it paints itself.
        const auto measure = [this, &failures](const QString& what, QWidget* widget, bool own = false) {
            QTest::qWait(50);
            QWidget* window = m_world->window.get();
            const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
            const auto [background, ink] = backgroundAndInk(own ? widget->grab().toImage() : window->grab(area).toImage());
            const double ratio = design::contrastRatio(ink, background);
            qInfo().noquote() << what << QStringLiteral("%1 on %2: %3:1").arg(ink.name(), background.name()).arg(ratio, 0, 'f', 2);
            if (ratio < design::kMinTextContrast)
                failures << QStringLiteral("%1 %2:1").arg(what).arg(ratio, 0, 'f', 2);
        };

        // The contact buttons in the account page's colours.
        const QList<std::pair<QString, QColor>> contacts{{QStringLiteral("orange"), QColor(0xEF, 0x6C, 0x00)},
                                                         {QStringLiteral("teal"), QColor(0x00, 0x96, 0x88)},
                                                         {QStringLiteral("blue"), QColor(0x3B, 0x59, 0x98)},
                                                         {QStringLiteral("about orange"), QColor(0xFF, 0x98, 0x00)}};
        QList<ContactContainer*> buttons;
        for (const auto& [name, colour] : contacts) {
            auto* button = new ContactContainer(QStringLiteral("رقم الهاتف 1"), QStringLiteral("tel:1"), colour, 200, page);
            button->setObjectName(name);
            column->addWidget(button);
            buttons << button;
        }

        // The "أعجاب" count of a post nobody has liked, built before it
        // joins the page as the feed builds its cards.
        auto* like = new LikeButton(QStringLiteral("favorite"), QStringLiteral("favorite_border"), 24);
        like->setColors(QColor(0x75, 0x75, 0x75), QColor());
        like->setCountText([](int count) { return post::likeCounterText(count); });
        like->setState(false, 0);
        like->setParent(page);
        column->addWidget(like);

        // The events block with one event.
        EventsGrid* events = buildEvent(false, {Json{{"id", "1"}, {"title", "رحلة مدرسية"}, {"view_total", "12"},
                                                     {"poster", "missing.jpg"}, {"date", "2026-03-05"}}},
                                        page);
        column->addWidget(events);
        column->addStretch(1);
        m_world->window->resize(900, 1000);
        m_world->navigator->setGeometry(m_world->window->rect());
        QTest::qWait(50);

        for (ContactContainer* button : std::as_const(buttons))
            measure(button->objectName(), button->button());
        measure(QStringLiteral("like count"), like);
        QWidget* card = events->findChild<QWidget*>(QStringLiteral("eventCard"));
        QVERIFY(card);
        measure(QStringLiteral("event title"), card->findChild<QWidget*>(QStringLiteral("eventTitle")));
        measure(QStringLiteral("event views"), card->findChild<QWidget*>(QStringLiteral("eventViews")));

        // The print preview's action bar and the video speed box.
        auto* preview = new ShowPDF(onePage(QSizeF(595.28, 841.89)), QStringLiteral("a.pdf"));
        m_world->navigator->push(SlideRightRoute(preview));
        m_world->navigator->finishTransition();
        QWidget* bar = preview->findChild<QWidget*>(QStringLiteral("previewActionBar"));
        QVERIFY(bar);
        measure(QStringLiteral("preview bar"), preview->saveButton());
        measure(QStringLiteral("preview paper box"), preview->findChild<QComboBox*>(QStringLiteral("pageFormatBox")));

        auto* player = new BestVideoPlayer(QStringLiteral("https://127.0.0.1:1/none.mp4"));
        m_world->navigator->push(SlideRightRoute(player));
        m_world->navigator->finishTransition();
        auto* speed = player->findChild<QComboBox*>(QStringLiteral("speedBox"));
        QVERIFY(speed);
        // The box as it paints itself on the black controls (the player page
        // is not shown while the video cannot be fetched).
        measure(QStringLiteral("speed box"), speed, true);
        m_world->navigator->pop();
        m_world->navigator->finishTransition();

        // The news details: light in the light theme, dark in the dark one,
        // its texts and the comments' add button readable on it.
        registerCommentScreens();
        auto* news = new News_details(QStringLiteral("42"), QStringLiteral("رحلة إلى المتحف"),
                                      QStringLiteral("A trip to the museum."), QStringLiteral("رحلة مدرسية إلى المتحف."),
                                      QStringLiteral("1 hour ago"), QString());
        m_world->navigator->push(SlideRightRoute(news));
        m_world->navigator->finishTransition();
        QTest::qWait(100);
        QWidget* arabic = news->findChild<QWidget*>(QStringLiteral("newsDetailsArabic"));
        QVERIFY(arabic);
        measure(QStringLiteral("news headline"), news->findChild<QWidget*>(QStringLiteral("newsDetailsHeadline")));
        measure(QStringLiteral("news text"), arabic);
        QWidget* add = news->findChild<QWidget*>(QStringLiteral("commentsAdd"));
        QVERIFY(add);
        QTRY_VERIFY_WITH_TIMEOUT(add->isVisible(), 10000);
        measure(QStringLiteral("news add comment"), add);
        QWidget* window = m_world->window.get();
        const QColor newsBackground =
            backgroundAndInk(window->grab(QRect(arabic->mapTo(window, QPoint(0, 0)), arabic->size())).toImage()).first;
        QCOMPARE(newsBackground.lightness() < 128, theme == QLatin1String("dark"));

        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral(", "))));
    }

    // At 500 pixels wide the payment filters fold into one column: no
    // caption ("تصنيف الدفعة", "السنة الدراسية") and no chosen year is cut.
    void paymentFiltersAt500()
    {
        m_world->window->resize(500, 800);
        m_world->navigator->setGeometry(m_world->window->rect());
        auto* page = admintest::pushOver(*m_world, new PayManage(false));
        QTest::qWait(100);
        QWidget* filters = page->findChild<QWidget*>(QStringLiteral("payFilterCard"));
        QVERIFY(filters);
        QTRY_VERIFY(filters->isVisible());
        const QStringList cut = clipped(filters);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        // Wide again: two columns.
        m_world->window->resize(1280, 800);
        m_world->navigator->setGeometry(m_world->window->rect());
        QTest::qWait(50);
        auto* fee = page->findChild<QWidget*>(QStringLiteral("payFeePicker"));
        auto* year = page->findChild<QWidget*>(QStringLiteral("payYearPicker"));
        QCOMPARE(fee->mapTo(filters, QPoint(0, 0)).y() / 10, year->mapTo(filters, QPoint(0, 0)).y() / 10);
    }

    // The real receipt opens on its 80 mm roll.
    void receiptPreviewOnItsRoll()
    {
        QWidget* page = m_world->show(new QWidget);
        QVERIFY(pay::printSingleReceipt(page, paymentRow()));
        QTRY_VERIFY_WITH_TIMEOUT(preview(), 30000);
        m_world->navigator->finishTransition();
        auto* format = preview()->findChild<QComboBox*>(QStringLiteral("pageFormatBox"));
        QTRY_COMPARE(admintest::plain(format->currentText()), QStringLiteral("80 mm"));
        QCOMPARE(preview()->pageFormat(), pageformats::PageFormat::Document);
    }
};

} // namespace tst_newcomerlook

using tst_newcomerlook::TestNewcomerLook;
VELMORA_TEST_MAIN(TestNewcomerLook)
#include "tst_newcomerlook.moc"
