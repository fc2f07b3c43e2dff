#include "Services/Messages/ConfirmationDialog.h"

#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QPushButton>

QString pinkAccentButtonStyle()
{
    return QStringLiteral("QPushButton { background: #FF4081; color: white; border: none; border-radius: 12px;"
                          " padding: 10px 20px; } QPushButton:pressed { background: #F50057; }");
}

ConfirmationDialog::ConfirmationDialog(const QString& title, const QString& message, const QString& confirmLabel,
                                       Action onConfirm, QWidget* pageContext)
    : OverlayDialog(pageContext)
{
    setObjectName(QStringLiteral("confirmationDialog"));
    setTitle(title);
    setText(message);
    QPushButton* cancel = addAction(AppScope::textsOf(pageContext).cancelProcess(), QStringLiteral("cancelButton"));
    cancel->setProperty("buttonRole", QStringLiteral("text"));
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    QPushButton* confirm = addAction(confirmLabel, QStringLiteral("confirmButton"));
    confirm->setStyleSheet(pinkAccentButtonStyle());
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
