// The colour schemes, the light and dark themes, the theme name rule, the
// font family mapping and the school's names.

#include "Services/Data/AppSettings.h"
#include "UI/ShellBranding.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/FontFamilies.h"
#include "UI/Theme/color_scheme.h"
#include "TestMain.h"

#include <QTest>

namespace {

// Compares colours, button styles, theme fields, font choices and school names with literal
// expected values, so changing one of those constants means changing it here too. Colours are
// compared as upper-case "#RRGGBB" text, which leaves out alpha; where opacity matters it is
// checked separately. The scheme table carries expected texts and actual colours side by side, and
// the theme test then checks that both themes point to those same schemes and styles. Font
// resolution and branding are tested on lists and settings built in the test, so neither depends
// on what the machine has installed.
QString hex(const QColor& c)
{
    return c.name(QColor::HexRgb).toUpper();
}

} // namespace

class TestShellTheme : public QObject {
    Q_OBJECT

private slots:
    void colorSchemes_data();
    void colorSchemes();
    void buttonStyles();
    void themeTable();
    void themeName_data();
    void themeName();
    void fontMapping_data();
    void fontMapping();
    void fontFallbacksKeepTheirOrder();
    void brandingFallbacks();
};

// Each row stores the actual colours next to the expected texts, so the test body needs no lookup
// from a role's name to a field.
void TestShellTheme::colorSchemes_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("light");
    QTest::addColumn<QString>("dark");
    QTest::addColumn<QColor>("lightValue");
    QTest::addColumn<QColor>("darkValue");

    const ColorScheme& l = lightColorScheme();
    const ColorScheme& d = darkColorScheme();
    // The name only labels the row and is not checked against the fields passed. A new row has to
    // name the same role three times: in the text, in l and in d.
    auto row = [&](const char* name, const char* light, const char* dark, const QColor& lv, const QColor& dv) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(light) << QString::fromLatin1(dark) << lv << dv;
    };
    row("primary", "#3A5F8A", "#A4C9FF", l.primary, d.primary);
    row("onPrimary", "#FFFFFF", "#00315B", l.onPrimary, d.onPrimary);
    row("primaryContainer", "#D5E3F7", "#1D4776", l.primaryContainer, d.primaryContainer);
    row("onPrimaryContainer", "#102E4A", "#D5E3F7", l.onPrimaryContainer, d.onPrimaryContainer);
    row("secondary", "#565F71", "#BEC6DC", l.secondary, d.secondary);
    row("onSecondary", "#FFFFFF", "#283041", l.onSecondary, d.onSecondary);
    row("secondaryContainer", "#DAE2F9", "#3E4759", l.secondaryContainer, d.secondaryContainer);
    row("onSecondaryContainer", "#131C2B", "#DAE2F9", l.onSecondaryContainer, d.onSecondaryContainer);
    row("tertiary", "#6E5676", "#DABDE2", l.tertiary, d.tertiary);
    row("onTertiary", "#FFFFFF", "#3D2946", l.onTertiary, d.onTertiary);
    row("tertiaryContainer", "#F6D9FE", "#553F5D", l.tertiaryContainer, d.tertiaryContainer);
    row("onTertiaryContainer", "#27132F", "#F6D9FE", l.onTertiaryContainer, d.onTertiaryContainer);
    row("error", "#BA1A1A", "#FFB4AB", l.error, d.error);
    row("onError", "#FFFFFF", "#690005", l.onError, d.onError);
    row("errorContainer", "#FFDAD6", "#93000A", l.errorContainer, d.errorContainer);
    row("onErrorContainer", "#410002", "#FFDAD6", l.onErrorContainer, d.onErrorContainer);
    row("surface", "#F9F9FF", "#111318", l.surface, d.surface);
    row("onSurface", "#191C20", "#E2E2E9", l.onSurface, d.onSurface);
    row("surfaceVariant", "#DFE2EB", "#43474E", l.surfaceVariant, d.surfaceVariant);
    row("onSurfaceVariant", "#43474E", "#C3C6CF", l.onSurfaceVariant, d.onSurfaceVariant);
    row("outline", "#74777F", "#8D9199", l.outline, d.outline);
    row("outlineVariant", "#C3C6CF", "#43474E", l.outlineVariant, d.outlineVariant);
    row("shadow", "#000000", "#000000", l.shadow, d.shadow);
    row("scrim", "#000000", "#000000", l.scrim, d.scrim);
    row("inverseSurface", "#2E3035", "#E2E2E9", l.inverseSurface, d.inverseSurface);
    row("onInverseSurface", "#F0F0F7", "#191C20", l.onInverseSurface, d.onInverseSurface);
    // The inverse colour is the other scheme's primary: #A4C9FF in light and #3A5F8A in dark, the
    // reverse of the "primary" row.
    row("inversePrimary", "#A4C9FF", "#3A5F8A", l.inversePrimary, d.inversePrimary);
    // The tint repeats each scheme's own primary, so a change to primary has to be made in this
    // row as well.
    row("surfaceTint", "#3A5F8A", "#A4C9FF", l.surfaceTint, d.surfaceTint);
}

void TestShellTheme::colorSchemes()
{
    QFETCH(QString, light);
    QFETCH(QString, dark);
    QFETCH(QColor, lightValue);
    QFETCH(QColor, darkValue);
    QCOMPARE(hex(lightValue), light);
    QCOMPARE(hex(darkValue), dark);
    // hex() drops alpha, so a translucent colour with the right RGB would pass the text
    // comparisons alone.
    QCOMPARE(lightValue.alpha(), 255);
    QCOMPARE(darkValue.alpha(), 255);
    QVERIFY(!lightColorScheme().dark);
    QVERIFY(darkColorScheme().dark);
}

void TestShellTheme::buttonStyles()
{
    // The loop holds addresses, so both accessors have to return references to lasting objects; a
    // style returned by value would not compile here.
    for (const RaisedButtonStyle* style : {&buttonStyleLight(), &buttonStyleDark()}) {
        QCOMPARE(style->elevation, 1);
        QCOMPARE(style->padding, QMargins(20, 12, 20, 12));
        QCOMPARE(style->cornerRadius, 12);
    }
    // Only the RGB part is compared here, and it equals the light scheme's onSurface; the alpha
    // checks follow.
    QCOMPARE(hex(buttonStyleLight().disabledBackground), QStringLiteral("#191C20"));
    // 12 % and 38 % alpha, to the colour's 16-bit precision.
    QVERIFY(qAbs(buttonStyleLight().disabledBackground.alphaF() - 0.12) < 0.001);
    QVERIFY(qAbs(buttonStyleLight().disabledForeground.alphaF() - 0.38) < 0.001);
    // The tolerance is tighter than 8-bit alpha allows for this value: 0.12 would round to 31/255
    // = 0.1216, which is off by more than 0.001.
    QVERIFY(qAbs(buttonStyleDark().disabledBackground.alphaF() - 0.12) < 0.001);
    QCOMPARE(hex(buttonStyleDark().disabledForeground), QStringLiteral("#E2E2E9"));
    // The light style leaves both colours unset, so code using a style has to test them before
    // dereferencing.
    QVERIFY(!buttonStyleLight().background);
    QVERIFY(!buttonStyleLight().foreground);
    // The dark style does set them, to the dark scheme's primary and onPrimary.
    QCOMPARE(hex(*buttonStyleDark().background), QStringLiteral("#A4C9FF"));
    QCOMPARE(hex(*buttonStyleDark().foreground), QStringLiteral("#00315B"));
}

void TestShellTheme::themeTable()
{
    // The two themes get different fonts and opposite modern flags, so a builder that ignored an
    // argument would fail for at least one of them.
    const ThemeData light = apptheme::buildLightTheme(QStringLiteral("Tajawal"), false);
    const ThemeData dark = apptheme::buildDarkTheme(QStringLiteral("SF Pro"), true);
    // Addresses are compared, not contents: the theme has to refer to the shared scheme, and an
    // equal copy would fail.
    QCOMPARE(light.scheme, &lightColorScheme());
    QCOMPARE(dark.scheme, &darkColorScheme());
    QCOMPARE(light.raisedButton, &buttonStyleLight());
    QCOMPARE(dark.raisedButton, &buttonStyleDark());
    QCOMPARE(light.fontFamily, QStringLiteral("Tajawal"));
    QCOMPARE(dark.fontFamily, QStringLiteral("SF Pro"));
    QVERIFY(!light.modern);
    QVERIFY(dark.modern);
    // Page and app bar backgrounds both take the scheme's surface, so the bar blends into the
    // page; the elevation of 0 below fits that.
    QCOMPARE(hex(light.pageBackground), QStringLiteral("#F9F9FF"));
    QCOMPARE(hex(dark.pageBackground), QStringLiteral("#111318"));
    QCOMPARE(hex(light.iconColor), QStringLiteral("#3A5F8A"));
    QCOMPARE(hex(dark.iconColor), QStringLiteral("#A4C9FF"));
    QCOMPARE(light.iconOpacity, 0.9);
    QCOMPARE(dark.iconOpacity, 0.9);
    QCOMPARE(hex(light.textButtonForeground), QStringLiteral("#3A5F8A"));
    QCOMPARE(hex(dark.textButtonForeground), QStringLiteral("#A4C9FF"));
    QCOMPARE(hex(light.appBarBackground), QStringLiteral("#F9F9FF"));
    QCOMPARE(hex(light.appBarForeground), QStringLiteral("#191C20"));
    QCOMPARE(hex(dark.appBarBackground), QStringLiteral("#111318"));
    QCOMPARE(hex(dark.appBarForeground), QStringLiteral("#E2E2E9"));
    QCOMPARE(light.appBarElevation, 0);
    QCOMPARE(dark.appBarElevation, 0);
    QVERIFY(!light.appBarCenterTitle);
    QVERIFY(!dark.appBarCenterTitle);
    // QColor equality includes alpha, so this also demands an opaque card. The dark card is
    // surfaceVariant at about 35 % instead.
    QCOMPARE(light.cardColor, QColor(Qt::white));
    QCOMPARE(hex(dark.cardColor), QStringLiteral("#43474E"));
    QVERIFY(qAbs(dark.cardColor.alphaF() - 0.35) < 0.01);
    QCOMPARE(light.cardElevation, 2);
    QCOMPARE(dark.cardElevation, 0);
    QCOMPARE(light.cardCornerRadius, 16);
    QCOMPARE(dark.cardCornerRadius, 16);
}

// Only the exact lower-case "dark" selects the dark theme. "system", "Dark" and an empty name all
// give the light one.
void TestShellTheme::themeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << "dark" << true;
    QTest::newRow("light") << "light" << false;
    QTest::newRow("system") << "system" << false;
    QTest::newRow("Dark") << "Dark" << false;
    QTest::newRow("empty") << "" << false;
}

void TestShellTheme::themeName()
{
    QFETCH(QString, name);
    QFETCH(bool, dark);
    QCOMPARE(apptheme::isDarkThemeName(name), dark);
    // The theme actually built has to agree with the name rule, whatever font and modern flag are
    // passed.
    QCOMPARE(apptheme::themeFor(name, QStringLiteral("x"), true).isDark(), dark);
}

void TestShellTheme::fontMapping_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("resolved");

    // The Naskh family stands before Sans here, yet the rows below expect Sans, so the preference
    // order decides and not the order of the installed list.
    const QStringList noto{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Kufi Arabic"),
                           QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Noto Sans Arabic")};
    QTest::newRow("Droid Arabic Kufi -> Kufi") << "Droid Arabic Kufi" << noto << "Noto Kufi Arabic";
    QTest::newRow("Tajawal -> Sans") << "Tajawal" << noto << "Noto Sans Arabic";
    QTest::newRow("SF Pro -> Sans") << "SF Pro" << noto << "Noto Sans Arabic";
    QTest::newRow("unknown -> Sans") << "Amiri Quran" << noto << "Noto Sans Arabic";
    QTest::newRow("empty -> Sans") << "" << noto << "Noto Sans Arabic";
    // An installed family is kept as it is, even one that is not among the Arabic fallbacks.
    QTest::newRow("installed family kept") << "DejaVu Sans" << noto << "DejaVu Sans";
    QTest::newRow("installed Tajawal kept") << "Tajawal" << (noto + QStringList{QStringLiteral("Tajawal")}) << "Tajawal";
    // The match ignores case and returns the installed spelling, not the requested one.
    QTest::newRow("case of the installed name") << "droid arabic kufi"
                                                << QStringList{QStringLiteral("Droid Arabic Kufi")} << "Droid Arabic Kufi";
    // Without Kufi the next choice is Sans, although Naskh is installed too.
    QTest::newRow("Kufi missing -> Sans") << "Droid Arabic Kufi"
                                          << QStringList{QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Naskh Arabic")}
                                          << "Noto Sans Arabic";
    QTest::newRow("only Naskh") << "Tajawal" << QStringList{QStringLiteral("Noto Naskh Arabic")} << "Noto Naskh Arabic";
    // DejaVu Sans is installed but was not requested and is no fallback, so the result is empty
    // rather than some other font.
    QTest::newRow("nothing Arabic installed") << "Droid Arabic Kufi" << QStringList{QStringLiteral("DejaVu Sans")} << "";
}

void TestShellTheme::fontMapping()
{
    QFETCH(QString, requested);
    QFETCH(QStringList, installed);
    QFETCH(QString, resolved);
    // The installed families are passed in as a list, which lets each row describe a machine of
    // its own.
    QCOMPARE(fontfamilies::resolve(requested, installed), resolved);
}

void TestShellTheme::fontFallbacksKeepTheirOrder()
{
    // Only the first choice differs between these names: Kufi for the Droid family, Sans for
    // Tajawal.
    QCOMPARE(fontfamilies::fallbacksFor(QStringLiteral("Droid Arabic Kufi")).first(), QStringLiteral("Noto Kufi Arabic"));
    QCOMPARE(fontfamilies::fallbacksFor(QStringLiteral("Tajawal")).first(), QStringLiteral("Noto Sans Arabic"));
    QCOMPARE(fontfamilies::fallbacksFor(QStringLiteral("SF Pro")).size(), 3);
}

void TestShellTheme::brandingFallbacks()
{
    AppSettings settings;
    // Only the display title is set. The initials fall back to its upper-case form, and both full
    // names to the title unchanged.
    settings.displayTitle = QStringLiteral("velmora");
    ShellBranding branding = ShellBranding::fromSettings(settings);
    QCOMPARE(branding.displayTitle, QStringLiteral("velmora"));
    QCOMPARE(branding.initials, QStringLiteral("VELMORA"));
    QCOMPARE(branding.fullNameAr, QStringLiteral("velmora"));
    QCOMPARE(branding.fullNameEn, QStringLiteral("velmora"));

    // Once set, each value replaces its fallback and is taken over as written.
    settings.schoolInitials = QStringLiteral("VPS");
    settings.schoolFullNameAr = QStringLiteral("مدارس فيلمورا");
    settings.schoolFullNameEn = QStringLiteral("Velmora Private Schools");
    settings.splashSubtitle = QStringLiteral("VELMORA · BAGHDAD");
    branding = ShellBranding::fromSettings(settings);
    QCOMPARE(branding.initials, QStringLiteral("VPS"));
    QCOMPARE(branding.fullNameAr, QStringLiteral("مدارس فيلمورا"));
    QCOMPARE(branding.fullNameEn, QStringLiteral("Velmora Private Schools"));
    QCOMPARE(branding.splashSubtitle, QStringLiteral("VELMORA · BAGHDAD"));
}

// The test class is defined in this .cpp file, so moc's output is included after it to supply the
// code that Q_OBJECT declares.
VELMORA_TEST_GUILESS_MAIN(TestShellTheme)
#include "tst_shelltheme.moc"
