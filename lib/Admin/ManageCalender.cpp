#include "Admin/ManageCalender.h"

#include "Admin/AdminCards.h"
#include "Admin/CalenderAdd.h"
#include "Admin/CalenderEdit.h"
#include "Home/Calender.h"
#include "Model/SessionValues.h"
#include "Providers/CachedRead.h"
#include "Providers/ProviderQuery.h"
#include "Services/AppServices.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/SnackBar_Message.h"
#include "Services/TimeDate/convertToAgo.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/RelativeTime.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace managecalender {

const char* const kLoadingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
constexpr int kMaxListWidth = 720;
constexpr int kAddMargin = 16;
// The most lines a card shows of an event's name.
constexpr int kNameLines = 3;

using admin_cards::textOf;

// A row's date-time as the server writes it; also a bare day (midnight) or
// an ISO text with a "T".
QDateTime dateTimeOf(const QString& text)
{
    QDateTime at = QDateTime::fromString(text, kDateTimeFormat);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid()) {
        const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (day.isValid())
            at = QDateTime(day, QTime(0, 0));
    }
    return at;
}

// The age of a date-time text; the text as received when it is none.
QString ageOf(const QString& text)
{
    const QDateTime at = QDateTime::fromString(text, kDateTimeFormat);
    return at.isValid() ? convertToAgo(at) : text;
}

std::optional<EditValues> editValuesOf(const Json& row)
{
    const QString start = textOf(row, "start");
    const QString end = textOf(row, "end");
    // The days are the texts' first ten characters read as "yyyy-MM-dd".
    const QDate startDay = QDate::fromString(start.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate endDay = QDate::fromString(end.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDateTime startAt = dateTimeOf(start);
    const QDateTime endAt = dateTimeOf(end);
    if (!startDay.isValid() || !endDay.isValid() || !startAt.isValid() || !endAt.isValid())
        return std::nullopt;
    return EditValues{startDay, endDay, startAt.time().toString(QStringLiteral("HH:mm:ss")),
                      endAt.time().toString(QStringLiteral("HH:mm:ss"))};
}

// "Start : <start>  =>  <age>" and "  End : <end>  =>  <age>" on two lines.
QString periodText(const QString& start, const QString& end)
{
    return QStringLiteral("Start : ") + bidi::isolateLtr(start) + QStringLiteral("  =>  ") + bidi::isolate(ageOf(start))
        + QLatin1Char('\n') + QStringLiteral("  End : ") + bidi::isolateLtr(end) + QStringLiteral("  =>  ")
        + bidi::isolate(ageOf(end));
}

using admin_cards::ActionButton;

class EventCard : public Card {
public:
    // The card of the screen's event at index, row. It keeps only the texts
    // it shows and asks the screen for the row when the edit form opens, so
    // a replaced list is freed whole where it goes.
    EventCard(const Json& row, int index, ManageCalender* screen, QWidget* parent) : Card(parent)
    {
        setObjectName(QStringLiteral("calenderEventCard"));
        const QString id = textOf(row, "id_calender");
        const QString name = admin_cards::shownTextOf(row, "name");
        setProperty("eventId", id);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 6);
        column->setSpacing(8);

        auto* tile = new QHBoxLayout;
        tile->setSpacing(12);
        m_badge = styledLabel(QStringLiteral("# ") + bidi::isolateLtr(id), QStringLiteral("calenderEventBadge"), 12,
                              QFont::DemiBold, this);
        m_badge->setAlignment(Qt::AlignCenter);
        m_badge->setFixedHeight(40);
        m_badge->setMinimumWidth(40);
        m_badge->setContentsMargins(6, 0, 6, 0);
        tile->addWidget(m_badge);
        m_name = styledLabel(shownText(name, kNameLines * admin_cards::kLineTextLimit), QStringLiteral("calenderEventName"),
                             16, QFont::Bold, this);
        m_name->setWordWrap(true);
        m_name->setMinimumWidth(1);
        tile->addWidget(m_name, 1);
        // A few lines, cut to the width the label gets: the view shows the whole.
        admin_cards::fitToWidth(m_name, [this, name](int width) {
            return admin_cards::withinLines(name, m_name->font(), width, kNameLines);
        });
        m_age = styledLabel(QString(), QStringLiteral("calenderEventAge"), 12, QFont::Normal, this);
        relative_time::follow(m_age, [created = textOf(row, "datecreate")]() -> QString { return ageOf(created); });
        tile->addWidget(m_age);
        column->addLayout(tile);

        m_period = styledLabel(QString(), QStringLiteral("calenderEventPeriod"), 13, QFont::Normal, this);
        relative_time::follow(m_period, [start = textOf(row, "start"), end = textOf(row, "end")]() -> QString {
            return periodText(start, end);
        });
        // The period lines are English: they read left to right.
        m_period->setLayoutDirection(Qt::LeftToRight);
        m_period->setAlignment(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter);
        m_period->setWordWrap(true);
        column->addWidget(m_period);

        m_rule = admin_cards::divider(this);
        column->addWidget(m_rule);

        auto* actions = new QHBoxLayout;
        m_view = new ActionButton(QStringLiteral("visibility"), QStringLiteral("عرض"), QStringLiteral("calenderViewButton"),
                                  this);
        m_edit = new ActionButton(QStringLiteral("edit"), QStringLiteral("تعديل"), QStringLiteral("calenderEditButton"),
                                  this);
        m_delete = new ActionButton(QStringLiteral("delete"), QStringLiteral("حذف"),
                                    QStringLiteral("calenderDeleteButton"), this);
        actions->addStretch(1);
        for (ActionButton* button : {m_view, m_edit, m_delete})
            actions->addWidget(button);
        actions->addStretch(1);
        column->addLayout(actions);

        QPointer<ManageCalender> owner(screen);
        connect(m_view, &QToolButton::clicked, this, [owner] {
            if (owner)
                owner->view();
        });
        connect(m_edit, &QToolButton::clicked, this, [owner, index] {
            if (owner && index < owner->events().size())
                owner->edit(owner->events().at(index));
        });
        connect(m_delete, &QToolButton::clicked, this, [owner, name, id] {
            if (owner)
                owner->CalenderDelete(name, id);
        });
        applyTheme();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_theming)
            applyTheme();
    }

private:
    void applyTheme()
    {
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        const admin_cards::ActionHues hues = admin_cards::actionHues(theme);
        m_view->setColour(hues.view);
        m_edit->setColour(hues.edit);
        m_delete->setColour(hues.remove);
        m_badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 20px; }")
                                   .arg(theme.scheme->primaryContainer.name(QColor::HexArgb)));
        setTextColour(m_badge, theme.scheme->onPrimaryContainer);
        setTextColour(m_name, theme.scheme->onSurface);
        setTextColour(m_age, theme.scheme->onSurfaceVariant);
        setTextColour(m_period, theme.scheme->onSurfaceVariant);
        admin_cards::paintDivider(m_rule, theme.scheme->outlineVariant);
        m_theming = false;
    }

    QLabel* m_badge = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_age = nullptr;
    QLabel* m_period = nullptr;
    QWidget* m_rule = nullptr;
    ActionButton* m_view = nullptr;
    ActionButton* m_edit = nullptr;
    ActionButton* m_delete = nullptr;
    bool m_theming = false;
};

} // namespace managecalender

ManageCalender::ManageCalender(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("manageCalender"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("Calender"), this);
    m_frame->setObjectName(QStringLiteral("manageCalenderFrame"));
    outer->addWidget(m_frame);

    m_deleteAll = new AppButton(AppButton::Filled, QStringLiteral("حذف الكل"), m_frame);
    m_deleteAll->setObjectName(QStringLiteral("calenderDeleteAllButton"));
    m_deleteAll->setIconName(QStringLiteral("delete"));
    m_deleteAll->setKeepsCase(true);
    m_deleteAll->setFixedHeight(38);
    connect(m_deleteAll, &QAbstractButton::clicked, this, [this] { CalenderDeleteALL(); });
    m_frame->addAction(m_deleteAll);

    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    // Over the list: the line that says when a reload of the events shown
    // failed.
    m_notice = new RefreshNotice([this] { return m_stale && !m_loading && !m_events.isEmpty(); }, [this] { GetData(); },
                                 m_frame->bodyWidget());
    m_frame->body()->addWidget(m_notice);
    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states, 1);

    m_loadingView = new QWidget(m_states);
    m_loadingView->setObjectName(QStringLiteral("calenderLoadingView"));
    auto* loading = new QVBoxLayout(m_loadingView);
    auto* dots = new LottieWidget(QString::fromLatin1(managecalender::kLoadingAnimation), m_loadingView);
    dots->setFixedSize(120, 60);
    loading->addStretch(1);
    loading->addWidget(dots, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    m_states->addWidget(m_loadingView);

    m_failure = new StateView(m_states);
    m_failure->setObjectName(QStringLiteral("calenderFailureView"));
    connect(m_failure, &StateView::retryRequested, this, [this] { GetData(); });
    m_states->addWidget(m_failure);

    m_area = design::contentScrollArea(m_states, QStringLiteral("calenderListArea"));
    auto* page = new QWidget(m_area);
    auto* centre = new QHBoxLayout(page);
    // The room under the last card for the floating button is the shared one.
    centre->setContentsMargins(12, 8, 12, 8);
    auto* column = new QWidget(page);
    column->setMaximumWidth(managecalender::kMaxListWidth);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    m_empty = styledLabel(QStringLiteral("لاتوجد احداث بداخل الCalender"), QStringLiteral("calenderEmptyText"), 16,
                          QFont::DemiBold, column);
    m_empty->setLayoutDirection(Qt::RightToLeft);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(240);
    m_column->addWidget(m_empty);
    m_column->addStretch(1);
    centre->addWidget(column, 1, Qt::AlignTop);
    m_area->setWidget(page);
    m_cards = new LazyRows(m_area, m_column, 1, this);
    m_states->addWidget(m_area);
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        _refreshProducts();
        done();
    });

    m_add = new FloatingButton(QStringLiteral("add"), this);
    m_add->setObjectName(QStringLiteral("calenderAddButton"));
    m_add->setToolTip(QStringLiteral("اضافة حدث جديد للCalender"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { add(); });

    GetData();
}

ManageCalender::~ManageCalender()
{
    providers::dropRead(m_read);
    // A sheet of this screen goes with it; its answer has nobody to go to.
    if (m_sheet) {
        m_sheet->hide();
        m_sheet->deleteLater();
    }
}

void ManageCalender::GetData()
{
    m_loading = true;
    m_failed = false;
    m_stale = false;
    showState();
    const QString url = net::apiAddress(QStringLiteral("API/Calender.php?code=") + providers::seasonCode());
    net::ReadRequest request;
    request.url = url;
    net::read(this, m_read, std::move(request), [this](net::ReadAnswer& answer) {
        if (answer.stale) {
            // The cached events shown could not be read again.
            m_loading = false;
            m_stale = !m_events.isEmpty();
            showState();
            return;
        }
        if (answer.failed()) {
            // Nothing cached and no answer: the screen says so and offers a
            // retry rather than loading for ever.
            m_failureWords = answer.failure;
            m_loading = false;
            m_failed = m_events.isEmpty();
            m_stale = !m_failed;
            showState();
            emit loadFinished();
            return;
        }
        // The server's answer is the one handed over already.
        if (answer.unchanged)
            return;
        // Moved out of the answer, not copied; the list replaced goes aside.
        QList<Json> replaced = std::exchange(m_events, answer.takeRows());
        m_failed = false;
        m_stale = false;
        m_loading = false;
        rebuild(replaced);
        net::freeAside(std::move(replaced));
        emit loadFinished();
    });
}

void ManageCalender::_refreshProducts()
{
    GetData();
}

void ManageCalender::view()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute([]() -> QWidget* { return new Calender(QStringLiteral("admin")); },
                                        QStringLiteral("Calender")));
}

void ManageCalender::edit(const Json& row)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    const std::optional<managecalender::EditValues> values = managecalender::editValuesOf(row);
    if (!values) {
        qWarning().noquote() << "Calendar event without a readable start or end";
        showMessage(QStringLiteral("تعذر قراءة التاريخ"), this);
        return;
    }
    // The list is not reloaded when the form returns.
    navigator->push(SlideRightRoute([row, when = *values]() -> QWidget* {
        return new CalenderEdit(admin_cards::textOf(row, "id_calender"), admin_cards::textOf(row, "name"), when.startDate,
                                when.endDate, when.startTime, when.endTime);
    }, QStringLiteral("CalenderEdit")));
}

void ManageCalender::add()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute([]() -> QWidget* { return new CalenderAdd; }, QStringLiteral("CalenderAdd")));
}

AdminSheet* ManageCalender::openSheet(const QString& text, const QString& objectName)
{
    AdminSheet* sheet = admin_cards::deletionSheet(this, objectName, text);
    sheet->setBusyText(QStringLiteral("جاري الحذف...."));
    m_sheet = sheet;
    return sheet;
}

void ManageCalender::CalenderDelete(const QString& name, const QString& id)
{
    if (m_deleting || (m_sheet && m_sheet->isOpen()))
        return;
    AdminSheet* sheet = openSheet(QStringLiteral("العنوان : ") + bidi::isolate(name),
                                  QStringLiteral("calenderDeleteSheet"));
    sheet->setRequest([this, id](AdminSheet::Done done) { CalenderDelete_Code(id, std::move(done)); });
    sheet->open();
}

void ManageCalender::CalenderDelete_Code(const QString& id, AdminSheet::Done done)
{
    m_deleting = true;
    const FormBody form{{QStringLiteral("id"), id}};
    QPointer<ManageCalender> self(this);
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Calender/Delete_Calender")), form, nullptr,
                        net::AnswerRule::Plain, [self, done](const net::AdminAnswer& answer) {
        if (self)
            self->finishDelete(answer, done);
        else
            write_notice::tell(answer);
    });
}

void ManageCalender::CalenderDeleteALL()
{
    if (m_deleting || (m_sheet && m_sheet->isOpen()))
        return;
    AdminSheet* sheet = openSheet(QStringLiteral("سيتم حذف الكل !!"), QStringLiteral("calenderDeleteAllSheet"));
    sheet->setRequest([this](AdminSheet::Done done) { CalenderDelete_CodeALL(std::move(done)); });
    sheet->open();
}

void ManageCalender::CalenderDelete_CodeALL(AdminSheet::Done done)
{
    m_deleting = true;
    const FormBody form{{QStringLiteral("code"), session().seasonCodeText()}};
    QPointer<ManageCalender> self(this);
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Calender/Delete_All_Calender")), form, nullptr,
                        net::AnswerRule::Plain, [self, done](const net::AdminAnswer& answer) {
        if (self)
            self->finishDelete(answer, done);
        else
            write_notice::tell(answer);
    });
}

void ManageCalender::finishDelete(const net::AdminAnswer& answer, const AdminSheet::Done& done)
{
    const bool closeSheet =
        admin_cards::reportAnswer(answer, this, QStringLiteral("تم الحذف بنجاح"), QStringLiteral("لم يتم حذف بنجاح"));
    if (closeSheet)
        GetData();
    m_deleting = false;
    if (done)
        done(closeSheet);
    emit deleteFinished();
}

void ManageCalender::rebuild(const QList<Json>& shown)
{
    QWidget* column = m_column->parentWidget();
    // The list read again keeps its cards of unchanged rows and its place.
    m_cards->update(shown, m_events, [this, column](int index) -> QWidget* {
        return new managecalender::EventCard(m_events.at(index), index, this, column);
    });
    m_empty->setVisible(m_events.isEmpty());
    showState();
}

void ManageCalender::showState()
{
    QWidget* shown = m_area;
    if (m_loading)
        shown = m_loadingView;
    else if (m_failed)
        shown = m_failure;
    if (shown == m_failure)
        m_failure->showFailure(m_failureWords);
    m_states->setCurrentWidget(shown);
    m_notice->refresh();
    m_add->raise();
}

bool ManageCalender::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void ManageCalender::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

void ManageCalender::placeAddButton()
{
    admin_cards::placeAtReadingEnd(m_add, this, managecalender::kAddMargin);
}

void ManageCalender::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    setTextColour(m_empty, theme.scheme->onSurfaceVariant);
}

void registerCalendarAdmin()
{
    screens::registerScreen(QStringLiteral("ManageCalender"),
                            [](const QVariantMap&) -> QWidget* { return new ManageCalender(); });
}
