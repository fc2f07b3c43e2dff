#pragma once
// Page 0 of the main shell: five tabs under a slim tab bar (explore, news and
// events, gallery, library, calendar). A tab page exists only while its tab
// is shown, so its providers' first load and close follow the tabs.

#include <QPointer>
#include <QWidget>

namespace home_tabs {
class HomeTabBar;
class TextTabBar;
class TabPages;
} // namespace home_tabs

class Home : public QWidget {
    Q_OBJECT
public:
    explicit Home(QWidget* parent = nullptr);
    ~Home() override;

    static constexpr int kTabCount = 5;
    static constexpr int kTabBarHeight = 60;

    int currentIndex() const;
    // Moves to a tab as a tap on it does (clamped to the tabs). The page
    // shown goes at once, so a widget of that page asks with a queued call.
    void setCurrentIndex(int index);
    // The page of the current tab (the only tab page that exists).
    QWidget* currentPage() const;

signals:
    void currentChanged(int index);

protected:
    bool event(QEvent* event) override;

private:
    void relabel();

    QPointer<QObject> m_scope;
    home_tabs::HomeTabBar* m_bar = nullptr;
    home_tabs::TabPages* m_pages = nullptr;
};

// The news-and-events tab: two tabs over the news and the events lists.
class News_Big : public QWidget {
    Q_OBJECT
public:
    explicit News_Big(QWidget* parent = nullptr);
    ~News_Big() override;

    int currentIndex() const;
    void setCurrentIndex(int index);
    QWidget* currentPage() const;

signals:
    void currentChanged(int index);

protected:
    bool event(QEvent* event) override;

private:
    void relabel();

    QPointer<QObject> m_scope;
    home_tabs::TextTabBar* m_bar = nullptr;
    home_tabs::TabPages* m_pages = nullptr;
};
