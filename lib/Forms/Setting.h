#pragma once
// The settings page: theme, language, font and modern look (stored in the
// preferences and handed to Home_Provider, which the root app themes and
// localizes every screen from), emptying the caches, resetting the
// application, the store update check, and the application's store link.
// It keeps nothing of its own: every value shown is read again whenever
// Home_Provider, the update check or the interface language changes.

#include <QPointer>
#include <QWidget>

class DropDown;
class Home_Provider;
class PageFrame;
class Provider_Check_of_Update;
class QCheckBox;
class QLabel;
class QStackedWidget;
class QToolButton;
class AppButton;

class Setting : public QWidget {
    Q_OBJECT
public:
    explicit Setting(QWidget* parent = nullptr);

    // Stores the family ("fontFamily") and hands it to Home_Provider.
    void setFontFamily(const QString& fontFamily);
    // Stores the flag ("uiModern"), sets the session value and hands it to
    // Home_Provider.
    void setUiModern(bool modern);

    // The font choices: label shown, family stored.
    static QList<QPair<QString, QString>> fontChoices();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void refresh();
    void toggleTheme();
    void chooseLanguage(int index);
    void chooseFont(int index);
    void confirmClearCache();
    void confirmReset();
    void checkForUpdate();
    void shareTheApp();
    void openLinkCheck();

    Home_Provider& m_home;
    Provider_Check_of_Update& m_update;
    QPointer<QObject> m_scope;
    // The theme name read at the last refresh; the theme button flips it.
    QString m_themeName;

    PageFrame* m_frame = nullptr;
    AppButton* m_share = nullptr;
    QLabel* m_themeText = nullptr;
    QLabel* m_themeLabel = nullptr;
    QToolButton* m_themeButton = nullptr;
    QLabel* m_languageText = nullptr;
    DropDown* m_language = nullptr;
    DropDown* m_font = nullptr;
    QLabel* m_fontText = nullptr;
    QLabel* m_cacheTitle = nullptr;
    QLabel* m_cacheSubtitle = nullptr;
    QLabel* m_resetTitle = nullptr;
    QLabel* m_resetSubtitle = nullptr;
    QStackedWidget* m_updateRow = nullptr;
    QLabel* m_updateTitle = nullptr;
    QToolButton* m_updateButton = nullptr;
    QLabel* m_updateText = nullptr;
    QCheckBox* m_uiModern = nullptr;
    QLabel* m_footerTitle = nullptr;
    QList<QLabel*> m_icons;
};
