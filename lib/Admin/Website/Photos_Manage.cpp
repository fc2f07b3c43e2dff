/*
 * Shows the photos of one gallery at a time as a grid with gallery tabs above it, and lets an
 * administrator choose photos to file under another gallery or to delete. The rows and the gallery
 * names come from a shared provider, whose changes run refresh, which picks the page to show and
 * brings the tabs, cells and marks into step. A tap on a cell opens the viewer, or toggles the
 * photo while choosing; a hold starts choosing. Filing and deleting post the chosen ids, and a
 * success clears the choice and reloads. Each load gets a fresh scroll controller, handed over
 * once the load has been started. The widgets must be built before the first open, because refresh
 * uses them.
 */
#include "Admin/Website/Photos_Manage.h"

#include "Admin/AdminCards.h"
#include "Admin/AdminSheet.h"
#include "Admin/PhotoUpload.h"
#include "Admin/Website/Photos_Add.h"
#include "Home/Photos.h"
#include "Providers/Photos_Provider.h"
#include "Providers/ScrollController.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/HeroFlight.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellContext.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/ListFooter.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/ScrollBarAdaptor.h"
#include "Widget/TapTracker.h"
#include "Widget/VirtualColumn.h"
#include "localization/Languages.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace photos_manage_screen {

const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kPink(0xE9, 0x1E, 0x63);
const QColor kDeleteRed(0xE5, 0x39, 0x35);
constexpr qreal kCellRadius = 10;
// The inset of the photo from the cell's edge, which leaves a 4 pixel amber border around it.
constexpr int kCellPadding = 4;
constexpr int kCheckSide = 90;
constexpr int kFabMargin = 16;
constexpr int kFabGap = 10;
constexpr int kWaitingSide = 200;
constexpr int kSavingDotsHeight = 200;
constexpr int kBarIconSide = 20;
constexpr int kTabRowHeight = 40;
const char* const kWaitingAnimation = "assets/images/Animation/photo.json";
const QString kEditPath = QStringLiteral("API/Admin_kw/Photos/Photos_Edit");
const QString kDeletePath = QStringLiteral("API/Admin_kw/Photos/Photos_Delete");

// A tab shows "&" only doubled; a single one would mark a shortcut.
QString tabText(const QString& label)
{
    return buttonText(shownText(label));
}

// The id is the key of the choice: tapPhoto toggles by it and refreshMarks looks it up, so both
// must read it the same way.
QString idOf(const Json& row)
{
    return json::field(row, "id");
}

// The file name serves twice: joined to photosBase it is the picture's address, and kept beside
// the id in the choice it goes into the deletion's request.
QString imageOf(const Json& row)
{
    return json::field(row, "image");
}

// One photo: an amber card with the photo filling it, and the pink check
// over it while it is chosen. A tap and a press held (or a right click, the
// desktop's long press) go to the screen.
class PhotoCell : public QWidget {
public:
    // The cell keeps a copy of its row, which isStale later compares with the provider's row to
    // tell whether the cell must be made anew. The index is what it passes to the screen on a tap
    // or a hold.
    PhotoCell(Json row, int index, Photos_Manage* screen, QWidget* parent)
        : QWidget(parent), m_row(std::move(row)), m_index(index), m_screen(screen)
    {
        setObjectName(QStringLiteral("photoAdminCell"));
        setProperty("photoId", idOf(m_row));
        setProperty("photoIndex", index);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        m_photo = buildCachedNetworkImage(net::fileAddress(Photos_Manage::photosBase(), imageOf(m_row)), this);
        m_photo->setObjectName(QStringLiteral("photoAdminPicture"));
        // The picture, and the check below, let mouse events through; otherwise they would cover
        // the cell and its press, move and release handlers would not see them.
        m_photo->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The inner corners are rounded a little less than the card's: 10 - 4 / 2 = 8.
        m_photo->setCornerRadius(kCellRadius - kCellPadding / 2.0);
        hero::setTag(m_photo, QString::number(index));
        m_check = new QLabel(this);
        m_check->setObjectName(QStringLiteral("photoAdminCheck"));
        m_check->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_check->setAlignment(Qt::AlignCenter);
        m_check->hide();
    }

    const Json& row() const { return m_row; }
    int index() const { return m_index; }
    CachedNetworkImage* photo() const { return m_photo; }
    // isVisible is true only while the cell and its parents are shown as well, so a marked cell on
    // a hidden page answers false here.
    bool isMarked() const { return m_check->isVisible(); }

    // makeEntry marks a cell before the grid has given it its place, so the check may have no
    // pixmap yet. One is made for the size of the moment, and the resize that follows makes it
    // again at the right size.
    void setMarked(bool marked)
    {
        if (marked && m_check->pixmap().isNull())
            placeParts();
        m_check->setVisible(marked);
        m_check->raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kAmber);
        painter.drawRoundedRect(QRectF(rect()), kCellRadius, kCellRadius);
        // The keyboard focus ring. Its pen is 2 pixels wide and centred on its path, so the path
        // is set in by 1 and the ring's outer edge meets the cell's edge without being cut.
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(AppScope::themeOf(this).scheme->primary, 2));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCellRadius - 1, kCellRadius - 1);
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        placeParts();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (!m_tap.press(event, rect())) {
            QWidget::mousePressEvent(event);
            return;
        }
        event->accept();
        m_longPressed = false;
        m_pressPos = event->position();
        // The list's scroller hands a press on only once it is no drag.
        setProperty("pressed", true);
        // A timer started by an earlier press is not stopped, so each press gets a number. If
        // press 1 is released and press 2 begins before the first timer fires, that timer carries
        // 1, finds m_press at 2 and does nothing; without the number it would end press 2 as a
        // hold too early.
        const quint64 press = ++m_press;
        // The timer fires later, when the list may have dropped this cell, so the callback checks
        // that it still exists before it touches a member.
        QPointer<PhotoCell> self(this);
        m_screen->holdScheduler().singleShot(Photos_Manage::kHoldMs, this, [self, press] {
            if (!self || !self->m_tap.isPressed() || press != self->m_press)
                return;
            // The tap is cancelled and the hold noted before the screen is called, so the release
            // that follows cannot also count as a tap and take the photo out of the choice again.
            self->m_tap.cancel();
            self->m_longPressed = true;
            if (self->m_screen)
                self->m_screen->longPressPhoto(self->m_index);
        });
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A drag scrolls the list; it is neither a tap nor a hold.
        if (m_tap.isPressed() && (event->position() - m_pressPos).manhattanLength() >= TapTracker::kSlop)
            m_tap.cancel();
        QWidget::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        setProperty("pressed", false);
        // The release that ends a hold is swallowed here. The flag is cleared at once, so the next
        // press starts as an ordinary one.
        if (m_longPressed) {
            m_longPressed = false;
            event->accept();
            return;
        }
        if (m_tap.release(event, rect())) {
            if (m_screen)
                m_screen->tapPhoto(m_index);
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        event->accept();
        // A press still under way is dropped first; its timer then finds nothing pressed and does
        // not report the same hold a second time.
        m_tap.cancel();
        if (m_screen)
            m_screen->longPressPhoto(m_index);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (TapTracker::opensOnKey(event) && m_screen) {
            m_screen->tapPhoto(m_index);
            return;
        }
        // The Menu key does for the keyboard what a hold does for the pointer.
        if (event->key() == Qt::Key_Menu && m_screen) {
            m_screen->longPressPhoto(m_index);
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    // Lays the photo inside the padding and redraws the check for the cell's present size. It runs
    // on each resize, and from setMarked when no check has been drawn yet.
    void placeParts()
    {
        const QRect inner = rect().adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding);
        // A cell no larger than its padding has no inner area; the photo then keeps the geometry
        // it had.
        if (!inner.isEmpty())
            m_photo->setGeometry(inner);
        // The check is 90 pixels, smaller where the cell is.
        const int side = std::max(1, std::min({kCheckSide, width() - 2 * kCellPadding, height() - 2 * kCellPadding}));
        m_check->setPixmap(assets::icon(QStringLiteral("check_circle"), kPink).pixmap(side, side));
        m_check->setGeometry(rect());
    }

    Json m_row;
    int m_index = 0;
    // Guarded because a cell can still receive input or a timer when the screen is going; the
    // handlers test it before they call the screen.
    QPointer<Photos_Manage> m_screen;
    CachedNetworkImage* m_photo = nullptr;
    QLabel* m_check = nullptr;
    TapTracker m_tap;
    QPointF m_pressPos;
    quint64 m_press = 0;
    // True from the moment a hold is recognised until the release that ends it, or until the next
    // press.
    bool m_longPressed = false;
};

// The grid's content: square cells, as many to a row as the column count,
// 5 pixels apart; only the rows in and around the viewport are made.
class PhotoGrid : public VirtualColumn {
public:
    PhotoGrid(PagedListProvider& provider, Photos_Manage* screen, QScrollArea* area)
        : VirtualColumn(provider, area, Follow::Rows), m_provider(&provider), m_screen(screen)
    {
        setObjectName(QStringLiteral("photoAdminGrid"));
    }

    // The column count enters the range of entries, their geometry and the content's height, so a
    // change needs both the cells synced and the layout done again. An unchanged count costs
    // nothing.
    void setColumns(int columns)
    {
        if (columns == m_columns)
            return;
        m_columns = columns;
        sync();
        relayout();
    }

    QList<PhotoCell*> cells() const
    {
        QList<PhotoCell*> cells;
        for (QWidget* entry : entryWidgets())
            cells.append(static_cast<PhotoCell*>(entry));
        return cells;
    }

    void refreshMarks()
    {
        for (PhotoCell* cell : cells())
            cell->setMarked(m_screen->selection().contains(idOf(cell->row())));
    }

protected:
    // While a first load runs the grid counts as empty, even if the provider still holds rows, so
    // no cell is made for a list about to be replaced.
    int entryCount() const override
    {
        return m_provider && !m_provider->isFirstLoadRunning() ? int(m_provider->items().size()) : 0;
    }

    std::pair<int, int> entriesWithin(int top, int bottom) const override
    {
        // The pitch is one cell and the gap after it. With 3 columns and a pitch of 105, a top 300
        // below the inset gives row 300 / 105 - 1 = 1 and so entry 3; a bottom 500 below it gives
        // row 500 / 105 + 1 = 5 and so entry 17. The spare row on either side is ready before it
        // scrolls in. The last index is not cut to the number of entries here.
        const int pitch = Photos::cellSide(width(), m_columns) + Photos::kGap;
        const int firstRow = std::max(0, (top - Photos::kEndInset) / pitch - 1);
        const int lastRow = std::max(0, (bottom - Photos::kEndInset) / pitch + 1);
        return {firstRow * m_columns, (lastRow + 1) * m_columns - 1};
    }

    QRect entryGeometry(int index, const QWidget*) const override
    {
        // cellRect counts from the left; visualRect mirrors it in a right-to-left layout, so the
        // first photo stands at the right end of its row.
        return QStyle::visualRect(layoutDirection(), rect(), Photos::cellRect(index, m_columns, width()));
    }

    QWidget* makeEntry(int index) override
    {
        auto* cell = new PhotoCell(m_provider->items()[index], index, m_screen, this);
        // Cells are dropped and made again as the list scrolls, so a new one takes its mark from
        // the choice kept in the screen. A photo chosen, scrolled away and brought back shows its
        // check again.
        cell->setMarked(m_screen->selection().contains(idOf(cell->row())));
        return cell;
    }

    bool isStale(int index, const QWidget* entry) const override
    {
        // The whole row is compared, not the id alone, so a photo whose gallery or file name
        // changed gets a new cell too.
        return m_provider->items()[index] != static_cast<const PhotoCell*>(entry)->row();
    }

    int contentHeight() const override
    {
        return Photos::gridHeight(entryCount(), m_columns, area()->viewport()->width());
    }

private:
    QPointer<PagedListProvider> m_provider;
    // A plain pointer is enough here: the grid sits in the screen's own widget tree and goes with
    // it.
    Photos_Manage* m_screen;
    int m_columns = Photos_Manage::kStartColumns;
};

// A text button of the app bar with its icon beside the label.
QToolButton* barButton(const QString& text, const QString& iconName, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    // The icon's name stays with the button because an icon is drawn in one colour; tintBarButton
    // reads the name back to draw it again when the theme changes.
    button->setProperty("iconName", iconName);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kBarIconSide, kBarIconSide));
    return button;
}

void tintBarButton(QToolButton* button, const QColor& colour)
{
    button->setIcon(assets::icon(button->property("iconName").toString(), colour));
    setTextColour(button, colour, {QPalette::ButtonText, QPalette::WindowText});
}

} // namespace photos_manage_screen

Photos_Manage::Photos_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace photos_manage_screen;
    setObjectName(QStringLiteral("photosManage"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    // The provider is shared through ProviderList, so another screen can list from it and take
    // over its paging. This is why the destructor and showEvent compare controllers before they
    // act.
    Photos_Provider& provider = ProviderList::get<Photos_Provider>();
    m_provider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أدارة الصور"), this);
    m_frame->setObjectName(QStringLiteral("photosManageFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);
    QWidget* body = m_frame->bodyWidget();

    m_classify = barButton(QStringLiteral("تصنيف الصور"), QStringLiteral("edit"), QStringLiteral("photosClassifyButton"),
                           m_frame->appBar());
    connect(m_classify, &QToolButton::clicked, this, &Photos_Manage::startSelection);
    m_frame->addAction(m_classify);
    m_delete = barButton(QStringLiteral("حذف"), QStringLiteral("delete"), QStringLiteral("photosDeleteButton"),
                         m_frame->appBar());
    connect(m_delete, &QToolButton::clicked, this, &Photos_Manage::PhotosDelete);
    m_frame->addAction(m_delete);
    m_count = barButton(QStringLiteral("0"), QStringLiteral("close"), QStringLiteral("photosSelectionCount"),
                        m_frame->appBar());
    m_count->setToolTip(QStringLiteral("الغاء التحديد"));
    connect(m_count, &QToolButton::clicked, this, &Photos_Manage::endSelection);
    m_frame->addAction(m_count);

    m_tabs = new QTabBar(body);
    m_tabs->setObjectName(QStringLiteral("photosGalleryTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setMinimumHeight(kTabRowHeight);
    // However the tab changes (a tap, the arrow keys), its gallery's photos
    // show under it.
    connect(m_tabs, &QTabBar::currentChanged, this, &Photos_Manage::chooseTab);
    m_frame->body()->addWidget(m_tabs);

    // The order of the pages matters: refresh picks the waiting page, the empty text and the list
    // by the indexes 0, 1 and 2. A page inserted before them would shift that choice; the failure
    // page is picked by its pointer.
    m_states = new QStackedWidget(body);
    m_states->setObjectName(QStringLiteral("photosManageStates"));
    m_frame->body()->addWidget(m_states, 1);

    auto* waitingPage = new QWidget(m_states);
    waitingPage->setObjectName(QStringLiteral("photosManageWaiting"));
    auto* waitingColumn = new QVBoxLayout(waitingPage);
    waitingColumn->addStretch(1);
    auto* waiting = new LottieWidget(QString::fromLatin1(kWaitingAnimation), waitingPage);
    waiting->setObjectName(QStringLiteral("photosManageLoading"));
    waiting->setFixedSize(kWaitingSide, kWaitingSide);
    waitingColumn->addWidget(waiting, 0, Qt::AlignHCenter);
    m_waitingText = styledLabel(QString(), QStringLiteral("photosManagePleaseWait"), 14, QFont::Medium, waitingPage);
    m_waitingText->setAlignment(Qt::AlignCenter);
    waitingColumn->addWidget(m_waitingText, 0, Qt::AlignHCenter);
    waitingColumn->addStretch(1);
    m_states->addWidget(waitingPage);

    m_emptyText = styledLabel(QStringLiteral("لا توجد صور"), QStringLiteral("photosManageEmpty"), 16, QFont::Medium,
                              m_states);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_states->addWidget(m_emptyText);

    auto* listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_area = design::contentScrollArea(listPage, QStringLiteral("photosManageArea"));
    m_grid = new PhotoGrid(provider, this, m_area);
    m_area->setWidget(m_grid);
    // QScrollArea::setWidget turns the widget's background filling on, so it has to be turned off
    // after that call and not before it.
    m_grid->setAutoFillBackground(false);
    m_fade = new QGraphicsOpacityEffect(m_grid);
    m_fade->setOpacity(1.0);
    // The effect stays off until choosing starts, because an enabled one makes Qt draw the grid
    // into a buffer first on each paint, even at full opacity.
    m_fade->setEnabled(false);
    m_grid->setGraphicsEffect(m_fade);
    listColumn->addWidget(m_area, 1);
    m_footer = new ListFooter(provider, listColumn);
    // Photos kept from before a failed refresh say so, with a retry.
    listColumn->insertWidget(0, new RefreshNotice(provider, [this] { reload(); }, listPage));
    m_states->addWidget(listPage);

    auto* failure = new StateView(m_states);
    failure->setObjectName(QStringLiteral("photosManageFailure"));
    m_states->addWidget(failure);
    connect(failure, &StateView::retryRequested, this, &Photos_Manage::reload);

    // The panel of the choice: the target gallery and the save button.
    m_panel = new QWidget(body);
    m_panel->setObjectName(QStringLiteral("photosSelectionPanel"));
    auto* panelColumn = new QVBoxLayout(m_panel);
    panelColumn->setContentsMargins(16, 0, 16, 8);
    panelColumn->setSpacing(10);
    // The divider is kept in m_panelRules as well, so applyTheme can paint it again in the new
    // theme's colour.
    m_panelRules << admin_cards::divider(m_panel, QStringLiteral("photosPanelDivider"));
    panelColumn->addWidget(m_panelRules.last());
    m_newBox = new QCheckBox(QStringLiteral("أدخل أسم مجلد جديد"), m_panel);
    m_newBox->setObjectName(QStringLiteral("photosNewGalleryBox"));
    connect(m_newBox, &QCheckBox::toggled, this, &Photos_Manage::setNewGalleryMode);
    panelColumn->addWidget(m_newBox);
    m_newName = new TextField(m_panel);
    m_newName->setObjectName(QStringLiteral("photosNewGalleryName"));
    m_newName->setPlaceholderText(QStringLiteral("أدخل عنوان مجلد الصور الجديد"));
    m_newName->setLeadingIcon(QStringLiteral("folder_copy"));
    panelColumn->addWidget(m_newName);
    m_pickRow = new QWidget(m_panel);
    auto* pickRow = new QHBoxLayout(m_pickRow);
    pickRow->setContentsMargins(0, 0, 0, 0);
    m_pickLabel = styledLabel(QStringLiteral("أختر اسم المجلد : "), QStringLiteral("photosPickGalleryLabel"), 15,
                              QFont::Medium, m_pickRow);
    pickRow->addWidget(m_pickLabel);
    m_dropDown = new DropDown(m_pickRow);
    m_dropDown->setObjectName(QStringLiteral("photosGalleryDropDown"));
    m_dropDown->setMinimumWidth(220);
    // activated comes only from a user's pick. Index changes made by refreshPanel therefore do not
    // come back as a choice of target. The item's data is read, not its text, since the text may
    // be cut.
    connect(m_dropDown, &QComboBox::activated, this,
            [this](int index) { chooseGallery(m_dropDown->itemData(index).toString()); });
    pickRow->addWidget(m_dropDown, 1);
    panelColumn->addWidget(m_pickRow);

    const activity_form::ActionStack action = photo_upload::tealSavingActions(
        QStringLiteral("تحديث البيانات ألأن"), QStringLiteral("photosSaveButton"), QStringLiteral("photosSavingView"),
        kSavingDotsHeight, m_panel);
    m_actions = action.stack;
    m_actions->setObjectName(QStringLiteral("photosSaveActions"));
    m_saveButton = action.button;
    m_savingView = action.savingView;
    connect(m_saveButton, &AppButton::clicked, this, &Photos_Manage::save);
    panelColumn->addWidget(m_actions);
    panelColumn->addStretch(1);
    m_frame->body()->addWidget(m_panel);

    // Both floating buttons are children of the screen and stand in no layout; placeButtons moves
    // them over the content by hand.
    m_columnButton = new FloatingButton(columnIconName(m_columns), this);
    m_columnButton->setObjectName(QStringLiteral("photosColumnsButton"));
    connect(m_columnButton, &QAbstractButton::clicked, this, &Photos_Manage::cycleColumns);
    m_addButton = new FloatingButton(QStringLiteral("add"), this);
    m_addButton->setObjectName(QStringLiteral("photosAddButton"));
    m_addButton->setToolTip(QStringLiteral("أضافة صور جديدة"));
    connect(m_addButton, &QAbstractButton::clicked, this, &Photos_Manage::openAdd);

    ScrollBarAdaptor::attach(m_area, nullptr);
    // done is called as soon as the reload has been started, without waiting for the photos; from
    // then on the pages picked by refresh show how the load goes.
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        _refreshProducts();
        done();
    });
    auto* refreshAction = new QAction(this);
    refreshAction->setObjectName(QStringLiteral("photosManageRefresh"));
    refreshAction->setShortcut(QKeySequence::Refresh);
    refreshAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshAction, &QAction::triggered, this, [this] { m_pull->trigger(); });
    addAction(refreshAction);

    // refresh writes to m_failure, so it is set before the provider's signals are connected and
    // before open, both of which lead to refresh.
    m_failure = failure;
    // The words are kept because refresh may run several times after the failure and has to show
    // the same message each time.
    connect(&provider, &PagedListProvider::firstLoadFailed, this, [this](const QString& words) {
        m_failed = true;
        m_failureWords = words;
        refresh();
    });
    ProviderList::listen<Photos_Provider>(this, [this] { refresh(); });

    // open comes after the widgets are built, since it ends in refresh. The next two calls bring
    // the bar, the panel and the floating buttons to the state of no choice, and the theme colours
    // the finished parts.
    open();
    refreshSelection();
    refreshPanel();
    applyTheme();
}

Photos_Manage::~Photos_Manage()
{
    // The sheet's request calls into this screen, so the sheet is hidden at once and can no longer
    // be confirmed.
    if (m_sheet) {
        m_sheet->hide();
        m_sheet->deleteLater();
    }
    // Only while this screen holds the provider: a screen sharing it that was
    // shown since holds it now, and a close would stop that screen's paging.
    if (m_opened && m_provider && (!m_provider->controller() || m_provider->controller() == m_controller))
        m_provider->close();
}

// The cycle runs 1, 2, 3, 4 and back to 1. A count outside it also returns to 1: 0 and 7 both give
// 1.
int Photos_Manage::nextColumnCount(int columns)
{
    return columns >= 4 || columns < 1 ? 1 : columns + 1;
}

// The two icons alternate with the count, so each step of the cycle changes the button: 1 and 3
// give "list", 2 and 4 give "view_list".
QString Photos_Manage::columnIconName(int columns)
{
    return columns % 2 == 1 ? QStringLiteral("list") : QStringLiteral("view_list");
}

// Photos without a gallery come under the text "null". Only the label is replaced; the lists keep
// the raw name, because chooseTab looks it up in the provider and save refuses it as a target.
QString Photos_Manage::tabLabel(const QString& name, bool english)
{
    if (name != QLatin1String("null"))
        return name;
    return english ? QStringLiteral("No classification") : QStringLiteral("بدون تصنيف");
}

QString Photos_Manage::itemLabel(const Json& row)
{
    return json::field(row, "gallery");
}

QString Photos_Manage::photosBase()
{
    return net::apiAddress(QStringLiteral("Photos/"));
}

// Static and given the provider, so a reply that arrives after the screen has gone can still bring
// the shared photos up to date. A provider that has gone as well is null here and nothing happens.
void Photos_Manage::reread(Photos_Provider* provider)
{
    if (!provider)
        return;
    provider->getGallery();
    // Paging goes on on whichever list holds the provider's controller now.
    provider->reloadInPlace();
}

void Photos_Manage::open()
{
    if (!m_provider)
        return;
    // From here on this screen has a part in the provider's paging: the destructor closes the
    // provider and showEvent takes it back only if this flag is set.
    m_opened = true;
    m_failed = false;
    m_provider->getGallery();
    m_provider->firstLoad();
    handController();
    refresh();
}

// The full restart behind the retry buttons, the pull, a successful change and the return from the
// upload screen. It differs from open in closing the provider's current list first and in
// scrolling to the top.
void Photos_Manage::reload()
{
    if (!m_provider)
        return;
    m_opened = true;
    // Forgotten before the new load; while the list is empty, refresh would otherwise go on
    // showing the old failure in place of the waiting page.
    m_failed = false;
    m_provider->close();
    m_provider->getGallery();
    m_provider->firstLoad();
    // The old controller hears the jump to the top with loadMore no longer on it.
    m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->minimum());
    handController();
    refresh();
}

void Photos_Manage::_refreshProducts()
{
    reload();
}

// Gives the provider, the scroll bar's adaptor and the footer a fresh controller for the new load.
void Photos_Manage::handController()
{
    auto* controller = new ScrollController(this);
    controller->setObjectName(QStringLiteral("photosManageController"));
    if (auto* adaptor = m_area->findChild<ScrollBarAdaptor*>())
        adaptor->setController(controller);
    m_provider->setController(controller);
    m_footer->followMoves(controller);
    // The old controller goes last, once the others have moved to the new one, and through
    // deleteLater, since this may run inside one of its own signals.
    if (m_controller)
        m_controller->deleteLater();
    m_controller = controller;
}

// Runs after each change of the provider and derives the page anew. The order of the cases is
// their rank: a failed gallery list, a failed first page, a load under way, and then the empty
// text or the list.
void Photos_Manage::refresh()
{
    if (!m_provider)
        return;
    refreshGalleries();
    // Rows in hand prove that a load has worked, so a remembered failure is dropped and later
    // refreshes do not bring it back.
    if (!m_provider->items().isEmpty())
        m_failed = false;
    if (m_provider->hasGalleryFailed()) {
        // Photos without their galleries could be neither told apart nor
        // filed: the failure shows in their place.
        m_failure->showFailure(m_provider->galleryFailure());
        m_states->setCurrentWidget(m_failure);
    } else if (m_failed || m_provider->listState() == ListState::Failed) {
        // A first page that came unreadable fails as one that never came.
        // Rows held from before stay shown; only an empty list says it failed.
        m_failure->showFailure(m_provider->hasLoadFailed() ? m_provider->loadError() : m_failureWords);
        m_states->setCurrentWidget(m_failure);
    } else if (m_provider->isFirstLoadRunning()) {
        m_states->setCurrentIndex(0);
    } else {
        m_states->setCurrentIndex(m_provider->items().isEmpty() ? 1 : 2);
    }
    // sync comes first because it may make or drop cells; the marks are then set on the cells that
    // are there. This happens whichever page is shown.
    m_grid->sync();
    m_grid->refreshMarks();
    m_footer->refresh();
    emit listChanged();
}

// Rebuilds the tabs when the names have changed or come back after a load, and otherwise leaves
// them alone. With tabs A, B, C shown and the server now listing C, A, D, the new order is A, C,
// D. After a load has hidden the names, the order starts again from the server's and the tab from
// the provider's selected gallery.
void Photos_Manage::refreshGalleries()
{
    const QStringList& galleries = m_provider->galleryNames();
    const bool show = !m_provider->isGalleryLoading();
    if (show && (!m_galleriesShown || galleries != m_listedGalleries)) {
        m_listedGalleries = galleries;
        // The tab shown stays on the gallery it named, wherever it now is.
        QString current;
        if (m_galleriesShown && m_currentTab >= 0 && m_currentTab < m_shownGalleries.size())
            current = m_shownGalleries.at(m_currentTab);
        else if (!m_provider->selectedGallery().isEmpty())
            current = m_provider->selectedGallery();
        // The tabs keep the order they were shown in: the server lists the
        // galleries by their latest photo, and an upload that reordered them
        // put another gallery under the pointer. A gallery gone leaves its
        // place; a new one comes at the end.
        const QSet<QString> listed(galleries.cbegin(), galleries.cend());
        QStringList ordered;
        QSet<QString> placed;
        if (m_galleriesShown) {
            for (const QString& shown : std::as_const(m_shownGalleries)) {
                if (listed.contains(shown) && !placed.contains(shown)) {
                    ordered.append(shown);
                    placed.insert(shown);
                }
            }
        }
        for (const QString& name : galleries) {
            if (!placed.contains(name)) {
                ordered.append(name);
                placed.insert(name);
            }
        }
        m_shownGalleries = ordered;
        m_galleriesShown = true;
        const qsizetype index = current.isEmpty() ? -1 : m_shownGalleries.indexOf(current);
        // A tab whose gallery has gone falls to the one now in its place, or to the last. In A, B,
        // C with B shown, a new order of A, C, D keeps position 1 and so lands on C. The inner max
        // keeps the upper bound at 0 when no gallery is left.
        m_currentTab = index >= 0 ? int(index)
                                  : std::clamp(m_currentTab, 0, std::max(0, int(m_shownGalleries.size()) - 1));
        const bool english = AppScope::textsOf(this).isEnglish();
        // Filling the bar changes its current tab several times. Unblocked, each change would run
        // chooseTab and have the provider select a gallery nobody picked.
        const QSignalBlocker blocker(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(m_tabs->count() - 1);
        for (const QString& name : std::as_const(m_shownGalleries))
            m_tabs->addTab(photos_manage_screen::tabText(tabLabel(name, english)));
        m_tabs->setCurrentIndex(m_currentTab);
        // The drop-down offers the same names as the tabs, so it is filled again whenever they
        // change.
        refreshPanel();
    }
    // The tabs are emptied below, so the next arrival of names must rebuild them even when the
    // names are the same as before.
    if (!show)
        m_galleriesShown = false;
    // While the names load the row is an empty space of its height.
    m_tabs->setVisible(true);
    m_tabs->setEnabled(show);
    if (!show) {
        const QSignalBlocker blocker(m_tabs);
        while (m_tabs->count() > 0)
            m_tabs->removeTab(m_tabs->count() - 1);
    }
}

// A tab's position is not the provider's index, because the tabs keep their own order. With tabs
// A, C, D over a provider listing C, A, D, tab 0 stands for A and selects index 1.
void Photos_Manage::chooseTab(int index)
{
    if (!m_provider || index < 0 || index >= m_shownGalleries.size())
        return;
    // The tab's gallery, wherever the provider now lists it.
    const qsizetype found = m_provider->galleryIndexOf(m_shownGalleries.at(index));
    if (found < 0) {
        // Gone from the server: the tab of the photos shown stays chosen.
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(m_currentTab);
        return;
    }
    // The new tab is noted before selectGallery, so a refresh set off by the provider already
    // finds it. The blocker lets the index be set, for calls that did not come from the bar,
    // without entering this method again.
    m_currentTab = index;
    const QSignalBlocker blocker(m_tabs);
    m_tabs->setCurrentIndex(index);
    m_area->verticalScrollBar()->setValue(0);
    m_provider->selectGallery(found);
}

void Photos_Manage::cycleColumns()
{
    m_columns = nextColumnCount(m_columns);
    m_columnButton->setIconName(columnIconName(m_columns));
    m_grid->setColumns(m_columns);
}

void Photos_Manage::startSelection()
{
    m_selecting = true;
    refreshSelection();
}

// Leaves choosing and drops the chosen photos. The target gallery and the typed name are not
// touched, so they are there again when choosing starts anew.
void Photos_Manage::endSelection()
{
    m_selection.clear();
    m_selecting = false;
    refreshSelection();
    emit selectionChanged();
}

// The file name goes along with the id because a deletion has to send both lists. Outside choosing
// the call does nothing, so choosing must have been started first.
void Photos_Manage::doMultiSelection(const QString& id, const QString& image)
{
    if (!m_selecting)
        return;
    m_selection.toggle(id, image);
    refreshSelection();
    emit selectionChanged();
}

void Photos_Manage::tapPhoto(int index)
{
    // The index comes from a cell and the list may have become shorter since, so it is checked
    // against the rows of the moment.
    if (!m_provider || index < 0 || index >= m_provider->items().size())
        return;
    const Json& row = m_provider->items().at(index);
    if (m_selecting) {
        doMultiSelection(photos_manage_screen::idOf(row), photos_manage_screen::imageOf(row));
        return;
    }
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // Only photos in and around the viewport have cells. When none is found for the index the
    // source stays null and the viewer opens without the flight.
    QWidget* source = nullptr;
    for (photos_manage_screen::PhotoCell* cell : m_grid->cells()) {
        if (cell->index() == index)
            source = cell->photo();
    }
    // The viewer reads the album's rows where the list holds them, and its
    // further pages as it goes.
    QPointer<PagedListProvider> list = m_provider.data();
    SlideRightRoute route([list, index, base = photosBase()]() -> QWidget* {
        return new GalleryPhotosWidget(list.data(), index, QStringLiteral("photos"), QStringLiteral("image"), base);
    }, QStringLiteral("GalleryPhotosWidget"));
    // Read before the push, since the route is moved into the navigator and must not be used
    // afterwards.
    const int duration = route.forwardMs;
    navigator->push(std::move(route));
    if (source)
        hero::fly(source, navigator->topPage(), duration);
}

// Starts choosing with this photo as the first one. While choosing is already on a hold does
// nothing; taps add and remove photos then.
void Photos_Manage::longPressPhoto(int index)
{
    if (m_selecting || !m_provider || index < 0 || index >= m_provider->items().size())
        return;
    const Json& row = m_provider->items().at(index);
    // The order counts: doMultiSelection ignores the photo unless choosing has begun.
    startSelection();
    doMultiSelection(photos_manage_screen::idOf(row), photos_manage_screen::imageOf(row));
}

void Photos_Manage::setNewGalleryMode(bool on)
{
    m_newGalleryMode = on;
    // setChecked emits toggled, which enters this method again with the same value. The mode and
    // the box agree by then, so the inner call only refreshes the panel and the recursion ends
    // there.
    if (m_newBox->isChecked() != on)
        m_newBox->setChecked(on);
    refreshPanel();
}

// An empty optional takes the target back, and the drop-down then shows no entry.
void Photos_Manage::chooseGallery(const std::optional<QString>& gallery)
{
    m_chosenGallery = gallery;
    refreshPanel();
}

// The checks run in order, the target before the photos, and the first that fails shows its
// message and sends nothing. A new name is trimmed, so one of blanks alone counts as empty. The
// m_saving test stops a second request while one is under way.
void Photos_Manage::save()
{
    if (m_saving)
        return;
    const QString typed = m_newName->text().trimmed();
    if (m_newGalleryMode && typed.isEmpty()) {
        showMessage(QStringLiteral("أدخل العنوان اولاً"), this);
        return;
    }
    if (!m_newGalleryMode && (!m_chosenGallery || *m_chosenGallery == QLatin1String("null"))) {
        showMessage(QStringLiteral("اختر اسم المجلد اولاً"), this);
        return;
    }
    if (m_selection.isEmpty()) {
        showMessage(QStringLiteral("أدخل الصور اولاً"), this);
        return;
    }
    // The dereference is covered by the check above: outside the new-name mode a missing target
    // has already returned.
    Edit_Code(m_newGalleryMode ? typed : *m_chosenGallery);
}

void Photos_Manage::Edit_Code(const QString& gallery)
{
    setSaving(true);
    const FormBody form{{QStringLiteral("gallery"), gallery}, {QStringLiteral("id"), m_selection.printedIds()}};
    QPointer<Photos_Manage> self(this);
    QPointer<Photos_Provider> provider = m_provider;
    // Not tied to the screen: the filing runs to its end, and the shared
    // photos follow it when the screen has gone.
    net::postFormAnswer(net::apiAddress(photos_manage_screen::kEditPath), form, nullptr, net::AnswerRule::Plain,
                        [self, provider](const net::AdminAnswer& answer) {
        // With the screen gone its members may not be touched. The provider, held by its own
        // guarded pointer, is read again after a success, and write_notice is given the outcome.
        if (!self) {
            if (answer.succeeded())
                reread(provider);
            write_notice::tell(answer);
            return;
        }
        // Only a success clears the choice and reloads; after a failure the photos and the target
        // stay, so the same filing can be sent again.
        if (admin_cards::reportAnswer(answer, self, QStringLiteral("تم تعديل بنجاح"),
                                      QStringLiteral("لم يتم حفظ التعديلات")))
            self->afterChange();
        self->setSaving(false);
        emit self->saveFinished();
    });
}

// Asks for confirmation before the deletion. Nothing happens with no photo chosen, nor while an
// earlier sheet is still there, so two sheets cannot send the same deletion.
void Photos_Manage::PhotosDelete()
{
    if (m_selection.isEmpty() || m_sheet)
        return;
    auto* sheet = new AdminSheet(this);
    m_sheet = sheet;
    sheet->setObjectName(QStringLiteral("photosDeleteSheet"));
    sheet->setLayoutDirection(Qt::RightToLeft);
    sheet->setTitle(QStringLiteral("هل انت متاكد من عملية الحذف"));
    sheet->setText(QStringLiteral("اجمالي الصور : ") + bidi::isolateLtr(QString::number(m_selection.count())));
    sheet->setConfirm(QStringLiteral("حذف الان"), QStringLiteral("delete"), photos_manage_screen::kDeleteRed);
    // The sheet goes once the request has ended, whatever its outcome.
    sheet->setRequest([this](AdminSheet::Done done) { PhotosDelete_Code([done] { done(true); }); });
    sheet->open();
}

// Sends the ids and the file names of the chosen photos as two printed lists. On every path that
// ends with the screen alive, done is called and then deleteFinished is emitted, the refusal below
// included.
void Photos_Manage::PhotosDelete_Code(const std::function<void()>& done)
{
    // A name with a double quote cannot stand in the printed list: the
    // server would read another file name from it.
    if (!m_selection.imagesPrintable()) {
        showMessage(QStringLiteral("لم يتم حذف بنجاح"), this);
        if (done)
            done();
        emit deleteFinished();
        return;
    }
    const FormBody form{{QStringLiteral("id"), m_selection.printedIds()},
                        {QStringLiteral("img"), m_selection.printedImages()}};
    QPointer<Photos_Manage> self(this);
    QPointer<Photos_Provider> provider = m_provider;
    // As the filing: the deletion runs to its end whether or not the screen stays.
    net::postFormAnswer(net::apiAddress(photos_manage_screen::kDeletePath), form, nullptr, net::AnswerRule::Plain,
                        [self, provider, done](const net::AdminAnswer& answer) {
        if (!self) {
            if (answer.succeeded())
                reread(provider);
            write_notice::tell(answer);
            // done is not called here: it belongs to the sheet, which the screen's destructor has
            // sent away.
            return;
        }
        if (admin_cards::reportAnswer(answer, self, QStringLiteral("تم الحذف بنجاح"), QStringLiteral("لم يتم حذف بنجاح")))
            self->afterChange();
        if (done)
            done();
        emit self->deleteFinished();
    });
}

// Runs after a successful filing or deletion. The choice is emptied before the reload, so the
// cells made for the new rows carry no mark and ids just deleted cannot be sent again. m_selecting
// stays set, which keeps the panel open.
void Photos_Manage::afterChange()
{
    // Choosing goes on; the target and the choice start afresh.
    m_chosenGallery.reset();
    m_selection.clear();
    refreshSelection();
    refreshPanel();
    emit selectionChanged();
    reload();
}

void Photos_Manage::openAdd()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    QPointer<Photos_Manage> self(this);
    // The list is reloaded on return whatever the upload screen hands back, because its result is
    // not looked at. The guard covers this screen having gone in the meantime.
    navigator->push(SlideRightRoute([]() -> QWidget* { return new Photos_Add; }, QStringLiteral("Photos_Add")), [self](const QVariant&) {
        if (self)
            self->reload();
    });
}

void Photos_Manage::setHoldScheduler(std::shared_ptr<Scheduler> scheduler)
{
    m_holdScheduler = std::move(scheduler);
}

// The scheduler that times a cell's hold: the one set on this screen first, then the shell's, and
// Qt's when there is no shell.
Scheduler& Photos_Manage::holdScheduler() const
{
    if (m_holdScheduler)
        return *m_holdScheduler;
    if (ShellContext* shell = ShellContext::current())
        return shell->scheduler();
    return qtScheduler();
}

qreal Photos_Manage::gridOpacity() const
{
    return m_fade->isEnabled() ? m_fade->opacity() : 1.0;
}

QList<QWidget*> Photos_Manage::cells() const
{
    QList<QWidget*> cells;
    for (photos_manage_screen::PhotoCell* cell : m_grid->cells())
        cells.append(cell);
    return cells;
}

// Derives everything that depends on choosing from m_selecting and m_selection: the bar's buttons,
// the fade, the panel, the floating buttons and the marks. Code that changes either of the two
// must call it afterwards.
void Photos_Manage::refreshSelection()
{
    m_classify->setVisible(!m_selecting);
    m_delete->setVisible(m_selecting);
    // The delete button shows throughout choosing but can be pressed only with at least one photo
    // chosen.
    m_delete->setEnabled(!m_selection.isEmpty());
    m_count->setVisible(m_selecting);
    m_count->setText(QString::number(m_selection.count()));
    m_fade->setEnabled(m_selecting);
    m_fade->setOpacity(m_selecting ? kChoosingOpacity : 1.0);
    m_panel->setVisible(m_selecting);
    m_columnButton->setVisible(!m_selecting);
    m_addButton->setVisible(!m_selecting);
    m_grid->refreshMarks();
    placeButtons();
}

// Brings the panel into line with the mode, the target and the saving state. The blocker keeps the
// drop-down silent while its entries and index are set from here.
void Photos_Manage::refreshPanel()
{
    m_newName->setVisible(m_newGalleryMode);
    m_pickRow->setVisible(!m_newGalleryMode);
    const QSignalBlocker blocker(m_dropDown);
    const QStringList& items = m_shownGalleries;
    // Each entry shows its name cut as a label cuts it and holds it whole.
    QStringList held;
    for (int i = 0; i < m_dropDown->count(); ++i)
        held.append(m_dropDown->itemData(i).toString());
    // The names held are compared first, so the entries are replaced only when the galleries
    // differ and not on each change of mode or target.
    if (held != items) {
        QList<std::pair<QString, QVariant>> entries;
        entries.reserve(items.size());
        for (const QString& item : items)
            entries.append({shownText(item), item});
        m_dropDown->replaceItems(entries);
    }
    // With no target, or one that is not among the entries, the index is -1 and the drop-down
    // shows nothing chosen.
    m_dropDown->setCurrentIndex(m_chosenGallery ? m_dropDown->findData(*m_chosenGallery) : -1);
    // The first page of the stack holds the save button; the other one replaces it while a request
    // runs, and the panel takes the height that goes with it.
    m_actions->setCurrentWidget(m_saving ? m_savingView : m_actions->widget(0));
    m_panel->setFixedHeight(m_saving ? kSavingPanelHeight : kPanelHeight);
}

void Photos_Manage::setSaving(bool saving)
{
    m_saving = saving;
    refreshPanel();
}

// Stacks the two buttons in a bottom corner, the add button below. Were a button 56 pixels wide on
// a screen of 400 by 800, the add button would start at 800 - 16 - 56 = 728 and the other at 728 -
// 10 - 56 = 662; x is 16 right-to-left and 400 - 16 - 56 = 328 otherwise.
void Photos_Manage::placeButtons()
{
    using namespace photos_manage_screen;
    // Layout direction changes reach the screen while it is being built.
    if (!m_addButton || !m_columnButton)
        return;
    const int size = FloatingButton::kSize;
    const int x = layoutDirection() == Qt::RightToLeft ? kFabMargin : width() - kFabMargin - size;
    const int addTop = height() - kFabMargin - size;
    m_addButton->move(x, addTop);
    m_columnButton->move(x, addTop - kFabGap - size);
    // Raised because the frame fills the whole screen and would cover siblings lying below it.
    m_addButton->raise();
    m_columnButton->raise();
}

// Sets the colours and texts that depend on the theme or the language. It runs at the end of
// construction and again through AppScope::follow, so it may only set values that can be set
// repeatedly.
void Photos_Manage::applyTheme()
{
    using namespace photos_manage_screen;
    if (!m_count)
        return;
    const ThemeData& theme = AppScope::themeOf(this);
    const Languages& texts = AppScope::textsOf(this);
    m_waitingText->setText(texts.pleaseWait());
    setTextColour(m_waitingText, theme.scheme->onSurfaceVariant);
    setTextColour(m_emptyText, theme.scheme->onSurface);
    setTextColour(m_pickLabel, theme.scheme->onSurface);
    tintBarButton(m_classify, theme.scheme->onSurface);
    tintBarButton(m_delete, kPink);
    tintBarButton(m_count, theme.scheme->onSurface);
    for (QWidget* rule : std::as_const(m_panelRules))
        admin_cards::paintDivider(rule, theme.scheme->outlineVariant);
    // The tabs' names follow the language.
    const bool english = texts.isEnglish();
    // Both bounds are needed: while the names load the bar has no tabs, yet m_shownGalleries still
    // holds the former names.
    for (int i = 0; i < m_tabs->count() && i < m_shownGalleries.size(); ++i)
        m_tabs->setTabText(i, tabText(tabLabel(m_shownGalleries.at(i), english)));
}

bool Photos_Manage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The scope is looked up from the widget's place in the tree, so it is followed anew when the
    // parent changes or the screen is shown.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    if (event->type() == QEvent::LayoutDirectionChange)
        placeButtons();
    return handled;
}

void Photos_Manage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeButtons();
    // Shown again after a screen sharing the provider took it over: paging
    // follows this screen again.
    if (m_opened && m_provider && m_controller && m_provider->controller() != m_controller) {
        m_provider->setController(m_controller);
        if (m_provider->isFirstLoadRunning())
            m_provider->firstLoad();
    }
}

void Photos_Manage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

// Makes both screens known by name. Registering builds nothing; the functions create a new screen
// each time one is asked for, so this must run before either is opened by its name.
void registerPhotoAdmin()
{
    screens::registerScreen(QStringLiteral("Photos_Manage"), [](const QVariantMap&) -> QWidget* { return new Photos_Manage; });
    screens::registerScreen(QStringLiteral("Photos_Add"), [](const QVariantMap&) -> QWidget* { return new Photos_Add; });
}
