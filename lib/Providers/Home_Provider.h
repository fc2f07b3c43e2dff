#pragma once
// The interface state that the root app, the main shell and the settings page
// share: locale, theme name, font family, modern look and the selected main
// page. It performs no requests and writes no preferences; the screens that
// change a setting store it themselves.

#include <QObject>
#include <QString>

#include <functional>

// A language code with a country code that may be empty ("ar" has none).
struct AppLocale {
    QString languageCode;
    QString countryCode;
    friend bool operator==(const AppLocale&, const AppLocale&) = default;
};

class Home_Provider : public QObject {
    Q_OBJECT
public:
    // The number of main pages the shell shows by index.
    static constexpr int kPageCount = 7;

    explicit Home_Provider(QObject* parent = nullptr);

    const AppLocale& locale() const { return m_locale; }
    int selectedIndex() const { return m_selectedIndex; }
    const QString& themeName() const { return m_themeName; }
    const QString& fontFamily() const { return m_fontFamily; }
    bool flexThemeUiModern() const { return m_flexThemeUiModern; }

    // The locale from the session language, with an empty country code.
    // Does not notify.
    void getLocal();

    // Each assigns its field and notifies, also when the value is unchanged.
    void setLocale(const AppLocale& locale);
    void updateTheme(const QString& themeName);
    void updateFontFamily(const QString& fontFamily);
    void updateFlexThemeUiModern(bool modern);
    void onItemTapped(int index);
    // Asked before a tap leaves the shown main page; false holds the tap
    // (the shell asks first about unsaved changes and taps again).
    void setLeaveCheck(std::function<bool(int index)> check) { m_leaveCheck = std::move(check); }

    // The root app's start-up assignment of the three stored preferences,
    // followed by one notification.
    void setInterfacePreferences(const QString& fontFamily, const QString& themeName, bool modern);

signals:
    // The listeners' notification: any field may have changed.
    void changed();

private:
    AppLocale m_locale{QStringLiteral("en"), QStringLiteral("US")};
    int m_selectedIndex = 0;
    QString m_themeName = QStringLiteral("light");
    QString m_fontFamily = QStringLiteral("Droid Arabic Kufi");
    bool m_flexThemeUiModern = true;
    std::function<bool(int index)> m_leaveCheck;
};
