/*
 * Draws each unit as a card and runs the list, filters and deletions around it. A choice in a
 * selector goes to the shared provider, and followProvider then copies the provider's state back
 * into the title, selectors and clear button, so the provider stays the one source of what is
 * filtered. Cards hold no logic of their own: their buttons call back into the screen with the row
 * they were built from. Deleting a unit runs from a sheet through a request to an answer handler,
 * and deleting them all takes the same path from a dialog. Both share the m_deleting flag, and
 * their handlers check that the screen still exists before touching it.
 */
#include "Admin/Unit_Manage.h"

#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/UnitAdd.h"
#include "Admin/UnitEdit.h"
#include "Model/PushRequest.h"
#include "Model/SessionValues.h"
#include "Providers/Admin_Unit_Manage_Provider.h"
#include "Services/AppServices.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Pdf/PDFviewerPro.h"
#include "Services/Scheduler.h"
#include "Services/SnackBar_Message.h"
#include "Services/TimeDate/convertToAgo.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/ShellContext.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "Widget/TapTracker.h"
#include "localization/Languages.h"
#include "utils/lookup_lists.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace unit_manage {

// The list gets this height for each row, whatever the row holds. A card's title and details must
// therefore stay on one line each, which UnitCard::elide sees to.
constexpr int kCardHeight = 168;
constexpr int kAddMargin = 16;
const QString kNotDeleted = QStringLiteral("لم يتم حذف بنجاح");

// The timer source for HoldButton: the current shell's scheduler, or the Qt one when there is no
// shell. It is looked up at each press, so a shell that appears later is still used.
Scheduler& holdScheduler()
{
    if (ShellContext* shell = ShellContext::current())
        return shell->scheduler();
    return qtScheduler();
}

// A row's value as text, empty when missing or null.
QString text(const Json& row, std::string_view key)
{
    // The test is on the exact text, so "null" in small letters counts as missing while "NULL" is
    // kept.
    const QString value = json::field(row, key);
    return value == QLatin1String("null") ? QString() : value;
}

using admin_cards::lineTextOf;

// The class id; older rows name it "class".
QString classIdOf(const Json& row)
{
    // A null class_id counts as missing too: a row with class_id null and class "7" gives "7".
    const QString id = text(row, "class_id");
    return id.isEmpty() ? text(row, "class") : id;
}

// The class's title as one line shows it.
QString classTitleOf(const Json& row)
{
    // The row's own title wins; the lookup list is searched only for a row that has none.
    const QString title = lineTextOf(row, "class_title");
    if (!title.isEmpty())
        return title;
    // An id longer than a line names no class either way.
    QString id = lineTextOf(row, "class_id");
    if (id.isEmpty())
        id = lineTextOf(row, "class");
    // Ids are compared as text. With no match the result is empty, and the details line then ends
    // after its class label.
    for (const LookupRow& entry : classesList()) {
        if (entry.idText() == id)
            return entry.title;
    }
    return QString();
}

// The age of a row created at created; that text as received when it is not
// a date and time.
QString ageOf(const QString& created)
{
    // The format must match in full: "2024-03-05 14:07:09" becomes an age, while "2024-03-05"
    // alone is shown as it came. The parsed time is taken as local time.
    const QDateTime at = QDateTime::fromString(created, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return at.isValid() ? convertToAgo(at) : created;
}

using admin_cards::ActionButton;

// One row of the list. It acts on its own copy of the row and reaches the screen through a plain
// pointer it does not own, so a card must not outlive its Unit_Manage.
class UnitCard : public Card {
public:
    UnitCard(const Json& row, Unit_Manage* screen, QWidget* parent) : Card(parent), m_row(row), m_screen(screen)
    {
        setObjectName(QStringLiteral("unitCard"));
        setProperty("unitId", text(row, "id"));
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 6);
        column->setSpacing(6);

        auto* top = new QHBoxLayout;
        m_badge = plainLabel(bidi::isolate(lineTextOf(row, "type")), this);
        m_badge->setObjectName(QStringLiteral("unitTypeBadge"));
        m_badge->setFont(withPixelSize(font(), 12, QFont::DemiBold));
        m_badge->setContentsMargins(10, 3, 10, 3);
        top->addWidget(m_badge);
        top->addStretch(1);
        m_clock = new QLabel(this);
        top->addWidget(m_clock);
        m_age = plainLabel(QString(), this);
        // The label is given a function instead of a finished text, so the age can be worked out
        // again as time passes. The creation time is captured by value, which leaves the function
        // independent of the card.
        relative_time::follow(m_age, [created = lineTextOf(row, "datacreate")]() -> QString { return ageOf(created); });
        m_age->setObjectName(QStringLiteral("unitAge"));
        m_age->setFont(withPixelSize(font(), 12));
        top->addWidget(m_age);
        column->addLayout(top);

        m_titleLine = lineTextOf(row, "title");
        // Subject and class are isolated separately, so a Latin name in one of them cannot reorder
        // the Arabic labels and the bullet around it.
        m_detailsLine = QStringLiteral("المادة: ") + bidi::isolate(subjectChoiceTitle(lineTextOf(row, "subjectID")))
            + QStringLiteral("  •  الصف: ") + bidi::isolate(classTitleOf(row));
        m_title = plainLabel(m_titleLine, this);
        m_title->setObjectName(QStringLiteral("unitTitle"));
        m_title->setFont(withPixelSize(font(), 16, QFont::Bold));
        // Without an explicit minimum, a plain label asks for the width of its whole text; a long
        // title would then widen the card instead of being cut by elide.
        m_title->setMinimumWidth(1);
        // Latin titles too start at the card's reading start.
        const Qt::Alignment start = Qt::AlignAbsolute
            | (parent && parent->layoutDirection() == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight);
        // AlignAbsolute stops Qt from mirroring left and right in a right-to-left widget, so start
        // names a physical side: left under a left-to-right parent, right under any other or none.
        m_title->setAlignment(start | Qt::AlignVCenter);
        column->addWidget(m_title);

        m_details = plainLabel(m_detailsLine, this);
        m_details->setObjectName(QStringLiteral("unitDetails"));
        m_details->setFont(withPixelSize(font(), 13));
        m_details->setMinimumWidth(1);
        m_details->setAlignment(start | Qt::AlignVCenter);
        column->addWidget(m_details);

        m_rule = admin_cards::divider(this);
        column->addWidget(m_rule);

        auto* actions = new QHBoxLayout;
        m_view = new ActionButton(QStringLiteral("visibility"), QStringLiteral("عرض"), QStringLiteral("unitViewButton"), this);
        m_edit = new ActionButton(QStringLiteral("edit"), QStringLiteral("تعديل"), QStringLiteral("unitEditButton"), this);
        m_delete = new ActionButton(QStringLiteral("delete"), QStringLiteral("حذف"), QStringLiteral("unitDeleteButton"), this);
        // A stretch before each button and one after the last make four equal gaps around the
        // three buttons.
        for (ActionButton* button : {m_view, m_edit, m_delete}) {
            // The card's own font at 13 pt, not the actions' usual one.
            QFont labelFont = font();
            labelFont.setPointSize(13);
            button->setFont(labelFont);
            actions->addStretch(1);
            actions->addWidget(button);
        }
        actions->addStretch(1);
        column->addLayout(actions);

        // A tool button accepts a left press itself, so pressing an action does not also count as
        // a tap on the card, which would open the PDF.
        connect(m_view, &QToolButton::clicked, this, [this] { m_screen->view(m_row); });
        connect(m_edit, &QToolButton::clicked, this, [this] { m_screen->edit(m_row); });
        connect(m_delete, &QToolButton::clicked, this, [this] {
            // Type and class id travel with the deletion because the push withdrawal needs them
            // once the unit is gone.
            m_screen->UnitDelete(text(m_row, "title"), text(m_row, "id"), text(m_row, "pdf"), text(m_row, "type"),
                                 classIdOf(m_row));
        });
        // Comes last, since it colours labels and buttons that must all exist by then.
        applyTheme();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        // m_theming keeps a style or palette change that arrives while applyTheme is running from
        // starting it again.
        if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_theming)
            applyTheme();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        Card::resizeEvent(event);
        // The room for text follows the card's width, so both lines are cut afresh at each resize.
        elide();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_tap.press(event, rect()))
            event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A tap anywhere on the card views the unit.
        if (m_tap.release(event, rect()))
            m_screen->view(m_row);
    }

private:
    void elide()
    {
        // The cut starts from the stored full line, not from the label's present text; otherwise a
        // card made narrow and then wide again would keep its shortened title. The lower bound of
        // 1 covers a label that has no width yet.
        const int width = qMax(1, m_title->width());
        m_title->setText(admin_cards::withinLine(m_titleLine, m_title->fontMetrics(), width));
        m_details->setText(admin_cards::withinLine(m_detailsLine, m_details->fontMetrics(), qMax(1, m_details->width())));
    }

    void applyTheme()
    {
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        const admin_cards::ActionHues hues = admin_cards::actionHues(theme);
        m_view->setColour(hues.view);
        m_edit->setColour(hues.edit);
        m_delete->setColour(hues.remove);
        QColor tint = theme.scheme->primary;
        tint.setAlphaF(theme.isDark() ? 0.28f : 0.12f);
        // The name must carry the alpha (#AARRGGBB); the plain form drops it and the badge would
        // be filled with solid primary colour.
        m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 9px; }").arg(tint.name(QColor::HexArgb)));
        setTextColour(m_badge, theme.isDark() ? theme.scheme->onSurface : theme.scheme->primary);
        setTextColour(m_title, theme.scheme->onSurface);
        setTextColour(m_details, theme.scheme->onSurfaceVariant);
        setTextColour(m_age, theme.scheme->onSurfaceVariant);
        // The colour is painted into the pixmap, so a new theme needs a new pixmap; the device
        // ratio keeps it sharp on dense screens.
        m_clock->setPixmap(assets::iconPixmap(QStringLiteral("schedule"), theme.scheme->onSurfaceVariant, 16,
                                              devicePixelRatioF()));
        admin_cards::paintDivider(m_rule, theme.scheme->outlineVariant);
        m_theming = false;
    }

    // A copy, so the buttons keep working on this row even when the provider's rows change under
    // the card.
    Json m_row;
    Unit_Manage* m_screen;
    QLabel* m_badge = nullptr;
    QLabel* m_clock = nullptr;
    QLabel* m_age = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_details = nullptr;
    // What the title and details lines show, read once.
    QString m_titleLine;
    QString m_detailsLine;
    QWidget* m_rule = nullptr;
    ActionButton* m_view = nullptr;
    ActionButton* m_edit = nullptr;
    ActionButton* m_delete = nullptr;
    TapTracker m_tap;
    bool m_theming = false;
};

// Shows value in selector; the hint (meaning "all") when there is none.
void showFilter(DropDown* selector, const QVariant& value)
{
    // findData gives -1 for a value that no item carries, and index -1 makes the combo box show
    // its placeholder.
    int index = value.isValid() ? selector->findData(value) : -1;
    // "الكل" is the first item; the hint stands for it.
    if (index == 0)
        index = -1;
    if (selector->currentIndex() != index)
        selector->setCurrentIndex(index);
}

} // namespace unit_manage

HoldButton::HoldButton(QWidget* parent) : QToolButton(parent) {}

// Starts the hold timer for a left press. The timer is never cancelled; it checks on firing
// whether its own press is still held.
void HoldButton::mousePressEvent(QMouseEvent* event)
{
    QToolButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The number tells presses apart. Press 1 at 0 ms, released at 200, then press 2 at 300: the
    // first timer fires at 500 and finds m_held true, but its 1 no longer equals m_press, so
    // nothing happens. The second fires at 800 and emits.
    const quint64 press = ++m_press;
    m_held = true;
    QPointer<HoldButton> self(this);
    unit_manage::holdScheduler().singleShot(kHoldMs, this, [self, press] {
        if (self && self->m_held && press == self->m_press) {
            // The state is settled before the signal goes out, because the receiver may open a
            // dialog that takes the release, which would leave the button drawn as pressed.
            self->m_held = false;
            self->setDown(false);
            emit self->longPressed();
        }
    });
}

void HoldButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release before kHoldMs leaves the pending timer with nothing to do, so a short tap has no
    // effect.
    m_held = false;
    QToolButton::mouseReleaseEvent(event);
}

void HoldButton::contextMenuEvent(QContextMenuEvent* event)
{
    // Drops a hold still being timed, so that one gesture cannot ask twice.
    m_held = false;
    event->accept();
    emit longPressed();
}

Unit_Manage::Unit_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace unit_manage;
    setObjectName(QStringLiteral("unitManage"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    Admin_Unit_Manage_Provider& provider = ProviderList::get<Admin_Unit_Manage_Provider>();
    // The provider is shared and not owned by the screen, so it is kept in a QPointer and checked
    // before each later use.
    m_provider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QString(), this);
    m_frame->setObjectName(QStringLiteral("unitManageFrame"));
    outer->addWidget(m_frame);

    // Page 0 is the button and page 1 the ring; setDeleting picks them by index, so the order of
    // the two addWidget calls matters. The fixed size keeps the bar still when they swap.
    m_barAction = new QStackedWidget(m_frame);
    m_deleteAll = new HoldButton(m_barAction);
    m_deleteAll->setObjectName(QStringLiteral("unitDeleteAllButton"));
    m_deleteAll->setToolTip(QStringLiteral("حذف الكل"));
    m_deleteAll->setAutoRaise(true);
    m_deleteAll->setIconSize(QSize(24, 24));
    connect(m_deleteAll, &HoldButton::longPressed, this, [this] { confirmDeleteAll(); });
    m_barAction->addWidget(m_deleteAll);
    auto* ring = new ProgressRing(22, m_barAction);
    ring->setObjectName(QStringLiteral("unitDeletingRing"));
    m_barAction->addWidget(ring);
    m_barAction->setFixedSize(40, 40);
    m_frame->addAction(m_barAction);

    QWidget* body = m_frame->bodyWidget();
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);

    const admin_cards::FilterBar filters = admin_cards::filterBar(m_frame, QStringLiteral("unitFilterBar"));
    m_filterBar = filters.card;
    m_filterIcon = filters.icon;
    QHBoxLayout* bar = filters.row;
    m_subjectSelector = new DropDown(m_filterBar);
    m_subjectSelector->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_subjectSelector->setObjectName(QStringLiteral("unitSubjectFilter"));
    m_subjectSelector->setPlaceholderText(QStringLiteral("المادة (الكل)"));
    // Added without data: the invalid value that itemData then returns is what the handler below
    // turns into "no filter". It must stay the first item, because showFilter treats index 0 as
    // the hint.
    m_subjectSelector->addItem(QStringLiteral("الكل"));
    for (const LookupRow& row : subjectsList())
        m_subjectSelector->addItem(subjectChoiceTitle(row), row.id);
    // activated fires only for a choice made by the user, so showFilter can set the index without
    // the change coming back as a new filter.
    connect(m_subjectSelector, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_subjectSelector->itemData(index);
        chooseSubject(value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt);
    });
    bar->addWidget(m_subjectSelector, 1);
    m_filterDivider = new QWidget(m_filterBar);
    m_filterDivider->setFixedSize(1, 28);
    m_filterDivider->setAutoFillBackground(true);
    bar->addWidget(m_filterDivider);
    m_classSelector = new DropDown(m_filterBar);
    m_classSelector->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_classSelector->setObjectName(QStringLiteral("unitClassFilter"));
    m_classSelector->setPlaceholderText(QStringLiteral("الصف (الكل)"));
    m_classSelector->addItem(QStringLiteral("الكل"));
    // The item data is the id as text, to match the QString filter that showFilter looks up; the
    // subjects above are matched by number.
    for (const LookupRow& row : classesList())
        m_classSelector->addItem(row.title, row.idText());
    connect(m_classSelector, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_classSelector->itemData(index);
        chooseClass(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    bar->addWidget(m_classSelector, 1);
    m_clear = new QToolButton(m_filterBar);
    m_clear->setObjectName(QStringLiteral("unitClearFilters"));
    m_clear->setToolTip(QStringLiteral("إزالة التصفية"));
    m_clear->setAutoRaise(true);
    m_clear->setIconSize(QSize(22, 22));
    m_clear->setCursor(Qt::PointingHandCursor);
    connect(m_clear, &QToolButton::clicked, this, [this] { clearFilters(); });
    bar->addWidget(m_clear);

    AdminListScaffold::Cards cards;
    cards.height = [](const Json&, int) { return kCardHeight; };
    // The list chooses the parent, while the card's actions go to this screen.
    cards.make = [this](const Json& row, int, QWidget* parent) -> QWidget* { return new UnitCard(row, this, parent); };
    m_list = new AdminListScaffold(provider, std::move(cards), body);
    // The add button floats over the list, so the end of the list needs space to scroll clear of
    // it.
    m_list->setRoomBelow(AdminListScaffold::kFloatingButtonRoom);
    m_list->setObjectName(QStringLiteral("unitList"));
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setEmptyText(QStringLiteral("لا توجد بيانات"));
    m_frame->body()->addWidget(m_list, 1);
    connect(m_list, &AdminListScaffold::listChanged, this, [this] { followProvider(); });

    // A direct child of the screen and in no layout: placeAddButton positions it. Being created
    // after the frame, it is stacked above it.
    m_add = new FloatingButton(QStringLiteral("add"), this);
    m_add->setObjectName(QStringLiteral("unitAddButton"));
    m_add->setToolTip(QStringLiteral("أضافة Unit جديد"));
    connect(m_add, &QAbstractButton::clicked, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->push(SlideRightRoute([]() -> QWidget* { return new UnitAdd; }, QStringLiteral("UnitAdd")));
    });

    // listChanged is already connected here, so changes made while opening are seen. The call
    // after it fills the title and selectors even if no signal has come, including filters left
    // from an earlier visit.
    m_list->open();
    followProvider();
}

Unit_Manage::~Unit_Manage()
{
    // A sheet of this screen goes with it; its answer has nobody to go to.
    if (m_sheet) {
        m_sheet->hide();
        m_sheet->deleteLater();
    }
}

// Copies the provider's state into the widgets, never the other way. It runs after each filter
// change and whenever the list reports a change.
void Unit_Manage::followProvider()
{
    if (!m_provider)
        return;
    // The number is that of the rows loaded so far, which can be fewer than exist, so countSoFar
    // words it.
    m_frame->setTitle(QStringLiteral("إدارة بيانات الـ Unit (")
                      + m_provider->countSoFar(bidi::isolateLtr(QString::number(m_provider->items().size())),
                                               AppScope::textsOf(this))
                      + QStringLiteral(")"));
    const auto& subject = m_provider->subjectFilter();
    const auto& cls = m_provider->classFilter();
    unit_manage::showFilter(m_subjectSelector, subject ? QVariant(*subject) : QVariant());
    unit_manage::showFilter(m_classSelector, cls ? QVariant(*cls) : QVariant());
    m_clear->setVisible(subject.has_value() || cls.has_value());
}

void Unit_Manage::_refreshProducts()
{
    m_list->reload();
}

void Unit_Manage::chooseSubject(const std::optional<int>& subjectId)
{
    if (!m_provider)
        return;
    // The class goes first, then the subject, and the filter not being chosen is passed on
    // unchanged. With class "7" set, choosing subject 3 applies ("7", 3), and choosing "all"
    // subjects applies ("7", none).
    m_provider->applyFilters(m_provider->classFilter(), subjectId);
    followProvider();
}

void Unit_Manage::chooseClass(const std::optional<QString>& classId)
{
    if (!m_provider)
        return;
    m_provider->applyFilters(classId, m_provider->subjectFilter());
    followProvider();
}

void Unit_Manage::clearFilters()
{
    if (!m_provider)
        return;
    // Drops both filters in one call; going through the two choosers would apply a half-cleared
    // state in between.
    m_provider->clearFilters();
    followProvider();
}

void Unit_Manage::view(const Json& row)
{
    if (Navigator* navigator = Navigator::of(this)) {
        // Title and address are worked out now and captured by value, so the page's builder does
        // not depend on the card or its row.
        const QString address = net::fileAddress(net::apiAddress(QStringLiteral("uploads/activities/")), unit_manage::text(row, "pdf"));
        navigator->push(SlideRightRoute([title = unit_manage::text(row, "title"), address]() -> QWidget* {
            return new PDFviewerPro(title, address);
        }, QStringLiteral("PDFviewerPro")));
    }
}

void Unit_Manage::edit(const Json& row)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The subject goes as the row gives it: one that is not a whole number
    // is kept, never replaced by "Unspecified".
    // A value the row does not carry is not sent as empty.
    navigator->push(SlideRightRoute([row]() -> QWidget* { return UnitEdit::fromRow(row); }, QStringLiteral("UnitEdit")));
}

void Unit_Manage::UnitDelete(const QString& title, const QString& id, const QString& pdf, const QString& type,
                             const QString& classId)
{
    // One deletion at a time: m_deleting covers a request under way, the sheet test a confirmation
    // still waiting for its answer.
    if (m_deleting || (m_sheet && m_sheet->isOpen()))
        return;
    auto* sheet = new AdminSheet(this);
    sheet->setObjectName(QStringLiteral("unitDeleteSheet"));
    sheet->setLayoutDirection(Qt::RightToLeft);
    sheet->setTitle(QStringLiteral("هل انت متاكد من عملية الحذف؟"));
    sheet->setText(QStringLiteral("عنوان الملف: ") + bidi::isolate(title) + QLatin1Char('\n') + QStringLiteral("النوع: ")
                   + bidi::isolate(type));
    sheet->setConfirm(QStringLiteral("حذف الآن"), QStringLiteral("delete"), QColor(0xE5, 0x39, 0x35));
    sheet->setBusyText(QStringLiteral("جاري الحذف..."));
    // Runs only once the sheet is confirmed. It captures a plain this and so relies on the
    // destructor taking the sheet away with the screen.
    sheet->setRequest([this, id, pdf, type, classId](AdminSheet::Done done) {
        UnitDelete_Code(id, pdf, type, classId, std::move(done));
    });
    // Stored before opening, so the guard above and the destructor both know of the sheet.
    m_sheet = sheet;
    sheet->open();
}

// Sends the deletion and handles its answer. done may be empty, as it is by default, for a call
// made without a sheet.
void Unit_Manage::UnitDelete_Code(const QString& id, const QString& pdf, const QString& type, const QString& classId,
                                  AdminSheet::Done done)
{
    setDeleting(true);
    const FormBody form{{QStringLiteral("id"), id}, {QStringLiteral("oldpdf"), pdf}};
    QPointer<Unit_Manage> self(this);
    // The deletion, its push withdrawal and the provider's rows go on when
    // the screen closes first; only the display goes with it.
    QPointer<Admin_Unit_Manage_Provider> provider = m_provider;
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Unit/Unit_Delete")), form, nullptr,
                        net::AnswerRule::Plain, [self, provider, id, type, classId, done](const net::AdminAnswer& answer) {
        // This part comes before the check on self and uses only captured values, since it must
        // also run when the screen has closed. The provider has its own QPointer because
        // m_provider cannot be read through a screen that is gone.
        if (answer.succeeded()) {
            DeleteNotification(id, type, classId);
            // The unit leaves the list at once rather than waiting for a reload.
            if (provider)
                provider->removeUnit(id);
        }
        // reportAnswer needs the screen, so without it the outcome is told through a notice
        // instead.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        const bool closeSheet =
            admin_cards::reportAnswer(answer, self, QStringLiteral("تم الحذف بنجاح"), unit_manage::kNotDeleted);
        // The flag is cleared before done may close the sheet, so the screen is ready for another
        // deletion by then. The signal follows last, for failures as well.
        self->setDeleting(false);
        if (done)
            done(closeSheet);
        emit self->deleteFinished();
    });
}

// Static, because the answer handler calls it even after the screen is gone. Here the type comes
// before the class id, while unitWithdrawal takes the class id first; both are strings, so the
// compiler would not notice a swap.
void Unit_Manage::DeleteNotification(const QString& id, const QString& type, const QString& classId)
{
    // Nobody waits for the withdrawal, and its answer is not read.
    PushRequest::unitWithdrawal(id, classId, type).withdraw(nullptr);
}

void Unit_Manage::confirmDeleteAll()
{
    if (m_deleting)
        return;
    const Languages& texts = AppScope::textsOf(this);
    QPointer<Unit_Manage> self(this);
    ConfirmationDialog::show(
        texts.choose(QStringLiteral("Confirm Deletion"), QStringLiteral("تأكيد الحذف")),
        texts.choose(QStringLiteral("Do you really want to delete?"), QStringLiteral("هل انت متأكد حقًا من الحذف ؟")),
        QStringLiteral("Delete"), [self](ConfirmationDialog* shown) {
            // The dialog may be answered after the screen has closed, in which case nothing is
            // sent.
            if (self)
                self->UnitDeleteAll_Code(shown);
        },
        this);
}

void Unit_Manage::UnitDeleteAll_Code(ConfirmationDialog* dialog)
{
    // Checked again after confirmDeleteAll, because another deletion may have started while the
    // dialog was open.
    if (m_deleting)
        return;
    setDeleting(true);
    // The season code is read when the deletion is confirmed, not when the dialog was opened.
    const FormBody form{{QStringLiteral("code"), session().seasonCodeText()}};
    QPointer<Unit_Manage> self(this);
    // The dialog can be closed while the request runs, so the answer handler must not count on it.
    QPointer<ConfirmationDialog> shown(dialog);
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Unit/Unit_Delete_All")), form, nullptr,
                        net::AnswerRule::Plain, [self, shown](const net::AdminAnswer& answer) {
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        // No withdrawal: the loaded rows are not all the units deleted.
        if (admin_cards::reportAnswer(answer, self, QStringLiteral("تم الحذف الكل بنجاح"), unit_manage::kNotDeleted)) {
            // Only a reported success closes the dialog; otherwise it stays open and the list is
            // left alone.
            if (shown)
                shown->reject();
            // The list starts again from the provider's first page, since no single row can be
            // taken out as removeUnit does for one unit.
            self->m_list->reload();
        }
        self->setDeleting(false);
        emit self->deleteFinished();
    });
}

// Flag and bar change together here and nowhere else: while a deletion runs, the ring replaces the
// button, so a new hold cannot begin.
void Unit_Manage::setDeleting(bool deleting)
{
    m_deleting = deleting;
    m_barAction->setCurrentIndex(deleting ? 1 : 0);
}

bool Unit_Manage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The theme comes from the scope around the widget, which is not settled while the constructor
    // runs. That is why the icons are first coloured from here.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void Unit_Manage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

void Unit_Manage::placeAddButton()
{
    // The reading end is the left side on this right-to-left screen. No layout moves the button,
    // so this must run at each resize.
    admin_cards::placeAtReadingEnd(m_add, this, unit_manage::kAddMargin);
}

void Unit_Manage::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    // Icons carry their colour in their pixels, so each theme change has to make them anew.
    m_deleteAll->setIcon(assets::icon(QStringLiteral("delete_forever"), theme.scheme->onSurface));
    m_filterIcon->setPixmap(assets::iconPixmap(QStringLiteral("filter_alt"), theme.scheme->primary, 22, devicePixelRatioF()));
    m_clear->setIcon(assets::icon(QStringLiteral("filter_alt_off"), theme.isDark() ? QColor(0xFF, 0x8A, 0x80)
                                                                                  : QColor(0xD3, 0x2F, 0x2F)));
    // The divider has no drawing of its own: it fills itself with its palette's Window colour, so
    // that is the role to change.
    QPalette palette = m_filterDivider->palette();
    palette.setColor(QPalette::Window, theme.scheme->outlineVariant);
    m_filterDivider->setPalette(palette);
}

// Each builder returns a screen without a parent. UnitEdit alone needs an argument.
void registerUnitAdminScreens()
{
    screens::registerScreen(QStringLiteral("Unit_Manage"), [](const QVariantMap&) -> QWidget* { return new Unit_Manage(); });
    screens::registerScreen(QStringLiteral("UnitAdd"), [](const QVariantMap&) -> QWidget* { return new UnitAdd(); });
    screens::registerScreen(QStringLiteral("UnitEdit"), [](const QVariantMap& arguments) -> QWidget* {
        // A missing or unreadable row, or JSON that is not an object, gives nullptr in place of a
        // form with nothing to edit.
        const std::optional<Json> row = screens::row(arguments, QStringLiteral("rowJson"));
        if (!row || !row->is_object())
            return nullptr;
        return UnitEdit::fromRow(*row);
    });
}
