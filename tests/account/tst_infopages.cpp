// The help, about and policy pages: the help panels closed on every opening
// and opening one by one, the picture answer's pictures and localized texts,
// the about page's year from the clock and its configured links, and the
// policy texts in the interface language.

#include "../home/HomeTestSupport.h"

#include "Forms/About_App.h"
#include "Forms/Help.h"
#include "Forms/Policies.h"
#include "Home/EventText.h"
#include "Services/Clock.h"
#include "UI/Screen/Account/ContactContainer.h"
#include "localization/Languages.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "TestMain.h"

namespace infopages_test {

// Places each panel by its panelIndex property, so the result follows the panel numbers and not
// the order in which the child widgets were made. The list starts with kPanelCount null slots, and
// a number with no matching panel stays null. Callers use the entries without a null check, so the
// page must carry one panel for every index from 0 to kPanelCount - 1.
QList<QWidget*> panelsOf(Help* page)
{
    QList<QWidget*> panels(Help::kPanelCount, nullptr);
    for (QWidget* panel : page->findChildren<QWidget*>(QStringLiteral("helpPanel")))
        panels[panel->property("panelIndex").toInt()] = panel;
    return panels;
}

// Works on closed panels too, because findChild also finds hidden widgets. It gives null when the
// panel has no such child, and callers rely on there being one.
QWidget* bodyOf(QWidget* panel)
{
    return panel->findChild<QWidget*>(QStringLiteral("helpPanelBody"));
}

// Asks the widgets themselves, while Help::panelStates() gives the page's own account. Tests
// compare both, so a flag that changes without its body showing or hiding is caught. isVisible()
// also needs every ancestor shown, so the page must already be open.
QList<bool> shownBodies(Help* page)
{
    QList<bool> shown;
    for (QWidget* panel : panelsOf(page))
        shown.append(bodyOf(panel)->isVisible());
    return shown;
}

// Takes the text by value, so the marks are removed from a copy and the label keeps its own.
QString plain(QString text)
{
    // Direction isolates around handles and numbers are not part of the text.
    for (const char16_t mark : {u'\u2066', u'\u2067', u'\u2068', u'\u2069', u'\u200E', u'\u200F'})
        text.remove(QChar(mark));
    return text;
}

// A missing label gives a text such as "<missing aboutMaker>", so the QCOMPARE in the test fails
// with the name in its message instead of crashing on a null pointer.
QString labelText(QWidget* page, const QString& name)
{
    auto* label = page->findChild<QLabel*>(name);
    return label ? plain(label->text()) : QStringLiteral("<missing %1>").arg(name);
}

} // namespace infopages_test

// Each test calls startWorld() first, then open() for the page it checks, since both open() and
// close() work through m_world. cleanup() drops the world again, so no test sees the widgets of
// the one before.
class TestInfoPages : public QObject {
    Q_OBJECT

private:
    // Owns the world of the running test. It is null until startWorld() runs and again after
    // cleanup().
    std::unique_ptr<hometest::World> m_world;

    // The language chosen here must match the Languages object that a test compares with. Tests
    // that name no language run in Arabic. A test that needs a fixed clock installs it before this
    // call.
    void startWorld(const QString& language = QStringLiteral("ar"))
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("student"), language);
        QVERIFY2(m_world->ready, qPrintable(m_world->error));
        // A plain page lies under the tested one, so close() has something to go back to.
        auto* below = new QWidget;
        below->setObjectName(QStringLiteral("pageBelow"));
        m_world->show(below);
    }

    // Finishes the slide at once and then handles the waiting events, so tests can read
    // visibility, positions and sizes without waiting for an animation. The returned pointer is
    // only for looking at the page: close() expects the page to be destroyed once it is popped.
    template <class Page>
    Page* open()
    {
        auto* page = new Page;
        m_world->navigator->push(SlideRightRoute(page));
        m_world->navigator->finishTransition();
        QCoreApplication::processEvents();
        return page;
    }

    // The QPointer turns null when the page is destroyed. QTRY_VERIFY keeps the event loop running
    // while it waits, so a deletion put off to a later event still counts. The caller's pointer
    // must not be used after this.
    void close(QWidget* page)
    {
        QPointer<QWidget> watched(page);
        QVERIFY(m_world->navigator->maybePop());
        m_world->navigator->finishTransition();
        QTRY_VERIFY(!watched);
    }

private slots:
    // Qt Test runs this after every test function and every data row, also after a failure. The
    // world goes first, then the system clock returns, so the fixed year of
    // aboutYearFollowsClock() can't reach later tests.
    void cleanup()
    {
        m_world.reset();
        services().setClock(std::make_shared<SystemClock>());
    }

    void helpPanelsClosedAtOpening()
    {
        startWorld();
        Help* page = open<Help>();
        QCOMPARE(page->title(), QStringLiteral("المساعدة"));
        QCOMPARE(page->panelStates(), QList<bool>(Help::kPanelCount, false));
        QCOMPARE(infopages_test::shownBodies(page), QList<bool>(Help::kPanelCount, false));

        QStringList questions;
        for (QWidget* panel : infopages_test::panelsOf(page)) {
            auto* question = panel->findChild<QLabel*>(QStringLiteral("helpQuestion"));
            QVERIFY(question->isVisible());
            QCOMPARE(question->font().pixelSize(), 18);
            // The red of the design, deepened only as far as the card needs.
            const QColor red = question->palette().color(QPalette::WindowText);
            const ThemeData& theme = AppScope::themeOf(question);
            // The expected red comes from the same helper with a target of 4.8. The next check
            // measures the contrast on its own, against the card colour laid over the page
            // background, so it doesn't depend on that helper's result.
            QCOMPARE(red, design::readableOn(QColor(0xFF, 0x52, 0x52), theme.cardColor, theme.pageBackground, 4.8));
            QVERIFY(design::contrastRatio(red, design::over(theme.cardColor, theme.pageBackground))
                    >= design::kMinTextContrast);
            questions << question->text();
        }
        // The fixed order holds because panelsOf() sorts by panel number.
        QCOMPARE(questions, (QStringList{QStringLiteral("عندي 3 طلاب في المدرسة كيف اتعامل معهم في التطبيق؟"),
                                         QStringLiteral("أصلاح مشكلة الاشعارات"),
                                         QStringLiteral("تغير الصورة الشخصية"),
                                         QStringLiteral("تفعيل وتعطيل السلايدر")}));
    }

    void helpPanelsOpenOnTheirOwn()
    {
        startWorld();
        Help* page = open<Help>();
        QSignalSpy toggled(page, &Help::panelToggled);
        const QList<QWidget*> panels = infopages_test::panelsOf(page);
        // Taps the arrow button instead of calling togglePanel(), so the link from the button to
        // the page is tested as well.
        const auto toggle = [&](int index) {
            hometest::tap(panels.at(index)->findChild<QToolButton*>(QStringLiteral("helpPanelToggle")));
        };

        toggle(1);
        QCOMPARE(page->panelStates(), (QList<bool>{false, true, false, false}));
        QCOMPARE(infopages_test::shownBodies(page), (QList<bool>{false, true, false, false}));
        QCOMPARE(infopages_test::bodyOf(panels.at(1))->findChild<QLabel*>(QStringLiteral("helpAnswer"))->text(),
                 QStringLiteral("أضغط على السماح للاشعارات وفي حالة قمت بالرفض فتوجهه الى اعدادات النظام في جهازك "
                                "وضغط على السماح للاشعارات"));

        // Panel 1 must stay open here: opening one panel doesn't close another.
        toggle(3);
        QCOMPARE(page->panelStates(), (QList<bool>{false, true, false, true}));
        QCOMPARE(infopages_test::shownBodies(page), (QList<bool>{false, true, false, true}));

        // A tap on a question's header works as its arrow does.
        hometest::tap(panels.at(2)->findChild<QWidget*>(QStringLiteral("helpPanelHeader")), QPoint(20, 10));
        QCOMPARE(page->panelStates(), (QList<bool>{false, true, true, true}));

        toggle(1);
        QCOMPARE(page->panelStates(), (QList<bool>{false, false, true, true}));
        QCOMPARE(infopages_test::shownBodies(page), (QList<bool>{false, false, true, true}));
        // The four taps, on panels 1, 3, 2 and 1, give one signal each. The last one carries index
        // 1 and false, because the second tap on panel 1 closed it.
        QCOMPARE(toggled.size(), 4);
        QCOMPARE(toggled.last().at(0).toInt(), 1);
        QCOMPARE(toggled.last().at(1).toBool(), false);
    }

    // The second page is a new object made after the first was destroyed. Panels 0 and 2 were left
    // open, so the test fails if their state is kept anywhere outside the page.
    void reopenedHelpIsClosed()
    {
        startWorld();
        Help* first = open<Help>();
        first->togglePanel(0);
        first->togglePanel(2);
        QCOMPARE(first->panelStates(), (QList<bool>{true, false, true, false}));
        close(first);
        Help* second = open<Help>();
        QCOMPARE(second->panelStates(), QList<bool>(Help::kPanelCount, false));
        QCOMPARE(infopages_test::shownBodies(second), QList<bool>(Help::kPanelCount, false));
    }

    // Qt Test runs helpPictureAnswer() once for each row, and QFETCH finds the value by the column
    // name.
    void helpPictureAnswer_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("arabic") << "ar";
        QTest::newRow("english") << "en";
    }

    void helpPictureAnswer()
    {
        QFETCH(QString, language);
        startWorld(language);
        const Languages& texts = Languages::of(language);
        Help* page = open<Help>();
        QCOMPARE(page->title(), texts.help());
        // The panel has to be opened first, as the pictures inside a closed body are not visible.
        page->togglePanel(2);
        QWidget* body = infopages_test::bodyOf(infopages_test::panelsOf(page).at(2));
        QVERIFY(body->isVisible());

        QStringList pictures;
        // The height limit comes to 2 * 28 + 40 = 96 pixels. It is polled, since the height may
        // settle only after further events. The names are collected in child order, which the
        // comparison below depends on.
        for (QWidget* picture : body->findChildren<QWidget*>(QStringLiteral("helpPicture"))) {
            QVERIFY(picture->isVisible());
            // The picture was read, so the widget takes room to show it.
            QTRY_VERIFY(picture->height() > 2 * 28 + 40);
            pictures << picture->property("asset").toString();
        }
        QCOMPARE(pictures, (QStringList{QStringLiteral("assets/images/Help/01.jpg"),
                                        QStringLiteral("assets/images/Help/02.jpg"),
                                        QStringLiteral("assets/images/Help/03.jpg")}));
        // Loads each asset directly as well, so a failure names the picture that can't be read.
        for (const QString& asset : pictures)
            QVERIFY2(!assets::pixmap(asset).isNull(), qPrintable(asset));

        QStringList lines;
        for (JustifiedText* line : body->findChildren<JustifiedText*>(QStringLiteral("helpPictureText")))
            lines << line->text();
        QCOMPARE(lines, (QStringList{texts.loginCredentialsHint(), texts.changePictureSteps(), texts.changePictureHint()}));

        QStringList titles;
        QStringList subtitles;
        // Title and subtitle are collected card by card, so equal positions in the two lists
        // belong to the same card. The second card still needs its subtitle label, only with no
        // text in it.
        for (QWidget* card : body->findChildren<QWidget*>(QStringLiteral("helpCard"))) {
            titles << card->findChild<QLabel*>(QStringLiteral("helpCardTitle"))->text();
            subtitles << card->findChild<QLabel*>(QStringLiteral("helpCardSubtitle"))->text();
        }
        QCOMPARE(titles, (QStringList{texts.help(), QStringLiteral("#2")}));
        QCOMPARE(subtitles, (QStringList{QStringLiteral("#1"), QString()}));
    }

    void aboutYearFollowsClock()
    {
        // One minute before the new year in UTC. The test keeps its own shared pointer to the
        // clock so that it can move the time while the page is open.
        auto clock = std::make_shared<FixedClock>(QDateTime(QDate(2031, 12, 31), QTime(23, 59), Qt::UTC));
        services().setClock(clock);
        startWorld();
        About_App* page = open<About_App>();
        auto* copyright = page->findChild<QLabel*>(QStringLiteral("aboutCopyright"));
        QVERIFY(copyright && copyright->isVisible());
        QCOMPARE(infopages_test::plain(copyright->text()), QStringLiteral("© 2031"));
        // Taken before the clock moves, because grab() draws the label again. Comparing it with a
        // later image shows that the drawn line changed and not just the text() value.
        const QImage before = copyright->grab().toImage();

        // The new year shows the next time the line is drawn.
        clock->setNow(QDateTime(QDate(2032, 1, 1), QTime(0, 1), Qt::UTC));
        // repaint() draws at once, where update() would only ask for a later paint, so the text
        // can be read on the next line.
        copyright->repaint();
        QCOMPARE(infopages_test::plain(copyright->text()), QStringLiteral("© 2032"));
        QVERIFY(copyright->grab().toImage() != before);
    }

    void aboutShowsSettings_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("arabic") << "ar";
        QTest::newRow("english") << "en";
    }

    void aboutShowsSettings()
    {
        QFETCH(QString, language);
        startWorld(language);
        const Languages& texts = Languages::of(language);
        const AppSettings& settings = appSettings();
        const bool english = language == QLatin1String("en");
        About_App* page = open<About_App>();
        QCOMPARE(page->title(), texts.aboutApplication());
        QCOMPARE(infopages_test::labelText(page, QStringLiteral("aboutProgrammingBy")), texts.programmingBy());
        // Ties the sentence to the configured maker name, so a name written into the translation
        // that differs from the settings fails here.
        QVERIFY(texts.programmingBy().endsWith(english ? settings.softwareMakerName.en : settings.softwareMakerName.ar));
        QCOMPARE(infopages_test::labelText(page, QStringLiteral("aboutManagedBy")), texts.managedBy());
        QCOMPARE(infopages_test::labelText(page, QStringLiteral("aboutMessagingHandle")), settings.about.messagingHandle);
        QCOMPARE(infopages_test::labelText(page, QStringLiteral("aboutVideoChannelHandle")),
                 settings.about.videoChannelHandle);
        // labelText() strips the direction marks, so this compares the bare number. The check
        // after it reads the label directly, because it looks for the left-to-right isolate U+2066
        // itself.
        QCOMPARE(infopages_test::labelText(page, QStringLiteral("aboutPhoneNumber")), settings.about.phone);
        // The number reads left to right inside any line.
        QVERIFY(page->findChild<QLabel*>(QStringLiteral("aboutPhoneNumber"))->text().startsWith(QChar(0x2066)));
        QCOMPARE(infopages_test::labelText(page, QStringLiteral("aboutShortName")), settings.displayTitle);
        QCOMPARE(infopages_test::labelText(page, QStringLiteral("aboutDashes")), QString(38, QLatin1Char('-')));
        QCOMPARE(infopages_test::labelText(page, QStringLiteral("aboutMaker")),
                 english ? settings.softwareMakerName.en : settings.softwareMakerName.ar);
        QCOMPARE(infopages_test::labelText(page, QStringLiteral("aboutManager")),
                 english ? settings.appManagerName.en : settings.appManagerName.ar);
        auto* banner = page->findChild<QWidget*>(QStringLiteral("aboutCompanyBanner"));
        QVERIFY(banner && banner->isVisible());
        // The company name is checked through the banner's accessible name, the text a screen
        // reader gets.
        QCOMPARE(banner->accessibleName(), english ? settings.softwareCompany.en : settings.softwareCompany.ar);
    }

    void aboutButtonsOpenLinks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("channel");
        // The labels come from the Arabic texts because aboutButtonsOpenLinks() starts the world
        // in its default language, Arabic.
        const Languages& texts = Languages::of(QStringLiteral("ar"));
        QTest::newRow("facebook") << "aboutFacebook" << texts.facebook() << "facebook";
        QTest::newRow("instagram") << "aboutInstagram" << texts.instagram() << "instagram";
        QTest::newRow("phone") << "aboutPhone" << texts.phone() << "phone";
    }

    void aboutButtonsOpenLinks()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, channel);
        startWorld();
        const AboutSettings& about = appSettings().about;
        // Any channel other than the first two falls through to the phone link, so a new row in
        // the data needs its own branch here.
        const QString link = channel == QLatin1String("facebook")    ? about.facebookUrl
                             : channel == QLatin1String("instagram") ? about.instagramUrl
                                                                     : about.phoneUrl;
        // Guards the last comparison: with an empty setting, the test would no longer show that a
        // real link was opened.
        QVERIFY(!link.isEmpty());
        About_App* page = open<About_App>();
        auto* container = page->findChild<ContactContainer*>(name);
        QVERIFY(container && container->isVisible());
        // aboutButtonsInOrder() uses this same width of 115 to work out its gaps, so the two must
        // change together.
        QCOMPARE(container->width(), 115);
        QCOMPARE(container->button()->text(), label);
        hometest::tap(container->button());
        // Comparing the whole list also proves that one tap opens the link exactly once.
        QCOMPARE(m_world->opener->urls, QList<QUrl>{QUrl(link)});
    }

    void aboutButtonsInOrder()
    {
        startWorld(QStringLiteral("en"));
        About_App* page = open<About_App>();
        QList<ContactContainer*> buttons = page->findChildren<ContactContainer*>();
        QCOMPARE(buttons.size(), 3);
        // findChildren() follows the object tree and not the screen, so the buttons are sorted by
        // their left edge before the order is checked.
        std::sort(buttons.begin(), buttons.end(),
                  [](const ContactContainer* a, const ContactContainer* b) { return a->x() < b->x(); });
        QStringList order;
        for (const ContactContainer* button : buttons)
            order << button->objectName();
        // Left to right in English.
        QCOMPARE(order, (QStringList{QStringLiteral("aboutFacebook"), QStringLiteral("aboutInstagram"),
                                     QStringLiteral("aboutPhone")}));
        // Spread evenly: equal gaps between and around them.
        const int row = buttons.first()->parentWidget()->width();
        // x() counts from the parent's left edge, so the buttons must share one parent. In a row
        // 405 wide, 405 - 3 * 115 leaves 60 for four gaps of 15: the buttons start at 15, 145 and
        // 275, and the three values here are 15, 145 - 130 = 15 and 405 - 390 = 15. The tolerance
        // of 2 pixels leaves room for rounding to whole pixels.
        const int gapStart = buttons.at(0)->x();
        const int gapMiddle = buttons.at(1)->x() - (buttons.at(0)->x() + 115);
        const int gapEnd = row - (buttons.at(2)->x() + 115);
        QVERIFY(qAbs(gapStart - gapMiddle) <= 2);
        QVERIFY(qAbs(gapEnd - gapMiddle) <= 2);
    }

    // The second column states separately whether the language is English, so the test can check
    // isEnglish() against it.
    void policiesInInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("english");
        QTest::newRow("english") << "en" << true;
        QTest::newRow("arabic") << "ar" << false;
    }

    void policiesInInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(bool, english);
        startWorld(language);
        Policies* page = open<Policies>();
        const Languages& texts = Languages::of(language);
        QCOMPARE(texts.isEnglish(), english);
        QCOMPARE(page->title(), texts.policyAndPrivacy());
        QCOMPARE(infopages_test::labelText(page, QStringLiteral("policiesHeading")), texts.policyAndPrivacy());

        QStringList numbers;
        for (QLabel* number : page->findChildren<QLabel*>(QStringLiteral("policyPointNumber"))) {
            QVERIFY(number->font().bold());
            numbers << number->text();
        }
        QCOMPARE(numbers, (QStringList{QStringLiteral("#1"), QStringLiteral("#2"), QStringLiteral("#3"),
                                       QStringLiteral("#4"), QStringLiteral("#5")}));

        QStringList points;
        // A point may be a JustifiedText or a QLabel. A widget of another kind adds nothing, which
        // leaves the list too short and fails the comparison below.
        for (QWidget* point : page->findChildren<QWidget*>(QStringLiteral("policyPointText"))) {
            if (auto* justified = qobject_cast<JustifiedText*>(point))
                points << justified->text();
            else if (auto* label = qobject_cast<QLabel*>(point))
                points << label->text();
        }
        QCOMPARE(points, (QStringList{texts.privacyDataOwnership(), texts.privacyPasswordEncrypted(),
                                      texts.privacyNoAds(), texts.privacyStudentsOnly(), texts.privacyDataUse()}));
        // The other language's texts are nowhere on the page.
        const Languages& other = Languages::of(english ? QStringLiteral("ar") : QStringLiteral("en"));
        QVERIFY(!points.contains(other.privacyNoAds()));
        QVERIFY(points.first().startsWith(english ? QStringLiteral("All the data") : QStringLiteral("كل البيانات")));

        // Each number stands on its own line above its text.
        const QList<QLabel*> numberLabels = page->findChildren<QLabel*>(QStringLiteral("policyPointNumber"));
        // Number and text are paired by their position in the two lists, so both must be found in
        // the same order. geometry() is relative to the parent, so a number and its text need the
        // same parent for this comparison to mean anything.
        const QList<QWidget*> pointWidgets = page->findChildren<QWidget*>(QStringLiteral("policyPointText"));
        for (int i = 0; i < numberLabels.size(); ++i)
            QVERIFY(numberLabels.at(i)->geometry().bottom() <= pointWidgets.at(i)->geometry().top());
        auto* card = page->findChild<QWidget*>(QStringLiteral("policiesCard"));
        // The card must follow the interface language: right to left for Arabic, left to right for
        // English.
        QCOMPARE(card->layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
VELMORA_TEST_MAIN(TestInfoPages)
#include "tst_infopages.moc"
