#pragma once
// The theme and the interface language of a tree of widgets. The root app and
// the router app each attach a scope to their widget; everything inside looks
// it up with AppScope::of(this), as the pages look up their keyed texts.

#include "UI/Theme/AppTheme.h"

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

#include <functional>

class Languages;
class QWidget;

class AppScope : public QObject {
    Q_OBJECT
public:
    // Attaches to host (as its child); the host gets the theme's palette and
    // font. QPushButtons with the property "buttonRole" ("raised" or "text")
    // are drawn in the theme's button styles (AppStyle).
    explicit AppScope(QWidget* host);

    QWidget* host() const { return m_host; }

    const ThemeData& theme() const { return m_theme; }
    void setTheme(const ThemeData& theme);
    // The family the theme draws with: the stored family or its installed
    // replacement.
    QString resolvedFontFamily() const { return m_resolvedFont; }

    // The resolved interface language: "en" or "ar".
    QString languageCode() const { return m_language; }
    void setLanguageCode(const QString& languageCode);
    const Languages& texts() const;

    // The nearest scope at or above widget; null when there is none.
    static AppScope* of(const QWidget* widget);
    // The scope's theme, or the light theme when there is no scope.
    static const ThemeData& themeOf(const QWidget* widget);
    // The scope's texts, or those of the session language.
    static const Languages& textsOf(const QWidget* widget);
    // Follows the scope above owner, which is known once owner is placed in a
    // window: onChange runs on its changes (language, theme) and once when it
    // is found. held keeps the scope followed; call again after a move (on
    // show or a parent change).
    static void follow(QWidget* owner, QPointer<QObject>& held, const std::function<void()>& onChange);
    // The palette the scope gives its tree for theme; popups, which are
    // windows of their own, take it from here.
    static QPalette paletteFor(const ThemeData& theme);

signals:
    void changed();

private:
    void apply();

    QPointer<QWidget> m_host;
    ThemeData m_theme;
    QString m_resolvedFont;
    QString m_language = QStringLiteral("en");
};
