/*
 * Builds a two-button question in an overlay dialog, opens it and returns the dialog itself. The
 * answer reaches the caller through the yes callback, not through the return value.
 */
#include "Services/CustomShowDialog.h"

#include "Services/Messages/ConfirmationDialog.h"
#include "Widget/OverlayDialog.h"

#include <QGraphicsOpacityEffect>
#include <QPushButton>

OverlayDialog* customShowDialog(QWidget* context, const QString& title, const QString& text,
                                std::function<void(OverlayDialog* dialog)> yes)
{
    auto* dialog = new OverlayDialog(context);
    dialog->setObjectName(QStringLiteral("customShowDialog"));
    dialog->setBarrierDismissible(true);
    // Its buttons are Arabic in either language.
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setTitle(title);
    dialog->setText(text);

    QPushButton* no = dialog->addAction(QStringLiteral("لا"), QStringLiteral("noButton"));
    auto* dimmed = new QGraphicsOpacityEffect(no);
    dimmed->setOpacity(0.6);
    no->setGraphicsEffect(dimmed);
    QObject::connect(no, &QPushButton::clicked, dialog, &OverlayDialog::reject);

    AppButton* yesButton = dialog->addAction(QStringLiteral("نعم"), QStringLiteral("yesButton"), AppButton::Filled);
    yesButton->setAccent(pinkAccentColor());
    // The dialog is the connection's context, so the callback and whatever it captured are
    // released with the dialog. Nothing here closes the dialog on yes; the callback receives the
    // pointer for that.
    QObject::connect(yesButton, &QPushButton::clicked, dialog, [dialog, yes = std::move(yes)] {
        if (yes)
            yes(dialog);
    });
    dialog->open();
    return dialog;
}
