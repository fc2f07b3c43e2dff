#pragma once
// Page 0 of the main shell: five tabs under a slim tab bar (explore, news and
// events, gallery, library, calendar). A tab page exists only while its tab
// is shown, so its providers' first load and close follow the tabs.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class Languages;

namespace home_tabs {
class HomeTabBar;
class TextTabBar;
} // namespace home_tabs
class TabPages;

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
    TabPages* m_pages = nullptr;
};

// A page of two text tabs over two pages, each page existing only while its
// tab is shown.
class TextTabsPage : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget*(int index)>;
    using Labels = std::function<QStringList(const Languages& texts)>;

    int currentIndex() const;
    void setCurrentIndex(int index);
    QWidget* currentPage() const;

signals:
    void currentChanged(int index);

protected:
    TextTabsPage(const QString& name, PageFactory pages, Labels labels, QWidget* parent);
    ~TextTabsPage() override;
    bool event(QEvent* event) override;

private:
    void relabel();

    Labels m_labels;
    QPointer<QObject> m_scope;
    home_tabs::TextTabBar* m_bar = nullptr;
    TabPages* m_pages = nullptr;
};

// The news-and-events tab: two tabs over the news and the events lists.
class News_Big : public TextTabsPage {
    Q_OBJECT
public:
    explicit News_Big(QWidget* parent = nullptr);
};

// The media tab: two tabs over the photos and the videos.
class Gallery : public TextTabsPage {
    Q_OBJECT
public:
    explicit Gallery(QWidget* parent = nullptr);
};
