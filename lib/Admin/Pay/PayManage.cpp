/*
 * Shows recorded payments as cards and lets the user filter, tick, open and add them, either for
 * one given student or as a hub with pickers for fee type, year, class and student. A filter
 * choice becomes an address in getData, startPaymentsLoad reads it into m_payments, rebuildCards
 * shows the rows the search leaves, and refreshState picks the loading, failure or list page.
 * Ticked payments live in m_selected with two maps keyed by the same ids, which must change
 * together. The constructor makes the widgets first, then refreshes them, then starts the first
 * read. The pages opened on top report back through guarded pointers, so that the list is read
 * again when they close.
 */
#include "Admin/Pay/PayManage.h"

#include "Admin/AdminCards.h"
#include "Admin/Admin_Page.h"
#include "Admin/Pay/PayDetailsMultiple.h"
#include "Admin/Pay/Pay_Add.h"
#include "Admin/Pay/PaymentCard.h"
#include "Admin/Pay/PaymentItem.h"
#include "Providers/CachedRead.h"
#include "Providers/ProviderQuery.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Constant/List_offline.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/color_scheme.h"
#include "Widget/LazyRows.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "utils/lookup_lists.h"

#include <utility>
#include <QAbstractButton>
#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace paymanage {

// Serves both as the picker's first entry and as the type sent to the server when no single fee
// type is wanted.
const QString kAll = QStringLiteral("all");
// Sent as a plain word in the address where a student or class is not chosen, so the parameter
// stays present.
const QString kNull = QStringLiteral("null");
constexpr int kMaxListWidth = 760;
constexpr int kAddMargin = 16;
constexpr int kIconSide = 20;

QStringList filterCodes()
{
    // "all" comes first, so index 0 in the fee picker means no restriction by type.
    return QStringList{kAll} + pay::feeTypes();
}

QString filterLabel(const QString& code)
{
    return code == kAll ? QStringLiteral("الكل") : pay::feeLabel(code);
}

// An unset class gives "class=null" and a class "7" gives "class=7". A value that is set but empty
// still goes through q() and is not turned into null.
QString queryValue(const std::optional<QString>& value)
{
    return value ? providers::q(*value) : kNull;
}

// Carries neither year, class nor student. reloadShown compares this text with the last address to
// tell whether every payment is listed, so the same filters must build the same text each time.
QString showAllAddress(const QString& type)
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Pay/payShow.php?code=") + providers::seasonCode()
                           + QStringLiteral("&isAll=1&type=") + providers::q(type));
}

// Each filter is part of the text. startPaymentsLoad uses the whole address as the key for the
// rows it keeps, so a change of year, student, class or type counts as a new choice and drops
// them.
QString studentAddress(const QString& year, const std::optional<QString>& studentId,
                       const std::optional<QString>& classId, const QString& type)
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Pay/payShow.php?code=") + providers::seasonCode()
                           + QStringLiteral("&year=") + providers::q(year) + QStringLiteral("&student=")
                           + queryValue(studentId) + QStringLiteral("&class=") + queryValue(classId)
                           + QStringLiteral("&type=") + providers::q(type));
}

QString studentsAddress(const std::optional<QString>& classId)
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Student/GetData.php?code=") + providers::seasonCode()
                           + QStringLiteral("&type=student&class=") + queryValue(classId));
}

QString studentEntry(const Json& student)
{
    return pay::studentChoice(student);
}

// The caption before a control. A text that begins with ":" reads as a
// left-to-right line, so that its colon stands between the caption and its
// control rather than at the reading start.
QLabel* caption(const QString& text, const QString& objectName, QWidget* parent)
{
    const bool colonFirst = text.startsWith(QLatin1Char(':'));
    return styledLabel(colonFirst ? bidi::inDirection(text, false) : text, objectName, 14, QFont::DemiBold, parent);
}

// One control of the filter card with its caption at the reading start.
QWidget* filterField(QLabel* label, QWidget* control, QWidget* parent, QLabel* icon = nullptr)
{
    // The caption, icon and control all become children of one field widget, because FilterReflow
    // moves and hides a field as a whole. The captions are first made on the card and change
    // parent here.
    auto* field = new QWidget(parent);
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    label->setParent(field);
    row->addWidget(label);
    if (icon) {
        icon->setParent(field);
        row->addWidget(icon);
    }
    control->setParent(field);
    row->addWidget(control, 1);
    return field;
}

// The add-for-student button: the question over the chosen student's name,
// on the primary container with a person-add sign.
class StudentAddButton : public QAbstractButton {
public:
    explicit StudentAddButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("payAddForStudentButton"));
        setCursor(Qt::PointingHandCursor);
        setLayoutDirection(Qt::RightToLeft);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(12);
        m_icon = new QLabel(this);
        m_icon->setFixedSize(28, 28);
        row->addWidget(m_icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_question = styledLabel(QStringLiteral("أضافة دفع جديد لهذا الطالب؟"), QStringLiteral("payAddQuestion"), 15,
                                 QFont::Bold, this);
        m_name = styledLabel(QString(), QStringLiteral("payAddStudentName"), 13, QFont::Medium, this);
        m_name->setWordWrap(true);
        // With word wrap and a minimum width of 1, a long student name breaks over lines instead
        // of forcing the button, and the column around it, to grow wider.
        m_name->setMinimumWidth(1);
        texts->addWidget(m_question);
        texts->addWidget(m_name);
        row->addLayout(texts, 1);
        // Presses on the icon or the texts go to the button itself rather than to the labels lying
        // over it.
        for (QLabel* label : {m_icon, m_question, m_name})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // Goes through setPlainText because the name is data, while the question above it is fixed
    // text.
    void setName(const QString& name) { setPlainText(m_name, name); }
    QString name() const { return m_name->text(); }

    // The fill is only stored here and used at the next paint, hence the update() at the end. The
    // icon's pixmap is drawn in the scheme's colour, so it has to be made again for each theme.
    void applyTheme(const ThemeData& theme)
    {
        m_background = theme.scheme->primaryContainer;
        m_icon->setPixmap(assets::icon(QStringLiteral("person_add"), theme.scheme->onPrimaryContainer).pixmap(28, 28));
        setTextColour(m_question, theme.scheme->onPrimaryContainer);
        setTextColour(m_name, theme.scheme->onPrimaryContainer);
        update();
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The shape sits half a pixel inside the widget: a button 200 by 60 is drawn from 0.5 to
        // 199.5 across and from 0.5 to 59.5 down.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        QColor fill = m_background;
        // Pressed is tested before hovered, since a button held down by the mouse is normally
        // under the pointer too. darker(108) divides the brightness by 1.08, and lighter(104)
        // raises it by 4 percent.
        if (isDown())
            fill = fill.darker(108);
        else if (underMouse())
            fill = fill.lighter(104);
        painter.fillPath(path, fill);
        // No style draws this button, so keyboard focus would be invisible without this outline.
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawPath(path);
        }
    }

private:
    QLabel* m_icon = nullptr;
    QLabel* m_question = nullptr;
    QLabel* m_name = nullptr;
    QColor m_background;
};

// Lays the filter card's fields out in two columns where both fit side by
// side at their natural widths, otherwise one under the other, so that a
// narrow window clips no caption and no chosen value. One under the other
// they would take most of a small window above the list they filter: there
// they fold behind a button that opens them, and the search stays.
class FilterReflow : public QObject {
    // Matches the 12 pixel left and right margins of the row that holds the filter column in the
    // PayManage constructor. If those change, this must follow, or fitsTwo measures the wrong
    // room.
    static constexpr int kWindowSideMargin = 12;

public:
    // The card is the QObject parent, so this helper lives as long as the card and needs no other
    // owner. The order of the pairs matters: neighbours 0 and 1, then 2 and 3, are measured
    // together and placed side by side.
    FilterReflow(QWidget* card, QGridLayout* grid, QList<QWidget*> pairs, QWidget* wide, AppButton* fold)
        : QObject(card), m_card(card), m_grid(grid), m_pairs(std::move(pairs)), m_wide(wide), m_fold(fold)
    {
        card->installEventFilter(this);
        connect(fold, &QAbstractButton::clicked, this, [this] {
            m_open = !m_open;
            // place() returns at once when the wanted number of columns is already in force.
            // Opening or closing the fold keeps one column, so the remembered placement is
            // forgotten first to make it run again.
            m_placed.reset();
            place(false);
        });
        // Two columns is a first guess, made before the card has a real size. The first Show or
        // Resize event measures and corrects it.
        place(true);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Show is watched besides Resize because the window's width counts too. The event is not
        // consumed, so the card still handles it itself.
        if (watched == m_card && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place(fitsTwo());
        return QObject::eventFilter(watched, event);
    }

private:
    bool fitsTwo() const
    {
        const QMargins margins = m_grid->contentsMargins();
        // A card held at its two-column minimum can be wider than the window
        // (and cut by it): the window's width, less the page's side margins,
        // bounds what is really there.
        const int width = std::min(m_card->width(), m_card->window()->width() - 2 * kWindowSideMargin);
        // With a card 720 wide in a window of 700, the width is the smaller of 720 and 676.
        // Margins of 16 on each side and a spacing of 18 leave 626.
        const int room = width - margins.left() - margins.right() - m_grid->horizontalSpacing();
        // In a room of 626, fields of 300 and 320 fit, while 330 and 320 do not. One pair that
        // fails puts the whole card in one column. A last field without a partner is not measured.
        for (int i = 0; i + 1 < m_pairs.size(); i += 2) {
            if (m_pairs[i]->sizeHint().width() + m_pairs[i + 1]->sizeHint().width() > room)
                return false;
        }
        return true;
    }

    void place(bool two)
    {
        if (m_placed && *m_placed == two)
            return;
        // Noted before any widget moves, so that a resize caused by the changes below finds the
        // placement already recorded and stops at the check above.
        m_placed = two;
        for (QWidget* field : std::as_const(m_pairs))
            m_grid->removeWidget(field);
        m_grid->removeWidget(m_wide);
        m_grid->removeWidget(m_fold);
        // The fold button belongs to the one-column form. m_open survives a spell in two columns,
        // so a window made narrow again comes back folded or open as the user left it.
        m_fold->setVisible(!two);
        m_fold->setText(m_open ? QStringLiteral("إخفاء خيارات التصفية") : QStringLiteral("خيارات التصفية"));
        m_fold->setIconName(m_open ? QStringLiteral("filter_alt_off") : QStringLiteral("filter_alt"));
        // In one column, row 0 belongs to the fold button and the fields start at row 1.
        const int first = two ? 0 : 1;
        if (!two)
            m_grid->addWidget(m_fold, 0, 0);
        // In two columns, four fields take the cells (0,0), (0,1), (1,0) and (1,1) and are visible
        // whatever the fold says. In one column they take rows 1 to 4 and show only while the fold
        // is open.
        for (int i = 0; i < m_pairs.size(); ++i) {
            m_pairs[i]->setVisible(two || m_open);
            if (two)
                m_grid->addWidget(m_pairs[i], i / 2, i % 2);
            else
                m_grid->addWidget(m_pairs[i], first + i, 0);
        }
        // This is the first row below the fields. Four fields give (4 + 1) / 2 = 2 in two columns
        // and 1 + 4 = 5 in one. Adding one before halving rounds up, so three fields would also
        // give 2.
        const int rows = two ? int(m_pairs.size() + 1) / 2 : first + int(m_pairs.size());
        m_grid->addWidget(m_wide, rows, 0, 1, two ? 2 : 1);
        m_grid->setColumnStretch(0, 1);
        // A stretch stays on a grid column until it is set again, so it must go back to 0 in one
        // column. Otherwise the empty second column would keep half the width.
        m_grid->setColumnStretch(1, two ? 1 : 0);
    }

    QWidget* m_card;
    QGridLayout* m_grid;
    QList<QWidget*> m_pairs;
    QWidget* m_wide;
    AppButton* m_fold;
    bool m_open = false;
    std::optional<bool> m_placed;
};

} // namespace paymanage

// For a single student, the class, student and name are fixed by the arguments. In the hub they
// come from the pickers, and the three target arguments are not used.
PayManage::PayManage(bool singleStudent, const QString& targetClassId, const QString& targetStudentId,
                     const QString& targetStudentName, QWidget* parent)
    : QWidget(parent), m_single(singleStudent), m_year(pay::defaultPaymentYear())
{
    using namespace paymanage;
    setObjectName(QStringLiteral("payManage"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    if (m_single) {
        m_classId = targetClassId;
        m_studentId = targetStudentId;
        m_studentName = targetStudentName;
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_frame = new PageFrame(QStringLiteral("الدفع"), this);
    m_frame->setObjectName(QStringLiteral("payManageFrame"));
    outer->addWidget(m_frame);

    // Turns while payments or students load.
    m_ring = new ProgressRing(18, m_frame);
    m_ring->setObjectName(QStringLiteral("payLoadingRing"));
    m_frame->addAction(m_ring);
    // Its icon and tooltip are set later, in applyTheme and refreshSelection, as both depend on
    // whether selection is on.
    m_selectToggle = admin_cards::iconButton(m_frame, QStringLiteral("paySelectionToggle"), 24);
    connect(m_selectToggle, &QToolButton::clicked, this, [this] { toggleSelectionMode(); });
    m_frame->addAction(m_selectToggle);
    m_check = new AppButton(AppButton::Text, QStringLiteral("تحقق من وصل الدفع"), m_frame);
    m_check->setObjectName(QStringLiteral("payCheckButton"));
    m_check->setIconName(QStringLiteral("qr_code_scanner"));
    m_check->setKeepsCase(true);
    connect(m_check, &QAbstractButton::clicked, this, [this] { openCheck(); });
    m_frame->addAction(m_check);

    QWidget* body = m_frame->bodyWidget();
    body->setLayoutDirection(Qt::RightToLeft);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);

    // The filters and the hint keep to the list's width, centred.
    auto* top = new QWidget(body);
    top->setObjectName(QStringLiteral("payTop"));
    auto* topCentre = new QHBoxLayout(top);
    topCentre->setContentsMargins(12, 10, 12, 4);
    auto* topColumnWidget = new QWidget(top);
    topColumnWidget->setMaximumWidth(kMaxListWidth);
    auto* topColumn = new QVBoxLayout(topColumnWidget);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(8);
    topCentre->addWidget(topColumnWidget, 1);
    // For a single student this makes the fee picker alone. The methods below test the other
    // filter widgets for null, or return early on m_single, before touching them.
    buildFilters(topColumn, topColumnWidget);

    m_hint = styledLabel(QStringLiteral("اختر الدفعات التي تخص نفس عملية الدفع (عادة نفس التاريخ والوقت) لعرضها كوصل واحد"),
                         QStringLiteral("paySelectionHint"), 12, QFont::Normal, topColumnWidget);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    topColumn->addWidget(m_hint);
    m_frame->body()->addWidget(top);

    // Holds three pages: loading, failure and list. refreshState is where one of them is chosen,
    // so no other method should switch them.
    m_states = new QStackedWidget(body);
    m_frame->body()->addWidget(m_states, 1);

    m_loadingView = new QWidget(m_states);
    m_loadingView->setObjectName(QStringLiteral("payLoadingView"));
    auto* loading = new QVBoxLayout(m_loadingView);
    auto* centreRing = new ProgressRing(40, m_loadingView);
    centreRing->setObjectName(QStringLiteral("payCentreRing"));
    loading->addStretch(1);
    loading->addWidget(centreRing, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    m_states->addWidget(m_loadingView);

    m_failure = new StateView(m_states);
    m_failure->setObjectName(QStringLiteral("payFailureView"));
    // Retry repeats the address that failed, not one built from the present filters, so a year
    // picked since then does not change it. m_loadingFor still names the student that address was
    // made for.
    connect(m_failure, &StateView::retryRequested, this, [this] {
        if (!m_lastAddress.isEmpty())
            startPaymentsLoad(m_lastAddress);
    });
    m_states->addWidget(m_failure);

    // The list page: the cards under the line that says when a reload of
    // the payments shown failed.
    m_listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(m_listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    // The notice is due only when a reload failed, nothing is being read and there are rows to
    // keep on show. With no rows, the failure page speaks instead.
    m_notice = new RefreshNotice([this] { return m_stale && !m_loading && !m_payments.isEmpty(); },
                                 [this] { refresh(); }, m_listPage);
    listColumn->addWidget(m_notice);
    m_area = design::contentScrollArea(m_listPage, QStringLiteral("payListArea"));
    listColumn->addWidget(m_area, 1);
    auto* page = new QWidget(m_area);
    auto* centre = new QHBoxLayout(page);
    // The room under the last card for the floating button is the shared one.
    centre->setContentsMargins(12, 4, 12, 4);
    auto* column = new QWidget(page);
    column->setObjectName(QStringLiteral("payListColumn"));
    column->setMaximumWidth(kMaxListWidth);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    m_empty = styledLabel(paymanage::noStudentPaymentsText(), QStringLiteral("payEmptyText"), 16,
                          QFont::DemiBold, column);
    m_empty->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_empty->setMinimumHeight(160);
    m_empty->setContentsMargins(0, 0, 0, 5);
    m_column->addWidget(m_empty);
    auto* addForStudent = new StudentAddButton(column);
    connect(addForStudent, &QAbstractButton::clicked, this, [this] { openAddForStudent(); });
    m_addForStudent = addForStudent;
    m_column->addWidget(m_addForStudent);
    // The empty text is item 0 of the column and the button item 1, so the cards go in from index
    // 2, above this stretch. That index is taken once, so a widget later inserted above the button
    // would make it wrong.
    m_column->addStretch(1);
    // Aligned to the top, so that a short list keeps its own height rather than being spread over
    // the whole page.
    centre->addWidget(column, 1, Qt::AlignTop);
    m_area->setWidget(page);
    // Cards follow the add-for-student button.
    m_lazyCards = new LazyRows(m_area, m_column, m_column->indexOf(m_addForStudent) + 1, this);
    m_states->addWidget(m_listPage);
    // done() is called as soon as the read has been started, not when it ends; from then on the
    // ring in the frame shows the progress. It must also be called when refresh() finds nothing to
    // read.
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        refresh();
        done();
    });

    m_bottomBar = new QWidget(body);
    m_bottomBar->setObjectName(QStringLiteral("payBottomBar"));
    auto* bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(12, 8, 12, 10);
    m_print = new AppButton(AppButton::Filled, QString(), m_bottomBar);
    m_print->setObjectName(QStringLiteral("payPrintSelectedButton"));
    m_print->setIconName(QStringLiteral("print"));
    m_print->setKeepsCase(true);
    m_print->setMinimumHeight(46);
    m_print->setMaximumWidth(kMaxListWidth);
    connect(m_print, &QAbstractButton::clicked, this, [this] { printSelected(); });
    m_print->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // As wide as the list, centred under it.
    bottom->addStretch(1);
    // The button gets 100 of 102 shares until it reaches its maximum width. With 976 free it stops
    // at 760, and the two stretches share the other 216.
    bottom->addWidget(m_print, 100);
    bottom->addStretch(1);
    m_frame->body()->addWidget(m_bottomBar);

    // A child of the screen itself and in no layout, so it floats over the list. placeAddButton
    // has to position it after each change of size or of the bottom bar.
    m_add = new FloatingButton(QStringLiteral("add"), this);
    m_add->setObjectName(QStringLiteral("payAddButton"));
    m_add->setToolTip(QStringLiteral("أضافة دفع"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { openAdd(); });

    // These calls use the hint, the toggle, the notice, the list column and the add button without
    // testing them, so they must come after all of those are made.
    refreshSelection();
    refreshState();
    applyTheme();

    // A single student's payments are read at once. The hub first reads only the students, with
    // the class still unchosen, and lists no payments until a filter or a button asks for them.
    if (m_single)
        getData(false);
    else
        getDataStudent();
}

// The answers to both reads are handled by callbacks that use this object's members, so the reads
// are dropped before those members go.
PayManage::~PayManage()
{
    providers::dropRead(m_paymentsRead);
    providers::dropRead(m_studentsRead);
}

void PayManage::buildFilters(QVBoxLayout* column, QWidget* parent)
{
    using namespace paymanage;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("payFilterCard"));
    m_filters = card;
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(10);

    // Collects each caption as it is made, so that applyTheme can recolour them all without
    // knowing them by name.
    auto remember = [this](QLabel* label) {
        m_captions.append(label);
        return label;
    };

    m_feePicker = new DropDown(card);
    m_feePicker->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_feePicker->setObjectName(QStringLiteral("payFeePicker"));
    // The label is what the user sees, while the code travels as item data and is what
    // chooseFeeType receives.
    for (const QString& code : filterCodes())
        m_feePicker->addItem(filterLabel(code), code);
    m_feePicker->setCurrentIndex(0);
    // activated is sent for a choice by the user and not for setCurrentIndex. The choose methods
    // can therefore set their picker's index without being called again.
    connect(m_feePicker, &QComboBox::activated, this,
            [this](int index) { chooseFeeType(m_feePicker->itemData(index).toString()); });
    QWidget* fee = filterField(remember(caption(QStringLiteral(": تصنيف الدفعة"), QStringLiteral("payFeeCaption"), card)),
                               m_feePicker, card);

    // The year, class, student and search controls are not made here, and with a single field
    // there is nothing to reflow or fold.
    if (m_single) {
        grid->addWidget(fee, 0, 0);
        column->addWidget(card);
        return;
    }

    m_yearPicker = new DropDown(card);
    m_yearPicker->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_yearPicker->setObjectName(QStringLiteral("payYearPicker"));
    m_yearPicker->addItems(items_year());
    // findText gives -1 for a year that is not listed, which qMax turns into the first entry.
    m_yearPicker->setCurrentIndex(qMax(0, m_yearPicker->findText(m_year)));
    connect(m_yearPicker, &QComboBox::activated, this,
            [this](int index) { chooseYear(m_yearPicker->itemText(index)); });
    m_yearIcon = new QLabel(card);
    m_yearIcon->setObjectName(QStringLiteral("payYearIcon"));
    m_yearIcon->setFixedSize(kIconSide, kIconSide);
    QWidget* year = filterField(remember(caption(QStringLiteral("السنة الدراسية"), QStringLiteral("payYearCaption"), card)),
                                m_yearPicker, card, m_yearIcon);

    m_classPicker = new DropDown(card);
    m_classPicker->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_classPicker->setObjectName(QStringLiteral("payClassPicker"));
    m_classPicker->setPlaceholderText(QStringLiteral("اختر المرحلة"));
    for (const LookupRow& row : classesList())
        m_classPicker->addItem(row.title, row.idText());
    // No class is chosen at the start, so the placeholder shows and the first read of students
    // sends "null" for the class.
    m_classPicker->setCurrentIndex(-1);
    connect(m_classPicker, &QComboBox::activated, this,
            [this](int index) { chooseClass(m_classPicker->itemData(index).toString()); });
    QWidget* classField =
        filterField(remember(caption(QStringLiteral(": المرحلة"), QStringLiteral("payClassCaption"), card)),
                    m_classPicker, card);

    auto* studentBox = new QWidget(card);
    auto* studentRow = new QHBoxLayout(studentBox);
    studentRow->setContentsMargins(0, 0, 0, 0);
    studentRow->setSpacing(6);
    m_studentPicker = new DropDown(studentBox);
    m_studentPicker->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_studentPicker->setObjectName(QStringLiteral("payStudentPicker"));
    m_studentPicker->setPlaceholderText(QStringLiteral("اختر الطالب"));
    connect(m_studentPicker, &QComboBox::activated, this,
            [this](int index) { chooseStudent(m_studentPicker->itemData(index).toString()); });
    studentRow->addWidget(m_studentPicker, 1);
    m_studentRing = new ProgressRing(22, studentBox);
    m_studentRing->setObjectName(QStringLiteral("payStudentsLoading"));
    studentRow->addWidget(m_studentRing);
    QWidget* studentField =
        filterField(remember(caption(QStringLiteral(": الطالب"), QStringLiteral("payStudentCaption"), card)),
                    studentBox, card);

    auto* searchBox = new QWidget(card);
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->setSpacing(8);
    m_search = new TextField(searchBox);
    m_search->setObjectName(QStringLiteral("paySearchField"));
    m_search->setLeadingIcon(QStringLiteral("search"));
    m_search->setPlaceholderText(paymanage::searchHint());
    // Runs on each change of the text. The search works on rows already read and sends nothing to
    // the server.
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this,
            [this](const QString& text) { filterSearchResults(text); });
    searchRow->addWidget(m_search, 1);
    m_showAll = new AppButton(AppButton::Outlined, QStringLiteral("عرض الكل"), searchBox);
    m_showAll->setObjectName(QStringLiteral("payShowAllButton"));
    m_showAll->setIconName(QStringLiteral("view_list"));
    m_showAll->setKeepsCase(true);
    connect(m_showAll, &QAbstractButton::clicked, this, [this] { showAll(); });
    searchRow->addWidget(m_showAll, 0, Qt::AlignTop);

    // Two columns, read from the right: the fee type, then the year; the
    // class, then its student. One column where they would not fit.
    auto* fold = new AppButton(AppButton::Text, QString(), card);
    fold->setObjectName(QStringLiteral("payFiltersFold"));
    fold->setKeepsCase(true);
    // The pairs are fee type with year and class with student, and each pair shares a row when
    // there is room. The card owns the helper, so the pointer is not kept.
    new FilterReflow(card, grid, {fee, year, classField, studentField}, searchBox, fold);
    column->addWidget(card);
}

// Finds the cards that exist as widgets at this moment, which may be fewer than the rows listed.
// Searching direct children only avoids walking through the contents of each card.
QList<PaymentCard*> PayManage::cards() const
{
    return m_column->parentWidget()->findChildren<PaymentCard*>(QString(), Qt::FindDirectChildrenOnly);
}

// The rows come in the order they were ticked, because m_selected is a list while the map has no
// such order. An id without a remembered row is left out.
QList<Json> PayManage::selectedRows() const
{
    QList<Json> rows;
    for (const QString& id : m_selected) {
        const auto found = m_selectedRows.constFind(id);
        if (found != m_selectedRows.constEnd())
            rows.append(found->row());
    }
    return rows;
}

// m_searchText is already in lower case when stored, so only the student's name is lowered here.
// An empty search matches every row.
bool PayManage::matchesSearch(const pay::Payment& row) const
{
    return m_searchText.isEmpty() || row.student().toLower().contains(m_searchText);
}

QList<pay::Payment> PayManage::shownPayments() const
{
    if (m_searchText.isEmpty())
        return m_payments;
    QList<pay::Payment> shown;
    for (const pay::Payment& row : m_payments) {
        if (matchesSearch(row))
            shown.append(row);
    }
    return shown;
}

// m_loadingFor records whose payments are being asked for, and is unset when every student's are.
// It becomes m_listStudent only once rows arrive, so a tick made meanwhile is credited to the
// student whose list is still on show.
void PayManage::getData(bool showAll)
{
    m_listingAll = showAll && !m_single;
    m_loadingFor = showAll ? std::nullopt : m_studentId;
    startPaymentsLoad(showAll ? paymanage::showAllAddress(m_type)
                              : paymanage::studentAddress(m_year, m_studentId, m_classId, m_type));
}

void PayManage::startPaymentsLoad(const QString& url)
{
    // Rows are kept only for the choice (student, fee type, year) they were
    // read for: a new choice drops the earlier one's at once, so a failed
    // read for it shows the failure, never the earlier rows.
    if (url != m_paymentsFor) {
        // Rows and address are emptied before rebuildCards, which builds from m_payments. Reading
        // the same address again skips this, so the cards stay on show while the reload runs.
        m_payments.clear();
        m_paymentsFor.clear();
        rebuildCards();
    }
    // m_lastAddress is what was last asked for, and m_paymentsFor is what the rows in hand were
    // read for. They differ while a new choice loads and after it fails.
    m_lastAddress = url;
    m_loading = true;
    m_failed = false;
    m_stale = false;
    refreshState();
    net::ReadRequest request;
    request.url = url;
    // Every row a payment with its number and an amount that reads, or the
    // read fails (with its retry): no row is guessed at or left out.
    request.unwrap = pay::paymentRows;
    request.prepare = pay::preparePayments;
    // The load before this one is dropped: its answers can no longer arrive.
    net::read(this, m_paymentsRead, std::move(request), [this, url](net::ReadAnswer& answer) {
        // This may run twice for one read: first with cached rows, then with the server's answer.
        // Only an answer not marked as cached ends the load.
        if (answer.failed()) {
            m_loading = false;
            m_failureText = answer.unreadable() ? paymanage::unreadablePaymentsText() : answer.failure;
            // Rows read for this very choice stay, marked as not refreshed,
            // and the message says why nothing new came.
            m_stale = !m_payments.isEmpty() && m_paymentsFor == url;
            // A failure sets exactly one of the two flags. A reload that fails with 12 rows on
            // show leaves them there as stale, while a failed read for a new choice has no rows
            // and shows the failure page.
            m_failed = !m_stale;
            if (m_stale)
                showMessage(m_failureText, this);
        } else {
            // The pointer is null when no ready list came with the answer, and the rows are then
            // converted here. std::exchange puts the new list in place and hands back the old one
            // in one step.
            QList<pay::Payment>* prepared = answer.preparedAs<QList<pay::Payment>>();
            auto replaced = std::make_shared<QList<pay::Payment>>(std::exchange(
                m_payments, prepared ? std::move(*prepared) : pay::paymentsOf(answer.takeRows())));
            // The cached list the server's replaces goes aside when long.
            if (replaced->size() >= net::kFreeAsideRows)
                net::freeAside(std::move(replaced));
            m_paymentsFor = url;
            m_listStudent = m_loadingFor;
            // Cached rows leave m_loading on, so the ring keeps turning until the server answers.
            // The flags are set before rebuildCards because that ends in refreshState, which reads
            // them.
            m_loading = answer.cached;
            m_failed = false;
            m_stale = false;
            rebuildCards();
            emit paymentsDelivered();
        }
        // The cards are already up from the cache. Stopping here keeps paymentsLoadEnded to one
        // signal for each load that finishes.
        if (answer.cached)
            return;
        m_loading = false;
        refreshState();
        emit paymentsLoadEnded();
    });
}

// Reads the students of the chosen class, or sends "null" for the class when none is chosen. The
// payments already listed are left alone until the user asks for others.
void PayManage::getDataStudent()
{
    if (m_single)
        return;
    m_loadingStudents = true;
    // The chosen student may not belong to the new class, so the choice goes before the new list
    // is known. refreshState then also hides the button that adds for that student.
    m_studentId.reset();
    m_students.clear();
    m_shownStudents.clear();
    m_studentsFailure.clear();
    refreshStudentPicker();
    refreshState();
    net::ReadRequest request;
    request.url = paymanage::studentsAddress(m_classId);
    net::read(this, m_studentsRead, std::move(request), [this](net::ReadAnswer& answer) {
        if (answer.failed()) {
            // A failure (an answer that is not a list too) is said, on the
            // picker and in a message; the class's earlier students are gone.
            if (!answer.stale) {
                // When the failed answer is marked stale, this is skipped: the students in hand
                // stay in the picker and the message alone tells of the failure.
                m_students.clear();
                m_shownStudents.clear();
                m_studentsFailure = answer.failure;
            }
            showMessage(answer.failure, this);
        } else {
            m_students = answer.takeRows();
            m_shownStudents = m_students;
            m_studentsFailure.clear();
        }
        if (!answer.failed())
            emit studentsDelivered();
        // Cached students fill the picker at once, but m_loadingStudents stays on, so the small
        // ring beside it keeps turning until the final answer.
        if (answer.cached) {
            refreshStudentPicker();
            return;
        }
        m_loadingStudents = false;
        refreshStudentPicker();
        refreshState();
        emit studentsLoadEnded();
    });
}

// Narrows the cards and the student picker together. The cards are matched by the student name on
// each payment, the picker by the name on each student row.
void PayManage::filterSearchResults(const QString& query)
{
    // The list shows the payments of the students found, as the picker does.
    const QString wanted = query.toLower();
    // Compared in lower case, so changing "Ali" to "ali" rebuilds no cards.
    const bool listChanges = wanted != m_searchText;
    m_searchText = wanted;
    if (listChanges)
        rebuildCards();
    if (query.isEmpty()) {
        m_shownStudents = m_students;
    } else {
        m_shownStudents.clear();
        for (const Json& row : std::as_const(m_students)) {
            if (pay::textOf(row, "stud_name").toLower().contains(wanted))
                m_shownStudents.append(row);
        }
        if (m_studentId) {
            // A chosen student whom the search hides is no longer chosen, since the picker could
            // not show them. Emptying the search brings all the students back but not the choice;
            // the payments listed stay as they were read.
            const bool stillShown = std::any_of(m_shownStudents.cbegin(), m_shownStudents.cend(),
                                                [this](const Json& row) { return pay::textOf(row, "stud_id") == *m_studentId; });
            if (!stillShown)
                m_studentId.reset();
        }
    }
    refreshStudentPicker();
    refreshState();
}

// Can also be called by code with a fee type of its own, so the picker is brought into line first.
// A code the picker does not list leaves its index as it was but is still used for the read.
void PayManage::chooseFeeType(const QString& code)
{
    m_type = code;
    if (m_feePicker) {
        const int index = m_feePicker->findData(code);
        if (index >= 0 && m_feePicker->currentIndex() != index)
            m_feePicker->setCurrentIndex(index);
    }
    // In the hub the fee type alone lists every payment of it until a
    // student is chosen.
    getData(m_single ? false : !m_studentId.has_value());
}

// Only remembers the year and reads nothing. It takes effect the next time a student's payments
// are read, and in the add form opened for a student.
void PayManage::chooseYear(const QString& year)
{
    m_year = year;
    if (m_yearPicker && m_yearPicker->currentText() != year)
        m_yearPicker->setCurrentIndex(m_yearPicker->findText(year));
}

// A new class always means a new list of students. The payments are not read until one of those
// students is chosen.
void PayManage::chooseClass(const QString& classId)
{
    if (m_single)
        return;
    m_classId = classId;
    const int index = m_classPicker->findData(classId);
    if (m_classPicker->currentIndex() != index)
        m_classPicker->setCurrentIndex(index);
    getDataStudent();
}

void PayManage::chooseStudent(const QString& studentId)
{
    if (m_single)
        return;
    m_studentId = studentId;
    // Cleared before the search below, so that an id missing from the shown students does not
    // inherit the name or state of the student chosen before. Both are handed to the add form.
    m_studentName.reset();
    m_studentState.reset();
    for (const Json& row : std::as_const(m_shownStudents)) {
        if (pay::textOf(row, "stud_id") == studentId) {
            m_studentName = pay::valueText(row, "stud_name");
            m_studentState = pay::valueText(row, "state");
            break;
        }
    }
    refreshStudentPicker();
    refreshState();
    getData(false);
}

// The chosen student stays chosen in the picker. While m_listingAll is set, the button that adds
// for that student is hidden and openAddForStudent does nothing.
void PayManage::showAll()
{
    getData(true);
}

void PayManage::refresh()
{
    // Before the hub lists anything there is nothing to read again: the
    // pickers say how to get a list.
    if (!m_single && m_lastAddress.isEmpty())
        return;
    reloadShown();
}

void PayManage::reloadShown()
{
    // Every payment of the fee type ("عرض الكل", and what the hub lists
    // until a student is chosen), or the chosen student's.
    const bool all = !m_single && (!m_studentId || m_lastAddress == paymanage::showAllAddress(m_type));
    // The address is built again from the present filters, so a year picked since the last read
    // counts from here on. The retry on the failure page, by contrast, repeats its old address.
    getData(all);
}

void PayManage::toggleSelectionMode()
{
    const qsizetype before = m_selected.size();
    m_selecting = !m_selecting;
    // The list gives the order of ticking, one map the rows and the other the student each was
    // ticked under. Entering selection clears them as well as leaving it, so it always starts
    // empty.
    m_selected.clear();
    m_selectedRows.clear();
    m_selectedFor.clear();
    // Leaving the selection drops it on purpose: nothing is left to ask about.
    if (before > 0)
        noteSelection();
    refreshSelection();
}

// removeOne tells by its result whether the payment was ticked, so one call serves both to tick
// and to untick. Its rows and student entries follow in the same branch.
void PayManage::toggleSelected(const pay::Payment& row)
{
    const QString id = row.id;
    if (m_selected.removeOne(id)) {
        m_selectedRows.remove(id);
        m_selectedFor.remove(id);
    } else {
        m_selected.append(id);
        m_selectedRows.insert(id, row);
        // Remembers whose list the payment was ticked in, or an empty text when every student's
        // payments were listed. printSelected relies on this, as the ticks can come from several
        // lists.
        m_selectedFor.insert(id, m_listStudent.value_or(QString()));
    }
    noteSelection();
    refreshSelection();
}

void PayManage::noteSelection()
{
    if (UnsavedChangesGuard* guard = UnsavedChangesGuard::ensure(this)) {
        // The guard is given the present count, including 0 when the last tick goes, together with
        // the question in both languages.
        guard->noteSelection(QStringLiteral("tickedPayments"), m_selected.size(),
                             QStringLiteral("The payments you ticked will be unticked. Leave the page?"),
                             QStringLiteral("ستُلغى علامات الدفعات التي حددتها. هل تريد مغادرة الصفحة؟"));
    }
}

void PayManage::openAdd()
{
    openEntry({{QStringLiteral("singleStudent"), false}});
}

void PayManage::openAddForStudent()
{
    // The same condition decides in refreshState whether the button shows. The check also covers a
    // call that does not come from the button.
    if (!m_studentId || m_listingAll)
        return;
    QVariantMap arguments{{QStringLiteral("singleStudent"), true},
                          {QStringLiteral("targetStudentId"), *m_studentId},
                          {QStringLiteral("targetYear"), m_year}};
    // A detail that is not known is left out of the arguments rather than sent empty.
    if (m_studentName)
        arguments.insert(QStringLiteral("targetStudentName"), *m_studentName);
    if (m_studentState)
        arguments.insert(QStringLiteral("targetStudentState"), *m_studentState);
    if (m_classId)
        arguments.insert(QStringLiteral("targetClassId"), *m_classId);
    openEntry(arguments);
}

// Opens the add form over this screen, for either add button. The arguments decide whether the
// form starts with a student already set.
void PayManage::openEntry(const QVariantMap& arguments)
{
    const QString name = QStringLiteral("Pay_Add");
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    if (!screens::has(name)) {
        openAdminScreen(this, name, QStringLiteral("أضافة دفع"), arguments);
        return;
    }
    // The form, its route and their callbacks can outlive this screen. The QPointer becomes null
    // when the screen is destroyed, and each callback tests it first.
    QPointer<PayManage> self(this);
    // Made again on a language switch, with the same hook.
    const auto make = [name, arguments, self]() -> QWidget* {
        QWidget* entry = screens::make(name, arguments);
        // A payment stored after its form closed (the list was read again
        // when it closed) shows once it is stored.
        if (auto* form = qobject_cast<Pay_Add*>(entry)) {
            form->setOnStored([self] {
                Navigator* navigator = self ? Navigator::of(self) : nullptr;
                // Reloads only when this screen is on top. While the form is still open, the
                // callback given to push does the reload on closing, so reading here as well would
                // do it twice.
                if (navigator && navigator->topPage() == self)
                    self->reloadShown();
            });
        }
        return entry;
    };
    QWidget* entry = make();
    if (!entry)
        return;
    // The first form is made above, so that nothing is pushed when it cannot be made. The route
    // keeps the maker for later, which is why the maker captures the name and arguments by value.
    SlideRightRoute route = SlideRightRoute::madeAgainBy(entry, make, name);
    // What was entered shows once the form closes, in the list the user had.
    navigator->push(route, [self](const QVariant&) {
        if (self)
            self->reloadShown();
    });
}

void PayManage::openDetails(const pay::Payment& row)
{
    // In selection mode a tap only ticks.
    if (m_selecting) {
        toggleSelected(row);
        return;
    }
    // Hands over the row as a shared pointer, so the details screen is given the whole row and not
    // just its number.
    const QVariantMap arguments{{QStringLiteral("paymentJson"), screens::rowValue(row.sharedRow())}};
    if (!screens::has(QStringLiteral("PayDetails"))) {
        openAdminScreen(this, QStringLiteral("PayDetails"), QStringLiteral("تفاصيل الدفع"), arguments);
        return;
    }
    Navigator* navigator = Navigator::of(this);
    QWidget* details = navigator ? screens::make(QStringLiteral("PayDetails"), arguments)
                                 : nullptr;
    // Covers two cases: the screen could not be made, or there is no navigator, in which case it
    // was never tried. The navigator can therefore be used below without another test.
    if (!details)
        return;
    SlideRightRoute route(details);
    route.name = QStringLiteral("PayDetails");
    QPointer<PayManage> self(this);
    // The payment may have been edited or deleted there: the list shows the
    // server's rows again, so that no stale copy is opened or ticked.
    navigator->push(route, [self](const QVariant&) {
        if (self)
            self->reloadShown();
    });
}

void PayManage::openCheck()
{
    openAdminScreen(this, QStringLiteral("PayCheck"), QStringLiteral("تحقق من وصل الدفع"));
}

void PayManage::printSelected()
{
    if (m_selected.isEmpty())
        return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The ticked rows may have been edited or deleted since: the combined
    // screen reads them again from the server before anything prints.
    // Numbers all picked from one student's list are that student's.
    QString student = m_selectedFor.value(m_selected.constFirst());
    // Three payments ticked in the list of student "15" give "15". If one of them was ticked in
    // another student's list or in the full list, the text is cleared and no later id can set it
    // again.
    for (const QString& id : std::as_const(m_selected)) {
        if (m_selectedFor.value(id) != student)
            student.clear();
    }
    QPointer<PayManage> self(this);
    // The route holds its own copy of the ticked numbers, so ticks changed later do not alter the
    // receipt already opened.
    SlideRightRoute route([selected = m_selected, student, self]() -> QWidget* {
        auto* combined = new PayDetailsMultiple(selected, student);
        // This function can run after the screen has gone, and the receipt then opens without
        // reporting missing payments back.
        if (self) {
            connect(combined, &PayDetailsMultiple::loaded, self,
                    [self, combined] { self->dropDeleted(combined->missingIds()); });
        }
        return combined;
    });
    route.name = QStringLiteral("PayDetailsMultiple");
    // The ticks stay in m_selected, so the user finds them again on coming back.
    navigator->push(route);
    // The selection has served: its receipt is open.
    if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(this))
        guard->markClean();
}

void PayManage::dropDeleted(const QStringList& payIds)
{
    if (payIds.isEmpty())
        return;
    // The listed id is trimmed before it is looked up, so spaces around it do not hide a match.
    // The ids passed in are compared as they come.
    const auto gone = [&payIds](const QString& id) { return payIds.contains(id.trimmed()); };
    // Loops over a copy, since the loop removes from m_selected itself.
    for (const QString& id : QStringList(m_selected)) {
        if (gone(id)) {
            m_selected.removeOne(id);
            m_selectedRows.remove(id);
            m_selectedFor.remove(id);
        }
    }
    // The cards are rebuilt only if a listed payment went. A ticked payment from an earlier list
    // may be missing from m_payments and then changes just the selection.
    if (m_payments.removeIf([&gone](const pay::Payment& row) { return gone(row.id); }) > 0)
        rebuildCards();
    refreshSelection();
}

void PayManage::rebuildCards()
{
    QWidget* column = m_column->parentWidget();
    // The rows the search leaves; a list read again keeps its cards of
    // unchanged rows and its place.
    const QList<pay::Payment> listed = shownPayments();
    // Two payments count as the same when their whole server rows are equal, not just their ids,
    // so an edited payment gets a new card.
    const auto same = [](const pay::Payment& shown, const pay::Payment& read) { return shown.row() == read.row(); };
    // The list is captured by value because a card may be asked for after this method has
    // returned. The tick state is read when the card is made, so a card made late shows the
    // selection of that moment.
    m_lazyCards->show(m_cardRows, listed, [this, column, rows = listed](int index) -> QWidget* {
        const pay::Payment& row = rows.at(index);
        auto* card = new PaymentCard(row, m_selecting, m_selected.contains(row.id), column);
        // The card is asked for its payment at the time of the click, so the handler does not
        // depend on the row's index in the list.
        connect(card, &PaymentCard::toggleRequested, this, [this, card] { toggleSelected(card->payment()); });
        connect(card, &PaymentCard::detailsRequested, this, [this, card] { openDetails(card->payment()); });
        return card;
    }, same);
    // A selected payment that is listed again is remembered as now listed.
    for (const pay::Payment& row : std::as_const(m_payments)) {
        // Goes through all the payments read, not just those the search leaves, so a ticked row
        // hidden by the search is renewed too. m_selectedFor is left as it was, since the tick
        // still came from the same list.
        if (const QString& id = row.id; m_selectedRows.contains(id))
            m_selectedRows.insert(id, row);
    }
    refreshState();
}

void PayManage::refreshStudentPicker()
{
    if (!m_studentPicker)
        return;
    // The picker is emptied and filled again, and then the choice is restored by id. None of this
    // sends activated, so refilling it starts no read of payments.
    m_studentPicker->clear();
    for (const Json& row : std::as_const(m_shownStudents))
        m_studentPicker->addItem(shownText(paymanage::studentEntry(row)), pay::textOf(row, "stud_id"));
    // The chosen student shows only while listed.
    m_studentPicker->setCurrentIndex(m_studentId ? m_studentPicker->findData(*m_studentId) : -1);
    // A failed read is said on the picker itself, never an empty list.
    m_studentPicker->setPlaceholderText(m_studentsFailure.isEmpty() ? QStringLiteral("اختر الطالب") : m_studentsFailure);
    m_studentPicker->setProperty("failure", m_studentsFailure);
    m_studentRing->setVisible(m_loadingStudents);
}

void PayManage::refreshSelection()
{
    m_hint->setVisible(m_selecting);
    m_selectToggle->setToolTip(m_selecting ? QStringLiteral("إلغاء التحديد")
                                           : QStringLiteral("تحديد عدة دفعات لعرض وصل مشترك"));
    m_selectToggle->setProperty("selecting", m_selecting);
    m_print->setText(QStringLiteral("عرض الوصل المشترك (") + QString::number(m_selected.size()) + QStringLiteral(")"));
    // The bar needs both selection mode and at least one tick, so printSelected is not offered for
    // an empty selection.
    m_bottomBar->setVisible(m_selecting && !m_selected.isEmpty());
    // Updates the cards that exist now. Cards made later take their state from the builder in
    // rebuildCards.
    for (PaymentCard* card : cards())
        card->setSelection(m_selecting, m_selected.contains(card->payId()));
    // The toggle's icon depends on m_selecting and is drawn in applyTheme, and the add button's
    // height depends on the bar shown or hidden above, so both calls follow.
    applyTheme();
    placeAddButton();
}

// Derives what is visible from the flags and lists, and changes none of them. It can be called
// after any change, provided the flags were set first.
void PayManage::refreshState()
{
    if (!m_states)
        return;
    QWidget* shown = m_listPage;
    // The loading page covers the list only when there is nothing to show. A reload with rows in
    // hand leaves them visible, and the small ring in the frame tells of it.
    if (m_loading && m_payments.isEmpty())
        shown = m_loadingView;
    else if (m_failed)
        shown = m_failure;
    if (shown == m_failure)
        m_failure->showFailure(m_failureText);
    m_states->setCurrentWidget(shown);
    m_notice->refresh();
    // The student's empty list speaks of the student; before one is chosen
    // the list is every payment of the fee type, and its emptiness says that.
    // Every student's payments name no one student: no banner over them.
    const bool forStudent = m_studentId.has_value() && !m_listingAll;
    // True when payments were read but the search matches none of them. An empty m_payments does
    // not count, as the search is not the reason then.
    const bool searchHidesAll =
        !m_payments.isEmpty()
        && std::none_of(m_payments.cbegin(), m_payments.cend(), [this](const pay::Payment& row) { return matchesSearch(row); });
    // The first case that holds gives the text. A search without a match comes before the rest,
    // because payments do exist then. With no student chosen, an empty last address means nothing
    // has been asked for yet.
    m_empty->setText(searchHidesAll            ? paymanage::noSearchMatchText()
                     : forStudent              ? paymanage::noStudentPaymentsText()
                     : m_lastAddress.isEmpty() ? paymanage::chooseStudentText()
                                               : paymanage::noPaymentsText());
    // Not shown while loading, since an empty list says nothing until the answer is in.
    m_empty->setVisible((m_payments.isEmpty() || searchHidesAll) && !m_loading);
    m_addForStudent->setVisible(forStudent);
    // The cast holds because the constructor makes this widget as a StudentAddButton. A different
    // button there would break it, here and in applyTheme.
    static_cast<paymanage::StudentAddButton*>(m_addForStudent)->setName(m_studentName.value_or(QString()));
    m_addForStudent->setProperty("studentName", m_studentName.value_or(QString()));
    if (m_studentRing)
        m_studentRing->setVisible(m_loadingStudents);
    m_ring->setVisible(m_loading || m_loadingStudents);
    m_add->raise();
}

bool PayManage::event(QEvent* event)
{
    // The base class handles the event first, so the steps below work on the state it leaves.
    const bool handled = QWidget::event(event);
    // The theme is looked up from where the screen stands, so the scope is followed again when the
    // parent changes or the screen is shown.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    // Showing or hiding the bottom bar changes the layout without resizing the screen, so
    // resizeEvent alone would miss it.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        placeAddButton();
    return handled;
}

void PayManage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

void PayManage::placeAddButton()
{
    // Events and resizes can call this, so it tests for the button rather than relying on the
    // constructor having reached it.
    if (!m_add)
        return;
    // isVisibleTo(this) tells whether the bar would show once the screen does, so the place is
    // right even before that. A button 46 high with margins of 8 and 10 makes a lift of 64.
    const int lift = m_bottomBar && m_bottomBar->isVisibleTo(this) ? m_bottomBar->sizeHint().height() : 0;
    admin_cards::placeAtReadingEnd(m_add, this, paymanage::kAddMargin);
    // The lift is taken off the position placeAtReadingEnd has just given, so that the button
    // stands above the bar instead of covering it.
    m_add->move(m_add->x(), m_add->y() - lift);
    m_add->raise();
}

// Also called by refreshSelection, not just for a new theme, because the toggle's icon changes
// with the mode. The year icon is tested as it exists only in the hub.
void PayManage::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    for (QLabel* label : std::as_const(m_captions))
        setTextColour(label, theme.scheme->onSurface);
    setTextColour(m_hint, theme.scheme->onSurfaceVariant);
    setTextColour(m_empty, theme.scheme->onSurfaceVariant);
    if (m_yearIcon)
        m_yearIcon->setPixmap(assets::icon(QStringLiteral("calendar_month"), theme.scheme->primary)
                                  .pixmap(paymanage::kIconSide, paymanage::kIconSide));
    m_selectToggle->setIcon(
        assets::icon(m_selecting ? QStringLiteral("close") : QStringLiteral("check_circle"), theme.appBarForeground));
    static_cast<paymanage::StudentAddButton*>(m_addForStudent)->applyTheme(theme);
}

void registerPayManage()
{
    // A missing argument reads as false or as an empty text, so opening the screen by name without
    // arguments gives the hub.
    screens::registerScreen(QStringLiteral("PayManage"), [](const QVariantMap& arguments) -> QWidget* {
        return new PayManage(arguments.value(QStringLiteral("singleStudent")).toBool(),
                             arguments.value(QStringLiteral("targetClassId")).toString(),
                             arguments.value(QStringLiteral("targetStudentId")).toString(),
                             arguments.value(QStringLiteral("targetStudentName")).toString());
    });
}
