#pragma once
// The school's announcements in three tabs: to everybody, to the student's
// class and to the student alone. Class and Student are open to a signed-in
// student, administrator or owner; anybody else sees a padlock on them and a
// sign-in prompt as their pages. A tab page exists only while its tab is
// shown, so its provider loads each time the tab comes back.

#include "library/AdsListPage.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class PageFrame;
class TabPages;
namespace ads_show { class TabStrip; }

class AdsShow : public QWidget {
    Q_OBJECT
public:
    // type picks the first tab (exactly "All", "Class" or "Student"); an
    // embedded screen (a page of the student-area hub) has no title bar.
    AdsShow(const QString& type, bool embedded, QWidget* parent = nullptr);
    ~AdsShow() override;

    enum Tab { All = 0, Class = 1, Student = 2 };
    static constexpr int kTabCount = 3;

    // The first tab for a type; any text but the three exact names gives All.
    static int _initialIndex(const QString& type);
    // The page made by makePage when a student, an administrator or the owner
    // is signed in; otherwise the sign-in prompt, and makePage is not called.
    static QWidget* _guardedTab(const std::function<QWidget*()>& makePage);

    bool isEmbedded() const { return m_embedded; }
    // The title bar; null when embedded.
    PageFrame* frame() const { return m_frame; }
    // Whether a tab shows a padlock (Class and Student for anybody not
    // signed in as a student, administrator or owner).
    bool isLocked(int index) const;

    int currentIndex() const;
    // As a tap on the tab does (clamped to the tabs).
    void setCurrentIndex(int index);
    // The current tab's page (the only one that exists).
    QWidget* currentPage() const;

signals:
    void currentChanged(int index);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _buildTabBar();
    QWidget* tabPage(int index);
    void retext();
    void restyleFrame();
    void restylePages();

    bool m_embedded = false;
    bool m_locked = false;
    QPointer<QObject> m_scope;
    PageFrame* m_frame = nullptr;
    QWidget* m_titleBalance = nullptr;
    QWidget* m_titleDivider = nullptr;
    ads_show::TabStrip* m_strip = nullptr;
    TabPages* m_pages = nullptr;
};

// The announcements to everybody.
class AdsAll : public AdsListPage {
    Q_OBJECT
public:
    explicit AdsAll(QWidget* parent = nullptr);
};

// The announcements to the student's class.
class AdsClass : public AdsListPage {
    Q_OBJECT
public:
    explicit AdsClass(QWidget* parent = nullptr);
};

// The announcements to the student alone.
class AdsStudent : public AdsListPage {
    Q_OBJECT
public:
    explicit AdsStudent(QWidget* parent = nullptr);
};
