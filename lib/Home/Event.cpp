#include "Home/Event.h"

#include "Home/EventText.h"
#include "Home/Event_details.h"
#include "Home/HomeRecords.h"
#include "Providers/Events_Provider.h"
#include "Providers/ScrollController.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/FloatingRoom.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/HeroFlight.h"
#include "UI/ProviderList.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/ListFooter.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/ScrollBarAdaptor.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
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

// A list's scrolling area that makes widgets only for the rows in view (and
// one row of them either side): a list of a thousand events holds a handful
// of cards. Rows sit in a grid of equal cells, one or more to a line.
class LazyList : public QAbstractScrollArea {
public:
    using Factory = std::function<QWidget*(int index, QWidget* parent)>;
    using RowHeight = std::function<int(int width)>;

    explicit LazyList(QWidget* parent) : QAbstractScrollArea(parent)
    {
        setObjectName(QStringLiteral("eventsList"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        verticalScrollBar()->setSingleStep(40);
        eventscroll::pressAtOnce(this);
    }

    void setShape(int columns, RowHeight rowHeight, Factory factory)
    {
        m_columns = std::max(1, columns);
        m_rowHeight = std::move(rowHeight);
        m_factory = std::move(factory);
        reset(m_count);
    }

    // The rows were replaced: every widget is made again.
    void reset(int count)
    {
        const QMap<int, QWidget*> items = std::exchange(m_items, {});
        for (QWidget* item : items)
            delete item;
        m_count = std::max(0, count);
        relayout();
    }

    void setCount(int count)
    {
        m_count = std::max(0, count);
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (it.key() >= m_count) {
                delete it.value();
                it = m_items.erase(it);
            } else {
                ++it;
            }
        }
        relayout();
    }

    int count() const { return m_count; }
    int columns() const { return m_columns; }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange)
            relayout();
        return QAbstractScrollArea::event(event);
    }
    QList<QWidget*> items() const { return m_items.values(); }

    int rowHeight() const { return m_rowHeight ? std::max(1, m_rowHeight(viewport()->width())) : 1; }

    int firstVisibleIndex() const
    {
        return std::min(m_count, (verticalScrollBar()->value() / rowHeight()) * m_columns);
    }

    void scrollToIndex(int index)
    {
        relayout();
        verticalScrollBar()->setValue((index / m_columns) * rowHeight());
        relayout();
    }

    // The rows slide up and fade in (the first page arriving).
    void playEntrance()
    {
        const int duration = animation::scaled(kListEntranceMs);
        if (duration <= 0)
            return;
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(0);
        setGraphicsEffect(effect);
        auto* entrance = new QVariantAnimation(this);
        entrance->setStartValue(0.0);
        entrance->setEndValue(1.0);
        entrance->setDuration(duration);
        entrance->setEasingCurve(QEasingCurve::OutCubic);
        connect(entrance, &QVariantAnimation::valueChanged, this, [this, effect](const QVariant& value) {
            const qreal t = value.toReal();
            effect->setOpacity(t);
            m_entranceOffset = int((1 - t) * kSlideDistance);
            relayout();
        });
        connect(entrance, &QVariantAnimation::finished, this, [this] {
            m_entranceOffset = 0;
            setGraphicsEffect(nullptr);
            relayout();
        });
        entrance->start(QAbstractAnimation::DeleteWhenStopped);
    }

    void relayout()
    {
        if (m_inLayout || !m_rowHeight || !m_factory)
            return;
        m_inLayout = true;
        const int width = viewport()->width();
        const int height = viewport()->height();
        const int rowH = rowHeight();
        const int rows = (m_count + m_columns - 1) / m_columns;
        QScrollBar* bar = verticalScrollBar();
        bar->setPageStep(std::max(1, height));
        // Room under the last row for the floating button over the list.
        bar->setRange(0, std::max(0, rows * rowH + floating_room::roomOf(this) - height));
        const int offset = bar->value();

        const int firstRow = std::max(0, offset / rowH - 1);
        const int lastRow = std::min(rows - 1, (offset + height) / rowH + 1);
        const int first = firstRow * m_columns;
        const int end = std::min(m_count, (lastRow + 1) * m_columns);
        for (auto it = m_items.begin(); it != m_items.end();) {
            if (it.key() < first || it.key() >= end) {
                delete it.value();
                it = m_items.erase(it);
            } else {
                ++it;
            }
        }
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        for (int index = first; index < end; ++index) {
            QWidget* item = m_items.value(index);
            if (!item) {
                item = m_factory(index, viewport());
                if (!item)
                    continue;
                m_items.insert(index, item);
            }
            const int column = index % m_columns;
            const int left = width * column / m_columns;
            const int right = width * (column + 1) / m_columns;
            const int x = rightToLeft ? width - right : left;
            item->setGeometry(x, (index / m_columns) * rowH - offset + m_entranceOffset, right - left, rowH);
            item->show();
        }
        m_inLayout = false;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        relayout();
    }
    void scrollContentsBy(int, int) override { relayout(); }
    void changeEvent(QEvent* event) override
    {
        QAbstractScrollArea::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange)
            relayout();
    }

private:
    int m_columns = 1;
    int m_count = 0;
    int m_entranceOffset = 0;
    bool m_inLayout = false;
    RowHeight m_rowHeight;
    Factory m_factory;
    QMap<int, QWidget*> m_items;
};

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
    LazyList* list = nullptr;
    // The rows the list's cards stand for.
    QList<Json> shownRows;
    ListFooter* footer = nullptr;
    // Empty list or failed load (with a retry); the line over kept rows
    // whose reload failed.
    StateView* state = nullptr;
    RefreshNotice* notice = nullptr;

    void applyShape()
    {
        QPointer<Event> page(q);
        auto onOpen = [page](int index) {
            return [page, index](QWidget* picture) {
                if (page && page->d->provider)
                    openDetails(page, page->d->provider->itemAt(index), picture);
            };
        };
        if (grid) {
            list->setShape(kGridColumns, [](int) { return kGridCellHeight; },
                           [this, onOpen](int index, QWidget* parent) -> QWidget* {
                               if (!provider)
                                   return nullptr;
                               return new GridCell(provider->itemAt(index), onOpen(index), parent);
                           });
        } else {
            list->setShape(1, &ColumnItem::heightFor, [this, onOpen](int index, QWidget* parent) -> QWidget* {
                if (!provider)
                    return nullptr;
                return new ColumnItem(provider->itemAt(index), language, [this] { q->switchLanguage(); },
                                      onOpen(index), parent);
            });
        }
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
        const ListState shown = provider->listState();
        const bool first = shown == ListState::Loading || shown == ListState::Failed;
        loading->setVisible(shown == ListState::Loading);
        list->setVisible(shown == ListState::Rows);
        // In the reader's words (a 401 ended the session).
        if (shown == ListState::Failed)
            state->showFailure(provider->loadError());
        else if (shown == ListState::Empty)
            state->showEmpty();
        state->setVisible(shown == ListState::Failed || shown == ListState::Empty);
        notice->refresh();
        footer->refresh();
        if (wasFirstLoading && !first)
            list->playEntrance();
        wasFirstLoading = first;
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
    d->list = new LazyList(host);
    column->addWidget(d->list, 1);
    d->footer = new ListFooter(provider, column);
    d->footer->setListed([this] { return !d->provider->isFirstLoadRunning(); });

    if (!d->explore) {
        d->fab = new FloatingButton(QString(), this);
        d->fab->setObjectName(QStringLiteral("eventsLayoutButton"));
        connect(d->fab, &QAbstractButton::clicked, this, &Event::switchLayout);
    }

    connect(&provider, &JsonListModel::changed, this, [this] { d->refresh(); });
    // Rows added at the end keep the cards made; rows read again as they are
    // shown (a list of the same kind above read them, this one reads them on
    // coming back) change nothing on screen; any other change makes the cards
    // in view again.
    auto remake = [this] {
        if (d->provider->items() == d->shownRows && d->list->count() == d->shownRows.size())
            return;
        d->shownRows = d->provider->items();
        d->list->reset(int(d->shownRows.size()));
    };
    connect(&provider, &QAbstractItemModel::modelReset, this, remake);
    connect(&provider, &QAbstractItemModel::rowsRemoved, this, remake);
    connect(&provider, &QAbstractItemModel::dataChanged, this, remake);
    connect(&provider, &QAbstractItemModel::rowsInserted, this, [this, remake](const QModelIndex&, int first, int) {
        if (first < d->list->count()) {
            remake();
        } else {
            d->shownRows = d->provider->items();
            d->list->setCount(int(d->shownRows.size()));
        }
    });

    provider.firstLoad();
    d->controller = new ScrollController(this);
    d->adaptor = ScrollBarAdaptor::attach(d->list, d->controller);
    provider.setController(d->controller);
    // After loadMore has run for the same move: a further page shows its strip.
    d->footer->followMoves(d->controller);

    d->applyShape();
    d->shownRows = provider.items();
    d->list->setCount(int(provider.size()));
    d->refreshButtons();
    d->refresh();
}

Event::~Event()
{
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
    return d->list->count();
}

void Event::switchLayout()
{
    // The rows and the provider's paging stay; the first row in view stays
    // in view.
    const int first = d->list->firstVisibleIndex();
    d->grid = !d->grid;
    d->applyShape();
    d->list->scrollToIndex(first);
    d->refreshButtons();
}

void Event::switchLanguage()
{
    d->language = d->language == QLatin1String("ar") ? QStringLiteral("en") : QStringLiteral("ar");
    for (QWidget* item : d->list->items()) {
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
        for (QWidget* item : d->list->items()) {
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
