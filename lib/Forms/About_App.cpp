/*
 * Draws a scrolling page of credits and contacts as one centred column of limited width. The
 * constructor builds it from the top down, with names and links from the settings and captions
 * from the language texts, and hands the filled column to the scroll area before colouring it.
 * Dividers read the theme at each paint and muted lines use a palette role, so both follow a theme
 * change unaided. The two credit labels hold a colour of their own, so changeEvent runs applyTheme
 * again after a palette or parent change.
 */
#include "Forms/About_App.h"

#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "UI/AppScope.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Screen/Account/ContactContainer.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace about_page {

constexpr int kButtonWidth = 115;
constexpr int kMakerSize = 24;
constexpr int kManagerSize = 18;
constexpr int kShortNameSize = 25;
constexpr int kDashes = 38;
constexpr int kGapBeforeName = 15;
// The column keeps a readable measure on wide windows.
constexpr int kColumnMaxWidth = 560;
const QColor kBlueGrey(0x60, 0x7D, 0x8B);
const QColor kBlueGreyLight(0x90, 0xA4, 0xAE);
const QColor kBannerColor(0x54, 0x6E, 0x7A);
const QColor kFacebookBlue(0x21, 0x96, 0xF3);
const QColor kInstagramTeal(0x00, 0x96, 0x88);
const QColor kPhoneOrange(0xFF, 0x98, 0x00);

// The other language does not stand in for an empty value: the line is then blank.
QString localized(const LocalizedSetting& setting, const Languages& texts)
{
    return texts.isEnglish() ? setting.en : setting.ar;
}

QLabel* line(const QString& text, const QFont& font, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Without this QLabel guesses the format, and a name from the settings that looks like markup
    // would be rendered as such.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    return label;
}

QLabel* mutedLine(const QString& text, const QFont& font, const QString& name, QWidget* parent)
{
    QLabel* label = line(text, font, name, parent);
    // A palette role, so the colour follows the window's theme.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

class Divider final : public QWidget {
public:
    // An odd height puts the one-pixel rule exactly in the middle: 17 / 2 gives row 8, with eight
    // rows free above it and eight below.
    explicit Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(17); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() / 2, width(), 1), AppScope::themeOf(this).scheme->outlineVariant);
    }
};

// A full-width banner with round ends and its text in white.
class Banner final : public QWidget {
public:
    Banner(const QString& text, QWidget* parent) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("aboutCompanyBanner"));
        setAccessibleName(text);
        setFont(withPixelSize(font(), AppScope::themeOf(parent).tokens.textLabel + 1, QFont::DemiBold));
        // Needs the font set just above, as the metrics are taken from it. A bare QWidget has no
        // size hint, so this minimum is what gives the banner its height in the layout, with 22
        // pixels shared above and below the text.
        setMinimumHeight(QFontMetrics(font()).height() + 22);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Half a pixel is taken off each side so the smoothed edge stays inside the widget. The
        // radius is half of what remains, which makes the ends half circles: a height of 40 leaves
        // 39 and a radius of 19.5.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        path.addRoundedRect(area, area.height() / 2, area.height() / 2);
        painter.fillPath(path, kBannerColor);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// The copyright line: it reads the clock whenever it is drawn, so a page
// left open over the new year shows the new year.
class CopyrightLine final : public QLabel {
public:
    explicit CopyrightLine(QWidget* parent) : QLabel(About_App::copyrightText(), parent)
    {
        setObjectName(QStringLiteral("aboutCopyright"));
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The text is replaced before the base class paints, so this very paint already shows the
        // new year. The comparison keeps ordinary repaints from touching the label, since a
        // changed text asks for another layout and paint.
        const QString now = About_App::copyrightText();
        if (text() != now)
            setText(now);
        QLabel::paintEvent(event);
    }
};

} // namespace about_page

QString About_App::copyrightText()
{
    // The isolate keeps the sign ahead of the year inside right-to-left text; a clock in 2031
    // gives "© 2031".
    return bidi::isolateLtr(QStringLiteral("© ") + QString::number(services().clock().now().date().year()));
}

// The title is looked up through parent because the page itself does not exist yet while its base
// class is being constructed.
About_App::About_App(QWidget* parent) : PageFrame(AppScope::textsOf(parent).aboutApplication(), parent)
{
    setObjectName(QStringLiteral("About_App"));
    const AppSettings& settings = appSettings();
    const Languages& texts = AppScope::textsOf(parent);
    const ThemeData& theme = AppScope::themeOf(this);
    const DesignTokens& tokens = theme.tokens;

    body()->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = design::contentScrollArea(bodyWidget(), QStringLiteral("aboutScroll"));
    body()->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(tokens.spaceXl, tokens.spaceXl, tokens.spaceXl, tokens.spaceXl);
    // This stretch and its equal at the end centre the column vertically when the window is taller
    // than the content.
    outer->addStretch(1);
    // The column takes nearly all the stretch, so it grows to its maximum
    // width before the sides around it do, and then stays centred.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);
    auto* columnWidget = new QWidget(content);
    columnWidget->setObjectName(QStringLiteral("aboutColumn"));
    columnWidget->setMaximumWidth(about_page::kColumnMaxWidth);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceXs);
    // With stretches of 1, 1000 and 1, a row 400 wide gives the column about 399. A row 1000 wide
    // stops it at 560 and leaves 220 on each side.
    row->addWidget(columnWidget, 1000);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);

    // Adds a centred label at the column's current end, so the order of the calls is the order on
    // the page. The label is returned for the two credits, which applyTheme needs later.
    const auto addLine = [&](const QString& text, const QFont& font, const char* name) {
        QLabel* label = about_page::line(text, font, QString::fromLatin1(name), columnWidget);
        column->addWidget(label);
        return label;
    };
    m_programmingBy = addLine(texts.programmingBy(), withPixelSize(font(), about_page::kMakerSize, QFont::DemiBold),
                              "aboutProgrammingBy");
    m_managedBy = addLine(texts.managedBy(), withPixelSize(font(), about_page::kManagerSize, QFont::Medium),
                          "aboutManagedBy");
    column->addWidget(new about_page::Divider(columnWidget));

    const QFont bodyFont = withPixelSize(font(), tokens.textBody + 1);
    const AboutSettings& about = settings.about;
    addLine(bidi::isolate(about.messagingHandle), bodyFont, "aboutMessagingHandle");
    addLine(bidi::isolate(about.videoChannelHandle), bodyFont, "aboutVideoChannelHandle");
    // Forced left to right, unlike the handles above, so that a plus sign and groups of digits
    // keep their order on an Arabic page.
    addLine(bidi::isolateLtr(about.phone), bodyFont, "aboutPhoneNumber");
    column->addWidget(new about_page::Divider(columnWidget));

    auto* buttons = new QHBoxLayout;
    // The stretches alone space the buttons, so every gap is the same.
    buttons->setSpacing(0);
    // Each button brings the stretch before it and one more follows the last, so three buttons
    // have four equal gaps. If each takes 115 in a row of 545, the 200 left over becomes 50 per
    // gap.
    const auto addButton = [&](const QString& label, const QString& link, const QColor& color, const QString& name) {
        auto* button = new ContactContainer(label, link, color, about_page::kButtonWidth, columnWidget);
        button->setObjectName(name);
        buttons->addStretch(1);
        buttons->addWidget(button);
    };
    addButton(texts.facebook(), about.facebookUrl, about_page::kFacebookBlue, QStringLiteral("aboutFacebook"));
    addButton(texts.instagram(), about.instagramUrl, about_page::kInstagramTeal, QStringLiteral("aboutInstagram"));
    addButton(texts.phone(), about.phoneUrl, about_page::kPhoneOrange, QStringLiteral("aboutPhone"));
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addSpacing(tokens.spaceM);

    column->addWidget(new about_page::Banner(texts.softwareCompany(), columnWidget));
    column->addSpacing(about_page::kGapBeforeName);
    addLine(settings.displayTitle, withPixelSize(font(), about_page::kShortNameSize, QFont::DemiBold),
            "aboutShortName");
    column->addWidget(about_page::mutedLine(QString(about_page::kDashes, QLatin1Char('-')), bodyFont,
                                            QStringLiteral("aboutDashes"), columnWidget));
    auto* copyright = new about_page::CopyrightLine(columnWidget);
    copyright->setFont(bodyFont);
    column->addWidget(copyright);
    column->addWidget(about_page::mutedLine(about_page::localized(settings.softwareMakerName, texts), bodyFont,
                                            QStringLiteral("aboutMaker"), columnWidget));
    column->addWidget(about_page::mutedLine(about_page::localized(settings.appManagerName, texts), bodyFont,
                                            QStringLiteral("aboutManager"), columnWidget));
    // The content has its layout by now, which QScrollArea requires before it is given the widget;
    // the scroll area owns it from here on.
    scroll->setWidget(content);
    applyTheme();
}

void About_App::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // A new parent can bring another theme, so it counts like a palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyTheme();
}

void About_App::applyTheme()
{
    // Blue-grey credits, lighter on the dark theme to stay readable.
    const ThemeData& theme = AppScope::themeOf(this);
    const QColor blueGrey = design::readableOn(theme.isDark() ? about_page::kBlueGreyLight : about_page::kBlueGrey,
                                               theme.pageBackground);
    for (QLabel* label : {m_programmingBy, m_managedBy}) {
        // A change event can arrive while the constructor is still running, before the labels are
        // made; the pointers are null until then.
        if (!label)
            continue;
        // Starting from the label's own palette changes the text colour alone and keeps its other
        // roles.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, blueGrey);
        label->setPalette(palette);
    }
}
