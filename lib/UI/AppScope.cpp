/*
 * Gives a host widget and everything inside it one theme and one interface language. A setter that
 * sees a real change stores it and emits the changed signal; a new theme is first pushed onto the
 * host as palette and font. Widgets find their scope by walking up their parents, and follow ties
 * a widget's callback to that signal, moving the tie when the widget ends up under another scope.
 */
#include "UI/AppScope.h"

#include "UI/Theme/AppStyle.h"
#include "UI/Theme/FontFamilies.h"
#include "localization/Languages.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace {

QColor faded(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QPalette AppScope::paletteFor(const ThemeData& theme)
{
    const ColorScheme& s = *theme.scheme;
    QPalette p;
    p.setColor(QPalette::Window, theme.pageBackground);
    p.setColor(QPalette::WindowText, s.onSurface);
    p.setColor(QPalette::Base, s.dark ? QColor(0x1D, 0x20, 0x24) : QColor(Qt::white));
    p.setColor(QPalette::AlternateBase, s.surfaceVariant);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::Button, s.surface);
    p.setColor(QPalette::ButtonText, theme.textButtonForeground);
    p.setColor(QPalette::BrightText, s.error);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::ToolTipBase, s.inverseSurface);
    p.setColor(QPalette::ToolTipText, s.onInverseSurface);
    p.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    p.setColor(QPalette::Light, s.surface.lighter(110));
    p.setColor(QPalette::Midlight, s.outlineVariant);
    p.setColor(QPalette::Mid, s.outline);
    p.setColor(QPalette::Dark, s.outline.darker(130));
    p.setColor(QPalette::Shadow, s.shadow);
    // The calls above set a role for every colour group at once, so the disabled text colours must
    // come after them or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, faded(s.onSurface, 0.38));
    }
    return p;
}

AppScope::AppScope(QWidget* host)
    : QObject(host), m_host(host), m_theme(apptheme::buildLightTheme(QStringLiteral("Droid Arabic Kufi"), true))
{
    setObjectName(QStringLiteral("appScope"));
    AppStyle::install();
    apply();
}

void AppScope::setTheme(const ThemeData& theme)
{
    // The root apps pass the theme on every provider change (a tab tap too);
    // only a real change repaints the tree.
    if (theme == m_theme)
        return;
    m_theme = theme;
    apply();
    emit changed();
}

void AppScope::setLanguageCode(const QString& languageCode)
{
    if (m_language == languageCode)
        return;
    m_language = languageCode;
    emit changed();
}

const Languages& AppScope::texts() const
{
    return Languages::of(m_language);
}

void AppScope::apply()
{
    m_resolvedFont = fontfamilies::resolveInstalled(m_theme.fontFamily);
    if (!m_host)
        return;
    // Starts from the application font and swaps only the family; with no resolved family the
    // application's own is kept.
    QFont font = QApplication::font();
    if (!m_resolvedFont.isEmpty())
        font.setFamilies({m_resolvedFont});
    // No style sheet here: it would stop the palette and the font from
    // reaching the widgets inside. The buttons' looks come from AppStyle.
    m_host->setPalette(paletteFor(m_theme));
    m_host->setFont(font);
    m_host->setAutoFillBackground(true);
    // Custom-painted widgets read the theme when they paint.
    for (QWidget* child : m_host->findChildren<QWidget*>())
        child->update();
}

AppScope* AppScope::of(const QWidget* widget)
{
    // A scope is a direct child of its host, so each step looks at direct children only; a deeper
    // search could return the scope of a nested host instead.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* scope = w->findChild<AppScope*>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

const ThemeData& AppScope::themeOf(const QWidget* widget)
{
    if (const AppScope* scope = of(widget))
        return scope->theme();
    // Static because a reference is returned, which must outlive the call.
    static const ThemeData fallback = apptheme::buildLightTheme(QStringLiteral("Droid Arabic Kufi"), true);
    return fallback;
}

const Languages& AppScope::textsOf(const QWidget* widget)
{
    if (const AppScope* scope = of(widget))
        return scope->texts();
    return Languages::of();
}

void AppScope::follow(QWidget* owner, QPointer<QObject>& held, const std::function<void()>& onChange)
{
    AppScope* scope = of(owner);
    // Calling again under the same scope does nothing, so repeated shows neither add a second
    // connection nor run onChange. With no scope above, an earlier connection stays as it is.
    if (!scope || held == scope)
        return;
    // Cuts every connection from the old scope to owner, not only the one made here.
    if (held)
        QObject::disconnect(held, nullptr, owner, nullptr);
    held = scope;
    QObject::connect(scope, &AppScope::changed, owner, onChange);
    onChange();
}
