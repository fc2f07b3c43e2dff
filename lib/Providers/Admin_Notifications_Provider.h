#pragma once
// The totals of the administration notification tabs (seen, not seen,
// other), the total shown for the selected tab, and the deletion of every
// notification of the season.

#include "Providers/ChangeNotifier.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QPointer>

class Admin_Notifications_Provider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit Admin_Notifications_Provider(QObject* parent = nullptr);

    // The confirmation sheet's texts.
    static QString confirmQuestionText() { return QStringLiteral("هل انت متاكد من عملية الحذف"); }
    static QString confirmWarningText() { return QStringLiteral("سيتم حذف الكل !!"); }
    static QString confirmButtonText() { return QStringLiteral("حذف الان"); }
    // The deletion's outcomes.
    static QString deletedText() { return QStringLiteral("تم الحذف بنجاح"); }
    static QString connectionText() { return QStringLiteral("تاكد من الاتصال بالانترنيت"); }
    static QString notDeletedText() { return QStringLiteral("لم يتم حذف بنجاح"); }

    // Texts as the server sent them, "0" at first.
    const QString& currentTotal() const { return m_currentTotal; }
    const QString& totalSee() const { return m_totalSee; }
    const QString& totalNot() const { return m_totalNot; }
    const QString& totalOther() const { return m_totalOther; }

    QString totalsAddress() const;

    // Reads the three totals; currentTotal is left alone.
    void Notifications_Total();
    // 0, 1, 2 show the seen, not-seen or other total; notifies in every case.
    void changeType(int tabIndex);
    // Asks the screen to confirm the deletion (confirmationRequested); the
    // screen's sheet calls AdsDelete_CodeALL when the button is pressed.
    void NotificationDeleteALL();
    // Deletes every notification of the season and says how it went.
    void AdsDelete_CodeALL();

signals:
    void confirmationRequested();

private:
    QString m_currentTotal = QStringLiteral("0");
    QString m_totalSee = QStringLiteral("0");
    QString m_totalNot = QStringLiteral("0");
    QString m_totalOther = QStringLiteral("0");
    QPointer<FetchStream> m_read;
};
