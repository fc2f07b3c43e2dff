#include "Home/Event.h"

#include "Home/EventText.h"
#include "Home/Event_details.h"
#include "Home/HomeRecords.h"
#include "Providers/Events_Provider.h"
#include "Providers/ScrollController.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/HeroFlight.h"
#include "UI/ProviderList.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LazyRows.h"
#include "Widget/ListFooter.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/ScrollBarAdaptor.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <functional>

namespace events_list {

constexpr int kCardSide = 390;          // the poster of a column card
constexpr int kCardMargin = 4;          // around the outlined card
constexpr qreal kCardRadius = 100;      // the card's outer clip
constexpr int kTextInset = 45;          // texts from the poster's edges
constexpr int kButtonGap = 11;          // between the card and its button
constexpr int kButtonHeight = 40;
constexpr int kItemGap = 16;            // below the button
constexpr int kGridColumns = 3;
constexpr int kGridCellHeight = 220;
constexpr int kGridCellPadding = 2;     // inside a grid card
constexpr qreal kGridRadius = 15;
constexpr int kFooterHeight = 34;       // eye and count of a grid cell
constexpr int kListEntranceMs = 375;
constexpr int kTextEntranceMs = 575;
constexpr int kButtonEntranceMs = 975;
constexpr int kSlideDistance = 48;
constexpr int kFabSize = FloatingButton::kSize;
constexpr int kFabMargin = 16;

const QColor kBlueGrey(0x60, 0x7D, 0x8B);     // the cards' outline
const QColor kBlueGrey400(0x78, 0x90, 0x9C);  // the column cards' titles
const QColor kPosterBackdrop(0x37, 0x47, 0x4F);

QString scrollingAnimation()
{
    return QStringLiteral("assets/images/Animation/event-scrolling.json");
}

// The English description, or the Arabic one when the list is in Arabic.
QString description(const Json& row, const QString& language)
{
    return home::displayText(row, language == QLatin1String("ar") ? "description_ar" : "description_en");
}

void openDetails(QWidget* context, const Json& row, QWidget* picture)
{
    Event_details::open(context, row, home::eventPosterUrl(row), picture);
}

// A growing value from 0 to 1 over ms (at once when animations are off).
void runEntrance(QObject* owner, int ms, std::function<void(qreal)> step)
{
    const int duration = animation::scaled(ms);
    if (duration <= 0) {
        step(1.0);
        return;
    }
    step(0.0);
    auto* entrance = new QVariantAnimation(owner);
    entrance->setStartValue(0.0);
    entrance->setEndValue(1.0);
    entrance->setDuration(duration);
    entrance->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(entrance, &QVariantAnimation::valueChanged, owner,
                     [step](const QVariant& value) { step(value.toReal()); });
    entrance->start(QAbstractAnimation::DeleteWhenStopped);
}

// The outlined card around a poster; a press and release on it is a tap.
class PosterCard : public QWidget {
public:
    PosterCard(qreal radius, int padding, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), m_radius(radius), m_padding(padding), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

    // Where the poster goes.
    QRect posterRect() const { return rect().adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin)
                                          .adjusted(m_padding, m_padding, -m_padding, -m_padding); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(kCardMargin + 0.5, kCardMargin + 0.5, -kCardMargin - 0.5,
                                                    -kCardMargin - 0.5);
        QPainterPath path;
        path.addRoundedRect(card, m_radius, m_radius);
        // Dark under the poster, so the white texts stay readable while it
        // loads or when it fails.
        painter.fillPath(path, kPosterBackdrop);
        painter.setPen(QPen(kBlueGrey, 1));
        painter.drawPath(path);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        event->accept();
        if (tap && m_onTap)
            m_onTap();
    }

private:
    qreal m_radius;
    int m_padding;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

CachedNetworkImage* posterOf(const Json& row, QWidget* parent)
{
    CachedNetworkImage* poster = buildCachedNetworkImage(home::eventPosterUrl(row), parent);
    poster->setObjectName(QStringLiteral("eventPoster"));
    poster->setAttribute(Qt::WA_TransparentForMouseEvents);
    hero::setTag(poster, QStringLiteral("event_") + home::textForm(row, "id"));
    return poster;
}

// The title and description drawn over a column card's poster.
class CardTexts : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(QString description READ shownDescription)
public:
    // A few lines never need more than a label shows: the rest is not laid
    // out (the event's page shows the whole).
    CardTexts(const Json& row, QWidget* parent)
        : QWidget(parent), m_title(shownText(home::displayText(row, "title"))), m_row(row)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setLanguage(const QString& language)
    {
        m_language = language;
        m_cacheWidth = -1;
        update();
    }
    void setProgress(qreal t)
    {
        m_t = t;
        update();
    }
    QString title() const { return m_title; }
    QString shownDescription() const { return shownText(description(m_row, m_language)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal textWidth = width() - 2 * kTextInset;
        if (textWidth <= 10)
            return;
        if (m_cacheWidth != width()) {
            QFont titleFont = font();
            titleFont.setPixelSize(18);
            titleFont.setWeight(QFont::ExtraBold);
            m_titleBlock = eventtext::layOut(m_title, titleFont, textWidth, 2, Qt::AlignHCenter, Qt::LayoutDirectionAuto);
            QFont bodyFont = font();
            bodyFont.setPixelSize(14);
            const bool arabic = m_language == QLatin1String("ar");
            m_descriptionBlock = eventtext::layOut(shownDescription(), bodyFont, textWidth, 5,
                                                   Qt::AlignJustify, arabic ? Qt::RightToLeft : Qt::LeftToRight);
            m_cacheWidth = width();
        }
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setOpacity(std::clamp(m_t, 0.0, 1.0));
        const qreal gap = m_titleBlock.lines > 0 && m_descriptionBlock.lines > 0 ? 8 : 0;
        const qreal top = height() - kTextInset - m_titleBlock.height - gap - m_descriptionBlock.height;
        const qreal slide = (1 - m_t) * kSlideDistance;
        const QColor shadow(0, 0, 0, 204);
        eventtext::drawWithShadows(painter, m_titleBlock, QPointF(kTextInset + slide, top), kBlueGrey400, shadow,
                                   {{1.5, 1.5}, {-1.5, -1.5}, {1.5, -1.5}, {-1.5, 1.5}});
        eventtext::draw(painter, m_descriptionBlock,
                        QPointF(kTextInset - slide, top + m_titleBlock.height + gap), Qt::white);
    }

private:
    QString m_title;
    Json m_row;
    QString m_language = QStringLiteral("en");
    qreal m_t = 1;
    int m_cacheWidth = -1;
    eventtext::Block m_titleBlock;
    eventtext::Block m_descriptionBlock;
};

// One event of the column layout: the square poster card with its texts,
// and under it the button that switches the language of the whole list.
class ColumnItem : public QWidget {
public:
    ColumnItem(const Json& row, const QString& language, std::function<void()> onSwitchLanguage,
               std::function<void(QWidget*)> onOpen, QWidget* parent)
        : QWidget(parent), m_language(language)
    {
        setObjectName(QStringLiteral("eventCard"));
        setProperty("eventId", home::textForm(row, "id"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_card = new PosterCard(kCardRadius, 1, [this, onOpen] { onOpen(m_poster); }, this);
        m_poster = posterOf(row, m_card);
        m_poster->setCornerRadius(kCardRadius);
        m_poster->setOverlayGradient({{0.0, QColor(0, 0, 0, 0)},
                                      {1.0 / 3, QColor(0, 0, 0, 31)},
                                      {2.0 / 3, QColor(0, 0, 0, 115)},
                                      {1.0, QColor(0, 0, 0, 222)}});
        m_texts = new CardTexts(row, m_card);
        m_texts->setLanguage(language);
        m_button = new AppButton(AppButton::Text, QString(), this);
        m_button->setObjectName(QStringLiteral("eventTranslationButton"));
        m_button->setIconName(QStringLiteral("translate"));
        connect(m_button, &QAbstractButton::clicked, this, [onSwitchLanguage] { onSwitchLanguage(); });
        retranslate();
        runEntrance(this, kTextEntranceMs, [this](qreal t) { m_texts->setProgress(t); });
        runEntrance(this, kButtonEntranceMs, [this](qreal t) {
            m_buttonT = t;
            place();
        });
    }

    static int heightFor(int width)
    {
        return sideFor(width) + 2 * (kCardMargin + 1) + kButtonGap + kButtonHeight + kItemGap;
    }
    // As wide as the list, as high as its poster at that width and the button.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightFor(width); }
    QSize sizeHint() const override
    {
        const int width = kCardSide + 2 * (kCardMargin + 1) + 16;
        return {width, heightFor(width)};
    }

    void setLanguage(const QString& language)
    {
        m_language = language;
        m_texts->setLanguage(language);
        retranslate();
    }

    void retranslate()
    {
        const Languages& texts = AppScope::textsOf(this);
        m_button->setText(m_language == QLatin1String("ar") ? texts.translationToEnglish() : texts.translationToArabic());
        place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange)
            retranslate();
    }

private:
    static int sideFor(int width) { return std::max(120, std::min(kCardSide, width - 2 * (kCardMargin + 1) - 16)); }

    void place()
    {
        const int side = sideFor(width());
        const int outer = side + 2 * (kCardMargin + 1);
        m_card->setGeometry((width() - outer) / 2, 0, outer, outer);
        m_poster->setGeometry(m_card->posterRect());
        m_texts->setGeometry(m_card->posterRect());
        const int buttonWidth = std::min(width() - 16, m_button->sizeHint().width());
        const int slide = int((1 - m_buttonT) * kSlideDistance) * (layoutDirection() == Qt::RightToLeft ? -1 : 1);
        m_button->setGeometry((width() - buttonWidth) / 2 + slide, outer + kButtonGap, buttonWidth, kButtonHeight);
    }

    QString m_language;
    PosterCard* m_card;
    CachedNetworkImage* m_poster;
    CardTexts* m_texts;
    AppButton* m_button;
    qreal m_buttonT = 1;
};

// The eye and the view count along the bottom of a grid cell.
class CellFooter : public QWidget {
public:
    CellFooter(const QString& views, QWidget* parent) : QWidget(parent), m_views(views)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const int iconSize = 18;
        const QPixmap eye = assets::iconPixmap(QStringLiteral("visibility"), Qt::white, iconSize, devicePixelRatioF());
        QFont font = this->font();
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        const int textWidth = QFontMetrics(font).horizontalAdvance(m_views);
        // Spaced evenly: equal room before, between and after.
        const int space = std::max(0, (width() - iconSize - textWidth) / 3);
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        const QRect first(space, (height() - iconSize) / 2, iconSize, iconSize);
        const QRect second(2 * space + iconSize, 0, textWidth, height());
        const QRect iconRect = rightToLeft ? QRect(width() - first.right() - 1, first.y(), iconSize, iconSize) : first;
        const QRect textRect = rightToLeft ? QRect(width() - second.right() - 1, 0, textWidth, height()) : second;
        painter.drawPixmap(iconRect, eye);
        painter.setPen(Qt::white);
        painter.drawText(textRect, Qt::AlignCenter, m_views);
    }

private:
    QString m_views;
};

// One event of the grid layout: the poster, darkened at the bottom, with
// the eye and the view count.
class GridCell : public QWidget {
public:
    GridCell(const Json& row, std::function<void(QWidget*)> onOpen, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("eventCell"));
        setProperty("eventId", home::textForm(row, "id"));
        m_card = new PosterCard(10, kGridCellPadding, [this, onOpen] { onOpen(m_poster); }, this);
        m_poster = posterOf(row, m_card);
        m_poster->setCornerRadius(kGridRadius);
        m_poster->setOverlayGradient({{0.0, QColor(0, 0, 0, 0)},
                                      {0.55, QColor(0, 0, 0, 0)},
                                      {0.75, QColor(0, 0, 0, 31)},
                                      {1.0, QColor(0, 0, 0, 222)}});
        m_footer = new CellFooter(home::countText(row, "view_total"), m_card);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_card->setGeometry(rect());
        const QRect poster = m_card->posterRect();
        m_poster->setGeometry(poster);
        m_footer->setGeometry(poster.x(), poster.bottom() + 1 - kFooterHeight, poster.width(), kFooterHeight);
    }

private:
    PosterCard* m_card;
    CachedNetworkImage* m_poster;
    CellFooter* m_footer;
};

// A line of the grid layout: up to three cells of equal width side by side
// (from the right in a right-to-left list); the list's rows are its lines.
class GridLine : public QWidget {
public:
    // onOpen: what a tap on the cell of a row of the list does.
    GridLine(const QList<Json>& rows, qsizetype first, qsizetype cells,
             const std::function<std::function<void(QWidget*)>(qsizetype)>& onOpen, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("eventGridLine"));
        setFixedHeight(kGridCellHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        for (qsizetype cell = 0; cell < cells; ++cell)
            m_cells.append(new GridCell(rows.at(first + cell), onOpen(first + cell), this));
    }

    QSize sizeHint() const override { return {kGridColumns * kGridCellHeight, kGridCellHeight}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange)
            place();
    }

private:
    void place()
    {
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        for (int column = 0; column < m_cells.size(); ++column) {
            const int left = width() * column / kGridColumns;
            const int right = width() * (column + 1) / kGridColumns;
            m_cells.at(column)->setGeometry(rightToLeft ? width() - right : left, 0, right - left, height());
        }
    }

    QList<GridCell*> m_cells;
};

// A line of the grid: the rows of its cells, from first on, in the list
// they were read in.
struct Line {
    const QList<Json>* rows = nullptr;
    qsizetype first = 0;
};

QList<Line> linesOf(const QList<Json>* rows)
{
    QList<Line> lines;
    lines.reserve((rows->size() + kGridColumns - 1) / kGridColumns);
    for (qsizetype first = 0; first < rows->size(); first += kGridColumns)
        lines.append({rows, first});
    return lines;
}

qsizetype cellsOf(const Line& line)
{
    return std::min<qsizetype>(kGridColumns, line.rows->size() - line.first);
}

// Rows read again unchanged are the very rows shown (the same list): they
// are not compared field by field.
bool sameRow(const Json& before, const Json& after)
{
    return &before == &after || before == after;
}

bool sameLine(const Line& before, const Line& after)
{
    const qsizetype cells = cellsOf(before);
    if (cells != cellsOf(after))
        return false;
    for (qsizetype cell = 0; cell < cells; ++cell) {
        if (!sameRow(before.rows->at(before.first + cell), after.rows->at(after.first + cell)))
            return false;
    }
    return true;
}

} // namespace events_list

using namespace events_list;

struct Event::Private {
    Event* q = nullptr;
    bool explore = false;
    QString language = QStringLiteral("en");
    bool grid = false;
    bool wasFirstLoading = true;
    QPointer<Events_Provider> provider;
    ScrollController* controller = nullptr;
    ScrollBarAdaptor* adaptor = nullptr;
    PageFrame* frame = nullptr;
    QToolButton* action = nullptr;
    FloatingButton* fab = nullptr;
    LottieWidget* loading = nullptr;
    QScrollArea* area = nullptr;
    QVBoxLayout* cards = nullptr;
    // The list's rows are its events in the column layout, its lines of
    // cells in the grid.
    LazyRows* rows = nullptr;
    // The events the cards stand for.
    QList<Json> shownRows;
    PullToRefresh* pull = nullptr;
    std::function<void()> refreshDone;
    ListFooter* footer = nullptr;
    // Empty list or failed load (with a retry); the line over kept rows
    // whose reload failed.
    StateView* state = nullptr;
    RefreshNotice* notice = nullptr;

    std::function<void(QWidget*)> onOpen(qsizetype index) const
    {
        QPointer<Event> page(q);
        return [page, index](QWidget* picture) {
            if (page && page->d->provider && index < page->d->provider->size())
                openDetails(page, page->d->provider->itemAt(index), picture);
        };
    }

    LazyRows::Make maker()
    {
        QWidget* holder = cards->parentWidget();
        if (grid) {
            return [this, holder](int line) -> QWidget* {
                const qsizetype first = qsizetype(line) * kGridColumns;
                const qsizetype cells = std::min<qsizetype>(kGridColumns, shownRows.size() - first);
                return new GridLine(shownRows, first, cells, [this](qsizetype index) { return onOpen(index); },
                                    holder);
            };
        }
        return [this, holder](int index) -> QWidget* {
            return new ColumnItem(shownRows.at(index), language, [this] { q->switchLanguage(); }, onOpen(index),
                                  holder);
        };
    }

    int rowCount() const
    {
        return int(grid ? (shownRows.size() + kGridColumns - 1) / kGridColumns : shownRows.size());
    }

    // The provider's rows shown: rows read again as they are shown (a list
    // of the same kind above read them, this one reads them on coming back,
    // F5) change nothing on screen; rows added keep the cards made; any
    // other change makes the changed cards again, the list keeping its place.
    void sync()
    {
        if (!provider)
            return;
        const QList<Json> before = std::exchange(shownRows, provider->items());
        if (grid)
            rows->update(linesOf(&before), linesOf(&shownRows), maker(), sameLine);
        else
            rows->update(before, shownRows, maker(), sameRow);
    }

    // The first event of the list in view.
    qsizetype firstShown() const
    {
        return qsizetype(std::max(0, rows->firstShown())) * (grid ? kGridColumns : 1);
    }

    // The rows slide up and fade in (the first page arriving).
    void playEntrance()
    {
        const int duration = animation::scaled(kListEntranceMs);
        if (duration <= 0)
            return;
        auto* effect = new QGraphicsOpacityEffect(area);
        effect->setOpacity(0);
        area->setGraphicsEffect(effect);
        auto* entrance = new QVariantAnimation(area);
        entrance->setStartValue(0.0);
        entrance->setEndValue(1.0);
        entrance->setDuration(duration);
        entrance->setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(entrance, &QVariantAnimation::valueChanged, area, [this, effect](const QVariant& value) {
            const qreal t = value.toReal();
            effect->setOpacity(t);
            cards->setContentsMargins(0, int((1 - t) * kSlideDistance), 0, 0);
        });
        QObject::connect(entrance, &QVariantAnimation::finished, area, [this] {
            cards->setContentsMargins(0, 0, 0, 0);
            area->setGraphicsEffect(nullptr);
        });
        entrance->start(QAbstractAnimation::DeleteWhenStopped);
    }

    void refreshButtons()
    {
        const Languages& texts = AppScope::textsOf(q);
        const QString layoutTip = texts.choose(QStringLiteral("Switch layout"), QStringLiteral("تبديل العرض"));
        if (action) {
            // The plain list in the column layout, the boxed list in the grid.
            const QString icon = grid ? QStringLiteral("view_list") : QStringLiteral("list");
            action->setProperty("iconName", icon);
            action->setIcon(assets::icon(icon, AppScope::themeOf(q).appBarForeground));
            action->setToolTip(layoutTip);
            action->setAccessibleName(layoutTip);
        }
        if (fab) {
            // The list in the grid layout, the letters in the column layout.
            fab->setProperty("iconName", grid ? QStringLiteral("list") : QStringLiteral("abc"));
            fab->setToolTip(layoutTip);
            fab->setAccessibleName(layoutTip);
            fab->update();
        }
        if (frame)
            frame->setTitle(texts.eventList());
    }

    void refresh()
    {
        if (!provider)
            return;
        ListState shown = provider->listState();
        // Read again (a pull, F5, a retry): the rows held stay in view while
        // they are read.
        if (shown == ListState::Loading && !provider->items().isEmpty())
            shown = ListState::Rows;
        const bool first = shown == ListState::Loading || shown == ListState::Failed;
        loading->setVisible(shown == ListState::Loading);
        area->setVisible(shown == ListState::Rows);
        // In the reader's words (a 401 ended the session).
        if (shown == ListState::Failed)
            state->showFailure(provider->loadError());
        else if (shown == ListState::Empty)
            state->showEmpty();
        state->setVisible(shown == ListState::Failed || shown == ListState::Empty);
        notice->refresh();
        footer->refresh();
        if (wasFirstLoading && !first)
            playEntrance();
        wasFirstLoading = first;
        // A pull or F5 ends once the list is read again (or its read failed).
        if (refreshDone && !provider->isFirstLoadRunning())
            std::exchange(refreshDone, {})();
    }

    void placeFab()
    {
        if (!fab)
            return;
        const int x = q->layoutDirection() == Qt::RightToLeft ? kFabMargin : q->width() - kFabMargin - kFabSize;
        fab->move(x, q->height() - kFabMargin - kFabSize);
        fab->raise();
    }
};

Event::Event(const QString& origin, QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->explore = origin == QLatin1String("explore");
    setObjectName(QStringLiteral("eventsPage"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    QWidget* host = this;
    QVBoxLayout* column = root;
    if (d->explore) {
        d->frame = new PageFrame(AppScope::textsOf(this).eventList(), this);
        d->frame->setObjectName(QStringLiteral("eventsFrame"));
        root->addWidget(d->frame);
        host = d->frame->bodyWidget();
        column = d->frame->body();
        column->setContentsMargins(0, 0, 0, 0);
        d->action = new QToolButton;
        d->action->setObjectName(QStringLiteral("eventsLayoutAction"));
        d->action->setAutoRaise(true);
        d->action->setIconSize(QSize(24, 24));
        d->action->setFixedSize(40, 40);
        d->action->setCursor(Qt::PointingHandCursor);
        connect(d->action, &QToolButton::clicked, this, &Event::switchLayout);
        d->frame->addAction(d->action);
    }
    column->setSpacing(2);

    Events_Provider& provider = ProviderList::get<Events_Provider>();
    d->provider = &provider;

    d->loading = new LottieWidget(scrollingAnimation(), host);
    d->loading->setObjectName(QStringLiteral("eventsLoading"));
    column->addWidget(d->loading, 1, Qt::AlignCenter);
    d->notice = new RefreshNotice(provider, [this] { d->provider->reloadInPlace(); }, host);
    column->addWidget(d->notice);
    d->state = new StateView(host);
    d->state->setObjectName(QStringLiteral("eventsState"));
    connect(d->state, &StateView::retryRequested, this, [this] { d->provider->reloadInPlace(); });
    d->state->hide();
    column->addWidget(d->state, 1);

    // The cards one under the other with nothing between them, a row as
    // high as its card: a line of cells in the grid, an event's card and
    // its button in the column.
    d->area = new QScrollArea(host);
    d->area->setObjectName(QStringLiteral("eventsList"));
    d->area->setFrameShape(QFrame::NoFrame);
    d->area->setWidgetResizable(true);
    d->area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->area->setAutoFillBackground(false);
    d->area->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("eventsColumn"));
    d->cards = new QVBoxLayout(content);
    d->cards->setContentsMargins(0, 0, 0, 0);
    d->cards->setSpacing(0);
    d->cards->addStretch(1);
    d->area->setWidget(content);
    content->setAutoFillBackground(false);
    eventscroll::pressAtOnce(d->area);
    d->area->verticalScrollBar()->setSingleStep(40);
    column->addWidget(d->area, 1);
    // Made as the list scrolls to them: a list of thousands of events opens
    // as fast as one of twenty, and its bar stands for every one.
    d->rows = new LazyRows(d->area, d->cards, 0, this);
    // Pulled (or F5 from anywhere on the page): read again from the first
    // page; cards of events read as they are shown stay.
    d->pull = new PullToRefresh(d->area, [this](std::function<void()> done) {
        if (!d->provider) {
            done();
            return;
        }
        d->refreshDone = std::move(done);
        d->provider->reloadInPlace();
        d->refresh();
    });
    d->footer = new ListFooter(provider, column);
    d->footer->setListed([this] { return !d->provider->isFirstLoadRunning(); });

    if (!d->explore) {
        d->fab = new FloatingButton(QString(), this);
        d->fab->setObjectName(QStringLiteral("eventsLayoutButton"));
        connect(d->fab, &QAbstractButton::clicked, this, &Event::switchLayout);
    }

    connect(&provider, &JsonListModel::changed, this, [this] { d->refresh(); });
    const auto sync = [this] { d->sync(); };
    connect(&provider, &QAbstractItemModel::modelReset, this, sync);
    connect(&provider, &QAbstractItemModel::rowsRemoved, this, sync);
    connect(&provider, &QAbstractItemModel::dataChanged, this, sync);
    connect(&provider, &QAbstractItemModel::rowsInserted, this, sync);

    provider.firstLoad();
    d->controller = new ScrollController(this);
    d->adaptor = ScrollBarAdaptor::attach(d->area, d->controller);
    provider.setController(d->controller);
    // After loadMore has run for the same move: a further page shows its strip.
    d->footer->followMoves(d->controller);

    d->sync();
    d->refreshButtons();
    d->refresh();
}

Event::~Event()
{
    // Its cards are made of the rows held here: it goes first.
    delete d->rows;
    if (d->provider)
        d->provider->disconnect(this);
    // The paging is reset only when this list still holds the provider; a
    // list of the same kind above this one may hold it now.
    if (d->provider && (!d->provider->controller() || d->provider->controller() == d->controller))
        d->provider->close();
}

bool Event::isGrid() const
{
    return d->grid;
}

QString Event::descriptionLanguage() const
{
    return d->language;
}

bool Event::isExplore() const
{
    return d->explore;
}

int Event::shownRows() const
{
    return int(d->shownRows.size());
}

void Event::switchLayout()
{
    // The rows and the provider's paging stay; the first row in view stays
    // in view.
    const qsizetype first = d->firstShown();
    d->grid = !d->grid;
    d->rows->reset(d->rowCount(), d->maker());
    d->rows->scrollToRow(int(d->grid ? first / kGridColumns : first));
    d->refreshButtons();
}

void Event::switchLanguage()
{
    d->language = d->language == QLatin1String("ar") ? QStringLiteral("en") : QStringLiteral("ar");
    for (QWidget* item : d->rows->cards()) {
        if (auto* card = dynamic_cast<ColumnItem*>(item))
            card->setLanguage(d->language);
    }
}

void Event::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown again after a list of the same kind above it went: that list
    // took the provider over and reset its paging on leaving.
    if (d->provider && d->provider->controller() != d->controller) {
        d->provider->setController(d->controller);
        d->adaptor->setController(d->controller);
        if (d->provider->isFirstLoadRunning())
            d->provider->firstLoad();
        d->refresh();
    }
    d->placeFab();
}

void Event::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    d->placeFab();
}

void Event::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::LanguageChange:
    case QEvent::PaletteChange:
        d->refreshButtons();
        for (QWidget* item : d->rows->cards()) {
            if (auto* card = dynamic_cast<ColumnItem*>(item))
                card->retranslate();
        }
        break;
    case QEvent::LayoutDirectionChange:
        d->placeFab();
        break;
    default:
        break;
    }
}

#include "Event.moc"
