/*
 * Builds the page behind the account button from the values in session() and offers its two ways
 * on. The constructor copies names and handle into labels once, so a page already open does not
 * follow later session changes. Adding a student replaces this page with the login form, while
 * logging out waits for logOutFunction to report back before the page is popped.
 */
#include "login/SessionEntryPage.h"

#include "Services/AppServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Theme/BidiText.h"
#include "UI/Navigator.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"
#include "login/logOut.h"
#include "login/new_login.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

QWidget* SessionEntryPage::create()
{
    if (!session().anyRole())
        return new Login;
    return new SessionEntryPage;
}

// The title is looked up through parent because the page itself is not constructed yet when the
// base class gets its arguments; the body below can use this.
SessionEntryPage::SessionEntryPage(QWidget* parent)
    : PageFrame(AppScope::textsOf(parent).choose(QStringLiteral("Account"), QStringLiteral("الحساب")), parent)
{
    setObjectName(QStringLiteral("sessionEntryPage"));
    const Languages& texts = AppScope::textsOf(this);
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    const SessionValues& s = session();
    const bool rightToLeft = !texts.isEnglish();

    auto* card = new Card(bodyWidget());
    card->setObjectName(QStringLiteral("accountCard"));
    card->setMaximumWidth(460);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(tokens.spaceXl, tokens.spaceXl, tokens.spaceXl, tokens.spaceXl);
    column->setSpacing(tokens.spaceM);

    // The handle stays "@name" inside an Arabic line.
    auto* name = new QLabel(bidi::inDirection(s.userLoginFullname, rightToLeft) + QLatin1Char('\n')
                                + bidi::inDirection(bidi::isolateLtr(QStringLiteral("@") + s.userLoginEmail), rightToLeft),
                            card);
    name->setObjectName(QStringLiteral("accountLabel"));
    // Plain text keeps a name that contains markup characters as typed, where a QLabel would
    // otherwise guess at rich text.
    name->setTextFormat(Qt::PlainText);
    name->setAlignment(Qt::AlignCenter);
    QFont nameFont = name->font();
    nameFont.setPixelSize(tokens.textTitle);
    name->setFont(nameFont);
    column->addWidget(name);

    // Without loginState the card holds only the name and the log-out button.
    if (s.loginState) {
        // "2: Sara": the number before the name in the page's direction.
        auto line = [rightToLeft](int slot, const QString& student) {
            return bidi::inDirection(bidi::isolateLtr(QString::number(slot)) + QStringLiteral(": ") + bidi::isolate(student),
                                     rightToLeft);
        };
        // Slot 1 is listed unconditionally, 2 and 3 each by their own flag. The number is the
        // slot, not the position in the list: with only student3 set the lines read 1 and 3.
        QStringList students{line(1, s.userLoginFullname)};
        if (s.student2)
            students << line(2, s.userLoginFullname2);
        if (s.student3)
            students << line(3, s.userLoginFullname3);
        auto* list = new QLabel(students.join(QLatin1Char('\n')), card);
        list->setObjectName(QStringLiteral("studentsLabel"));
        list->setTextFormat(Qt::PlainText);
        list->setAlignment(Qt::AlignCenter);
        column->addWidget(list);

        auto* add = new AppButton(AppButton::Filled, texts.newLogin(), card);
        add->setObjectName(QStringLiteral("newLoginButton"));
        connect(add, &QPushButton::clicked, this, &SessionEntryPage::addStudent);
        column->addWidget(add);
    }

    auto* out = new AppButton(AppButton::Outlined, texts.logOut(), card);
    out->setObjectName(QStringLiteral("logOutButton"));
    connect(out, &QPushButton::clicked, this, &SessionEntryPage::logOut);
    column->addWidget(out);

    // The stretches share the width 1:8:1 until the card reaches its maximum. Leaving spacing
    // aside, a width of 1000 would give the card 800, but it stops at 460 and the sides take 270
    // each.
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(card, 8);
    centre->addStretch(1);
    body()->addLayout(centre);
    body()->addStretch(1);
}

void SessionEntryPage::addStudent()
{
    const SessionValues& s = session();
    // Slot 1 belongs to the active student, so 2 and 3 both taken means three are stored. Asking
    // here spares the user filling in a form whose account could not be saved.
    if (s.student2 && s.student3) {
        showMessage(AppScope::textsOf(this).maxThreeStudents(), this);
        return;
    }
    // The navigator is fetched before the pop, since this page is then leaving and could no longer
    // be relied on to find it.
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->pop();
        navigator->push(SlideRightRoute(new Login));
    }
}

void SessionEntryPage::logOut()
{
    // The log-out finishes in a callback, and the page may have been destroyed by then; the
    // QPointer turns null in that case.
    QPointer<SessionEntryPage> self(this);
    logOutFunction([self](bool storeCleared) {
        if (!self)
            return;
        if (!storeCleared)
            showMessage(AppScope::textsOf(self).choose(
                            QStringLiteral("Signed out, but the saved sign-in could not be removed from this computer."),
                            QStringLiteral("تم تسجيل الخروج، لكن تعذر حذف بيانات الدخول المحفوظة من هذا الجهاز")),
                        self);
        if (Navigator* navigator = Navigator::of(self))
            navigator->pop();
    });
}
