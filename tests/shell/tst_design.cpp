// The design vocabulary: the contrast rule, the theme's measures, and the
// shared widgets' behaviour that screens rely on (mirroring, the password eye,
// the error line, the retry signal, the progress ring), and a gallery of every
// piece in both languages and themes, saved as <build>/artifacts/design-pieces.png.

#include "ShellTestSupport.h"

#include "Services/Network/Network.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/Chip.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/StateView.h"
#include "UI/Design/FormPieces.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"
#include "TestMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QStyleOptionViewItem>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QSet>
#include <QStandardItemModel>
#include <QThread>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>
#include <memory>
#include <thread>

namespace designtest {

// A themed host in the given direction, as the root app gives its pages.
struct Host {
    explicit Host(bool dark, Qt::LayoutDirection direction)
    {
        scope = new AppScope(&widget);
        scope->setTheme(dark ? apptheme::buildDarkTheme(QStringLiteral("Noto Sans"), true)
                             : apptheme::buildLightTheme(QStringLiteral("Noto Sans"), true));
        scope->setLanguageCode(direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
        widget.setLayoutDirection(direction);
        widget.resize(400, 300);
    }
    QWidget widget;
    AppScope* scope = nullptr;
};

// A stored text in a growing edit box on host, not shown yet.
StoredTextEdit* inGrowingBox(Host& host, const QString& stored)
{
    host.widget.resize(600, 900);
    auto* edit = new StoredTextEdit;
    auto* box = new form_pieces::EditBox(edit, QStringLiteral("الوصف"), QStringLiteral("notes"), 24, &host.widget);
    box->setGeometry(0, 0, 600, 800);
    box->growWithText();
    edit->setStoredText(stored);
    return edit;
}

// The same, shown.
StoredTextEdit* shownInGrowingBox(Host& host, const QString& stored)
{
    StoredTextEdit* edit = inGrowingBox(host, stored);
    host.widget.show();
    return edit;
}

// The card's look drawn at once over its whole height, at ratio device
// pixels per pixel: its shadow layers in the light theme, the rounded shape
// and, in the light theme, its outline.
QImage cardDrawnAtOnce(const Card& card, const QColor& page, qreal ratio)
{
    const ThemeData& theme = AppScope::themeOf(&card);
    QImage image((QSizeF(card.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(page);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = theme.cardCornerRadius;
    const QRectF area = QRectF(card.rect()).adjusted(3, 2, -3, -4);
    if (theme.cardElevation > 0) {
        for (int i = 1; i <= 2; ++i) {
            QPainterPath shadow;
            shadow.addRoundedRect(area.adjusted(-i * 0.5, i * 0.5, i * 0.5, i * 1.0), radius + i, radius + i);
            painter.fillPath(shadow, QColor(0, 0, 0, 14));
        }
    }
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    painter.fillPath(path, card.background());
    if (!theme.isDark()) {
        painter.setPen(QPen(theme.scheme->outlineVariant, 0.8));
        painter.drawPath(path);
    }
    return image;
}

} // namespace designtest

using designtest::Host;
using designtest::shownInGrowingBox;

class TestDesign : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void contrastRatio_data();
    void contrastRatio();
    void onColorReachesTextContrast_data();
    void onColorReachesTextContrast();
    void themesKeepTheirTextReadable_data();
    void themesKeepTheirTextReadable();
    void backArrowFollowsDirection_data();
    void backArrowFollowsDirection();
    void backButtonFrameOnlyForKeyboardFocus();
    void themedIconFollowsItsTheme_data();
    void themedIconFollowsItsTheme();
    void dropDownChevronMirrors_data();
    void dropDownChevronMirrors();
    void dropDownListLaysOutCutTitles();
    void dropDownTakesAListWhole_data();
    void dropDownTakesAListWhole();
    void dropDownOpensOverWhatItShows();
    void dropDownFreesALongListAside();
    void storedTextEditMovesBetweenParts();
    void storedTextEditCountsPartsAfterAnEdit();
    void storedTextEditLaysOutWhenShown_data();
    void storedTextEditLaysOutWhenShown();
    void passwordEyeTogglesEchoMode();
    void fieldsFollowTheirText_data();
    void fieldsFollowTheirText();
    void fixedFieldKeepsItsDirection();
    void errorLineShowsOnlyWithError();
    void failureStateOffersRetry();
    void progressRingModes();
    void filledButtonTextContrast_data();
    void filledButtonTextContrast();
    void pageFrameIsOpaqueAndGoesBack();
    void chipGrowsWhenSelected();
    void cardPaintsItsWholeShape_data();
    void cardPaintsItsWholeShape();
    void galleryOfPieces();

private:
    std::unique_ptr<ShellFixture> m_fixture;
};

void TestDesign::initTestCase()
{
    m_fixture = std::make_unique<ShellFixture>();
}

void TestDesign::contrastRatio_data()
{
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("expected");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << 1.0;
    QTest::newRow("grey 777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::newRow("white on dark primary") << QColor(Qt::white) << QColor(0xA4, 0xC9, 0xFF) << 1.70;
    QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("half black over white") << QColor(0, 0, 0, 128) << QColor(Qt::white) << 4.00;
}

void TestDesign::contrastRatio()
{
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(double, expected);
    QVERIFY2(qAbs(design::contrastRatio(foreground, background) - expected) < 0.02,
             qPrintable(QString::number(design::contrastRatio(foreground, background))));
}

void TestDesign::onColorReachesTextContrast_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("preferred");
    QTest::addColumn<QColor>("expected");
    const QColor white(Qt::white);
    const QColor dark(0x19, 0x1C, 0x20);
    QTest::newRow("light primary keeps white") << QColor(0x3A, 0x5F, 0x8A) << white << white;
    QTest::newRow("dark primary refuses white") << QColor(0xA4, 0xC9, 0xFF) << white << dark;
    QTest::newRow("dark primary keeps its on-primary") << QColor(0xA4, 0xC9, 0xFF) << QColor(0x00, 0x31, 0x5B)
                                                       << QColor(0x00, 0x31, 0x5B);
    QTest::newRow("near black page takes white") << QColor(0x11, 0x13, 0x18) << QColor() << white;
    QTest::newRow("amber takes dark") << QColor(0xFF, 0xC1, 0x07) << white << dark;
}

void TestDesign::onColorReachesTextContrast()
{
    QFETCH(QColor, background);
    QFETCH(QColor, preferred);
    QFETCH(QColor, expected);
    const QColor chosen = design::onColor(background, preferred);
    QCOMPARE(chosen.name(), expected.name());
    QVERIFY(design::contrastRatio(chosen, background) >= design::kMinTextContrast);
}

void TestDesign::themesKeepTheirTextReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestDesign::themesKeepTheirTextReadable()
{
    QFETCH(bool, dark);
    const ThemeData theme = dark ? apptheme::buildDarkTheme(QString(), true) : apptheme::buildLightTheme(QString(), true);
    const ColorScheme& s = *theme.scheme;
    const QColor card = design::over(theme.cardColor, theme.pageBackground);
    QVERIFY(design::contrastRatio(s.onSurface, theme.pageBackground) >= design::kMinTextContrast);
    QVERIFY(design::contrastRatio(s.onSurface, card) >= design::kMinTextContrast);
    QVERIFY(design::contrastRatio(theme.appBarForeground, theme.appBarBackground) >= design::kMinTextContrast);
    QVERIFY(design::contrastRatio(theme.textButtonForeground, theme.pageBackground) >= design::kMinTextContrast);
    QVERIFY(design::contrastRatio(s.onSurfaceVariant, card) >= design::kMinTextContrast);
    QVERIFY(design::contrastRatio(design::onColor(s.primary, Qt::white), s.primary) >= design::kMinTextContrast);
    // The measures are the same in both themes.
    QCOMPARE(theme.tokens, DesignTokens());
}

void TestDesign::backArrowFollowsDirection_data()
{
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("pointsRight");
    QTest::newRow("arabic") << Qt::RightToLeft << true;
    QTest::newRow("english") << Qt::LeftToRight << false;
}

void TestDesign::backArrowFollowsDirection()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, pointsRight);
    Host host(false, direction);
    auto* page = new PageFrame(QStringLiteral("title"), &host.widget);
    page->resize(400, 300);
    QCOMPARE(page->backButton()->pointsRight(), pointsRight);
    // At the start of the bar: the right end in Arabic, the left in English.
    host.widget.show();
    page->setGeometry(host.widget.rect());
    page->layout()->activate();
    page->appBar()->layout()->activate();
    const int centre = page->backButton()->geometry().center().x();
    QCOMPARE(centre > page->width() / 2, pointsRight);
    // The Latin title keeps beside the button, also on a right-to-left page.
    const auto side = [page] { return page->titleLabel()->alignment() & Qt::AlignHorizontal_Mask; };
    QCOMPARE(side(), (pointsRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    // A change of language turns the arrow round and moves the title along.
    host.widget.setLayoutDirection(direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
    QCOMPARE(page->backButton()->pointsRight(), !pointsRight);
    QCOMPARE(side(), (pointsRight ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute);
}

void TestDesign::backButtonFrameOnlyForKeyboardFocus()
{
    Host host(false, Qt::LeftToRight);
    auto* before = new QLineEdit(&host.widget);
    auto* back = new BackButton(&host.widget);
    back->move(0, 40);
    host.widget.resize(200, 120);
    host.widget.show();
    host.widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host.widget));
    // Handed the focus by a page that opened: no frame.
    back->setFocus(Qt::OtherFocusReason);
    QVERIFY(back->hasFocus());
    QVERIFY(!back->showsFocusFrame());
    // Reached with the keyboard: the frame shows, until the focus leaves.
    before->setFocus(Qt::OtherFocusReason);
    back->setFocus(Qt::TabFocusReason);
    QVERIFY(back->hasFocus());
    QVERIFY(back->showsFocusFrame());
    before->setFocus(Qt::OtherFocusReason);
    QVERIFY(!back->showsFocusFrame());
}

// The colours of an icon's opaque pixels, one each.
static QSet<QRgb> inkOf(const QPixmap& pixmap)
{
    QSet<QRgb> colours;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255)
                colours.insert(image.pixel(x, y) | 0xFF000000u);
        }
    }
    return colours;
}

void TestDesign::themedIconFollowsItsTheme_data()
{
    QTest::addColumn<QString>("how");
    // Switched while it shows; made apart, as a page is, then placed in a
    // dark window; under a parent with a style sheet of its own (which
    // passes no palette change on); a sign in a label.
    for (const char* how : {"switched while shown", "placed in a dark window", "under a style sheet", "label"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestDesign::themedIconFollowsItsTheme()
{
    QFETCH(QString, how);
    Host host(how == QLatin1String("placed in a dark window"), Qt::LeftToRight);
    auto* holder = new QWidget;
    if (how == QLatin1String("under a style sheet"))
        holder->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
    auto* button = new QToolButton(holder);
    auto* label = new QLabel(holder);
    design::setThemedIcon(button, QStringLiteral("refresh"), design::barInk);
    design::setThemedIcon(label, QStringLiteral("refresh"), design::barInk, 24);
    const auto shownInk = [&] {
        return how == QLatin1String("label") ? inkOf(label->pixmap()) : inkOf(button->icon().pixmap(QSize(24, 24)));
    };
    const QColor light = apptheme::buildLightTheme(QStringLiteral("Noto Sans"), true).appBarForeground;
    const QColor dark = apptheme::buildDarkTheme(QStringLiteral("Noto Sans"), true).appBarForeground;
    // Before it joins a window it can only know the light theme.
    QCOMPARE(shownInk(), QSet<QRgb>{light.rgb()});
    holder->setParent(&host.widget);
    host.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.widget));
    if (how != QLatin1String("placed in a dark window")) {
        QCOMPARE(shownInk(), QSet<QRgb>{light.rgb()});
        host.scope->setTheme(apptheme::buildDarkTheme(QStringLiteral("Noto Sans"), true));
    }
    QCOMPARE(shownInk(), QSet<QRgb>{dark.rgb()});
    host.scope->setTheme(apptheme::buildLightTheme(QStringLiteral("Noto Sans"), true));
    QCOMPARE(shownInk(), QSet<QRgb>{light.rgb()});
}

void TestDesign::dropDownChevronMirrors_data()
{
    backArrowFollowsDirection_data();
}

void TestDesign::dropDownChevronMirrors()
{
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, pointsRight);
    const bool rightToLeft = pointsRight;
    Host host(false, direction);
    auto* list = new DropDown(&host.widget);
    list->addItems({QStringLiteral("طالب"), QStringLiteral("استاذ")});
    list->resize(300, 52);
    // The chevron sits at the line's end, the text at its start.
    QCOMPARE(list->chevronRect().center().x() < list->width() / 2, rightToLeft);
    QCOMPARE(list->textRect().center().x() > list->chevronRect().center().x(), rightToLeft);
    QVERIFY(!list->textRect().intersects(list->chevronRect()));
}

// A server's title of any length in a drop-down: its list measures and
// draws the title cut as a label cuts it, and the item keeps it whole.
void TestDesign::dropDownListLaysOutCutTitles()
{
    Host host(false, Qt::RightToLeft);
    auto* list = new DropDown(&host.widget);
    const QString word = QStringLiteral("الصف الخامس ");
    const QString title = word.repeated(300000 / word.size());
    list->addItem(title, title);
    list->addItem(shownText(title, DropDown::kItemTextLimit));
    QAbstractItemDelegate* delegate = list->view()->itemDelegate();
    QStyleOptionViewItem option;
    option.initFrom(list->view());
    const QSize whole = delegate->sizeHint(option, list->model()->index(0, 0));
    const QSize cut = delegate->sizeHint(option, list->model()->index(1, 0));
    QCOMPARE(whole, cut);
    QCOMPARE(list->itemText(0), title);
    QCOMPARE(list->itemData(0).toString(), title);
}

void TestDesign::dropDownTakesAListWhole_data()
{
    QTest::addColumn<bool>("madeAhead");
    QTest::newRow("made by the box") << false;
    // Made in a worker, as a read makes them beside its parse.
    QTest::newRow("made ahead in a worker") << true;
}

// A picker of thousands of staff names filled in one step: one insertion,
// every name with its id and at the start edge of the list, and the box as
// wide as the widest of the names it is sized from.
void TestDesign::dropDownTakesAListWhole()
{
    QFETCH(bool, madeAhead);
    Host host(false, Qt::RightToLeft);
    auto* list = new DropDown(&host.widget);
    list->addItem(QStringLiteral("قديم"), QStringLiteral("0"));
    QList<std::pair<QString, QVariant>> names;
    for (int i = 1; i <= 5000; ++i)
        names.append({QStringLiteral("استاذ %1").arg(i), QString::number(i)});
    const QString widest = QStringLiteral("استاذ الرياضيات والعلوم للمرحلة المتوسطة");
    names[DropDown::kMeasuredItems / 2] = {widest, QString::number(DropDown::kMeasuredItems / 2 + 1)};
    QSignalSpy inserted(list->model(), &QAbstractItemModel::rowsInserted);
    if (madeAhead) {
        std::shared_ptr<DropDown::MadeItems> made;
        std::thread worker([&made, names] { made = DropDown::makeItems(names); });
        worker.join();
        QCOMPARE(made->size(), 5000);
        list->replaceItems(*made);
        // Taken, not copied: nothing left to free twice.
        QCOMPARE(made->size(), 0);
    } else {
        list->replaceItems(names);
    }
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(list->count(), 5000);
    QCOMPARE(list->itemText(0), QStringLiteral("استاذ 1"));
    QCOMPARE(list->itemData(2500).toString(), QStringLiteral("2501"));
    QCOMPARE(list->itemText(DropDown::kMeasuredItems / 2), widest);
    QCOMPARE(list->itemText(4999), QStringLiteral("استاذ 5000"));
    QCOMPARE(list->findData(QStringLiteral("0")), -1);
    for (const int row : {0, 2500, 4999})
        QCOMPARE(list->itemData(row, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignLeading | Qt::AlignVCenter));
    QVERIFY(list->sizeHint().width() > QFontMetrics(list->font()).horizontalAdvance(widest));
}

namespace designtest {

// A list's model that counts what is asked of its items.
class CountedModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        ++reads;
        return QStandardItemModel::data(index, role);
    }
    mutable int reads = 0;
};

// An item that notes where it is freed.
class NotedItem : public QStandardItem {
public:
    explicit NotedItem(int row) : QStandardItem(QStringLiteral("استاذ %1").arg(row)) {}
    ~NotedItem() override
    {
        ++freed;
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++freedAside;
    }
    static inline std::atomic<int> freed{0};
    static inline std::atomic<int> freedAside{0};
};

} // namespace designtest

// A picker of a school's whole staff opens looking only at the items its
// list shows, a marked item among them drawn readable on its mark.
void TestDesign::dropDownOpensOverWhatItShows()
{
    Host host(false, Qt::RightToLeft);
    auto* list = new DropDown(&host.widget);
    auto* model = new designtest::CountedModel(0, 1, list);
    QList<QStandardItem*> items;
    constexpr int kItems = 20000;
    for (int i = 1; i <= kItems; ++i)
        items.append(new QStandardItem(QStringLiteral("استاذ %1").arg(i)));
    // A dark mark, on which the theme's dark text would not read.
    const QColor mark(0x1B, 0x3A, 0x2A);
    items.at(1)->setData(QBrush(mark), Qt::BackgroundRole);
    model->invisibleRootItem()->appendRows(items);
    list->setModel(model);
    list->resize(300, 52);
    host.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.widget));
    model->reads = 0;
    // Opened through the base, as a click opens it.
    static_cast<QComboBox*>(list)->showPopup();
    QTRY_VERIFY(list->view()->isVisible());
    QApplication::processEvents();
    list->hidePopup();
    // Far fewer than one look at each item.
    QVERIFY2(model->reads < kItems / 10, qPrintable(QString::number(model->reads)));

    QImage drawn(300, 40, QImage::Format_ARGB32);
    drawn.fill(list->view()->palette().color(QPalette::Base));
    QStyleOptionViewItem option;
    option.initFrom(list->view());
    option.rect = drawn.rect();
    option.state &= ~QStyle::State_Selected;
    {
        QPainter painter(&drawn);
        list->view()->itemDelegate()->paint(&painter, option, model->index(1, 0));
    }
    double strongest = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            strongest = std::max(strongest, design::contrastRatio(drawn.pixelColor(x, y), mark));
    }
    QVERIFY2(strongest >= design::kMinTextContrast, qPrintable(QString::number(strongest)));
}

// A list of hundreds of thousands of names is freed off the window's thread
// when its box goes; a model the box only shows keeps its items.
void TestDesign::dropDownFreesALongListAside()
{
    constexpr int kItems = int(net::kFreeAsideRows) * 2;
    const auto fill = [](QStandardItemModel* model) {
        QList<QStandardItem*> items;
        for (int i = 1; i <= kItems; ++i)
            items.append(new designtest::NotedItem(i));
        model->invisibleRootItem()->appendRows(items);
    };
    using designtest::NotedItem;
    NotedItem::freed = 0;
    NotedItem::freedAside = 0;
    Host host(false, Qt::RightToLeft);
    auto* list = new DropDown(&host.widget);
    fill(qobject_cast<QStandardItemModel*>(list->model()));
    QCOMPARE(list->count(), kItems);
    delete list;
    QTRY_COMPARE(NotedItem::freed.load(), kItems);
    QCOMPARE(NotedItem::freedAside.load(), kItems);

    QStandardItemModel shared(0, 1);
    fill(&shared);
    auto* showing = new DropDown(&host.widget);
    showing->setModel(&shared);
    delete showing;
    QCOMPARE(shared.rowCount(), kItems);
    QCOMPARE(shared.item(kItems - 1)->text(), QStringLiteral("استاذ %1").arg(kItems));
}

// A stored text of three parts in a growing edit box: the bar under the
// text moves between the parts, says which is shown, and takes room of its
// own; a move is no edit, an edit made in one part stays through the moves.
void TestDesign::storedTextEditMovesBetweenParts()
{
    Host host(false, Qt::RightToLeft);
    const qsizetype limit = StoredTextEdit::kShownLimit;
    const QString stored = QString(limit, QLatin1Char('a')) + QString(limit, QLatin1Char('b')) + QStringLiteral("cc");
    StoredTextEdit* edit = shownInGrowingBox(host, stored);
    QVERIFY(QTest::qWaitForWindowExposed(&host.widget));

    auto* bar = edit->findChild<QWidget*>(QStringLiteral("storedTextPartBar"));
    auto* next = edit->findChild<AppButton*>(QStringLiteral("storedTextNextPart"));
    auto* previous = edit->findChild<AppButton*>(QStringLiteral("storedTextPreviousPart"));
    auto* number = edit->findChild<QLabel*>(QStringLiteral("storedTextPartNumber"));
    QVERIFY(bar && next && previous && number);
    QVERIFY(bar->isVisible());
    QCOMPARE(edit->toPlainText(), QString(limit, QLatin1Char('a')));
    QCOMPARE(number->text(), QStringLiteral("الجزء %1 من %2").arg(bidi::isolateLtr(QStringLiteral("1")),
                                                                  bidi::isolateLtr(QStringLiteral("3"))));
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    // The bar lies under the text, not over it.
    QVERIFY(bar->geometry().top() >= edit->viewport()->geometry().bottom());
    QVERIFY(bar->geometry().bottom() <= edit->rect().bottom());

    QSignalSpy changed(edit, &QPlainTextEdit::textChanged);
    next->click();
    QCOMPARE(edit->toPlainText(), QString(limit, QLatin1Char('b')));
    QVERIFY(number->text().contains(bidi::isolateLtr(QStringLiteral("2"))));
    QCOMPARE(changed.size(), 1);
    QVERIFY(!edit->document()->isModified());
    QVERIFY(!edit->isEdited());
    next->click();
    QCOMPARE(edit->toPlainText(), QStringLiteral("cc"));
    // The box grew by the bar: its one line still shows.
    QVERIFY2(edit->viewport()->height() >= QFontMetrics(edit->font()).lineSpacing(),
             qPrintable(QString::number(edit->viewport()->height())));
    QVERIFY(!next->isEnabled());
    QVERIFY(previous->isEnabled());
    QCOMPARE(edit->sendBack(), std::optional<QString>(stored));

    // Typed into the last part, then moved back to the first.
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral("d"));
    QVERIFY(edit->document()->isModified());
    previous->click();
    previous->click();
    QCOMPARE(edit->partNumber(), 1);
    QVERIFY(edit->document()->isModified());
    QVERIFY(edit->isEdited());
    QCOMPARE(edit->sendBack(), std::optional<QString>(stored + QStringLiteral("d")));
}

// The counter of parts stays right once a part is edited: ten letters typed
// into the first part of a text of three parts leave three parts, and the
// next is the second.
void TestDesign::storedTextEditCountsPartsAfterAnEdit()
{
    Host host(false, Qt::RightToLeft);
    // 12,000 characters: three parts of at most 5,000.
    const QString stored = QStringLiteral("كلمة ").repeated(2400);
    StoredTextEdit* edit = shownInGrowingBox(host, stored);
    QVERIFY(QTest::qWaitForWindowExposed(&host.widget));
    auto* number = edit->findChild<QLabel*>(QStringLiteral("storedTextPartNumber"));
    auto* next = edit->findChild<AppButton*>(QStringLiteral("storedTextNextPart"));
    QVERIFY(number && next);
    const auto counter = [](int shown, int count) {
        return QStringLiteral("الجزء %1 من %2").arg(bidi::isolateLtr(QString::number(shown)),
                                                    bidi::isolateLtr(QString::number(count)));
    };
    QCOMPARE(number->text(), counter(1, 3));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("0123456789"));
    QCOMPARE(number->text(), counter(1, 3));
    next->click();
    QCOMPARE(number->text(), counter(2, 3));
    QCOMPARE(edit->partNumber(), 2);
    QCOMPARE(edit->partCount(), 3);
    next->click();
    QCOMPARE(number->text(), counter(3, 3));
    QVERIFY(!next->isEnabled());
    QCOMPARE(edit->sendBack(), std::optional<QString>(QStringLiteral("0123456789") + stored));
}

void TestDesign::storedTextEditLaysOutWhenShown_data()
{
    QTest::addColumn<QString>("stored");
    const QString words = QStringLiteral("وصف طويل long description ");
    QTest::newRow("one paragraph of many parts") << words.repeated(4000);
    QTest::newRow("one paragraph of one part") << words.repeated(100);
    QTest::newRow("paragraphs with CR LF and line separators")
        << QString(words.repeated(30) + QStringLiteral("\u2028") + words.repeated(30) + QStringLiteral("\r\n")).repeated(4);
}

// A form gives its field the stored text, then its font and direction,
// before the page shows: nothing of the text is laid out until then (a
// paragraph is laid out whole, thousands of characters, each time), and
// once shown it is laid out at the field's width in the font given, the
// caret and the view at its start, the scroll bar reaching its end. A
// guard on the time a long text's form takes to open, and on what it shows.
void TestDesign::storedTextEditLaysOutWhenShown()
{
    QFETCH(QString, stored);
    Host host(false, Qt::RightToLeft);
    StoredTextEdit* edit = inGrowingBox(host, stored);
    QFont font = edit->font();
    if (font.pixelSize() > 0)
        font.setPixelSize(font.pixelSize() + 8);
    else
        font.setPointSizeF(font.pointSizeF() + 6);
    edit->setFont(font);
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setLayoutDirection(Qt::RightToLeft);

    const QString part = stored_text_edit::partsOf(stored, StoredTextEdit::kShownLimit).first();
    QCOMPARE(edit->document()->toRawText(), stored_text_edit::editorTextOf(part));
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        QVERIFY2(block.layout()->lineCount() == 0, qPrintable(QStringLiteral("paragraph %1 laid out while hidden")
                                                                  .arg(block.blockNumber())));

    host.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.widget));
    QTRY_VERIFY(edit->document()->firstBlock().layout()->lineCount() > 0);
    const QFontMetricsF metrics(font);
    const qreal room = edit->viewport()->width() - 2 * edit->document()->documentMargin();
    QTextBlock first = edit->document()->firstBlock();
    QVERIFY(first.layout()->lineCount() > 1);
    for (int index = 0; index < first.layout()->lineCount(); ++index) {
        const QTextLine line = first.layout()->lineAt(index);
        QVERIFY2(line.naturalTextWidth() <= room + 1, qPrintable(QString::number(line.naturalTextWidth())));
        QVERIFY2(qAbs(line.height() - metrics.height()) <= 2, qPrintable(QString::number(line.height())));
    }
    QCOMPARE(edit->textCursor().position(), 0);
    const QRect start = edit->cursorRect(QTextCursor(edit->document()));
    QVERIFY2(start.top() >= 0 && start.top() < metrics.lineSpacing(), "the text's start is not at the top");
    QCOMPARE(edit->verticalScrollBar()->value(), 0);
    QVERIFY(edit->verticalScrollBar()->maximum() > 0);
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    QVERIFY2(edit->viewport()->rect().intersects(edit->cursorRect(end)),
             "the scroll bar does not reach the text's end");
    if (edit->isPartShown()) {
        // Shown, a part moved to is laid out as it is drawn.
        QVERIFY(edit->showNextPart());
        QTRY_VERIFY(edit->document()->firstBlock().layout()->lineCount() > 0);
    }
    QVERIFY(!edit->isEdited());
    QCOMPARE(edit->sendBack(), std::optional<QString>(stored));
}

// A field reads as its text is written: a message typed in English in an
// Arabic form starts at the left ("When does…?", never "?When does…"), one
// in Arabic in an English form at the right; an empty one, or one of
// digits only, reads as the form around it. The line fields and the boxes
// of several lines alike.
void TestDesign::fieldsFollowTheirText_data()
{
    QTest::addColumn<bool>("lines");
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    const int rtl = Qt::RightToLeft;
    const int ltr = Qt::LeftToRight;
    for (const bool lines : {false, true}) {
        const char* kind = lines ? "box" : "line";
        QTest::addRow("%s: English in an Arabic form", kind) << lines << rtl << QStringLiteral("When does the term start?") << ltr;
        QTest::addRow("%s: Arabic in an English form", kind) << lines << ltr << QStringLiteral("متى يبدأ الفصل؟") << rtl;
        QTest::addRow("%s: Arabic in an Arabic form", kind) << lines << rtl << QStringLiteral("متى يبدأ الفصل؟") << rtl;
        QTest::addRow("%s: digits in an Arabic form", kind) << lines << rtl << QStringLiteral("2026 - 07") << rtl;
        // (A line field drops the line end.)
        QTest::addRow("%s: English after an empty line", kind) << lines << rtl << QStringLiteral("\nHello ٣") << ltr;
    }
}

void TestDesign::fieldsFollowTheirText()
{
    QFETCH(bool, lines);
    QFETCH(int, form);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QWidget page;
    page.setLayoutDirection(Qt::LayoutDirection(form));
    auto* column = new QVBoxLayout(&page);
    QWidget* editor = nullptr;
    if (lines) {
        auto* edit = new QPlainTextEdit;
        column->addWidget(new form_pieces::EditBox(edit, QStringLiteral("hint"), QStringLiteral("notes"), 22, &page));
        edit->setPlainText(text);
        editor = edit;
    } else {
        auto* field = new TextField(&page);
        column->addWidget(field);
        field->lineEdit()->setText(text);
        editor = field->lineEdit();
    }
    page.show();
    QCOMPARE(int(editor->layoutDirection()), expected);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(editor)) {
        // Its lines are laid out in that direction.
        QTextBlock block = edit->document()->lastBlock();
        QCOMPARE(int(block.textDirection()), expected);
    }
    // Emptied, it reads as the form again.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(editor))
        edit->clear();
    else
        static_cast<QLineEdit*>(editor)->clear();
    QCOMPARE(int(editor->layoutDirection()), form);
    // The form's direction changes: the empty field follows it.
    page.setLayoutDirection(form == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
    QCOMPARE(editor->layoutDirection(), page.layoutDirection());
}

// A field whose page fixed its direction (a web address) keeps it.
void TestDesign::fixedFieldKeepsItsDirection()
{
    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    auto* field = new TextField(&page);
    field->lineEdit()->setLayoutDirection(Qt::LeftToRight);
    field->lineEdit()->setText(QStringLiteral("مدرسة"));
    QCOMPARE(field->lineEdit()->layoutDirection(), Qt::LeftToRight);
}

void TestDesign::passwordEyeTogglesEchoMode()
{
    Host host(false, Qt::RightToLeft);
    auto* field = new TextField(&host.widget);
    field->setPasswordToggle(true);
    QVERIFY(field->isTextHidden());
    QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
    QVERIFY(field->trailingButton()->isVisibleTo(field));
    QSignalSpy changed(field, &TextField::textHiddenChanged);
    field->trailingButton()->click();
    QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Normal);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), false);
    field->trailingButton()->click();
    QCOMPARE(field->lineEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(changed.count(), 2);
    // A plain field has no eye.
    auto* plain = new TextField(&host.widget);
    QVERIFY(!plain->trailingButton()->isVisibleTo(plain));
    QCOMPARE(plain->lineEdit()->echoMode(), QLineEdit::Normal);
}

void TestDesign::errorLineShowsOnlyWithError()
{
    Host host(true, Qt::RightToLeft);
    auto* field = new TextField(&host.widget);
    QVERIFY(!field->errorLabel()->isVisibleTo(field));
    field->setErrorText(QStringLiteral("أملى البيانات اولاً"));
    QVERIFY(field->errorLabel()->isVisibleTo(field));
    QCOMPARE(field->errorText(), QStringLiteral("أملى البيانات اولاً"));
    QVERIFY(design::contrastRatio(field->errorLabel()->palette().color(QPalette::WindowText),
                                  host.scope->theme().pageBackground) >= design::kMinTextContrast);
    field->setErrorText(QString());
    QVERIFY(!field->errorLabel()->isVisibleTo(field));
}

void TestDesign::failureStateOffersRetry()
{
    Host host(false, Qt::LeftToRight);
    auto* view = new StateView(&host.widget);
    QSignalSpy retry(view, &StateView::retryRequested);
    QVERIFY(!view->retryButton()->isVisibleTo(view));
    view->showFailure();
    QCOMPARE(view->state(), StateView::Failure);
    QVERIFY(view->retryButton()->isVisibleTo(view));
    QCOMPARE(view->retryButton()->text(), QStringLiteral("Try again"));
    view->retryButton()->click();
    QCOMPARE(retry.count(), 1);
    view->showLoading();
    QVERIFY(view->ring()->isVisibleTo(view));
    QVERIFY(!view->retryButton()->isVisibleTo(view));
    view->showEmpty();
    QCOMPARE(view->messageLabel()->text(), QStringLiteral("No Data Yet"));
    QVERIFY(!view->ring()->isVisibleTo(view));
    host.scope->setLanguageCode(QStringLiteral("ar"));
    view->showFailure();
    QCOMPARE(view->retryButton()->text(), QStringLiteral("إعادة المحاولة"));
}

void TestDesign::progressRingModes()
{
    Host host(false, Qt::LeftToRight);
    auto* ring = new ProgressRing(36, &host.widget);
    QVERIFY(ring->isIndeterminate());
    ring->setValue(0.4);
    QVERIFY(!ring->isIndeterminate());
    QCOMPARE(ring->value(), 0.4);
    ring->setValue(3);
    QCOMPARE(ring->value(), 1.0);
    ring->setIndeterminate();
    QVERIFY(ring->isIndeterminate());
    // Animations are off in the tests: an indeterminate ring stands still.
    host.widget.show();
    QVERIFY(!ring->isTurning());
}

void TestDesign::filledButtonTextContrast_data()
{
    themesKeepTheirTextReadable_data();
}

void TestDesign::filledButtonTextContrast()
{
    QFETCH(bool, dark);
    Host host(dark, Qt::RightToLeft);
    const QList<AppButton*> buttons{new AppButton(AppButton::Filled, QStringLiteral("نعم"), &host.widget),
                                    new AppButton(AppButton::Outlined, QStringLiteral("لا"), &host.widget),
                                    new AppButton(AppButton::Text, QStringLiteral("لا"), &host.widget)};
    auto* accent = new AppButton(AppButton::Filled, QStringLiteral("حذف"), &host.widget);
    accent->setAccent(QColor(0xFF, 0x40, 0x81));
    for (AppButton* button : buttons + QList<AppButton*>{accent}) {
        const QColor back = button->kind() == AppButton::Filled ? button->backgroundColor()
                                                                 : host.scope->theme().pageBackground;
        QVERIFY2(design::contrastRatio(button->foregroundColor(), back) >= design::kMinTextContrast,
                 qPrintable(button->text()));
        // Room for the text and Arabic descenders.
        QVERIFY(button->sizeHint().width() > button->fontMetrics().horizontalAdvance(button->text()));
        QVERIFY(button->sizeHint().height() >= button->fontMetrics().height() + 8);
    }
}

void TestDesign::cardPaintsItsWholeShape_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("light, post card") << false << QSize(624, 437) << 1.0;
    QTest::newRow("light, post card, ratio 2") << false << QSize(624, 437) << 2.0;
    QTest::newRow("light, post card, ratio 1.5") << false << QSize(624, 437) << 1.5;
    QTest::newRow("light, short") << false << QSize(300, 41) << 1.0;
    QTest::newRow("light, just tall enough") << false << QSize(300, 49) << 1.0;
    QTest::newRow("light, narrow") << false << QSize(48, 200) << 1.0;
    QTest::newRow("dark, post card") << true << QSize(624, 437) << 1.0;
    QTest::newRow("dark, tall") << true << QSize(501, 1203) << 1.0;
    QTest::newRow("dark, tall, ratio 2") << true << QSize(501, 1203) << 2.0;
}

void TestDesign::cardPaintsItsWholeShape()
{
    // However the card divides its painting, it shows the shape drawn at
    // once: every pixel of the page around it and of its inside exactly,
    // and its edges within the rounding of its faint shadow's layers.
    QFETCH(bool, dark);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    Host host(dark, Qt::RightToLeft);
    auto* card = new Card(&host.widget);
    card->resize(size);
    const QColor page = AppScope::themeOf(card).pageBackground;
    const QImage drawn = designtest::cardDrawnAtOnce(*card, page, ratio);
    // Twice: the second paint comes from what the first one kept.
    for (int pass = 0; pass < 2; ++pass) {
        QImage shown(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        shown.setDevicePixelRatio(ratio);
        shown.fill(page);
        card->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
        const QRgb solid[] = {page.rgba(), card->background().rgba()};
        QString wrong;
        for (int y = 0; y < drawn.height() && wrong.isEmpty(); ++y) {
            for (int x = 0; x < drawn.width() && wrong.isEmpty(); ++x) {
                const QRgb want = drawn.pixel(x, y);
                const QRgb got = shown.pixel(x, y);
                const int off = std::max({std::abs(qRed(want) - qRed(got)), std::abs(qGreen(want) - qGreen(got)),
                                          std::abs(qBlue(want) - qBlue(got)), std::abs(qAlpha(want) - qAlpha(got))});
                const bool isSolid = std::find(std::begin(solid), std::end(solid), want) != std::end(solid);
                if (off > (isSolid ? 0 : 2))
                    wrong = QStringLiteral("pass %1: pixel %2,%3 off by %4").arg(pass).arg(x).arg(y).arg(off);
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

void TestDesign::pageFrameIsOpaqueAndGoesBack()
{
    Host host(true, Qt::RightToLeft);
    auto* page = new PageFrame(QStringLiteral("نافذة"), &host.widget);
    QVERIFY(page->autoFillBackground());
    int handled = 0;
    page->setBackHandler([&handled] { ++handled; });
    QSignalSpy back(page, &PageFrame::backRequested);
    page->backButton()->click();
    QCOMPARE(back.count(), 1);
    QCOMPARE(handled, 1);
    QVERIFY(design::contrastRatio(page->titleLabel()->palette().color(QPalette::WindowText),
                                  page->appBar()->palette().color(QPalette::Window)) >= design::kMinTextContrast);
}

void TestDesign::chipGrowsWhenSelected()
{
    Host host(false, Qt::RightToLeft);
    auto* chip = new Chip(QStringLiteral("الصف الأول"), &host.widget);
    const QSize plain = chip->sizeHint();
    chip->click();
    QVERIFY(chip->isChecked());
    QVERIFY(chip->sizeHint().width() > plain.width());
    QVERIFY(design::contrastRatio(chip->foregroundColor(), chip->backgroundColor()) >= design::kMinTextContrast);
}

namespace designtest {

// One panel of the gallery: every piece, labelled with its class name, in
// one language and theme. pieces collects what the test checks afterwards.
QWidget* galleryPanel(bool dark, Qt::LayoutDirection direction, QList<QWidget*>& pieces)
{
    const bool arabic = direction == Qt::RightToLeft;
    const auto say = [arabic](const char* english, const QString& arabicText) {
        return arabic ? arabicText : QString::fromUtf8(english);
    };
    auto* panel = new QWidget;
    panel->setAutoFillBackground(true);
    auto* scope = new AppScope(panel);
    // The app's default family; the scope falls back to an installed face.
    scope->setTheme(dark ? apptheme::buildDarkTheme(QStringLiteral("Droid Arabic Kufi"), true)
                         : apptheme::buildLightTheme(QStringLiteral("Droid Arabic Kufi"), true));
    scope->setLanguageCode(arabic ? QStringLiteral("ar") : QStringLiteral("en"));
    panel->setLayoutDirection(direction);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 16, 16);
    auto* heading = new QLabel(say(dark ? "English, dark" : "English, light",
                                   dark ? QStringLiteral("العربية، داكن") : QStringLiteral("العربية، فاتح")));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    column->addWidget(heading);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(10);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    column->addLayout(form);
    const auto add = [&](const QString& name, QWidget* sample) {
        form->addRow(name, sample);
        pieces << sample;
    };
    const auto row = [](std::initializer_list<QWidget*> items) {
        auto* line = new QWidget;
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        for (QWidget* item : items)
            layout->addWidget(item, 0, Qt::AlignVCenter);
        layout->addStretch();
        return line;
    };

    auto* page = new PageFrame(say("Page title", QStringLiteral("عنوان الصفحة")));
    page->body()->addWidget(new QLabel(say("The page's content", QStringLiteral("محتوى الصفحة"))));
    page->setFixedHeight(112);
    page->setBackHandler([] {});
    add(QStringLiteral("PageFrame"), page);

    auto* back = new BackButton;
    back->setToolTip(say("Back", QStringLiteral("رجوع")));
    add(QStringLiteral("BackButton"), row({back}));
    pieces << back;

    auto* card = new Card;
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 16, 16, 16);
    cardColumn->setSpacing(8);
    auto* mail = new TextField;
    mail->setLeadingIcon(QStringLiteral("mail"));
    mail->setPlaceholderText(say("User name", QStringLiteral("اسم المستخدم")));
    auto* password = new TextField;
    password->setLeadingIcon(QStringLiteral("lock"));
    password->setPasswordToggle(true);
    password->setText(QStringLiteral("secret12"));
    auto* wrong = new TextField;
    wrong->setLeadingIcon(QStringLiteral("phone"));
    wrong->setText(QStringLiteral("0790"));
    wrong->setErrorText(say("Enter the whole number", QStringLiteral("أدخل الرقم كاملاً")));
    for (TextField* field : {mail, password, wrong}) {
        cardColumn->addWidget(field);
        pieces << field;
    }
    pieces << mail->leadingIcon() << password->trailingButton() << wrong->errorLabel();
    add(QStringLiteral("Card, TextField"), card);

    auto* list = new DropDown;
    list->addItems({say("Student", QStringLiteral("طالب")), say("Teacher", QStringLiteral("أستاذ"))});
    add(QStringLiteral("DropDown"), list);

    auto* filled = new AppButton(AppButton::Filled, say("Save", QStringLiteral("حفظ")));
    filled->setIconName(QStringLiteral("save"));
    auto* outlined = new AppButton(AppButton::Outlined, say("Share", QStringLiteral("مشاركة")));
    auto* text = new AppButton(AppButton::Text, say("Cancel", QStringLiteral("إلغاء")));
    add(QStringLiteral("AppButton"), row({filled, outlined, text}));
    pieces << filled << outlined << text;

    auto* plainChip = new Chip(say("Grade one", QStringLiteral("الصف الأول")));
    auto* chosenChip = new Chip(say("Grade two", QStringLiteral("الصف الثاني")));
    chosenChip->setChecked(true);
    add(QStringLiteral("Chip"), row({plainChip, chosenChip}));
    pieces << plainChip << chosenChip;

    auto* determinate = new ProgressRing(36);
    determinate->setValue(0.65);
    auto* indeterminate = new ProgressRing(36);
    add(QStringLiteral("ProgressRing"), row({determinate, indeterminate}));
    pieces << determinate << indeterminate;

    auto* empty = new StateView(panel);
    empty->showEmpty();
    auto* loading = new StateView(panel);
    loading->showLoading();
    auto* failure = new StateView(panel);
    failure->showFailure(say("Could not load.", QStringLiteral("تعذّر التحميل.")));
    auto* states = new QWidget;
    auto* statesLayout = new QHBoxLayout(states);
    statesLayout->setContentsMargins(0, 0, 0, 0);
    for (StateView* view : {empty, loading, failure})
        statesLayout->addWidget(view, 1, Qt::AlignTop);
    // The three states span the panel: each needs the room of a page's column.
    form->addRow(new QLabel(QStringLiteral("StateView")));
    form->addRow(states);
    pieces << states;
    pieces << empty << loading << failure << failure->retryButton() << loading->ring();
    column->addStretch();
    return panel;
}

} // namespace designtest

void TestDesign::galleryOfPieces()
{
    QWidget gallery;
    auto* grid = new QGridLayout(&gallery);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    QList<QWidget*> panels;
    QList<QList<QWidget*>> piecesOf;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            QList<QWidget*> pieces;
            // Arabic on the first row, light in the first column.
            QWidget* panel = designtest::galleryPanel(c == 1, r == 0 ? Qt::RightToLeft : Qt::LeftToRight, pieces);
            grid->addWidget(panel, r, c);
            panels << panel;
            piecesOf << pieces;
        }
    }
    gallery.resize(1280, 10);
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    QApplication::processEvents();

    for (int i = 0; i < panels.size(); ++i) {
        QWidget* panel = panels.at(i);
        const ThemeData& theme = AppScope::themeOf(panel);
        QVERIFY(panel->width() >= 600);
        for (QWidget* piece : piecesOf.at(i)) {
            const QString name = QString::fromLatin1(piece->metaObject()->className());
            QVERIFY2(piece->isVisible(), qPrintable(name));
            QVERIFY2(!piece->size().isEmpty(), qPrintable(name));
            const QRect inPanel(piece->mapTo(panel, QPoint(0, 0)), piece->size());
            QVERIFY2(panel->rect().contains(inPanel), qPrintable(name + QStringLiteral(" leaves its panel")));
        }
        // The back arrow points to the start of the panel's line.
        const bool rightToLeft = panel->layoutDirection() == Qt::RightToLeft;
        auto* back = panel->findChild<BackButton*>();
        QVERIFY(back);
        QCOMPARE(back->pointsRight(), rightToLeft);
        for (AppButton* button : panel->findChildren<AppButton*>()) {
            if (!button->isVisible())
                continue;
            // No button is squeezed below the room its text needs.
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            if (button->kind() != AppButton::Filled)
                continue;
            QVERIFY2(design::contrastRatio(button->foregroundColor(), button->backgroundColor()) >= design::kMinTextContrast,
                     qPrintable(button->text()));
        }
        for (auto* field : panel->findChildren<TextField*>()) {
            if (!field->errorText().isEmpty())
                QVERIFY(design::contrastRatio(field->errorLabel()->palette().color(QPalette::WindowText),
                                              design::over(theme.cardColor, theme.pageBackground))
                        >= design::kMinTextContrast);
        }
    }

    const QImage shot = gallery.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(!shot.isNull());
    // The two themes really differ: the light panel's corner is lighter.
    QVERIFY(qGray(shot.pixel(2, 2)) > qGray(shot.pixel(panels.at(1)->x() + 2, 2)));
    const QString dir = QStringLiteral(VELMORA_BINARY_DIR "/artifacts");
    QDir().mkpath(dir);
    QVERIFY(shot.save(dir + QStringLiteral("/design-pieces.png")));
}

VELMORA_TEST_MAIN(TestDesign)
#include "tst_design.moc"
