/*
 * Keeps icons and text colours in step with the theme their widget is shown in, by running a
 * stored function again when that theme changes. The setters wrap their icon or colour in such a
 * function and hand it to a ThemeFollower, a child of the widget that applies it at once and then
 * listens to the widget's events and the scope's signal. Colours travel as functions of the theme,
 * so they are worked out anew at each application. Icon setters for buttons and labels replace the
 * earlier function, while the other setters add a follower per call.
 */
#include "UI/Design/ThemedIcon.h"

#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Theme/DesignTokens.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <optional>

namespace design {

namespace {

// Marks the one follower that sets a widget's icon, so that followWithIcon finds it among the
// widget's other followers.
const QString kIconFollower = QStringLiteral("themedIconFollower");

// Watches its widget (its parent) for what may bring another theme and runs
// apply when the theme it sees is not the one it last applied.
class ThemeFollower final : public QObject {
public:
    ThemeFollower(QWidget* widget, std::function<void(const ThemeData&)> apply)
        : QObject(widget), m_widget(widget), m_apply(std::move(apply))
    {
        widget->installEventFilter(this);
        watchScope();
        run(true);
    }

    void replace(std::function<void(const ThemeData&)> apply)
    {
        m_apply = std::move(apply);
        run(true);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::ParentChange:
                watchScope();
                run(false);
                break;
            case QEvent::PaletteChange:
            case QEvent::StyleChange:
                run(false);
                break;
            // The theme may be the same on the new screen while the pixel ratio differs, and label
            // pictures are made for that ratio, so this run is forced.
            case QEvent::ScreenChangeInternal:
                run(true);
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    // The scope's change reaches a widget whose palette its own parents fix
    // (no palette change arrives there).
    void watchScope()
    {
        AppScope* scope = AppScope::of(m_widget);
        if (scope == m_scope)
            return;
        // The old scope must be let go, or its changes would still trigger runs after the widget
        // has moved to another one.
        disconnect(m_scopeChange);
        m_scope = scope;
        if (scope)
            m_scopeChange = connect(scope, &AppScope::changed, this, [this] { run(false); });
    }

    void run(bool always)
    {
        const ThemeData& theme = AppScope::themeOf(m_widget);
        if (!always && m_applied && theme == *m_applied)
            return;
        // Noted before m_apply runs, because m_apply may set the widget's palette. That sends a
        // PaletteChange back into eventFilter, and the run it starts stops at the comparison
        // above; in the other order it would apply again and again.
        m_applied = theme;
        m_apply(theme);
    }

    QWidget* m_widget;
    std::function<void(const ThemeData&)> m_apply;
    std::optional<ThemeData> m_applied;
    QPointer<AppScope> m_scope;
    QMetaObject::Connection m_scopeChange;
};

// The icon follower of widget, made or given the new apply.
void followWithIcon(QWidget* widget, std::function<void(const ThemeData&)> apply)
{
    for (QObject* child : widget->children()) {
        if (child->objectName() == kIconFollower) {
            // ThemeFollower has no Q_OBJECT macro, so qobject_cast cannot pick it out.
            if (auto* follower = dynamic_cast<ThemeFollower*>(child)) {
                // Replacing, not adding, keeps the earlier icon from being drawn again at the next
                // theme change.
                follower->replace(std::move(apply));
                return;
            }
        }
    }
    auto* follower = new ThemeFollower(widget, std::move(apply));
    follower->setObjectName(kIconFollower);
}

} // namespace

void followTheme(QWidget* widget, std::function<void(const ThemeData& theme)> apply)
{
    if (widget)
        new ThemeFollower(widget, std::move(apply));
}

void setThemedIcon(QAbstractButton* button, const QString& name, ThemeColour colour)
{
    if (!button)
        return;
    followWithIcon(button, [button, name, colour = std::move(colour)](const ThemeData& theme) {
        button->setIcon(assets::icon(name, colour(theme)));
    });
}

void setThemedIcon(QLabel* label, const QString& name, ThemeColour colour, int side)
{
    if (!label)
        return;
    followWithIcon(label, [label, name, colour = std::move(colour), side](const ThemeData& theme) {
        label->setPixmap(assets::iconPixmap(name, colour(theme), side, label->devicePixelRatioF()));
    });
}

// The follower sits on the menu, as an action is no widget and gets no palette or show events. The
// menu may outlive the action, hence the QPointer. Each call adds a follower, so many items can
// share one menu.
void setThemedIcon(QAction* action, QMenu* menu, const QString& name, ThemeColour colour)
{
    if (!action || !menu)
        return;
    followTheme(menu, [action = QPointer<QAction>(action), name, colour = std::move(colour)](const ThemeData& theme) {
        if (action)
            action->setIcon(assets::icon(name, colour(theme)));
    });
}

void setThemedTextColour(QWidget* widget, ThemeColour colour)
{
    followTheme(widget, [widget, colour = std::move(colour)](const ThemeData& theme) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, colour(theme));
        widget->setPalette(palette);
    });
}

// The nearest Card above the widget gives the ground, looked up at each application; with none,
// the page background is used.
void setReadableHue(QWidget* widget, const QColor& hue)
{
    setThemedTextColour(widget, [widget, hue](const ThemeData& theme) {
        QWidget* holder = widget->parentWidget();
        while (holder && !qobject_cast<Card*>(holder))
            holder = holder->parentWidget();
        return readableOn(hue, holder ? static_cast<Card*>(holder)->background() : theme.pageBackground);
    });
}

QLabel* themedIconLabel(const QString& name, ThemeColour colour, int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(side, side);
    setThemedIcon(label, name, std::move(colour), side);
    return label;
}

// The hue is first fitted to the page, and that result is then fitted to the card as it looks over
// the page.
ThemeColour hueInk(const QColor& hue, double needed)
{
    return [hue, needed](const ThemeData& theme) {
        return readableOn(readableOn(hue, theme.pageBackground, Qt::white, needed),
                          over(theme.cardColor, theme.pageBackground), Qt::white, needed);
    };
}

// The tint replaces the hue's own opacity and is not multiplied with it: a hue at 0.5 with a tint
// of 0.2 comes out at 0.2.
QColor tintOf(const QColor& hue, qreal tint)
{
    QColor faint = hue;
    faint.setAlphaF(float(tint));
    return faint;
}

ThemeColour hueInkOnTint(const QColor& hue, qreal tint, double needed)
{
    return [hue, tint, needed](const ThemeData& theme) {
        // The ground is built from the bottom up, page, card, then tint, since the ink has to
        // stand out from the blended colour.
        const QColor card = over(theme.cardColor, theme.pageBackground);
        return readableOn(hue, over(tintOf(hue, tint), card), Qt::white, needed);
    };
}

// This and the functions below have the signature of ThemeColour, so they can be passed to the
// setters by name.
QColor barInk(const ThemeData& theme)
{
    return theme.appBarForeground;
}

QColor iconInk(const ThemeData& theme)
{
    return theme.iconColor;
}

QColor textInk(const ThemeData& theme)
{
    return theme.scheme->onSurface;
}

QColor mutedInk(const ThemeData& theme)
{
    return theme.scheme->onSurfaceVariant;
}

QColor primaryInk(const ThemeData& theme)
{
    return theme.scheme->primary;
}

} // namespace design
