/*
 * Builds the admin screen for weekly reports: a scaffolded list of cards with an add button
 * floating over it. Rows come from the shared provider through the list, which makes a card per
 * row and binds its three actions to handlers of the screen. Opening a PDF, editing and deleting
 * go through the gradeforms helpers with the Report family, while the add form is pushed on the
 * navigator. Deletion runs from the confirmation sheet to the request, and its result reloads the
 * list before it reaches the sheet. Card colours are derived from the current theme and recomputed
 * when the palette changes.
 */
#include "Admin/Report_Manage.h"

#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/GradeForms.h"
#include "Admin/ReportAdd.h"
#include "Home/HomeRecords.h"
#include "Model/PushRequest.h"
#include "Providers/Admin_Report_Manage_Provider.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/RelativeTime.h"
#include "localization/Languages.h"
#include "Widget/ElidedLabel.h"
#include "Widget/PlainLabel.h"
#include "Widget/TapTracker.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace report_manage {

// Gap in pixels given to placeAtReadingEnd for the floating add button.
constexpr int kAddMargin = 16;

using admin_cards::lineTextOf;
using admin_cards::textOf;

// One colour per card action; remove also tints the card's PDF icon, so changing it alters both.
struct Hues {
    QColor view, edit, remove;
};

// Starting colours before any contrast correction: pale tints for the dark theme, saturated ones
// for the light. Callers that draw should use huesOf, which adjusts these to the actual card and
// page colours.
Hues designedHuesOf(const ThemeData& theme)
{
    if (theme.isDark())
        return {QColor(0xFF, 0xB7, 0x4D), QColor(0x4D, 0xB6, 0xAC), QColor(0xFF, 0x8A, 0x80)};
    return {QColor(0xEF, 0x6C, 0x00), QColor(0x00, 0x79, 0x6B), QColor(0xD5, 0x00, 0x00)};
}

// The hues, each deepened (lightened over the dark page) only as far as text
// on the cards needs; a little above the rule, so that the anti-aliased
// strokes of small text still reach it.
Hues huesOf(const ThemeData& theme)
{
    Hues hues = designedHuesOf(theme);
    // The loop goes over addresses so that each field of the local copy is rewritten in place;
    // looping over values would leave hues unchanged.
    for (QColor* hue : {&hues.view, &hues.edit, &hues.remove})
        *hue = design::readableOn(*hue, theme.cardColor, theme.pageBackground, 4.8);
    return hues;
}

// One of a card's actions: its icon in a tinted circle above its label.
class ActionButton : public QAbstractButton {
public:
    // The label serves twice, as the text painted under the icon and as the accessible name. No
    // colour is set here: the owner must call setColour before the first paint, which ReportCard
    // does through applyTheme.
    ActionButton(const QString& label, const QString& iconName, QWidget* parent)
        : QAbstractButton(parent), m_iconName(iconName)
    {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        // Reachable with Tab but not focused by a click, so the focus ring drawn in paintEvent
        // does not linger after a mouse press.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The height matches the painted geometry: the circle spans y 2 to 36 and the label takes
        // the 20 px from 38 to 58. Change these numbers together.
        setFixedHeight(58);
    }

    void setColour(const QColor& colour)
    {
        m_colour = colour;
        update();
    }

    QSize sizeHint() const override { return {72, 58}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred horizontally: at a width of 100 the left edge is (100 - 34) / 2 = 33. The 2 px
        // above leave room for the focus ring, whose stroke reaches 0.75 px outside the circle.
        const QRectF circle((width() - 34) / 2.0, 2, 34, 34);
        painter.setPen(hasFocus() ? QPen(m_colour, 1.5) : Qt::NoPen);
        // Pressed is tested before hovered because a pressed button is usually under the mouse
        // too; the other order would hide the pressed shade.
        painter.setBrush(admin_cards::withAlpha(m_colour, isDown() ? 0.26 : (underMouse() ? 0.2 : 0.13)));
        painter.drawEllipse(circle);
        // An inset of 8 on each side of the 34 px circle leaves 18 px, the size asked of the icon,
        // so the pixmap is not rescaled.
        painter.drawPixmap(circle.adjusted(8, 8, -8, -8).toRect(),
                           assets::iconPixmap(m_iconName, m_colour, 18, devicePixelRatioF()));
        painter.setFont(withPixelSize(font(), 12, QFont::DemiBold));
        painter.setPen(m_colour);
        painter.drawText(QRect(0, 38, width(), height() - 38), Qt::AlignCenter, text());
    }

    // The fill depends on underMouse(), so entering and leaving must each ask for a repaint or the
    // hover shade would lag behind.
    void enterEvent(QEnterEvent* event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }

    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    QString m_iconName;
    QColor m_colour;
};

// The week badge: its text on the primary colour at 12 %.
class WeekBadge : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The fill comes from the label's own palette text colour, so recolouring the text
        // recolours the badge with it.
        painter.setBrush(admin_cards::withAlpha(palette().color(QPalette::WindowText), 0.12));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
        // The painter must be closed before QLabel paints, since a widget can have only one active
        // painter at a time. The background goes first so that the text lands on top.
        painter.end();
        QLabel::paintEvent(event);
    }
};

// One weekly report: PDF icon, title, student, week badge with the report's
// age, a divider and the three actions; a tap elsewhere opens the PDF.
class ReportCard : public Card {
public:
    struct Actions {
        // All three must be set: the card calls them without checking for an empty function.
        std::function<void()> open, edit, remove;
    };

    // Reads the row once to fill the labels and keeps no copy of it; later taps rely on the
    // callbacks in actions. The position is the row's zero-based place in the list and is used
    // only for the week badge.
    ReportCard(const Json& row, int position, Actions actions, QWidget* parent)
        : Card(parent), m_actions(std::move(actions))
    {
        setObjectName(QStringLiteral("reportCard"));
        setProperty("reportId", json::field(row, "id"));
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 6);
        column->setSpacing(8);

        auto* top = new QHBoxLayout;
        top->setSpacing(12);
        m_pdfIcon = new QLabel(this);
        m_pdfIcon->setObjectName(QStringLiteral("reportCardPdfIcon"));
        m_pdfIcon->setFixedSize(44, 44);
        m_pdfIcon->setAlignment(Qt::AlignCenter);
        top->addWidget(m_pdfIcon, 0, Qt::AlignTop);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        m_title = new ElidedLabel(lineTextOf(row, "title"), this);
        m_title->setObjectName(QStringLiteral("reportCardTitle"));
        m_title->setFont(withPixelSize(font(), 15, QFont::Bold));
        texts->addWidget(m_title);
        auto* studentRow = new QHBoxLayout;
        studentRow->setSpacing(4);
        m_personIcon = new QLabel(this);
        m_personIcon->setFixedSize(16, 16);
        studentRow->addWidget(m_personIcon);
        m_student = new ElidedLabel(lineTextOf(row, "stud_name"), this);
        m_student->setObjectName(QStringLiteral("reportCardStudent"));
        m_student->setFont(withPixelSize(font(), 13));
        studentRow->addWidget(m_student, 1);
        texts->addLayout(studentRow);
        top->addLayout(texts, 1);

        auto* side = new QVBoxLayout;
        side->setSpacing(4);
        m_week = new WeekBadge(this);
        m_week->setObjectName(QStringLiteral("reportWeekBadge"));
        // The row's position decides the number, not its date: position 0 shows week 1.
        m_week->setText(Report_Manage::weekText(AppScope::textsOf(parent).week(), position));
        m_week->setFont(withPixelSize(font(), 12, QFont::Bold));
        m_week->setAlignment(Qt::AlignCenter);
        m_week->setContentsMargins(10, 3, 10, 3);
        side->addWidget(m_week, 0, Qt::AlignHCenter);
        m_time = styledLabel(QString(), QStringLiteral("reportCardTime"), 11, QFont::Normal, this);
        relative_time::follow(m_time, row, "datecreate");
        m_time->setAlignment(Qt::AlignCenter);
        side->addWidget(m_time, 0, Qt::AlignHCenter);
        top->addLayout(side);
        column->addLayout(top);

        m_divider = admin_cards::divider(this);
        column->addWidget(m_divider);

        auto* actionsRow = new QHBoxLayout;
        actionsRow->setSpacing(6);
        m_view = new ActionButton(QStringLiteral("عرض"), QStringLiteral("visibility"), this);
        m_view->setObjectName(QStringLiteral("reportViewButton"));
        m_edit = new ActionButton(QStringLiteral("تعديل"), QStringLiteral("edit"), this);
        m_edit->setObjectName(QStringLiteral("reportEditButton"));
        m_delete = new ActionButton(QStringLiteral("حذف"), QStringLiteral("delete"), this);
        m_delete->setObjectName(QStringLiteral("reportDeleteButton"));
        for (ActionButton* action : {m_view, m_edit, m_delete})
            actionsRow->addWidget(action, 1);
        // A left press on a button is consumed by the button, so it does not also reach the card's
        // tap handling and open the PDF.
        connect(m_view, &QAbstractButton::clicked, this, [this] { m_actions.open(); });
        connect(m_edit, &QAbstractButton::clicked, this, [this] { m_actions.edit(); });
        connect(m_delete, &QAbstractButton::clicked, this, [this] { m_actions.remove(); });
        column->addLayout(actionsRow);
        // Must stay last, because it dereferences the labels, divider and buttons created above.
        applyTheme();
    }

    QString weekText() const { return m_week->text(); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_tap.press(event, rect()))
            event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Opening happens on release, and only when m_tap, which also saw the press, accepts it
        // within the card's rectangle.
        if (m_tap.release(event, rect()))
            m_actions.open();
        event->accept();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (TapTracker::opensOnKey(event)) {
            m_actions.open();
            // A key that opens the card stops here; others go on to the base class.
            return;
        }
        Card::keyPressEvent(event);
    }

    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            applyTheme();
    }

private:
    void applyTheme()
    {
        // Setting style sheets and colours can itself cause change events, and changeEvent calls
        // back into this method. The flag makes such a nested call return at once instead of
        // recursing.
        if (m_theming)
            return;
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        const Hues hues = huesOf(theme);
        m_view->setColour(hues.view);
        m_edit->setColour(hues.edit);
        m_delete->setColour(hues.remove);
        const QColor pdf = hues.remove;
        m_pdfIcon->setPixmap(assets::iconPixmap(QStringLiteral("picture_as_pdf"), pdf, 28, devicePixelRatioF()));
        // The alpha of 30 is on the 0 to 255 scale, about 12 %, giving a faint tile behind the
        // icon in the same hue.
        m_pdfIcon->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 30); border-radius: 12px;")
                                     .arg(pdf.red())
                                     .arg(pdf.green())
                                     .arg(pdf.blue()));
        m_personIcon->setPixmap(
            assets::iconPixmap(QStringLiteral("person"), theme.scheme->onSurfaceVariant, 16, devicePixelRatioF()));
        m_title->setColor(theme.scheme->onSurface);
        m_student->setColor(theme.scheme->onSurfaceVariant);
        setTextColour(m_week, theme.scheme->primary);
        setTextColour(m_time, theme.scheme->onSurfaceVariant);
        admin_cards::paintDivider(m_divider, theme.scheme->outlineVariant);
        m_theming = false;
    }

    Actions m_actions;
    QLabel* m_pdfIcon = nullptr;
    QLabel* m_personIcon = nullptr;
    ElidedLabel* m_title = nullptr;
    ElidedLabel* m_student = nullptr;
    QLabel* m_week = nullptr;
    QLabel* m_time = nullptr;
    QWidget* m_divider = nullptr;
    ActionButton* m_view = nullptr;
    ActionButton* m_edit = nullptr;
    ActionButton* m_delete = nullptr;
    TapTracker m_tap;
    bool m_theming = false;
};

} // namespace report_manage

// The order matters: the provider is fetched before the list that takes it, and the list is opened
// only after its card factory, empty text and the add button are in place.
Report_Manage::Report_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace report_manage;
    setObjectName(QStringLiteral("reportManage"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("إدارة تقارير الطلاب"), this);
    m_frame->setObjectName(QStringLiteral("reportManageFrame"));
    m_frame->titleLabel()->setFont(withPixelSize(m_frame->titleLabel()->font(), 18, QFont::Bold));
    m_frame->titleLabel()->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    m_provider = &ProviderList::get<Admin_Report_Manage_Provider>();
    AdminListScaffold::Cards cards;
    cards.height = [](const Json&, int) { return kCardHeight; };
    // m_list is still null when this lambda is created; it is read when a card is made, by which
    // time the assignment below has happened.
    cards.make = [this](const Json& row, int index, QWidget* parent) -> QWidget* {
        const QString id = json::field(row, "id");
        ReportCard::Actions actions;
        // Each handler works on the held row passed in by the list, not on the row the card was
        // built from. The index and id together tell the list which row is meant.
        actions.open = m_list->onRow(index, id, "id", [this](const Json& held) { openPdf(held); });
        actions.edit = m_list->onRow(index, id, "id", [this](const Json& held) { edit(held); });
        actions.remove = m_list->onRow(index, id, "id", [this](const Json& held) {
            ReportDelete(textOf(held, "title"), json::field(held, "id"), json::field(held, "pdf"),
                         json::field(held, "student"));
        });
        return new ReportCard(row, index, std::move(actions), parent);
    };
    m_list = new AdminListScaffold(*m_provider, std::move(cards), m_frame->bodyWidget());
    // Extra space under the last card, so that it can be scrolled clear of the floating add
    // button.
    m_list->setRoomBelow(AdminListScaffold::kFloatingButtonRoom);
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setEmptyText(QStringLiteral("لا يوجد حالياً أي تقارير"));
    m_frame->body()->addWidget(m_list, 1);

    // Kept out of the layout and made a child of the screen after m_frame, so it stacks above the
    // list; placeAddButton gives it its geometry.
    m_add = new AppButton(AppButton::Filled, QStringLiteral("إضافة تقرير"), this);
    m_add->setObjectName(QStringLiteral("reportAddButton"));
    m_add->setIconName(QStringLiteral("add"));
    m_add->setKeepsCase(true);
    m_add->setFixedHeight(48);
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QAbstractButton::clicked, this, [this] { add(); });
    m_list->open();
}

Report_Manage::~Report_Manage()
{
    // m_sheet is a QPointer, so it reads null if the sheet has already been destroyed. One that
    // still exists is hidden at once and left to the event loop to delete.
    if (m_sheet) {
        m_sheet->hide();
        m_sheet->deleteLater();
    }
}

QString Report_Manage::weekText(const QString& week, int position)
{
    // No separator is added, so any space must come from week itself: "Week " at position 2 gives
    // "Week 3". As the number follows the place in the list, deleting a row shifts the numbers of
    // the rows after it on reload.
    return week + QString::number(position + 1);
}

void Report_Manage::_refreshProducts()
{
    m_list->reload();
}

void Report_Manage::openPdf(const Json& row)
{
    gradeforms::openPdf(this, gradeforms::Family::Report, row);
}

void Report_Manage::edit(const Json& row)
{
    gradeforms::openEditForm(this, gradeforms::Family::Report, row);
}

void Report_Manage::add()
{
    Navigator* navigator = Navigator::of(this);
    // Without a navigator around the screen there is nowhere to push the form, so the tap does
    // nothing.
    if (!navigator)
        return;
    // The callback below runs when the form closes, by which time this screen may be gone; the
    // guarded pointer turns that case into a no-op.
    QPointer<Report_Manage> self(this);
    // "Main" is not "Student", so the form lets the user pick the student. The route's result is
    // ignored, hence the list reloads even if the form was left without adding anything.
    navigator->push(SlideRightRoute([]() -> QWidget* { return new ReportAdd(QStringLiteral("Main"), QString(), QString()); },
                                    QStringLiteral("ReportAdd")),
                    [self](const QVariant&) {
        if (self)
            self->_refreshProducts();
    });
}

void Report_Manage::ReportDelete(const QString& title, const QString& fileId, const QString& pdf,
                                 const QString& studentId)
{
    // Keeps one confirmation at a time: a second request while a sheet is open is dropped, not
    // queued.
    if (m_sheet && m_sheet->isOpen())
        return;
    auto* sheet = new AdminSheet(this);
    sheet->setObjectName(QStringLiteral("reportDeleteSheet"));
    sheet->setLayoutDirection(Qt::RightToLeft);
    sheet->setTitle(QStringLiteral("تأكيد الحذف"));
    // Isolating the title keeps a Latin or mixed-direction name from reordering the quotation
    // marks and the Arabic text around it.
    sheet->setText(QStringLiteral("هل أنت متأكد من حذف التقرير \"") + bidi::isolate(title) + QStringLiteral("\"؟\n")
                   + QStringLiteral("لا يمكن التراجع عن هذا الإجراء."));
    sheet->textLabel()->setAlignment(Qt::AlignCenter);
    sheet->setConfirm(QStringLiteral("حذف نهائياً"), QStringLiteral("delete_forever"), QColor(0xE5, 0x39, 0x35));
    sheet->setBusyText(QStringLiteral("جاري الحذف..."));
    // Nothing is deleted until the sheet runs this request. The strings are captured by value
    // because that happens after ReportDelete has returned and its reference arguments may no
    // longer exist.
    sheet->setRequest([this, fileId, pdf, studentId](AdminSheet::Done done) {
        ReportDelete_Code(fileId, pdf, studentId, std::move(done));
    });
    m_sheet = sheet;
    sheet->open();
}

// Passes deleteFile two callbacks: one takes the outcome, the other withdraws the push. m_deleting
// stays true from this call until the outcome arrives.
void Report_Manage::ReportDelete_Code(const QString& fileId, const QString& pdf, const QString& studentId,
                                      AdminSheet::Done done)
{
    m_deleting = true;
    gradeforms::deleteFile(gradeforms::Family::Report, fileId, pdf, this,
                           [this, done](bool deleted) {
        // A failed deletion leaves the list as it is, yet the flag is still cleared, done hears
        // false and deleteFinished is emitted. So the signal means the attempt ended, not that it
        // succeeded.
        if (deleted)
            _refreshProducts();
        m_deleting = false;
        // done is empty by default, when called without a sheet, and calling an empty
        // std::function would throw.
        if (done)
            done(deleted);
        // Captures only the two ids and calls a static method, so the withdrawal does not depend
        // on this screen still existing.
        emit deleteFinished();
    }, [fileId, studentId] { DeleteNotification(fileId, studentId); });
}

void Report_Manage::DeleteNotification(const QString& fileId, const QString& studentId)
{
    PushRequest::reportWithdrawal(fileId, studentId).withdraw(nullptr);
}

void Report_Manage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The button is outside the layout, so each size change has to move it by hand. Qt also
    // delivers a resize event before the first show, which gives it its initial place.
    placeAddButton();
}

void Report_Manage::placeAddButton()
{
    // At least 150 px wide, growing for longer text: a hint of 120 gives 150, a hint of 180 stays
    // 180. The height is the 48 px fixed in the constructor.
    const QSize size(qMax(m_add->sizeHint().width(), 150), m_add->height());
    admin_cards::placeAtReadingEnd(m_add, this, size, report_manage::kAddMargin);
}
