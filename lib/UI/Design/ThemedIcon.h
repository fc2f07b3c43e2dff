#pragma once
// Icons and colours of the theme they are shown in. A page is built before it
// joins its window (when the light theme is all it can read) and the user may
// switch themes while it shows: an icon tinted or a colour read once at build
// time keeps a colour that is lost on the other theme's bar or cards. These
// follow the widget's theme instead: once it joins its window, and on every
// change after (also where a style sheet stops palette changes).

#include "UI/Theme/AppTheme.h"

#include <QColor>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace design {

// Picks an icon's colour from a theme.
using ThemeColour = std::function<QColor(const ThemeData& theme)>;

// Runs apply with the theme widget is shown in: now, and again whenever that
// theme may have changed (a palette change, a move into another window, a
// show under another scope, the scope's own change). It ends with widget.
// Each call adds a follower: one per widget and per thing it sets.
void followTheme(QWidget* widget, std::function<void(const ThemeData& theme)> apply);

// button's icon: the interface icon name in colour, kept in the colour of
// the theme button is shown in. A later call replaces the earlier one.
void setThemedIcon(QAbstractButton* button, const QString& name, ThemeColour colour);
// The same for a label showing the icon as a picture side pixels square.
void setThemedIcon(QLabel* label, const QString& name, ThemeColour colour, int side);
// The same for an item of menu: made again in the theme the menu opens in.
void setThemedIcon(QAction* action, QMenu* menu, const QString& name, ThemeColour colour);
// widget's words (WindowText: a label's) in colour, kept in the colour of the
// theme it is shown in.
void setThemedTextColour(QWidget* widget, ThemeColour colour);
// widget's words in hue, as deep (or as light) as the card they sit on (or
// the page) needs in the theme they are shown in: a section's own colour.
void setReadableHue(QWidget* widget, const QColor& hue);
// A new label of side pixels square showing the icon so.
QLabel* themedIconLabel(const QString& name, ThemeColour colour, int side, QWidget* parent);

// hue as deep (or, in the dark theme, as light) as it needs to be to stand
// out from the theme's page and its cards by needed (3:1, an icon's shape;
// 4.5:1 for words): a fixed colour that means something (a delete's red, a
// warning's amber) kept visible in either theme.
ThemeColour hueInk(const QColor& hue, double needed = 3.0);
// hue as deep (or as light) as it needs to be on a faint ground of its own
// colour (hue at tint opacity) laid over the theme's card: a badge's sign and
// words on a tint of their hue.
ThemeColour hueInkOnTint(const QColor& hue, qreal tint, double needed = 3.0);
// That faint ground: hue at tint opacity.
QColor tintOf(const QColor& hue, qreal tint);

// The theme's colours icons are most often drawn in.
QColor barInk(const ThemeData& theme);       // on the app bar
QColor iconInk(const ThemeData& theme);      // a plain icon on the page
QColor textInk(const ThemeData& theme);      // an icon in the colour of the text
QColor mutedInk(const ThemeData& theme);     // a secondary icon (⋮, hints)
QColor primaryInk(const ThemeData& theme);   // an accent

} // namespace design
