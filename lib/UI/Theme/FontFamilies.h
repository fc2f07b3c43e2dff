#pragma once
// The stored font family preference is kept as the user chose it ("Droid
// Arabic Kufi", "Tajawal", "SF Pro"); what the toolkit draws with is an
// installed face: the family itself when installed, otherwise an installed
// Arabic face of the same character.

#include <QString>
#include <QStringList>

namespace fontfamilies {

// The installed faces tried, in order, for a family that is not installed.
QStringList fallbacksFor(const QString& requested);

// The family to draw with, spelled as installed; empty when neither the
// family nor any fallback is installed (the toolkit's default font is used).
QString resolve(const QString& requested, const QStringList& installedFamilies);

// resolve() against the system's font database; needs a GUI application.
QString resolveInstalled(const QString& requested);

} // namespace fontfamilies
