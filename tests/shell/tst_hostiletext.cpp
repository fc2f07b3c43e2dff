// Every screen of the running shell against the school server in hostile
// text: each human text of the sample carries markup, a mnemonic and a
// direction mark ("<b>text</b> R&D <img src=x> " and U+202E). The screens
// registered by name, the shell's own pages and the pages and sheets lists
// push through builders of their own. Over the whole widget tree of each: no label shows that text as rich text, no
// tooltip renders it as rich text or loads a picture from it, no button lost
// its "&", and no text shows escaped. The walk names what it visited; a
// screen registered in the shell is either visited or left out with a
// reason, and a new one fails the last test until it is named.

#include "BuilderPages.h"
#include "RegisteredScreens.h"
#include "WalkFixture.h"

#include "SampleData.h"
#include "TestMain.h"
#include "UI/Design/Card.h"
#include "Widget/ElidedLabel.h"
#include "Widget/PlainLabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

namespace {

const QString kImage = QStringLiteral("<img src=x>");
const QString kMnemonic = QStringLiteral("R&D");

// The text a tooltip shows, as QToolTip renders it.
QString shownToolTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// Whether a document holds a picture element (an outside "<img src=x>"
// taken as markup), whatever text it shows.
bool holdsPicture(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                return true;
        }
    }
    return false;
}

// Whether rich text holds a picture (which Qt would try to load).
bool loadsPicture(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return holdsPicture(document);
}

// What is wrong with one tooltip, empty when nothing is.
QString toolTipProblem(const QString& tip)
{
    if (tip.isEmpty())
        return {};
    if (Qt::mightBeRichText(tip) && tip.contains(kImage))
        return QStringLiteral("tooltip renders outside text as rich text");
    if (Qt::mightBeRichText(tip) && loadsPicture(tip))
        return QStringLiteral("tooltip loads a picture");
    const QString shown = shownToolTip(tip);
    if (shown.contains(QStringLiteral("&lt;")) || shown.contains(QStringLiteral("&amp;")))
        return QStringLiteral("tooltip shows escaped text");
    return {};
}

bool isDecorated(const QString& text)
{
    return text.contains(kMnemonic) || text.contains(QStringLiteral("R&&D"))
           || text.contains(QStringLiteral("R&amp;D"));
}

struct Findings {
    QStringList problems;
    int decorated = 0;   // widgets showing a decorated text
};

QString nameOf(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char('#') + widget->objectName();
    return name;
}

void inspect(QWidget* widget, Findings& found)
{
    auto problem = [&](const QString& what, const QString& text) {
        found.problems << QStringLiteral("%1: %2: %3").arg(nameOf(widget), what, text.left(80));
    };
    if (const QString tip = widget->toolTip(); !tip.isEmpty()) {
        if (const QString wrong = toolTipProblem(tip); !wrong.isEmpty())
            problem(wrong, tip);
        if (isDecorated(tip))
            ++found.decorated;
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString text = label->text();
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich && text.contains(kImage))
            problem(QStringLiteral("label shows outside text as rich text"), text);
        if (!rich && (text.contains(QStringLiteral("&lt;")) || text.contains(QStringLiteral("&amp;"))))
            problem(QStringLiteral("label shows escaped text"), text);
        if (isDecorated(text))
            ++found.decorated;
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QString text = button->text();
        if (text.contains(kMnemonic))
            problem(QStringLiteral("button text lost its \"&\""), text);
        if (isDecorated(text))
            ++found.decorated;
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i).contains(kMnemonic))
                problem(QStringLiteral("tab text lost its \"&\""), tabs->tabText(i));
            if (const QString wrong = toolTipProblem(tabs->tabToolTip(i)); !wrong.isEmpty())
                problem(wrong, tabs->tabToolTip(i));
        }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        if (QAbstractItemModel* model = view->model()) {
            for (int row = 0; row < std::min(model->rowCount(), 200); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    const QString tip = index.data(Qt::ToolTipRole).toString();
                    if (const QString wrong = toolTipProblem(tip); !wrong.isEmpty())
                        problem(wrong, tip);
                    if (isDecorated(index.data(Qt::DisplayRole).toString()))
                        ++found.decorated;
                }
            }
        }
    } else if (auto* elided = qobject_cast<ElidedLabel*>(widget)) {
        if (isDecorated(elided->text()))
            ++found.decorated;
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (isDecorated(line->text()))
            ++found.decorated;
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        if (isDecorated(edit->toPlainText()))
            ++found.decorated;
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        // The document itself: Qt writes a real picture back as
        // <img src="x" />, never as the text the server sent.
        if (holdsPicture(*rich->document()))
            problem(QStringLiteral("text edit shows outside text as rich text"), rich->toPlainText());
        else if (isDecorated(rich->toPlainText()))
            ++found.decorated;
    }
}

// Every widget of every window: the screen, and any dialog or popup it
// opened on its own.
Findings inspectAll()
{
    Findings found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        inspect(top, found);
        for (QWidget* child : top->findChildren<QWidget*>())
            inspect(child, found);
    }
    found.problems.removeDuplicates();
    return found;
}

} // namespace

class TestHostileText : public walk::WalkFixture {
    Q_OBJECT

    // The world for role with the server in hostile text.
    bool start(const QString& role) { return WalkFixture::start({.role = role, .hostileText = true}); }

    static void report(const QString& visited, const Findings& found, bool showsServerText)
    {
        qInfo().noquote() << "visited" << visited << "-" << found.decorated << "outside texts";
        QVERIFY2(found.problems.isEmpty(), qPrintable(visited + QStringLiteral(":\n  ") + found.problems.join(QStringLiteral("\n  "))));
        if (showsServerText)
            QVERIFY2(found.decorated > 0, qPrintable(visited + QStringLiteral(" showed no text of the server")));
    }

private slots:
    // The shared helpers give back exactly the text they were given, as the
    // user sees it: in a tooltip, on a button, in a window's title.
    void helpersShowTextAsWritten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << SampleData::decorate(QStringLiteral("مرحبا"));
        QTest::newRow("heading and link")
            << QStringLiteral("<h1 style=\"color:red\">Hi</h1><a href=\"https://x.invalid\">x</a>");
        QTest::newRow("ampersands") << QStringLiteral("R&D && Q&&A &");
        QTest::newRow("entity") << QStringLiteral("&lt;b&gt; &amp;");
        QTest::newRow("unsaved mark") << QStringLiteral("Plan [*] draft");
        QTest::newRow("plain") << QStringLiteral("Sports Day");
    }
    void helpersShowTextAsWritten()
    {
        QFETCH(QString, text);
        const QString tip = plainToolTip(text);
        // (A text that itself holds entities reads as escaped to the walk.)
        if (!text.contains(QLatin1String("&lt;")))
            QVERIFY2(toolTipProblem(tip).isEmpty(), qPrintable(toolTipProblem(tip)));
        QCOMPARE(shownToolTip(tip), text);
        QVERIFY(!loadsPicture(tip));
        QCOMPARE(shownButtonText(buttonText(text)), text);
        QVERIFY(!QKeySequence::mnemonic(buttonText(text)).count());
        QLabel label;
        setPlainText(&label, text);
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QWidget window;
        window.setWindowTitle(plainWindowTitle(text));
        window.show();
        QVERIFY(window.windowHandle());
        QCOMPARE(window.windowHandle()->title(), text);
    }

    // The walk's check of text edits fires on outside text taken as rich
    // text, and counts the same text shown plainly as shown.
    void textEditCheckFires_data()
    {
        QTest::addColumn<bool>("rich");
        QTest::newRow("rich text") << true;
        QTest::newRow("plain text") << false;
    }
    void textEditCheckFires()
    {
        QFETCH(bool, rich);
        QTextEdit edit;
        const QString text = SampleData::decorate(QStringLiteral("مرحبا"));
        if (rich)
            edit.setHtml(text);
        else
            edit.setPlainText(text);
        Findings found;
        inspect(&edit, found);
        QCOMPARE(found.problems.size(), rich ? 1 : 0);
        QCOMPARE(found.decorated, rich ? 0 : 1);
    }

    // The shell's own pages, for every role: the main pages, the
    // account page, the administration hub (staff) and the school
    // notifications.
    void shellPages_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("page");   // "main0".."main6", "account", "admin", "notifications", "route:<n>"
        QTest::addColumn<bool>("showsServerText");
        const QStringList roles{QStringLiteral("guest"), QStringLiteral("student"), QStringLiteral("staff"),
                                QStringLiteral("employee"), QStringLiteral("admin"), QStringLiteral("owner")};
        for (const QString& role : roles) {
            for (int i = 0; i < walk::mainPages(); ++i) {
                // The main pages: home, library, posts, social, short videos,
                // activities, top students; the library and the social page
                // show the school's own texts only.
                const bool shows = i != 1 && i != 3;
                QTest::addRow("%s main%d", qPrintable(role), i) << role << QStringLiteral("main%1").arg(i) << shows;
            }
            QTest::addRow("%s account", qPrintable(role)) << role << QStringLiteral("account") << false;
            if (role != QLatin1String("guest") && role != QLatin1String("student"))
                QTest::addRow("%s admin", qPrintable(role)) << role << QStringLiteral("admin") << false;
            if (role == QLatin1String("student"))
                QTest::addRow("%s notifications", qPrintable(role)) << role << QStringLiteral("notifications") << true;
        }
        // News, events, announcements and homework paint their cards' texts.
        const QList<RoutePage> painted{RoutePage::News, RoutePage::Event, RoutePage::Ads, RoutePage::Homework};
        for (const walk::Route& route : walk::routes())
            QTest::addRow("student route %s", qPrintable(route.name))
                << QStringLiteral("student") << QStringLiteral("route:%1").arg(route.index) << !painted.contains(route.page);
    }

    void shellPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        QFETCH(bool, showsServerText);
        REQUIRE_STARTED(start(role), "the local school server");
        QWidget* widget = makeShellPage(page);
        QVERIFY2(widget, qPrintable(page));
        // The router's link-check pages and the onboarding show the
        // application's own words only.
        if (widget->inherits("LinkCheckPage") || widget->inherits("OnboardingScreen"))
            showsServerText = false;
        showAndSettle(widget, 50);
        report(role + QLatin1Char(' ') + page, inspectAll(), showsServerText);
    }

    // The screens registered by name, each opened as its opener does, with
    // the arguments it would pass: rows and texts of the hostile sample.
    void registeredScreens_data() { walk::addRows("screen", walk::registeredPages()); }

    void registeredScreens()
    {
        QFETCH(QString, role);
        QFETCH(QString, screen);
        QFETCH(bool, showsServerText);
        REQUIRE_STARTED(start(role), "the local school server");
        QWidget* widget = makeScreen(screen);
        QVERIFY2(widget, qPrintable(screen + QStringLiteral(" was not made")));
        showAndSettle(widget, 50);
        report(screen, inspectAll(), showsServerText);
    }

    // The pages and sheets pushed through builders (details of news, events,
    // activities and books, the student, class and announcement sheets, the
    // combined payments and the plan form) and the forms they push, each
    // opened through its opener over the opener's page.
    void builderPages_data() { walk::addRows("page", walk::builderPages(true)); }

    void builderPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        QFETCH(bool, showsServerText);
        REQUIRE_STARTED(start(role), "the local school server");
        QWidget* opened = builderpages::open(page, *m_world);
        QVERIFY2(opened, qPrintable(page + QStringLiteral(" did not open")));
        waitSettled(opened, 50);
        report(page, inspectAll(), showsServerText);
    }

    // The walk's card check fires on two texts of a card that cross, and
    // lets texts side by side and a label on its button be.
    void cardTextCheckFires()
    {
        Card card;
        card.resize(300, 200);
        auto* first = new QLabel(QStringLiteral("first"), &card);
        first->setGeometry(10, 10, 200, 40);
        auto* button = new QPushButton(QStringLiteral("press"), &card);
        button->setGeometry(10, 60, 200, 40);
        auto* onButton = new QLabel(QStringLiteral("on the button"), button);
        onButton->setGeometry(5, 5, 100, 20);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(walk::overlappingCardTexts(&card), QStringList());
        first->setGeometry(10, 10, 200, 60);
        const QStringList faults = walk::overlappingCardTexts(&card);
        QCOMPARE(faults.size(), 2);
        QVERIFY2(faults.constFirst().contains(QLatin1String("first")), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every list card of every registered screen lays out its texts, as
    // long as the hostile sample makes them, apart from each other and from
    // its actions, in a narrow, a common and a wide window.
    void listCardsKeepTextsApart_data() { walk::addRows("screen", walk::registeredPages()); }

    void listCardsKeepTextsApart()
    {
        QFETCH(QString, role);
        QFETCH(QString, screen);
        REQUIRE_STARTED(start(role), "the local school server");
        QWidget* widget = makeScreen(screen);
        QVERIFY2(widget, qPrintable(screen + QStringLiteral(" was not made")));
        showAndSettle(widget, 50);
        verifyCardTextsApart(widget, screen);
    }

    // Every screen the shell registers is visited above or left out below.
    void everyRegisteredScreenIsNamed()
    {
        const QStringList unnamed = walk::unwalkedScreens();
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("registered but neither visited nor left out: ")
                                               + unnamed.join(QStringLiteral(", "))));
        const QHash<QString, QString> left = registeredscreens::leftOut();
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            qInfo().noquote() << "left out" << it.key() << "-" << it.value();
    }
};

VELMORA_TEST_MAIN(TestHostileText)
#include "tst_hostiletext.moc"
