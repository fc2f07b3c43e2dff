#pragma once
// The first-run pages: six introduction pages about the application that turn
// by themselves every 6 s until the last one, with a page indicator and a skip
// button. Skipping records that the introduction was seen (preference
// "page_view") and has the router show the root app in place of the pages.
// The texts are Arabic only, so the pages read right to left (the first page
// at the right, the next one coming in from the left) whatever the interface
// language.

#include "Widget/DotIndicator.h"
#include "Widget/HorizontalPager.h"

#include <QEasingCurve>
#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QVariantAnimation;
class Scheduler;

namespace onboarding {

// One introduction page.
struct Data {
    QString title;
    QString text;
    QString image;  // asset name of the full-page picture
    QString icon;   // interface icon shown large above the title
};

// The six pages in their order, each titled with title.
QList<Data> introductionPages(const QString& title);

// One page: its picture covering it and, centred in a column, the icon, the
// title and the text. The column makes its entrance the first time the page
// is shown.
class PageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 130;
    static constexpr int kIconGap = 50;
    static constexpr int kTitleGap = 10;
    static constexpr int kTitlePixels = 35;
    static constexpr int kTextPixels = 20;

    PageView(const Data& data, const QString& fontFamily, QWidget* parent = nullptr);

    const Data& data() const { return m_data; }
    bool hasPicture() const { return m_hasPicture; }
    // 0 before the entrance, 1 once it has ended.
    qreal entrance() const { return m_entrance; }
    // Where the column draws its parts, without the entrance's offsets.
    QRectF iconRect() const;
    QRectF titleRect() const;
    QRectF textRect() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    QFont textFont() const;
    qreal textWidth() const;
    qreal columnTop() const;

    Data m_data;
    QString m_fontFamily;
    bool m_hasPicture = false;
    QPixmap m_cover;  // the part of the picture the page shows, at its size
    QSizeF m_coverFor;  // device pixels it was made for
    QVariantAnimation* m_entranceAnimation = nullptr;
    qreal m_entrance = 0;
    bool m_entered = false;
};

// Expanding dots, one per page: grey, the current one white and stretched,
// the change following the pager's position. A tap on a dot asks for its page.
class PageIndicator : public DotIndicator {
    Q_OBJECT
public:
    static constexpr int kDotSize = 10;

    explicit PageIndicator(int count, QWidget* parent = nullptr);
};

// The skip button: outlined in white with white text, readable over any of
// the pictures whatever the theme.
class SkipButton : public QPushButton {
    Q_OBJECT
public:
    SkipButton(const QString& text, const QString& fontFamily, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace onboarding

class OnboardingScreen : public QWidget {
    Q_OBJECT
public:
    using Data = onboarding::Data;

    static constexpr int kTickMs = 6000;
    static constexpr int kTickTurnMs = 300;
    static constexpr int kDotTurnMs = 500;
    static constexpr int kEntranceMs = 775;
    static constexpr int kEntranceDistance = 300;
    static constexpr int kSkipMargin = 6;
    static constexpr qreal kIndicatorLine = 0.85;
    static constexpr qreal kSkipLine = 0.965;

    // A null scheduler is real time.
    explicit OnboardingScreen(Scheduler* scheduler = nullptr, QWidget* parent = nullptr);
    ~OnboardingScreen() override;

    const QList<Data>& pages() const { return m_pages; }
    int currentPage() const { return m_currentPage; }
    bool isAutoPageScrollRunning() const { return m_autoScrollStarted; }

    HorizontalPager* pager() const { return m_pager; }
    onboarding::PageIndicator* indicator() const { return m_indicator; }
    QPushButton* skipButton() const { return m_skip; }

    // Records that the introduction was seen and shows the root app.
    void skip();

signals:
    void currentPageChanged(int page);
    // Emitted once "page_view" is stored, before the root app replaces the
    // pages.
    void skipped();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void startAutoPageScroll();
    void scheduleTick();
    void tick();
    void setCurrentPage(int page);
    void turnTo(int page, int durationMs, const QEasingCurve& curve);
    void placeChrome();

    Scheduler* m_scheduler = nullptr;
    QList<Data> m_pages;
    int m_currentPage = 0;
    bool m_autoScrollStarted = false;
    HorizontalPager* m_pager = nullptr;
    onboarding::PageIndicator* m_indicator = nullptr;
    onboarding::SkipButton* m_skip = nullptr;
    QVariantAnimation* m_entranceAnimation = nullptr;
    // 0 before the indicator and the skip button have come in, 1 after.
    qreal m_chromeEntrance = 0;
};
