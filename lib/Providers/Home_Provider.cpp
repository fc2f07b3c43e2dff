#include "Providers/Home_Provider.h"

#include "Services/AppServices.h"

Home_Provider::Home_Provider(QObject* parent)
    : QObject(parent)
{
}

void Home_Provider::getLocal()
{
    m_locale = AppLocale{session().lang, QString()};
}

void Home_Provider::setLocale(const AppLocale& locale)
{
    m_locale = locale;
    emit changed();
}

void Home_Provider::updateTheme(const QString& themeName)
{
    m_themeName = themeName;
    emit changed();
}

void Home_Provider::updateFontFamily(const QString& fontFamily)
{
    m_fontFamily = fontFamily;
    emit changed();
}

void Home_Provider::updateFlexThemeUiModern(bool modern)
{
    m_flexThemeUiModern = modern;
    emit changed();
}

void Home_Provider::onItemTapped(int index)
{
    // An index outside the seven pages would leave the shell without a page;
    // the callers (bar, rail, contact button) only pass valid ones.
    if (index != m_selectedIndex && m_leaveCheck && !m_leaveCheck(index))
        return;
    m_selectedIndex = index;
    emit changed();
}

void Home_Provider::setInterfacePreferences(const QString& fontFamily, const QString& themeName, bool modern)
{
    m_fontFamily = fontFamily;
    m_themeName = themeName;
    m_flexThemeUiModern = modern;
    emit changed();
}
