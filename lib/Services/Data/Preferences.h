#pragma once
// The key-value preferences store ("lang", "fontFamily", "theme_mode",
// "uiModern", "show_chapter_type", "backgroundTran", "page_view").

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

class Preferences {
public:
    // An INI file at path, readable by its owner only; the default is
    // preferences.ini in the user's configuration folder for the application.
    explicit Preferences(const QString& path = defaultPath());

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    QString text(const QString& key, const QString& fallback = {}) const;
    bool flag(const QString& key, bool fallback) const;
    void setValue(const QString& key, const QVariant& value);
    // Forgets every key (the settings page's reset).
    void clear();

    static QString defaultPath();

private:
    std::unique_ptr<QSettings> m_settings;
};
