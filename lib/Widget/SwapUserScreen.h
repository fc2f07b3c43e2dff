#pragma once
// The student-switch dialog: asks whether to switch to the student of a slot,
// switches (Widget/SwapUserLogic), shows the result and closes itself a
// moment after a successful switch. A click outside does not close it.

#include "Widget/OverlayDialog.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class Scheduler;

class SwapUserDialog : public OverlayDialog {
    Q_OBJECT
public:
    // What the dialog does around the switch; tests shorten the delay.
    struct Options {
        int autoCloseMs = 2000;
        Scheduler* scheduler = nullptr;  // real time when null
        // After a switch: the notification counts of the stored students
        // and the session check (updateFcmTokenAndCheckSession by default).
        std::function<void()> refreshSchoolCounts;
        std::function<void()> checkSession;
    };
    static void setOptions(Options options);
    static Options& options();

    SwapUserDialog(const QString& userSuffix, QWidget* context);

    QString userSuffix() const { return m_userSuffix; }
    bool isSwitching() const { return m_switching; }
    bool isSwitched() const { return m_switched; }
    QString errorText() const { return m_error; }

    void swapUser();

private:
    void refreshView();
    void refreshAfterSwap(std::function<void()> done);

    QString m_userSuffix;
    bool m_switching = false;
    bool m_switched = false;
    QString m_error;

    QStackedWidget* m_states = nullptr;
    QLabel* m_errorLabel = nullptr;
    QPushButton* m_swapButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

// Opens the dialog for a slot ("2" or "3"; the empty text names slot 1) over
// the root app around context; done runs when it has closed.
SwapUserDialog* showSwapUserDialog(QWidget* context, const QString& userSuffix, std::function<void()> done = {});
