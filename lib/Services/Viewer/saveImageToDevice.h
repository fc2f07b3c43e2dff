#pragma once
// Saves the photo at url into "MyApp" in the user's Pictures folder and
// tells the user the result through showMessage on context. Returns at once.
// The download and the write finish even when context goes first; only the
// message is then left out.

#include <QString>

class QWidget;

void saveImageToDevice(const QString& url, QWidget* context);
