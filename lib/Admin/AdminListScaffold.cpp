#include "Admin/AdminListScaffold.h"

#include "Providers/PagedListProvider.h"
#include "Providers/ScrollController.h"
#include "Services/Network/StoredWrites.h"
#include "UI/AppScope.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "Widget/ListFooter.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/ScrollBarAdaptor.h"
#include "Widget/VirtualColumn.h"
#include "localization/Languages.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace admin_scaffold {

const char* const kLoadingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";
constexpr int kTopGap = 6;
constexpr int kEmptyTop = 32;

// The cards of the rows in and around the view, one under the other, each
// as high as the screen says; the empty line when there are no rows.
//
// Only the cards that come into view are measured: a row not measured yet
// counts as high as the rows measured so far on average, so a list of tens of
// thousands of rows opens as fast as one of twenty. When a row measured as
// it comes in turns out higher or lower than counted, the rows in view stay
// where they are on screen.
class CardColumn : public VirtualColumn {
public:
    CardColumn(PagedListProvider& provider, AdminListScaffold::Cards cards, QScrollArea* area)
        : VirtualColumn(provider, area, Follow::Nothing), m_provider(&provider), m_cards(std::move(cards))
    {
        setObjectName(QStringLiteral("adminListColumn"));
        m_empty = plainLabel(QString(), this);
        m_empty->setObjectName(QStringLiteral("adminListEmpty"));
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setWordWrap(true);
        m_empty->hide();
        // The heights and the cards follow the rows before the column does.
        connect(&provider, &QAbstractItemModel::modelReset, this, [this] {
            ++m_generation;
            forgetHeights();
        });
        connect(&provider, &QAbstractItemModel::layoutChanged, this, [this] {
            ++m_generation;
            forgetHeights();
        });
        connect(&provider, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            if (first <= m_heights.size())
                m_heights.insert(first, last - first + 1, kUnknown);
            markChanged(first, std::numeric_limits<int>::max());
            changed();
        });
        connect(&provider, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
            if (first < m_heights.size())
                m_heights.remove(first, std::min<qsizetype>(last - first + 1, m_heights.size() - first));
            markChanged(first, std::numeric_limits<int>::max());
            changed();
        });
        connect(&provider, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    for (int row = topLeft.row(); row <= bottomRight.row() && row < m_heights.size(); ++row)
                        m_heights[row] = kUnknown;
                    markChanged(topLeft.row(), bottomRight.row());
                    changed();
                });
    }

    QLabel* emptyLabel() const { return m_empty; }

    // The row card was made for, as the list holds it; null for a card the
    // rows have changed under (it goes at the next pass) or no card of it.
    const Json* rowOf(const QWidget* card) const
    {
        const QVariant index = card->property(kRowIndex);
        if (!m_provider || !index.isValid() || isStale(index.toInt(), card) || entryAt(index.toInt()) != card)
            return nullptr;
        return &m_provider->items().at(index.toInt());
    }

    void setEmptyText(const QString& text)
    {
        m_empty->setText(text);
        sync();
    }

    // Cards are measured and made from now on. Until then the column holds
    // none, so nothing calls back into the screen while it is still being
    // made (its callbacks may use the pointer the scaffold is returned into).
    void start()
    {
        if (m_started)
            return;
        m_started = true;
        m_heights.clear();
        sync();
    }

    // Every card is made anew at the next pass.
    void rebuild()
    {
        ++m_generation;
        m_heights.clear();
        sync();
    }

protected:
    // No cards while the first page loads: the loading view stands in for
    // the list, and rows kept from before a reload (another kind, other
    // filters) would make cards for nothing.
    int entryCount() const override
    {
        return m_started && m_provider && !m_provider->isFirstLoadRunning() ? int(m_provider->items().size()) : 0;
    }

    std::pair<int, int> entriesWithin(int top, int bottom) const override
    {
        const auto [first, last] = spanOf(top, bottom);
        return {first - 2, last};
    }

    QRect entryGeometry(int index, const QWidget*) const override
    {
        placeAll();
        const int cardTop = m_tops.value(index);
        const int next = m_tops.value(index + 1, cardTop);
        return {AdminListScaffold::kSideMargin, cardTop, width() - 2 * AdminListScaffold::kSideMargin,
                std::max(0, next - cardTop - AdminListScaffold::kCardGap)};
    }

    QWidget* makeEntry(int index) override
    {
        QWidget* card = m_cards.make(m_provider->items()[index], index, this);
        card->setProperty(kRowIndex, index);
        card->setProperty("adminGeneration", m_generation);
        return card;
    }

    // A card keeps its row's index, never a copy of a row of megabytes: the
    // rows' own signals say which cards no longer show their rows.
    bool isStale(int, const QWidget* entry) const override
    {
        return entry->property("adminGeneration").toULongLong() != m_generation
            || entry->property(kRowChanged).toBool();
    }

    int contentHeight() const override
    {
        placeAll();
        if (showsEmpty())
            return kEmptyTop + m_empty->heightForWidth(std::max(1, width() - 2 * AdminListScaffold::kSideMargin))
                + kEmptyTop;
        return m_tops.isEmpty() || entryCount() == 0 ? 0 : m_tops.last() + m_roomBelow;
    }

public:
    void setRoomBelow(int pixels)
    {
        m_roomBelow = std::max(0, pixels);
        relayout();
    }

protected:
    void layOutOnce() override
    {
        // The rows coming into view are measured first; the first of them
        // stays where it was on screen however the rows above it measured.
        QScrollBar* bar = area()->verticalScrollBar();
        const int value = bar->value();
        placeAll();
        const int anchor = int(std::upper_bound(m_tops.cbegin(), m_tops.cend(), value) - m_tops.cbegin()) - 1;
        const int anchorTop = m_tops.value(anchor);
        const int height = m_tops.isEmpty() ? 0 : m_tops.last();
        spanOf(value, value + area()->viewport()->height());
        if ((m_tops.isEmpty() ? 0 : m_tops.last()) != height) {
            setFixedHeight(contentHeight() + contentsMargins().bottom());
            if (anchor > 0 && m_tops.value(anchor) != anchorTop)
                bar->setValue(value + m_tops.value(anchor) - anchorTop);
        }
        VirtualColumn::layOutOnce();
        const bool empty = showsEmpty();
        if (empty) {
            const int labelWidth = width() - 2 * AdminListScaffold::kSideMargin;
            m_empty->setGeometry(AdminListScaffold::kSideMargin, kEmptyTop, labelWidth,
                                 m_empty->heightForWidth(std::max(1, labelWidth)));
        }
        m_empty->setVisible(empty);
    }

private:
    // A screen may count a card at a negative height (one that takes its gap back).
    static constexpr int kUnknown = std::numeric_limits<int>::min();
    static constexpr const char* kRowIndex = "adminRowIndex";
    static constexpr const char* kRowChanged = "adminRowChanged";

    // The cards of the rows from first to last no longer show their rows.
    void markChanged(int first, int last)
    {
        for (QWidget* card : entryWidgets()) {
            const int index = card->property(kRowIndex).toInt();
            if (index >= first && index <= last)
                card->setProperty(kRowChanged, true);
        }
    }

    bool showsEmpty() const
    {
        return m_started && m_provider && !m_provider->isFirstLoadRunning() && m_provider->items().isEmpty()
            && !m_empty->text().isEmpty();
    }

    void forgetHeights()
    {
        m_heights.clear();
        changed();
    }

    // The rows changed: the column follows once the heights have.
    void changed()
    {
        m_placed = false;
        sync();
    }

    // The heights known, sized to the rows: all unknown after a change of
    // width (cards may wrap their texts) or of the number of rows that no
    // signal told.
    void fitHeights() const
    {
        const int count = entryCount();
        if (m_measuredWidth != width() || m_heights.size() != count) {
            m_heights = QList<int>(count, kUnknown);
            m_measuredWidth = width();
            m_placed = false;
        }
    }

    // The top of every card and, last, the end of the content; a card not
    // measured counts at the average of those measured.
    void placeAll() const
    {
        fitHeights();
        if (m_placed)
            return;
        qint64 known = 0;
        int measured = 0;
        for (const int height : std::as_const(m_heights)) {
            if (height != kUnknown) {
                known += height;
                ++measured;
            }
        }
        const int estimate = measured > 0 ? int(known / measured) : kFirstEstimate;
        m_tops.resize(m_heights.size() + 1);
        int cardTop = kTopGap;
        for (qsizetype index = 0; index < m_heights.size(); ++index) {
            m_tops[index] = cardTop;
            cardTop += (m_heights.at(index) != kUnknown ? m_heights.at(index) : estimate) + AdminListScaffold::kCardGap;
        }
        m_tops.last() = cardTop;
        m_placed = true;
    }

    // The first card reaching below top and the last starting above bottom,
    // each of them and those between measured.
    std::pair<int, int> spanOf(int top, int bottom) const
    {
        for (;;) {
            placeAll();
            const int first = int(std::upper_bound(m_tops.cbegin(), m_tops.cend(), top) - m_tops.cbegin()) - 1;
            const int last = int(std::lower_bound(m_tops.cbegin(), m_tops.cend(), bottom) - m_tops.cbegin());
            const int from = std::max(0, first - 2);
            const int to = std::min(int(m_heights.size()) - 1, last);
            bool measuredAny = false;
            for (int index = from; index <= to; ++index) {
                if (m_heights.at(index) == kUnknown) {
                    m_heights[index] = m_cards.height(m_provider->items()[index], index);
                    measuredAny = true;
                }
            }
            if (!measuredAny)
                return {first, last};
            m_placed = false;
        }
    }

    // What a card is counted before any card is measured.
    static constexpr int kFirstEstimate = 120;

    QPointer<PagedListProvider> m_provider;
    AdminListScaffold::Cards m_cards;
    QLabel* m_empty = nullptr;
    quint64 m_generation = 0;
    mutable QList<int> m_heights;
    mutable QList<int> m_tops;
    mutable bool m_placed = false;
    mutable int m_measuredWidth = -1;
    int m_roomBelow = 0;
    bool m_started = false;
};

// Reads the list again when it shows after a change was stored while it was
// covered (by the form that added or edited a row): the new row shows
// without a reload by hand.
class ReloadWhenStored : public QObject {
public:
    explicit ReloadWhenStored(AdminListScaffold* list) : QObject(list), m_list(list)
    {
        setObjectName(QStringLiteral("reloadWhenStored"));
        list->installEventFilter(this);
        connect(&net::storedWrites(), &net::StoredWrites::stored, this, [this] {
            if (!m_list->isVisible())
                m_stale = true;
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_list && event->type() == QEvent::Show && m_stale) {
            m_stale = false;
            m_list->reload();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    AdminListScaffold* m_list;
    bool m_stale = false;
};

} // namespace admin_scaffold

AdminListScaffold::AdminListScaffold(PagedListProvider& provider, Cards cards, QWidget* parent)
    : QWidget(parent), m_provider(&provider)
{
    using namespace admin_scaffold;
    setObjectName(QStringLiteral("adminListScaffold"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);

    auto* loadingPage = new QWidget(m_states);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new LottieWidget(QString::fromLatin1(kLoadingAnimation), loadingPage);
    m_loading->setObjectName(QStringLiteral("adminListLoading"));
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_states->addWidget(loadingPage);

    auto* listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_notice = new RefreshNotice(provider, [this] { reload(); }, listPage);
    listColumn->addWidget(m_notice);
    m_area = design::contentScrollArea(listPage, QStringLiteral("adminListArea"));
    m_column = new CardColumn(provider, std::move(cards), m_area);
    m_area->setWidget(m_column);
    m_column->setAutoFillBackground(false);
    listColumn->addWidget(m_area, 1);
    m_footer = new ListFooter(provider, listColumn);
    m_states->addWidget(listPage);

    m_failure = new StateView(m_states);
    m_failure->setObjectName(QStringLiteral("adminListFailure"));
    m_states->addWidget(m_failure);
    connect(m_failure, &StateView::retryRequested, this, &AdminListScaffold::reload);
    connect(&provider, &PagedListProvider::firstLoadFailed, this, [this](const QString& words) {
        m_failed = true;
        m_failureWords = words;
        refresh();
    });

    m_adaptor = ScrollBarAdaptor::attach(m_area, nullptr);
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        reload();
        done();
    });
    m_refreshAction = new QAction(this);
    m_refreshAction->setObjectName(QStringLiteral("adminListRefresh"));
    m_refreshAction->setShortcut(QKeySequence::Refresh);
    m_refreshAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_refreshAction, &QAction::triggered, this, [this] { m_pull->trigger(); });
    addAction(m_refreshAction);

    connect(&provider, &PagedListProvider::changed, this, [this] { refresh(); });
    refresh();
    // The cards start once the screen that makes this list holds it: when the
    // list is first shown, or at the next turn of the event loop.
    QMetaObject::invokeMethod(this, &AdminListScaffold::startCards, Qt::QueuedConnection);
}

void AdminListScaffold::startCards()
{
    // A list whose screen gave no empty text still says it is empty.
    if (m_column->emptyLabel()->text().isEmpty())
        m_column->setEmptyText(AppScope::textsOf(this).noDataYet());
    m_column->start();
}

void AdminListScaffold::showEvent(QShowEvent* event)
{
    startCards();
    QWidget::showEvent(event);
}

AdminListScaffold::~AdminListScaffold()
{
    // Only while this list holds the provider: a screen sharing it that was
    // shown since holds it now, and a close would stop that screen's paging.
    if (m_opened && m_provider && (!m_provider->controller() || m_provider->controller() == m_controller))
        m_provider->close();
}

QLabel* AdminListScaffold::emptyLabel() const
{
    return m_column->emptyLabel();
}

const Json* AdminListScaffold::rowOf(const QWidget* card)
{
    for (const QWidget* up = card ? card->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (const auto* column = dynamic_cast<const admin_scaffold::CardColumn*>(up))
            return column->rowOf(card);
    }
    return nullptr;
}

bool AdminListScaffold::isShowingLoading() const
{
    return m_states->currentIndex() == 0;
}

bool AdminListScaffold::isShowingFailure() const
{
    return m_states->currentWidget() == m_failure;
}

void AdminListScaffold::setEmptyText(const QString& text)
{
    m_column->setEmptyText(text);
}

void AdminListScaffold::setLoadingAnimation(const QString& assetName)
{
    auto* loading = new LottieWidget(assetName, m_loading->parentWidget());
    loading->setObjectName(m_loading->objectName());
    delete m_loading->parentWidget()->layout()->replaceWidget(m_loading, loading);
    delete m_loading;
    m_loading = loading;
}

void AdminListScaffold::setRoomBelow(int pixels)
{
    m_column->setRoomBelow(pixels);
}

void AdminListScaffold::open()
{
    if (!m_provider)
        return;
    m_opened = true;
    m_failed = false;
    if (!findChild<QObject*>(QStringLiteral("reloadWhenStored"), Qt::FindDirectChildrenOnly))
        new admin_scaffold::ReloadWhenStored(this);
    m_provider->firstLoad();
    handController();
    refresh();
}

std::function<void()> AdminListScaffold::onRow(int index, const QString& id, std::string_view idKey,
                                               std::function<void(const Json&)> act) const
{
    return [provider = m_provider, index, id, key = std::string(idKey), act = std::move(act)] {
        if (!provider)
            return;
        const QList<Json>& rows = provider->items();
        if (index >= 0 && index < rows.size() && json::field(rows.at(index), key) == id) {
            act(rows.at(index));
            return;
        }
        for (const Json& row : rows) {
            if (json::field(row, key) == id) {
                act(row);
                return;
            }
        }
    };
}

void AdminListScaffold::reload()
{
    if (!m_provider)
        return;
    m_opened = true;
    m_failed = false;
    m_provider->close();
    m_provider->firstLoad();
    // The list starts again from its first page, at the top: the old
    // controller hears the jump, with loadMore no longer on it.
    m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->minimum());
    handController();
    refresh();
}

void AdminListScaffold::rebuildCards()
{
    m_column->rebuild();
}

void AdminListScaffold::handController()
{
    // The bar reports to the new controller before loadMore listens to it,
    // so handing it over is not taken for a scroll.
    auto* controller = new ScrollController(this);
    controller->setObjectName(QStringLiteral("adminListController"));
    m_adaptor->setController(controller);
    m_provider->setController(controller);
    m_footer->followMoves(controller);
    if (m_controller)
        m_controller->deleteLater();
    m_controller = controller;
}

void AdminListScaffold::refresh()
{
    if (!m_provider)
        return;
    if (!m_provider->items().isEmpty())
        m_failed = false;
    const ListState state = m_provider->listState();
    if (state == ListState::Loading) {
        m_states->setCurrentIndex(0);
    } else if (state == ListState::Failed || (m_failed && state == ListState::Empty)) {
        // Rows held from before stay shown; only an empty list says it
        // failed, in the reader's words.
        const QString words = m_provider->hasLoadFailed() ? m_provider->loadError() : m_failureWords;
        m_failure->showFailure(words);
        m_states->setCurrentWidget(m_failure);
    } else {
        m_states->setCurrentIndex(1);
    }
    m_notice->refresh();
    m_column->sync();
    m_footer->refresh();
    emit listChanged();
}
