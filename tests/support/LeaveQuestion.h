#pragma once
// The unsaved-changes question as a test meets it, and the back button a
// user presses to leave a page.

#include "Services/Messages/ConfirmationDialog.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/TextField.h"
#include "Widget/OverlayLayer.h"

#include <QTest>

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

// Types more into field of sheet, then presses Escape on the sheet: the
// question must show and the sheet stay open, and answering "stay" must keep
// the typed text. What went wrong; empty when all held.
inline QString escapeAsksAndStayKeeps(OverlayLayer* sheet, TextField* field)
{
    const QString typed = field->text() + QStringLiteral(" ok");
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral(" ok"));
    if (field->text() != typed)
        return QStringLiteral("the typing did not reach the field");
    QTest::keyClick(sheet, Qt::Key_Escape);
    ConfirmationDialog* question = shown(sheet->window());
    if (!question)
        return QStringLiteral("Escape threw the typed text away without asking");
    if (!sheet->isOpen())
        return QStringLiteral("the sheet closed under its question");
    question->reject();
    if (!QTest::qWaitFor([sheet] { return !shown(sheet->window()); }, 5000))
        return QStringLiteral("the question stayed after \"stay\"");
    if (!sheet->isOpen() || field->text() != typed)
        return QStringLiteral("staying did not keep the sheet and its text");
    return {};
}

} // namespace leavequestion
