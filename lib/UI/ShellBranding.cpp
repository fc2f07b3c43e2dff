/*
 * Turns the settings into the names the shell shows, so that no name is left empty: the title is
 * settled first and then stands in for each other name that is absent.
 */
#include "UI/ShellBranding.h"

#include "Services/Data/AppSettings.h"

ShellBranding ShellBranding::fromSettings(const AppSettings& settings)
{
    ShellBranding branding;
    // Must come first, as the lines below fall back to it; with all settings empty, initials
    // become "VELMORA".
    branding.displayTitle = settings.displayTitle.isEmpty() ? QStringLiteral("velmora") : settings.displayTitle;
    branding.initials = settings.schoolInitials.isEmpty() ? branding.displayTitle.toUpper() : settings.schoolInitials;
    branding.fullNameAr = settings.schoolFullNameAr.isEmpty() ? branding.displayTitle : settings.schoolFullNameAr;
    branding.fullNameEn = settings.schoolFullNameEn.isEmpty() ? branding.displayTitle : settings.schoolFullNameEn;
    branding.splashSubtitle =
        settings.splashSubtitle.isEmpty() ? branding.displayTitle.toUpper() : settings.splashSubtitle;
    return branding;
}
