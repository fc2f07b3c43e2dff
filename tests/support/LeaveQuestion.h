#pragma once
// The unsaved-changes question as a test meets it, and the back button a
// user presses to leave a page.

#include "Services/Messages/ConfirmationDialog.h"
#include "UI/Design/BackButton.h"

#include <QWidget>

namespace leavequestion {

// The open unsaved-changes question over window; null when none is open.
inline ConfirmationDialog* shown(QWidget* window)
{
    for (ConfirmationDialog* dialog : window->findChildren<ConfirmationDialog*>()) {
        if (dialog->objectName() == QLatin1String("unsavedChangesDialog") && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The back button of page's own app bar, as the user presses it.
inline BackButton* backButtonOf(QWidget* page)
{
    for (BackButton* button : page->findChildren<BackButton*>()) {
        if (button->isVisibleTo(page))
            return button;
    }
    return nullptr;
}

} // namespace leavequestion
