#pragma once
// Driving the plan form from tests: a tap on a roster row as a teacher makes it.

#include "Admin/Ridedidi/DynamicPlanFormScreen.h"

#include <QListWidget>
#include <QScrollArea>
#include <QTest>

namespace planformtest {

// Taps the roster row showing name, brought into view first; false when no
// row shows it or the list does not become visible in time.
inline bool tapStudent(DynamicPlanFormScreen* screen, const QString& name, int timeoutMs)
{
    QListWidget* list = screen->studentList();
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->text() != name)
            continue;
        for (QWidget* ancestor = list->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(ancestor)) {
                area->ensureWidgetVisible(list);
                break;
            }
        }
        if (!QTest::qWaitFor([list] { return list->isVisible(); }, timeoutMs))
            return false;
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        return true;
    }
    return false;
}

} // namespace planformtest
