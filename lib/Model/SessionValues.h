#pragma once
// The app-wide values of the signed-in account. A guest holds the signed-out
// values below; empty ids and names are the text "null", an empty class "0".

#include <QString>

#include <optional>

struct SessionValues {
    bool loginState = false;     // a student is signed in
    // Signed out because the server said the session had ended (401): the
    // pages that ask to sign in say so. A sign-out of the user's own resets it.
    bool sessionEnded = false;
    bool adminState = false;
    bool ownerState = false;
    bool staffState = false;     // a teacher
    bool employeeState = false;

    QString userLoginId = QStringLiteral("null");
    QString userLoginEmail = QStringLiteral("null");
    QString userLoginFullname = QStringLiteral("null");
    QString userLoginImage = QStringLiteral("null");
    std::optional<QString> seasonCode;
    QString userLevel = QStringLiteral("0");
    QString userBirthYear = QStringLiteral("2010");
    std::optional<int> userAgeYears;  // none when the birth year is not a whole number

    bool student2 = false;
    bool student3 = false;
    QString userLoginId2 = QStringLiteral("null");
    QString userLoginFullname2 = QStringLiteral("null");
    QString userLevel2 = QStringLiteral("0");
    QString userLoginId3 = QStringLiteral("null");
    QString userLoginFullname3 = QStringLiteral("null");
    QString userLevel3 = QStringLiteral("0");

    QString branchId = QStringLiteral("1");
    QString theAddress;
    QString thePhone;
    QString fcmToken;  // nothing on this platform sets a push token

    QString lang = QStringLiteral("ar");
    bool uiModern = true;  // modern look of the theme (preference "uiModern")
    int timezoneDifference = 0;

    bool anyStaff() const { return adminState || ownerState || staffState || employeeState; }
    bool anyRole() const { return loginState || anyStaff(); }
    // The season code as it is written into a query: "null" when absent.
    QString seasonCodeText() const { return seasonCode.value_or(QStringLiteral("null")); }

    // Back to the signed-out values; the age and the branch contact stay.
    void resetToSignedOut();
};
