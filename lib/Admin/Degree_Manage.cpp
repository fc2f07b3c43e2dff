/*
 * Lists stored grade files as cards and lets the user open, edit, delete or add one.
 * AdminListScaffold takes the rows from the provider and asks two callbacks for the height and the
 * widget of a row; a card's actions lead back through the list to openPdf(), edit() or
 * DegreeDelete(). A confirmed deletion runs through DegreeDelete_Code(), which records the id in
 * m_deleted and has the cards rebuilt, whereupon both callbacks give that row no room. m_deleting
 * and m_sheet together keep a second deletion from starting.
 */
#include "Admin/Degree_Manage.h"

#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/DegreeAdd.h"
#include "Admin/GradeForms.h"
#include "Home/HomeRecords.h"
#include "Model/PushRequest.h"
#include "Providers/Admin_Degree_Manage_Provider.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/ElidedLabel.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "Widget/TapTracker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace degree_manage {

constexpr int kAddSide = 56;
constexpr int kAddMargin = 16;

using admin_cards::lineTextOf;
using admin_cards::textOf;

// One grade file: class, title with its age and the student on one line
// (a tap opens the PDF), and the three actions under it.
class DegreeCard : public Card {
public:
    // The card calls these without testing them, and an empty std::function throws when called, so
    // all three must be set.
    struct Actions {
        std::function<void()> open, edit, remove;
    };

    DegreeCard(const Json& row, Actions actions, QWidget* parent) : Card(parent), m_actions(std::move(actions))
    {
        setObjectName(QStringLiteral("degreeCard"));
        setProperty("degreeId", json::field(row, "degree_id"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 10, 14, 6);
        column->setSpacing(6);

        m_line = new QWidget(this);
        m_line->setObjectName(QStringLiteral("degreeCardLine"));
        m_line->setCursor(Qt::PointingHandCursor);
        // A plain QWidget has no click signal, so the card watches the mouse events of the line
        // itself. Presses that the labels inside leave unhandled pass up to it as well.
        m_line->installEventFilter(this);
        auto* line = new QHBoxLayout(m_line);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        m_class = styledLabel(lineTextOf(row, "class"), QStringLiteral("degreeCardClass"), 14, QFont::Bold, m_line);
        m_class->setAlignment(Qt::AlignCenter);
        // Class names narrower than 36 px all take the same width, so the titles beside them line
        // up from card to card.
        m_class->setMinimumWidth(36);
        line->addWidget(m_class);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = new ElidedLabel(lineTextOf(row, "title"), m_line);
        m_title->setObjectName(QStringLiteral("degreeCardTitle"));
        m_title->setFont(withPixelSize(font(), 15, QFont::DemiBold));
        texts->addWidget(m_title);
        m_time = styledLabel(QString(), QStringLiteral("degreeCardTime"), 12, QFont::Normal, m_line);
        relative_time::follow(m_time, row, "createdate");
        texts->addWidget(m_time);
        line->addLayout(texts, 1);
        m_student = new ElidedLabel(lineTextOf(row, "stud_name"), m_line);
        m_student->setObjectName(QStringLiteral("degreeCardStudent"));
        m_student->setFont(withPixelSize(font(), 13));
        // As wide as the name needs, up to a third of a phone-wide card.
        m_student->setFixedWidth(qMin(QFontMetrics(m_student->font()).horizontalAdvance(m_student->text()) + 8, 150));
        line->addWidget(m_student);
        column->addWidget(m_line);

        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(4);
        buttons->addStretch(1);
        m_view = button(QStringLiteral("عرض"), QStringLiteral("visibility"), QStringLiteral("degreeViewButton"), buttons);
        m_edit = button(QStringLiteral("تعديل"), QStringLiteral("edit"), QStringLiteral("degreeEditButton"), buttons);
        m_delete = button(QStringLiteral("حذف"), QStringLiteral("delete"), QStringLiteral("degreeDeleteButton"), buttons);
        buttons->addStretch(1);
        connect(m_view, &QAbstractButton::clicked, this, [this] { m_actions.open(); });
        connect(m_edit, &QAbstractButton::clicked, this, [this] { m_actions.edit(); });
        connect(m_delete, &QAbstractButton::clicked, this, [this] { m_actions.remove(); });
        column->addLayout(buttons);
        // Comes last because applyTheme() uses the labels and the three buttons without testing
        // for null.
        applyTheme();
    }

protected:
    // Turns a press and release on the line into a tap. The tracker keeps the press between the
    // two events, and the PDF opens only if it accepts the release. Events of other watched
    // objects, and other events of the line, go on to Card.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_line) {
            if (event->type() == QEvent::MouseButtonPress)
                return m_tap.press(static_cast<QMouseEvent*>(event), m_line->rect());
            if (event->type() == QEvent::MouseButtonRelease) {
                // The release is consumed even when it does not count as a tap, so the line never
                // handles it a second time.
                if (m_tap.release(static_cast<QMouseEvent*>(event), m_line->rect()))
                    m_actions.open();
                return true;
            }
        }
        return Card::eventFilter(watched, event);
    }

    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            applyTheme();
    }

private:
    // Makes one action button and appends it to the row. The card is its parent and the layout
    // only places it; the accent is left to applyTheme(), which is why the caller keeps the
    // pointer.
    AppButton* button(const QString& label, const QString& icon, const QString& name, QHBoxLayout* row)
    {
        auto* action = new AppButton(AppButton::Text, label, this);
        action->setObjectName(name);
        action->setIconName(icon);
        action->setKeepsCase(true);
        row->addWidget(action);
        return action;
    }

    void applyTheme()
    {
        // Setting colours can bring a palette change back to changeEvent() and so to this method;
        // the flag ends that round at once.
        if (m_theming)
            return;
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        const bool dark = theme.isDark();
        setTextColour(m_class, theme.scheme->primary);
        m_title->setColor(theme.scheme->onSurface);
        setTextColour(m_time, theme.scheme->onSurfaceVariant);
        m_student->setColor(theme.scheme->onSurfaceVariant);
        m_view->setAccent(dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xEF, 0x6C, 0x00));
        m_edit->setAccent(dark ? QColor(0x4D, 0xB6, 0xAC) : QColor(0x00, 0x79, 0x6B));
        m_delete->setAccent(dark ? QColor(0xFF, 0x8A, 0x80) : QColor(0xD5, 0x00, 0x00));
        m_theming = false;
    }

    Actions m_actions;
    QWidget* m_line = nullptr;
    QLabel* m_class = nullptr;
    ElidedLabel* m_title = nullptr;
    QLabel* m_time = nullptr;
    ElidedLabel* m_student = nullptr;
    AppButton* m_view = nullptr;
    AppButton* m_edit = nullptr;
    AppButton* m_delete = nullptr;
    TapTracker m_tap;
    bool m_theming = false;
};

} // namespace degree_manage

Degree_Manage::Degree_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace degree_manage;
    setObjectName(QStringLiteral("degreeManage"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أدارة درجات الطلاب"), this);
    m_frame->setObjectName(QStringLiteral("degreeManageFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    // The provider belongs to ProviderList; only its address is held here and the destructor
    // leaves it alone.
    m_provider = &ProviderList::get<Admin_Degree_Manage_Provider>();
    AdminListScaffold::Cards cards;
    // A deleted file's card takes no room (its gap included) until the next load.
    cards.height = [this](const Json& row, int) {
        // The negative height cancels the gap that goes with the row: -gap + gap = 0. With a
        // height of 0 the neighbours would stand two gaps apart. Ids are remembered rather than
        // indexes, so the right row is skipped wherever it stands.
        return m_deleted.contains(json::field(row, "degree_id")) ? -AdminListScaffold::kCardGap : kCardHeight;
    };
    cards.make = [this](const Json& row, int index, QWidget* parent) -> QWidget* {
        const QString id = json::field(row, "degree_id");
        // A deleted file stands as an empty place of no height.
        if (m_deleted.contains(id))
            return new QWidget(parent);
        DegreeCard::Actions actions;
        // Both the index and the id go to onRow, and the action works on the row that is passed
        // back, not on the one this card was drawn from. m_list is read only when a card is made,
        // so it must be assigned before cards are asked for.
        actions.open = m_list->onRow(index, id, "degree_id", [this](const Json& held) { openPdf(held); });
        actions.edit = m_list->onRow(index, id, "degree_id", [this](const Json& held) { edit(held); });
        actions.remove = m_list->onRow(index, id, "degree_id", [this](const Json& held) {
            DegreeDelete(textOf(held, "title"), json::field(held, "degree_id"), json::field(held, "pdf"),
                         json::field(held, "student"));
        });
        return new DegreeCard(row, std::move(actions), parent);
    };
    m_list = new AdminListScaffold(*m_provider, std::move(cards), m_frame->bodyWidget());
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_frame->body()->addWidget(m_list, 1);

    // A child of the page that is in no layout, so it floats over the list; created after the
    // frame, it is stacked above it. Its position comes from placeAddButton() on each resize.
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("degreeAddButton"));
    m_add->setToolTip(QStringLiteral("أضافة درجات جديدة"));
    m_add->setAccessibleName(QStringLiteral("أضافة درجات جديدة"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setFixedSize(kAddSide, kAddSide);
    m_add->setIconSize(QSize(28, 28));
    connect(m_add, &QToolButton::clicked, this, [this] { add(); });
    applyTheme();
    // Opened last, when the callbacks, m_list and the add button are all in place.
    m_list->open();
}

Degree_Manage::~Degree_Manage()
{
    // The QPointer is null if the sheet has already been destroyed. A living one is hidden right
    // away, because deleteLater() waits for the event loop.
    if (m_sheet) {
        m_sheet->hide();
        m_sheet->deleteLater();
    }
}

void Degree_Manage::_refreshProducts()
{
    m_list->reload();
}

void Degree_Manage::openPdf(const Json& row)
{
    gradeforms::openPdf(this, gradeforms::Family::Degree, row);
}

void Degree_Manage::edit(const Json& row)
{
    gradeforms::openEditForm(this, gradeforms::Family::Degree, row);
}

void Degree_Manage::add()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute([]() -> QWidget* { return new DegreeAdd(QStringLiteral("Main"), QString(), QString()); },
                                        QStringLiteral("DegreeAdd")));
}

void Degree_Manage::DegreeDelete(const QString& title, const QString& fileId, const QString& pdf,
                                 const QString& studentId)
{
    // Two stages are covered: the open sheet blocks a second one before the user confirms, and
    // m_deleting blocks it while the request runs, even if the sheet is gone by then.
    if (m_deleting || (m_sheet && m_sheet->isOpen()))
        return;
    auto* sheet = new AdminSheet(this);
    sheet->setObjectName(QStringLiteral("degreeDeleteSheet"));
    sheet->setLayoutDirection(Qt::RightToLeft);
    sheet->setTitle(QStringLiteral("هل انت متاكد من عملية الحذف"));
    sheet->setText(QStringLiteral("عنوان ملف الدرجات : ") + bidi::isolate(title));
    sheet->setConfirm(QStringLiteral("حذف الان"), QStringLiteral("delete"), QColor(0xE5, 0x39, 0x35));
    sheet->setBusyText(QStringLiteral("جاري الحذف...."));
    // The strings are captured by value, because the references given to this method may be long
    // dead when the user confirms.
    sheet->setRequest([this, fileId, pdf, studentId](AdminSheet::Done done) {
        DegreeDelete_Code(fileId, pdf, studentId, std::move(done));
    });
    m_sheet = sheet;
    sheet->open();
}

void Degree_Manage::DegreeDelete_Code(const QString& fileId, const QString& pdf, const QString& studentId,
                                      AdminSheet::Done done)
{
    m_deleting = true;
    // The first callback updates the page. The second, which withdraws the push, captures only the
    // two ids and calls a static method, so it needs nothing from the page.
    gradeforms::deleteFile(gradeforms::Family::Degree, fileId, pdf, this,
                           [this, done, fileId](bool deleted) {
        if (deleted) {
            // The file leaves the list at once rather than staying deletable.
            m_deleted.insert(fileId);
            // The id has to be in m_deleted before this call, as the rebuilt cards look there for
            // their height and content.
            m_list->rebuildCards();
        }
        // Cleared before done and the signal, so whoever hears of the end already reads
        // isDeleting() as false. This happens after a failure too, which leaves the file free to
        // be tried again.
        m_deleting = false;
        // done is empty when the caller gave none, and calling an empty std::function would throw.
        if (done)
            done(deleted);
        emit deleteFinished();
    }, [fileId, studentId] { DeleteNotification(fileId, studentId); });
}

void Degree_Manage::DeleteNotification(const QString& fileId, const QString& studentId)
{
    PushRequest::degreeWithdrawal(fileId, studentId).withdraw(nullptr);
}

void Degree_Manage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

bool Degree_Manage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void Degree_Manage::placeAddButton()
{
    using namespace degree_manage;
    admin_cards::placeAtReadingEnd(m_add, this, QSize(kAddSide, kAddSide), kAddMargin);
}

void Degree_Manage::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    m_add->setIcon(assets::icon(QStringLiteral("add"), theme.scheme->onPrimary));
    // The radius is half the side, 56 / 2 = 28, which makes the square button a circle. Under the
    // pointer the primary colour is shown 15 percent brighter. Icon and style sheet both hold
    // fixed colours, so each theme change sets them again.
    m_add->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }"
                                        "QToolButton:hover { background: %3; }")
                             .arg(theme.scheme->primary.name())
                             .arg(degree_manage::kAddSide / 2)
                             .arg(theme.scheme->primary.lighter(115).name()));
}
