/*
 * Builds the settings page and keeps what it shows in step with the session and two providers.
 * build() creates the widgets, mostly without text, and refresh() fills in texts, icons and
 * states; it runs again when a provider reports a change, when the followed scope does, and after
 * several of the choices made here. A choice is written to the preferences and applied to the
 * running app through the session or Home_Provider. Clearing the cache and resetting both end in
 * signOutEverywhere, which finishes through callbacks, so those paths hold weak pointers to the
 * page and the dialog.
 */
#include "Forms/Setting.h"

#include "Forms/test.h"
#include "Providers/Home_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Providers/Provider_Check_of_Update.h"
#include "Services/AppServices.h"
#include "Services/CustomShowDialog.h"
#include "Services/Data/Preferences.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ShellContext.h"
#include "UI/SlideRightRoute.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LottieWidget.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "localization/LanguageData.h"
#include "localization/Languages.h"
#include "login/logOut.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace setting_page {

constexpr int kRowIconSize = 28;
constexpr int kTileIconSize = 26;
constexpr int kLongPressMs = 500;
const char* const kWaitingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";

// The delete icons of the two tiles and the active language's faint mark.
const QColor kDanger(0xD3, 0x2F, 0x2F);

// An alpha of 0.1 tints the row behind the language's name and leaves the text readable.
QColor activeLanguageMark()
{
    QColor mark(0xFF, 0x00, 0x00);
    mark.setAlphaF(0.1f);
    return mark;
}

// Timers go through the running shell's scheduler when there is one and through Qt's otherwise, so
// the page also works without a shell.
Scheduler& scheduler()
{
    if (ShellContext* shell = ShellContext::current())
        return shell->scheduler();
    return qtScheduler();
}

// The thin rule between the rows.
QWidget* rule(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("settingRule"));
    line->setFixedHeight(1);
    // A plain widget paints its background role only with auto fill on; using a palette role lets
    // the line follow the theme.
    line->setAutoFillBackground(true);
    line->setBackgroundRole(QPalette::Midlight);
    return line;
}

// Returns an empty label of fixed size. refresh() reads the two properties to draw the icon in the
// theme's colour, so a label put in m_icons must carry both.
QLabel* iconLabel(QWidget* parent, const QString& name, int size)
{
    auto* icon = new QLabel(parent);
    icon->setFixedSize(size, size);
    icon->setProperty("iconName", name);
    icon->setProperty("iconSize", size);
    return icon;
}

QToolButton* iconButton(QWidget* parent, const QString& objectName)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kRowIconSize, kRowIconSize));
    return button;
}

// A centred row of widgets.
QHBoxLayout* centredRow()
{
    // Only the leading stretch is added here. The caller must end the row with another
    // addStretch(1), or its widgets are pushed to the far side.
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    return row;
}

// A list tile that reports a tap: leading icon, title over a small subtitle,
// a red delete icon at the end.
class Tile : public QWidget {
public:
    // objectName also names the two labels: cacheTile gives cacheTileTitle and cacheTileSubtitle.
    // Both texts start empty and are filled by Setting::refresh().
    Tile(const QString& objectName, const QString& iconName, QWidget* parent, std::function<void()> onTap)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(objectName);
        setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(16, 8, 16, 8);
        line->setSpacing(16);
        leading = iconLabel(this, iconName, kTileIconSize);
        line->addWidget(leading);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        title = plainLabel(QString(), this);
        title->setObjectName(objectName + QStringLiteral("Title"));
        subtitle = plainLabel(QString(), this);
        subtitle->setObjectName(objectName + QStringLiteral("Subtitle"));
        subtitle->setForegroundRole(QPalette::PlaceholderText);
        QFont small = subtitle->font();
        small.setPixelSize(12);
        subtitle->setFont(small);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        trailing = iconLabel(this, QStringLiteral("delete"), kTileIconSize);
        // Drawn once, since this red does not depend on the theme; the label is therefore not
        // among m_icons.
        trailing->setPixmap(assets::iconPixmap(QStringLiteral("delete"), kDanger, kTileIconSize, devicePixelRatioF()));
        line->addWidget(trailing);
    }

    // Public so that build() can hand title, subtitle and leading to the page, which writes to
    // them later. The tile still owns them.
    QLabel* leading = nullptr;
    QLabel* title = nullptr;
    QLabel* subtitle = nullptr;
    QLabel* trailing = nullptr;

protected:
    // A tap counts on release inside the tile; letting go outside cancels it.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The footer: a press held for kLongPressMs (or a right click, the desktop's
// long press) runs its action.
class Footer : public QWidget {
public:
    Footer(QWidget* parent, std::function<void()> onLongPress) : QWidget(parent), m_onLongPress(std::move(onLongPress))
    {
        setObjectName(QStringLiteral("settingFooter"));
    }

protected:
    // Each left press gets its own number, and its timer acts only if that press is still the
    // latest and still held. Say press 1 is released at 200 ms and press 2 begins at 300 ms: timer
    // 1 fires at 500 ms, finds m_held true but m_press at 2, and does nothing; timer 2 acts at 800
    // ms.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const quint64 press = ++m_press;
        m_held = true;
        scheduler().singleShot(kLongPressMs, this, [this, press] {
            if (m_held && press == m_press) {
                // Cleared before the action, which may open another page while the button is still
                // down.
                m_held = false;
                fire();
            }
        });
    }

    // The timer is not cancelled by a release; it still fires and finds nothing held.
    void mouseReleaseEvent(QMouseEvent*) override { m_held = false; }

    void contextMenuEvent(QContextMenuEvent*) override
    {
        // Ends a running hold, so a pending timer cannot run the action a second time.
        m_held = false;
        fire();
    }

private:
    void fire()
    {
        if (m_onLongPress)
            m_onLongPress();
    }

    std::function<void()> m_onLongPress;
    quint64 m_press = 0;
    bool m_held = false;
};

QString signOutIncomplete(const Languages& texts)
{
    // choose takes the English text first and the Arabic one second.
    return texts.choose(QStringLiteral("Signed out, but the saved sign-in could not be removed from this computer."),
                        QStringLiteral("تم تسجيل الخروج، لكن تعذر حذف بيانات الدخول المحفوظة من هذا الجهاز"));
}

// Signs out after the caches went: the stored session, the session values,
// the response and file caches (logOutFunction) and the notification list.
// done runs afterwards, also when page is gone.
void signOutEverywhere(QPointer<Setting> page, std::function<void()> done)
{
    // The callback owns done and holds the page weakly, because the page may be destroyed before
    // logOutFunction reports back.
    logOutFunction([page, done = std::move(done)](bool storeCleared) {
        ProviderList::get<Notifications_Provider>().clearNotifications();
        if (ShellContext* shell = ShellContext::current())
            emit shell->sessionChanged();
        // Tested after sessionChanged, since a listener may have taken the page down. The warning
        // needs a page to appear on; without one it is dropped, and done still runs.
        if (!storeCleared && page)
            showMessage(signOutIncomplete(AppScope::textsOf(page)), page);
        if (done)
            done();
    });
}

// The update row as high as the page it shows (the waiting page is taller).
void showUpdateRow(QStackedWidget* row, bool checking)
{
    // Index 0 is the ready page and 1 the waiting page, in the order build() adds them.
    const int current = checking ? 1 : 0;
    for (int i = 0; i < row->count(); ++i) {
        // A stacked widget sizes itself for its largest page but counts a page with an Ignored
        // policy as zero, so only the page on show decides the height.
        const QSizePolicy::Policy policy = i == current ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        row->widget(i)->setSizePolicy(policy, policy);
    }
    row->setCurrentIndex(current);
    row->updateGeometry();
}

// The dialog may have been closed while the sign-out was running; the pointer is null then and
// nothing happens.
void closeDialog(const QPointer<OverlayDialog>& dialog)
{
    if (dialog)
        dialog->done(OverlayDialog::Accepted);
}

} // namespace setting_page

Setting::Setting(QWidget* parent)
    : QWidget(parent),
      m_home(ProviderList::get<Home_Provider>()),
      m_update(ProviderList::get<Provider_Check_of_Update>())
{
    setObjectName(QStringLiteral("settingPage"));
    // Must come first: refresh() writes to the widgets without null checks, and the signals
    // connected below lead to it.
    build();
    connect(&m_home, &Home_Provider::changed, this, &Setting::refresh);
    connect(&m_update, &Provider_Check_of_Update::changed, this, &Setting::refresh);
    refresh();
}

// Pairs of the label in the list and the font family behind it. The family becomes the item's
// data, and chooseFont() passes it on as it stands.
QList<QPair<QString, QString>> Setting::fontChoices()
{
    return {{QStringLiteral("font 1"), QStringLiteral("Tajawal")},
            {QStringLiteral("font 2"), QStringLiteral("Droid Arabic Kufi")},
            {QStringLiteral("font 3"), QStringLiteral("SF Pro")}};
}

// Runs once, from the constructor. Texts that depend on the language stay empty here, so a new row
// needs its text set in refresh() too.
void Setting::build()
{
    using namespace setting_page;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QString(), this);
    m_frame->setObjectName(QStringLiteral("settingFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    m_share = new AppButton(AppButton::Text, QString(), m_frame);
    m_share->setObjectName(QStringLiteral("shareAppButton"));
    m_share->setIconName(QStringLiteral("share"));
    connect(m_share, &QPushButton::clicked, this, &Setting::shareTheApp);
    m_frame->addAction(m_share);

    QScrollArea* area = design::contentScrollArea(m_frame->bodyWidget(), QStringLiteral("settingScrollArea"));
    m_frame->body()->addWidget(area, 1);
    auto* content = new QWidget(area);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);

    // 1. Theme.
    {
        QHBoxLayout* row = centredRow();
        m_themeLabel = plainLabel(QString(), content);
        m_themeLabel->setObjectName(QStringLiteral("themeLabel"));
        row->addWidget(m_themeLabel);
        m_themeButton = iconButton(content, QStringLiteral("themeButton"));
        connect(m_themeButton, &QToolButton::clicked, this, &Setting::toggleTheme);
        row->addWidget(m_themeButton);
        m_themeText = plainLabel(QString(), content);
        m_themeText->setObjectName(QStringLiteral("themeText"));
        row->addWidget(m_themeText);
        row->addStretch(1);
        column->addLayout(row);
        column->addWidget(rule(content));
    }
    // 2. Language: no chosen value, so the hint always shows.
    {
        QHBoxLayout* row = centredRow();
        row->addWidget(plainLabel(QStringLiteral("عربي / En"), content));
        m_language = new DropDown(content);
        m_language->setProperty("unsavedIgnore", true);  // applied at once: nothing waits to be saved
        m_language->setObjectName(QStringLiteral("languageDropDown"));
        for (const LanguageData& language : LanguageData::languageList())
            m_language->addItem(language.flag + QStringLiteral("   ") + language.name, language.languageCode);
        // QComboBox selects the first item as soon as it is added; going back to -1 leaves the
        // placeholder on show.
        m_language->setCurrentIndex(-1);
        // activated comes from a user's choice and not from setCurrentIndex, so chooseLanguage()
        // can reset the index without being called again.
        connect(m_language, &QComboBox::activated, this, &Setting::chooseLanguage);
        row->addWidget(m_language);
        m_languageText = plainLabel(QString(), content);
        m_languageText->setObjectName(QStringLiteral("languageText"));
        row->addWidget(m_languageText);
        row->addStretch(1);
        column->addLayout(row);
        column->addWidget(rule(content));
    }
    // 3. Font.
    {
        QHBoxLayout* row = centredRow();
        m_font = new DropDown(content);
        m_font->setProperty("unsavedIgnore", true);  // applied at once: nothing waits to be saved
        m_font->setObjectName(QStringLiteral("fontDropDown"));
        for (const auto& [label, family] : fontChoices())
            m_font->addItem(label, family);
        m_font->setCurrentIndex(-1);
        connect(m_font, &QComboBox::activated, this, &Setting::chooseFont);
        row->addWidget(m_font);
        m_fontText = plainLabel(QString(), content);
        m_fontText->setObjectName(QStringLiteral("fontText"));
        row->addWidget(m_fontText);
        row->addStretch(1);
        column->addLayout(row);
        column->addWidget(rule(content));
    }
    // 4. Cache.
    {
        column->addWidget(rule(content));
        auto* tile = new Tile(QStringLiteral("cacheTile"), QStringLiteral("cached"), content,
                              [this] { confirmClearCache(); });
        m_cacheTitle = tile->title;
        m_cacheSubtitle = tile->subtitle;
        // Registers the icon for recolouring; refresh() draws it for the first time as well.
        m_icons << tile->leading;
        column->addWidget(tile);
    }
    // 5. Reset.
    {
        column->addWidget(rule(content));
        auto* tile = new Tile(QStringLiteral("resetTile"), QStringLiteral("shuffle"), content,
                              [this] { confirmReset(); });
        m_resetTitle = tile->title;
        m_resetSubtitle = tile->subtitle;
        m_icons << tile->leading;
        column->addWidget(tile);
    }
    // 6. The store update check.
    {
        column->addWidget(rule(content));
        column->addWidget(rule(content));
        m_updateRow = new QStackedWidget(content);
        m_updateRow->setObjectName(QStringLiteral("updateRow"));

        auto* ready = new QWidget(m_updateRow);
        ready->setObjectName(QStringLiteral("updateReady"));
        auto* readyRow = new QHBoxLayout(ready);
        readyRow->setContentsMargins(0, 0, 0, 0);
        readyRow->setSpacing(8);
        readyRow->addStretch(1);
        m_updateTitle = plainLabel(QString(), ready);
        m_updateTitle->setObjectName(QStringLiteral("updateTitle"));
        readyRow->addWidget(m_updateTitle);
        m_updateButton = iconButton(ready, QStringLiteral("updateButton"));
        connect(m_updateButton, &QToolButton::clicked, this, &Setting::checkForUpdate);
        readyRow->addWidget(m_updateButton);
        m_updateText = plainLabel(QString(), ready);
        m_updateText->setObjectName(QStringLiteral("updateText"));
        readyRow->addWidget(m_updateText);
        readyRow->addStretch(1);
        m_updateRow->addWidget(ready);

        auto* waiting = new QWidget(m_updateRow);
        waiting->setObjectName(QStringLiteral("updateWaiting"));
        auto* waitingColumn = new QVBoxLayout(waiting);
        waitingColumn->setContentsMargins(0, 0, 0, 0);
        auto* dots = new LottieWidget(QString::fromLatin1(kWaitingAnimation), waiting);
        dots->setFixedSize(120, 60);
        waitingColumn->addWidget(dots, 0, Qt::AlignHCenter);
        // Arabic in both languages.
        auto* wait = plainLabel(QStringLiteral("يرجى الانتظار"), waiting);
        wait->setObjectName(QStringLiteral("updateWaitingText"));
        wait->setAlignment(Qt::AlignCenter);
        waitingColumn->addWidget(wait);
        m_updateRow->addWidget(waiting);
        column->addWidget(m_updateRow);
    }
    // 7. Modern look (its text follows the language, in refresh()).
    {
        column->addWidget(rule(content));
        m_uiModern = new QCheckBox(content);
        m_uiModern->setProperty("unsavedIgnore", true);  // applied at once: nothing waits to be saved
        m_uiModern->setObjectName(QStringLiteral("uiModernCheck"));
        // clicked is emitted for a user's click and not for setChecked, so refresh() can set the
        // box without coming back here.
        connect(m_uiModern, &QCheckBox::clicked, this, [this](bool checked) { setUiModern(checked); });
        column->addWidget(m_uiModern, 0, Qt::AlignHCenter);
    }
    // 8. Footer; a long press opens the link-check page.
    {
        column->addWidget(rule(content));
        auto* footer = new Footer(content, [this] { openLinkCheck(); });
        auto* footerColumn = new QVBoxLayout(footer);
        footerColumn->setContentsMargins(0, 16, 0, 16);
        m_footerTitle =
            styledLabel(appSettings().displayTitle, QStringLiteral("footerTitle"), 32, QFont::DemiBold, footer);
        m_footerTitle->setAlignment(Qt::AlignCenter);
        footerColumn->addWidget(m_footerTitle);
        auto* line = plainLabel(QStringLiteral("_______________________"), footer);
        line->setAlignment(Qt::AlignCenter);
        footerColumn->addWidget(line);
        column->addWidget(footer);
    }
    column->addStretch(1);
    // Handed over last, because QScrollArea needs the content's layout to be in place.
    area->setWidget(content);
}

void Setting::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The texts follow the interface language, the icons the theme.
    AppScope::follow(this, m_scope, [this] { refresh(); });
}

// Copies the current state into the widgets and changes no setting, so it can run as often as
// needed. Additions must keep to that, since a provider's changed signal leads back here.
void Setting::refresh()
{
    using namespace setting_page;
    const Languages& texts = AppScope::textsOf(this);
    const ThemeData& theme = AppScope::themeOf(this);
    const qreal ratio = devicePixelRatioF();

    m_frame->setTitle(texts.setting());
    m_share->setText(texts.shareTheApp());
    m_uiModern->setText(texts.choose(QStringLiteral("Use UI Modern"), QStringLiteral("استخدام الواجهة الحديثة")));

    // Kept for toggleTheme(), which flips the name shown here. A name other than light is treated
    // as dark and shows the filled bulb.
    m_themeName = m_home.themeName();
    const bool light = m_themeName == QLatin1String("light");
    m_themeButton->setIcon(assets::icon(light ? QStringLiteral("lightbulb_outline") : QStringLiteral("lightbulb"),
                                        theme.iconColor));
    m_themeButton->setProperty("iconName", light ? QStringLiteral("lightbulb_outline") : QStringLiteral("lightbulb"));
    m_themeText->setText(texts.changeThemeApplication());
    m_themeLabel->setText(texts.choose(QStringLiteral("Light / Dark"), QStringLiteral("فاتح / داكن")));

    const QList<LanguageData> languages = LanguageData::languageList();
    const bool english = session().lang == QLatin1String("en");
    // The Arabic hint is the default; it is replaced only when the session's language is en and
    // the list has an entry for it, whose flag is then used.
    QString hint = QStringLiteral("عربي   IQ");
    for (int i = 0; i < languages.size(); ++i) {
        const LanguageData& language = languages.at(i);
        if (english && language.languageCode == QLatin1String("en"))
            hint = QStringLiteral(" EN ") + QStringLiteral(" ") + language.flag + QStringLiteral(" ");
        const bool active = language.languageCode == session().lang;
        // An empty QVariant takes the mark off again, so after a change of language the earlier
        // row does not stay tinted.
        m_language->setItemData(i, active ? QVariant::fromValue(QBrush(activeLanguageMark())) : QVariant(),
                                Qt::BackgroundRole);
    }
    m_language->setPlaceholderText(hint);
    // The hint stands where a chosen item would, and a new text may need another width, so the
    // layout is told to ask again.
    m_language->updateGeometry();
    m_languageText->setText(texts.changeLanguageApp());

    m_font->setPlaceholderText(texts.selectFontType());
    m_font->updateGeometry();
    m_fontText->setText(texts.fontType());

    m_cacheTitle->setText(texts.deleteEntireCache());
    m_cacheSubtitle->setText(texts.repairStepHint());
    m_resetTitle->setText(texts.resetApplication());
    m_resetSubtitle->setText(texts.clearAllStoredData());
    // as_const keeps the loop from detaching the shared list. Name and size come from the
    // properties set by iconLabel().
    for (QLabel* icon : std::as_const(m_icons)) {
        const int size = icon->property("iconSize").toInt();
        icon->setPixmap(assets::iconPixmap(icon->property("iconName").toString(), theme.iconColor, size, ratio));
    }

    showUpdateRow(m_updateRow, m_update.isChecking());
    m_updateTitle->setText(QStringLiteral("2026 / ") + appSettings().displayTitle);
    m_updateButton->setIcon(assets::icon(QStringLiteral("update"), theme.iconColor));
    m_updateText->setText(texts.checkForUpdateLabel());
    if (m_update.isChecking()) {
        // The check clears its busy flag without telling its listeners: look
        // again once it has finished its step.
        QPointer<Setting> self(this);
        // A delay of 0 runs this once control is back in the event loop. It updates the row alone:
        // calling refresh() here would queue another look each time while the check is busy.
        scheduler().singleShot(0, this, [self] {
            if (self)
                showUpdateRow(self->m_updateRow, self->m_update.isChecking());
        });
    }

    {
        // setChecked can emit toggled and stateChanged; the blocker holds them back, so a refresh
        // does not look like a choice by the user.
        const QSignalBlocker quiet(m_uiModern);
        m_uiModern->setChecked(session().uiModern);
    }
    m_footerTitle->setText(appSettings().displayTitle);
}

void Setting::toggleTheme()
{
    Preferences& preferences = services().preferences();
    // Worked out before updateTheme(), which may lead to refresh() and change m_themeName; the
    // same value is then stored. Dark, or a name other than light, turns to light.
    const QString next = m_themeName == QLatin1String("light") ? QStringLiteral("dark") : QStringLiteral("light");
    m_home.updateTheme(next);
    preferences.setValue(QStringLiteral("theme_mode"), next);
}

void Setting::chooseLanguage(int index)
{
    const QString code = m_language->itemData(index).toString();
    // Nothing stays chosen: the hint shows the active language.
    m_language->setCurrentIndex(-1);
    // An index without data, such as -1, gives an empty code and changes nothing.
    if (code.isEmpty())
        return;
    // The session's language first: pages rebuilt on the locale change read it.
    session().lang = code;
    services().preferences().setValue(QStringLiteral("lang"), code);
    m_home.setLocale({code, QString()});
    // Called directly because the hint and the mark come from session().lang, which was set above
    // by a plain assignment.
    refresh();
    qDebug().noquote() << QStringLiteral("lang=") + session().lang;
    // Languages::of(code) gives the words in the language just chosen, whatever the page's scope
    // holds at this moment.
    showMessage(Languages::of(code).languageChanged(), this);
}

// Works like chooseLanguage(): the family is read from the item, the box goes back to its hint,
// and an item without data changes nothing.
void Setting::chooseFont(int index)
{
    const QString family = m_font->itemData(index).toString();
    m_font->setCurrentIndex(-1);
    if (!family.isEmpty())
        setFontFamily(family);
}

// Stores the name and then applies it to the running app. The name is not checked here, so callers
// must pass a family the app can use.
void Setting::setFontFamily(const QString& fontFamily)
{
    services().preferences().setValue(QStringLiteral("fontFamily"), fontFamily);
    m_home.updateFontFamily(fontFamily);
}

void Setting::setUiModern(bool modern)
{
    services().preferences().setValue(QStringLiteral("uiModern"), modern);
    // Must be set before refresh(), which copies it into the check box; the other way round the
    // box would jump back to its old state.
    session().uiModern = modern;
    refresh();
    m_home.updateFlexThemeUiModern(modern);
}

// Asks first, then empties the caches and signs the account out as well. Unlike confirmReset(), it
// does not clear the preferences itself.
void Setting::confirmClearCache()
{
    using namespace setting_page;
    const Languages& texts = AppScope::textsOf(this);
    // Weak, because the page may be gone when the dialog's callback runs; signOutEverywhere()
    // accepts a null page.
    QPointer<Setting> self(this);
    customShowDialog(this, texts.deleteStorage(), texts.deleteStorageQuestion(), [self](OverlayDialog* dialog) {
        QPointer<OverlayDialog> open(dialog);
        // Pictures in memory and on disk, and the cached answers; signing out
        // then empties the stored session, so memory and store agree.
        CachedNetworkImage::clearCache();
        CacheHelper().clearStorage();
        // The dialog is closed from the done callback, so this code leaves it up until the
        // sign-out has reported back.
        signOutEverywhere(self, [open] { closeDialog(open); });
    });
}

// Takes the same steps as confirmClearCache() and also empties the preferences, where this page
// keeps theme_mode, lang, fontFamily and uiModern. It does not itself apply the defaults to the
// running app.
void Setting::confirmReset()
{
    using namespace setting_page;
    const Languages& texts = AppScope::textsOf(this);
    QPointer<Setting> self(this);
    customShowDialog(this, texts.resetApplication(), texts.deleteAllDataQuestion(), [self](OverlayDialog* dialog) {
        QPointer<OverlayDialog> open(dialog);
        CachedNetworkImage::clearCache();
        CacheHelper().clearStorage();
        // The next start uses the default preferences.
        services().preferences().clear();
        signOutEverywhere(self, [open] { closeDialog(open); });
    });
}

void Setting::checkForUpdate()
{
    m_update.checkForUpdate(QStringLiteral("account"));
    // Shows the waiting page at once if the check is now busy, without relying on a changed
    // signal.
    refresh();
}

void Setting::shareTheApp()
{
    // No share sheet on the desktop: the link goes to the clipboard.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(appSettings().appStoreUrl);
    showMessage(AppScope::textsOf(this).choose(QStringLiteral("The app link has been copied"),
                                               QStringLiteral("تم نسخ رابط التطبيق")),
                this);
}

// Reached by holding or right-clicking the footer. Without a navigator above the page nothing
// happens.
void Setting::openLinkCheck()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute([]() -> QWidget* { return new test; }, QStringLiteral("test")));
}
