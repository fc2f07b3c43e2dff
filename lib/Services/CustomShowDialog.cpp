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
    dialog->setTitle(title);
    dialog->setText(text);

    QPushButton* no = dialog->addAction(QStringLiteral("لا"), QStringLiteral("noButton"));
    no->setProperty("buttonRole", QStringLiteral("text"));
    auto* dimmed = new QGraphicsOpacityEffect(no);
    dimmed->setOpacity(0.6);
    no->setGraphicsEffect(dimmed);
    QObject::connect(no, &QPushButton::clicked, dialog, &OverlayDialog::reject);

    QPushButton* yesButton = dialog->addAction(QStringLiteral("نعم"), QStringLiteral("yesButton"));
    yesButton->setStyleSheet(pinkAccentButtonStyle());
    QObject::connect(yesButton, &QPushButton::clicked, dialog, [dialog, yes = std::move(yes)] {
        if (yes)
            yes(dialog);
    });
    dialog->open();
    return dialog;
}
