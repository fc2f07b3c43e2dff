#pragma once
// One person's sign-in data, ready to hand over: a header card with the
// photo, name, user name and password, the login text as it will be shared,
// and the school's application page. "مشاركة الان" puts the text on the
// clipboard (this platform has no share sheet). Nothing is sent or stored,
// and the plain password lives only in the screen.

#include <QString>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class Scheduler;
class QStackedWidget;

namespace sharetext {

struct LoginDetails {
    QString name;
    QString level;     // the student's class; a staff member's description
    QString username;
    QString password;  // plain
    bool student = true;
};

// The login text as the screen shows it, ending with the closing line.
QString shownText(const LoginDetails& details);
// The text handed over: the shown text, a line break and the application page.
QString sharedText(const LoginDetails& details);

} // namespace sharetext

class Share_Screen : public QWidget {
    Q_OBJECT
public:
    // photo: the full address of the person's photo or default avatar
    // (the server's default avatar when empty).
    Share_Screen(const QString& name, const QString& level, const QString& username, const QString& password,
                 const QString& photo, bool student, QWidget* parent = nullptr);

    bool isSharing() const { return m_sharing; }
    const sharetext::LoginDetails& details() const { return m_details; }
    QString photoUrl() const { return m_photo; }

    // Hands the shared text over; the sharing flag is set until it is done.
    // The clipboard is cleared again after a minute and when the
    // application quits, unless something else was copied meanwhile.
    void share();
    // The message after copying.
    static QString copiedText()
    {
        return QStringLiteral("تم نسخ بيانات الدخول، الصقها للمشاركة. ستُمسح من الحافظة بعد 60 ثانية");
    }
    // Times the clipboard's clearing (null: real time).
    void setScheduler(Scheduler* scheduler) { m_scheduler = scheduler; }

signals:
    void sharingChanged(bool sharing);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCard();
    void setSharing(bool sharing);
    void openPhoto();

    sharetext::LoginDetails m_details;
    QString m_photo;
    bool m_sharing = false;
    QStackedWidget* m_shareSwitch = nullptr;
    Scheduler* m_scheduler = nullptr;
};

// Registers "Share_Screen" (name, username, password (plain), level,
// student (bool), photo or image (optional full address of the photo)).
void registerShareScreen();
