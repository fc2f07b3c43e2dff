/*
 * Wraps one stretched state view in a page frame and titles the frame from the page's name. The
 * constructor and changeEvent() both take the title from titleFor(), which tries a table of
 * Languages getters, then two wordings written out in place.
 */
#include "Widget/EmptyPage.h"

#include "UI/AppScope.h"
#include "UI/Design/StateView.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

EmptyPage::EmptyPage(const QString& pageName, bool withBar, QWidget* parent)
    : PageFrame(QString(), parent), m_pageName(pageName)
{
    setObjectName(QStringLiteral("emptyPage"));
    setProperty("pageName", pageName);
    // A main page sits under the shell's own app bar.
    appBar()->setVisible(withBar);
    m_state = new StateView(bodyWidget());
    m_state->setObjectName(QStringLiteral("emptyPageState"));
    body()->addWidget(m_state, 1);
    m_state->showEmpty();
    // A first title from the texts found for the widget as it stands now; changeEvent() replaces
    // it when the page gets another parent.
    setTitle(titleFor(pageName, AppScope::textsOf(this)));
}

QString EmptyPage::titleFor(const QString& pageName, const Languages& texts)
{
    using Text = QString (Languages::*)() const;
    // Built once, at the first call. It holds pointers to getters rather than finished strings, so
    // the texts passed to each call decide the language. Names may share a getter: News and
    // NewsTest both give news().
    static const QList<std::pair<QLatin1String, Text>> keyed{
        {QLatin1String("Home"), &Languages::home},
        {QLatin1String("Library"), &Languages::library},
        {QLatin1String("Posts_Show"), &Languages::posts},
        {QLatin1String("SocialMedia"), &Languages::contactUs},
        {QLatin1String("TikTok"), &Languages::videos},
        {QLatin1String("Activities"), &Languages::activities},
        {QLatin1String("Top"), &Languages::top},
        {QLatin1String("Admin_Page"), &Languages::adminApplication},
        {QLatin1String("Notifications"), &Languages::notifications},
        {QLatin1String("AdsShow"), &Languages::announcement},
        {QLatin1String("AdsHomework"), &Languages::homework},
        {QLatin1String("Report"), &Languages::report},
        {QLatin1String("Unit"), &Languages::unit},
        {QLatin1String("Schedule"), &Languages::schedule},
        {QLatin1String("News"), &Languages::news},
        {QLatin1String("NewsTest"), &Languages::news},
        {QLatin1String("Details"), &Languages::newsDetails},
        {QLatin1String("DetailsWithId"), &Languages::newsDetails},
        {QLatin1String("Event"), &Languages::events},
    };
    for (const auto& [name, text] : keyed) {
        // The match is exact and case-sensitive: "Home" gives texts.home(), while "home" falls
        // through to the empty title.
        if (pageName == name)
            return (texts.*text)();
    }
    if (pageName == QLatin1String("Account"))
        return texts.choose(QStringLiteral("Account"), QStringLiteral("الحساب"));
    if (pageName == QLatin1String("Degrees"))
        return texts.choose(QStringLiteral("Grades"), QStringLiteral("الدرجات"));
    // A name without a text is not shown: the page still says it is empty.
    return QString();
}

void EmptyPage::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // The interface's language is known once the page is inside the app.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::LayoutDirectionChange
        || event->type() == QEvent::LanguageChange) {
        // The title was set as a finished string and does not follow the language by itself, so it
        // is looked up again from the kept name.
        setTitle(titleFor(m_pageName, AppScope::textsOf(this)));
        m_state->showEmpty();
    }
}
