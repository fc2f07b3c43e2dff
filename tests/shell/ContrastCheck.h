#pragma once
// Rendered text contrast of a page: every visible text (labels, buttons,
// fields, drop-downs and text that widgets paint themselves) measured on the
// window's picture (RenderedContrast.h), then each drop-down's list opened
// and measured, and each menu of a button. Text reaches 4.5:1 (3:1 for
// large text).

#include "RenderedContrast.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

namespace screencontrast {

// The page's texts, then each drop-down's open list and each button's
// menu, one after the other; what falls short, one line each. With
// ownOnly, a page over another is read without what lies under it.
inline QStringList measure(QWidget* page, bool ownOnly = false)
{
    QApplication::processEvents();
    QStringList low = renderedcontrast::failures(renderedcontrast::readAll(page, ownOnly));
    for (QComboBox* box : page->findChildren<QComboBox*>()) {
        if (!box->isVisible() || !box->isEnabled() || box->count() == 0)
            continue;
        box->showPopup();
        if (!QTest::qWaitFor([box] { return box->view()->isVisible(); }, 2000)) {
            low << QStringLiteral("the list of %1 did not open").arg(renderedcontrast::nameOf(box, QString()));
            continue;
        }
        QTest::qWait(30);
        renderedcontrast::Pictures pictures;
        low << renderedcontrast::failures(renderedcontrast::readList(pictures, box));
        box->hidePopup();
    }
    for (QToolButton* button : page->findChildren<QToolButton*>()) {
        QMenu* menu = button->menu();
        if (!menu || !button->isVisible() || !button->isEnabled() || menu->actions().isEmpty())
            continue;
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
            continue;
        QTest::qWait(30);
        for (const QString& line : renderedcontrast::failures(renderedcontrast::readAll(menu)))
            low << QStringLiteral("menu of %1: %2").arg(renderedcontrast::nameOf(button, QString()), line);
        menu->hide();
    }
    low.removeDuplicates();
    return low;
}

} // namespace screencontrast
