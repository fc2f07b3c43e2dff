#pragma once
// The icons and the colours of a screen follow the theme the user switches
// to while the screen shows: the page, built in the light theme, is switched
// to the dark theme and back. In each theme every visible icon-only button's
// icon, every icon in one colour a label shows and every text are measured
// on the window's picture against the ground they sit on (their own fill,
// the bar, the card), and so are the icons and texts of each menu the page
// holds and of each box a button opens to type into, opened in that theme.
// An icon or a colour read once while the page was built keeps the first
// theme's colour and is lost on the other theme's bar, cards or menus.

#include "RenderedContrast.h"
#include "WalkFixture.h"

#include "UI/AppScope.h"
#include "UI/Theme/AppTheme.h"
#include "Widget/OverlayLayer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QtTest>

// The icons, signs and texts of a page through a switch of the theme.
class ThemeIconsCheck : public walk::PageCheck {
    // Each menu of page a user can open (one kept under a shown, enabled
    // part of the page: a button's ⋮ menu, a card's menu), opened where its
    // opener is: its items' icons (3:1) and texts (4.5:1) against the ground
    // the menu draws them on, what falls short one line each. Menus alike
    // (the same name and items on every card of a list) are read once.
    static QStringList lowInMenus(QWidget* page)
    {
        QStringList low;
        QSet<QString> read;
        for (QMenu* menu : page->findChildren<QMenu*>()) {
            QWidget* opener = menu->parentWidget();
            if (!opener || !opener->isVisible() || !opener->isEnabled() || opener->visibleRegion().isEmpty())
                continue;
            QStringList items;
            for (const QAction* action : menu->actions()) {
                if (action->isVisible() && !action->isSeparator())
                    items << action->text();
            }
            const QString key = menu->objectName() + QLatin1Char('|') + items.join(QLatin1Char('|'));
            if (items.isEmpty() || read.contains(key))
                continue;
            read.insert(key);
            menu->popup(opener->mapToGlobal(QPoint(0, opener->height())));
            if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) {
                low << QStringLiteral("%1 did not open").arg(renderedcontrast::nameOf(menu, QString()));
                continue;
            }
            QTest::qWait(30);
            qInfo().noquote() << "menu read:" << renderedcontrast::nameOf(menu, items.join(QStringLiteral(", ")));
            const QString where = QStringLiteral("menu of %1: ").arg(renderedcontrast::nameOf(opener, QString()));
            for (const renderedcontrast::Reading& reading :
                 renderedcontrast::readMenuIcons(menu) + renderedcontrast::readAll(menu)) {
                if (!reading.passes())
                    low << where + reading.describe();
            }
            menu->hide();
            QApplication::processEvents();
        }
        return low;
    }

    // Each box a button of page opens to type into (a comment to add, a
    // reply), opened as the user opens it: its icons and signs (3:1) and
    // its texts (4.5:1), what falls short one line each; then closed as
    // the user closes it, with nothing typed.
    QStringList lowInBoxes(QWidget* page)
    {
        QStringList low;
        QWidget* window = world().window.get();
        for (QAbstractButton* opener : page->findChildren<QAbstractButton*>()) {
            if (!opener->property("unsavedOpensInput").toBool() || !opener->isVisible() || !opener->isEnabled())
                continue;
            const QString where = QStringLiteral("box of %1: ").arg(renderedcontrast::nameOf(opener, opener->text()));
            opener->click();
            QPointer<OverlayLayer> box;
            const auto opened = [&box, window] {
                for (OverlayLayer* layer : window->findChildren<OverlayLayer*>()) {
                    if (layer->isOpen() && layer->isVisible())
                        box = layer;
                }
                return !box.isNull();
            };
            if (!QTest::qWaitFor(opened, 2000)) {
                low << where + QStringLiteral("did not open");
                continue;
            }
            QTest::qWait(50);
            qInfo().noquote() << "box read:" << renderedcontrast::nameOf(opener, opener->text());
            for (const renderedcontrast::Reading& reading : renderedcontrast::readIcons(box)
                                                                + renderedcontrast::readIconLabels(box)
                                                                + renderedcontrast::readAll(box, true)) {
                if (!reading.passes())
                    low << where + reading.describe();
            }
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
            if (!QTest::qWaitFor([&box] { return !box || !box->isVisible(); }, 2000))
                low << where + QStringLiteral("did not close");
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return low;
    }

public:
    using PageCheck::PageCheck;

    // The setting a page is built in for the check: the light theme, in a
    // window tall enough to show most of a page at once.
    static walk::Setting setting(const QString& role)
    {
        return {.role = role, .theme = QStringLiteral("light"), .size = QSize(1280, 1000)};
    }

    // page as built (light), with the theme switched to dark while it shows,
    // and back to light; fails with what falls short, one line each. An icon
    // button, and a sign a label shows (an icon in one colour beside a
    // text), falls short below 3:1 against the ground actually behind it in
    // any of them. A text falls short of 4.5:1 (3:1 when large) only where
    // it read well as built: it kept the colour of the theme it was built in
    // (the contrast walk judges texts as built in either theme).
    QStringList throughASwitch(QWidget* page, const QString& name)
    {
        QStringList low;
        QSet<QString> textsAsBuilt;
        bool saved = false;
        const QStringList themes{QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("light")};
        for (qsizetype pass = 0; pass < themes.size(); ++pass) {
            const QString& theme = themes.at(pass);
            const bool asBuilt = pass == 0;
            if (!asBuilt) {
                world().scope->setTheme(apptheme::themeFor(theme, QString(), true));
                QTest::qWait(50);
            }
            QApplication::processEvents();
            const QString when = asBuilt ? QStringLiteral("as built, light") : QStringLiteral("switched to ") + theme;
            for (const renderedcontrast::Reading& reading : renderedcontrast::readIcons(page)) {
                if (!reading.passes())
                    low << when + QStringLiteral(": ") + reading.describe();
            }
            for (const renderedcontrast::Reading& reading : renderedcontrast::readAll(page)) {
                if (asBuilt && reading.passes())
                    textsAsBuilt.insert(reading.what);
                else if (!reading.passes() && textsAsBuilt.contains(reading.what))
                    low << when + QStringLiteral(": ") + reading.describe();
            }
            for (const renderedcontrast::Reading& reading : renderedcontrast::readIconLabels(page)) {
                if (!reading.passes())
                    low << when + QStringLiteral(": ") + reading.describe();
            }
            for (const QString& line : lowInMenus(page) + lowInBoxes(page))
                low << when + QStringLiteral(": ") + line;
            // The picture of the first theme something fell short in.
            if (!low.isEmpty() && !saved) {
                hometest::save(world().window.get(), QStringLiteral("themeicons-%1-%2.png").arg(name, when));
                saved = true;
            }
        }
        low.removeDuplicates();
        return low;
    }

};
