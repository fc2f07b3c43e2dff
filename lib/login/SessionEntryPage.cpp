#include "login/SessionEntryPage.h"

#include "Services/AppServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Navigator.h"
#include "localization/Languages.h"
#include "login/logOut.h"
#include "login/new_login.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QWidget* SessionEntryPage::create()
{
    if (!session().anyRole())
        return new Login;
    return new SessionEntryPage;
}

SessionEntryPage::SessionEntryPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sessionEntryPage"));
    setAutoFillBackground(true);
    const Languages& texts = AppScope::textsOf(this);
    const SessionValues& s = session();

    auto* column = new QVBoxLayout(this);
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("backButton"));
    back->setArrowType(Qt::RightArrow);
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->pop();
    });
    column->addWidget(back, 0, Qt::AlignLeading);

    auto* name = new QLabel(s.userLoginFullname + QStringLiteral("\n@") + s.userLoginEmail, this);
    name->setObjectName(QStringLiteral("accountLabel"));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);

    if (s.loginState) {
        QStringList students{QStringLiteral("1: ") + s.userLoginFullname};
        if (s.student2)
            students << QStringLiteral("2: ") + s.userLoginFullname2;
        if (s.student3)
            students << QStringLiteral("3: ") + s.userLoginFullname3;
        auto* list = new QLabel(students.join(QLatin1Char('\n')), this);
        list->setObjectName(QStringLiteral("studentsLabel"));
        list->setAlignment(Qt::AlignCenter);
        column->addWidget(list);

        auto* add = new QPushButton(texts.newLogin(), this);
        add->setObjectName(QStringLiteral("newLoginButton"));
        connect(add, &QPushButton::clicked, this, &SessionEntryPage::addStudent);
        column->addWidget(add);
    }

    auto* out = new QPushButton(texts.logOut(), this);
    out->setObjectName(QStringLiteral("logOutButton"));
    connect(out, &QPushButton::clicked, this, &SessionEntryPage::logOut);
    column->addWidget(out);
    column->addStretch(1);
}

void SessionEntryPage::addStudent()
{
    const SessionValues& s = session();
    if (s.student2 && s.student3) {
        showMessage(AppScope::textsOf(this).maxThreeStudents(), this);
        return;
    }
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->pop();
        navigator->push(SlideRightRoute(new Login));
    }
}

void SessionEntryPage::logOut()
{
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
