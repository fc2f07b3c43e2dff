/*
 * Turns screen-registry arguments into administration forms. registerAdsForms() stores two
 * factories; the one for "AdsAdd" reads its three arguments, refuses a custom opening whose
 * student id does not parse, and otherwise builds the form. AdsAdd itself only hands the
 * announcement twin to AdsForm, which does the work.
 */
#include "Admin/AdsAdd.h"

#include "Admin/AdsStaffAdd.h"
#include "Services/SnackBar_Message.h"
#include "UI/ScreenRegistry.h"

#include <QApplication>
#include <QDebug>

namespace adsadd {

// Where a refusal to open is told: the active window, else the first shown
// application window (a factory has no screen of its own yet).
QWidget* messageContext()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    // Popups, tooltips and splash screens are passed over because they can vanish and take the
    // message with them; null is returned when no window qualifies.
    for (QWidget* window : windows) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen)
            return window;
    }
    return nullptr;
}

} // namespace adsadd

AdsAdd::AdsAdd(const QString& openMode, const QString& targetStudentId, const QString& targetStudentName,
               QWidget* parent)
    : AdsForm(adsform::announcementTwin(), openMode, targetStudentId, targetStudentName, parent)
{
}

void registerAdsForms()
{
    screens::registerScreen(QStringLiteral("AdsAdd"), [](const QVariantMap& arguments) -> QWidget* {
        const QString mode = arguments.value(QStringLiteral("openMode")).toString();
        const QString id = arguments.value(QStringLiteral("targetStudentId")).toString();
        const QString name = arguments.value(QStringLiteral("targetStudentName")).toString();
        // Checked before construction, so a refusal leaves no half-built form; other modes ignore
        // the id, which may then be empty.
        if (mode == QLatin1String("custom") && !adsform::parseStudentId(id)) {
            qWarning().noquote() << "AdsAdd not opened: the student id is not a whole number";
            showMessage(adsform::badStudentText(), adsadd::messageContext());
            return nullptr;
        }
        return new AdsAdd(mode, id, name);
    });
    screens::registerScreen(QStringLiteral("AdsStaffAdd"), [](const QVariantMap&) -> QWidget* { return new AdsStaffAdd; });
}
