#pragma once
// The school's names as the shell shows them (app bar title, window title
// bar, splash), taken from the settings with fallbacks for absent ones.

#include <QString>

struct AppSettings;

struct ShellBranding {
    QString initials;        // app bar title effects
    QString fullNameAr;      // window title bar, splash, app bar
    QString fullNameEn;      // app bar typing effect
    QString displayTitle;    // app bar rotate effect
    QString splashSubtitle;  // short name and city under the splash title

    static ShellBranding fromSettings(const AppSettings& settings);
};
