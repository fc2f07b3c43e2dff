#pragma once
// A yes/no question over a screen: "لا" closes it, "نعم" runs the yes action,
// which closes the dialog itself when it has to. A click outside closes it
// too. Both button texts are Arabic in either language. The returned dialog's
// finished() signal tells when it has closed.

#include <QString>

#include <functional>

class OverlayDialog;
class QWidget;

OverlayDialog* customShowDialog(QWidget* context, const QString& title, const QString& text,
                                std::function<void(OverlayDialog* dialog)> yes);
