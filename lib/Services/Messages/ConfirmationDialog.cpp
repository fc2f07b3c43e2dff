/*
 * Builds a two-button question on OverlayDialog and leaves the outcome to a callback. The show
 * function allocates the dialog, opens it and returns it, so a caller can still change its text or
 * name. Cancel goes straight to reject, while confirm passes the dialog itself to the action.
 */
#include "Services/Messages/ConfirmationDialog.h"

#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QPushButton>

QColor pinkAccentColor()
{
    return QColor(0xFF, 0x40, 0x81);
}

ConfirmationDialog::ConfirmationDialog(const QString& title, const QString& message, const QString& confirmLabel,
                                       Action onConfirm, QWidget* pageContext)
    : OverlayDialog(pageContext)
{
    setObjectName(QStringLiteral("confirmationDialog"));
    setTitle(title);
    setText(message);
    QPushButton* cancel = addAction(AppScope::textsOf(pageContext).cancelProcess(), QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    AppButton* confirm = addAction(confirmLabel, QStringLiteral("confirmButton"), AppButton::Filled);
    confirm->setAccent(pinkAccentColor());
    // The lambda owns the action for as long as the connection lasts. An empty action makes the
    // press do nothing.
    connect(confirm, &QPushButton::clicked, this, [this, onConfirm = std::move(onConfirm)] {
        if (onConfirm)
            onConfirm(this);
    });
}

ConfirmationDialog* ConfirmationDialog::show(const QString& title, const QString& message, const QString& confirmLabel,
                                             Action onConfirm, QWidget* pageContext)
{
    auto* dialog = new ConfirmationDialog(title, message, confirmLabel, std::move(onConfirm), pageContext);
    dialog->open();
    return dialog;
}
