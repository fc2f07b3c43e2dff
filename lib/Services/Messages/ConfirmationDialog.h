#pragma once
// The confirmation asked before a deletion or a bulk change: a cancel button
// in the opening screen's language that closes the dialog, and a confirm
// button that runs the action. The dialog does not close itself on confirm;
// the action closes it (dialog->reject()) or replaces the screen, as its
// caller decides.

#include "Widget/OverlayDialog.h"

#include <functional>

class ConfirmationDialog : public OverlayDialog {
    Q_OBJECT
public:
    using Action = std::function<void(ConfirmationDialog* dialog)>;

    ConfirmationDialog(const QString& title, const QString& message, const QString& confirmLabel, Action onConfirm,
                       QWidget* pageContext);

    // Makes and opens the dialog over the root app around pageContext.
    static ConfirmationDialog* show(const QString& title, const QString& message, const QString& confirmLabel,
                                    Action onConfirm, QWidget* pageContext);
};

// The pink-accent raised button of the confirmation and yes/no dialogs.
QColor pinkAccentColor();
