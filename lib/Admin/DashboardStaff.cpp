/*
 * Fetches one upload total per staff row from the server and shows the rows as a column of cards.
 * The constructor builds a stack of four pages (loading, empty, failure, list) and then starts the
 * read. The read's callback stores the rows and the outcome, rebuild() hands the old and new rows
 * to the card list, and showState() picks the page from m_loading, m_failed and m_rows. Those
 * three must therefore be up to date before showState() runs. A retry on the failure page goes
 * through the same read again.
 */
#include "Admin/DashboardStaff.h"

#include "Admin/AdminAvatar.h"
#include "Admin/AdminCards.h"
#include "Admin/AdsStaff_Manage.h"
#include "Services/Data/AppSettings.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/BidiText.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace staff_upload_totals {

const char* const kDots = "assets/images/Animation/loading-dots-in-yellow.json";
const QString kPath = QStringLiteral("API/Admin_kw/AdsStaff/Ads_Total.php");
constexpr int kMaxListWidth = 760;
constexpr int kAvatarRadius = 24;
constexpr int kBadgeSide = 56;

using admin_cards::textOf;

// The school's short name on a round badge.
class Badge : public QWidget {
public:
    explicit Badge(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("staffTotalBadge"));
        setAccessibleName(appSettings().schoolShortName);
        setFixedSize(kBadgeSide, kBadgeSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The theme is looked up on each paint, so the badge keeps no colours that could go stale.
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.scheme->primaryContainer);
        painter.drawEllipse(QRectF(rect()));
        // The disc was drawn without a pen to have no outline; the text needs one again.
        painter.setPen(theme.scheme->onPrimaryContainer);
        painter.setFont(withPixelSize(font(), 12, QFont::DemiBold));
        // Four pixels are kept free on each side: a 56 px badge leaves 48 px for the name, and a
        // longer name ends in an ellipsis.
        const QRect inner = rect().adjusted(4, 0, -4, 0);
        painter.drawText(inner, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(appSettings().schoolShortName, Qt::ElideRight, inner.width()));
    }
};

// One row's card. The labels are filled once in the constructor and the row itself is not kept;
// only the full total line stays in m_total, because it has to be shortened anew for each width.
// Colours are set apart from the texts, in applyTheme(), so that a palette change can repeat them.
class TotalCard : public Card {
public:
    TotalCard(const Json& row, QWidget* parent)
        : Card(parent), m_total(QStringLiteral("#أجمالي الرفع : ") + bidi::isolate(shownText(textOf(row, "total"))))
    {
        setObjectName(QStringLiteral("staffTotalCard"));
        setProperty("staffId", textOf(row, "id"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 10, 14, 10);
        column->setSpacing(6);

        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        line->addWidget(new Badge(this));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* titleLine = new QHBoxLayout;
        titleLine->setSpacing(4);
        m_name = styledLabel(textOf(row, "name"), QStringLiteral("staffTotalName"), 16, QFont::Bold, this);
        titleLine->addWidget(m_name);
        m_verified = new QLabel(this);
        m_verified->setObjectName(QStringLiteral("staffTotalVerified"));
        titleLine->addWidget(m_verified);
        titleLine->addStretch(1);
        texts->addLayout(titleLine);
        m_type = styledLabel(textOf(row, "type") + QLatin1Char(' ') + appSettings().schoolShortName,
                             QStringLiteral("staffTotalType"), 13, QFont::Normal, this);
        texts->addWidget(m_type);
        line->addLayout(texts, 1);
        auto* avatar = new AdminAvatar(adsstaff::avatarPath(row), QString(), kAvatarRadius, this);
        avatar->setObjectName(QStringLiteral("staffTotalAvatar"));
        line->addWidget(avatar);
        column->addLayout(line);

        m_totalLabel = styledLabel(m_total, QStringLiteral("staffTotalUploads"), 16, QFont::Normal, this);
        // A QLabel without word wrap asks for the width of its whole text; a minimum of 1 lets the
        // card become narrower than the line.
        m_totalLabel->setMinimumWidth(1);
        // Without AlignAbsolute, Qt would mirror AlignRight to the left in a right-to-left layout.
        m_totalLabel->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        column->addWidget(m_totalLabel);
        // The shortening starts from m_total and not from the label's current text, so a card that
        // grows wider gets the cut part back.
        admin_cards::fitToWidth(m_totalLabel, [this](int width) {
            return m_totalLabel->fontMetrics().elidedText(m_total, Qt::ElideRight, width);
        });
        applyTheme();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        // Palette changes that come in while applyTheme() is setting colours are ignored, so it
        // cannot call itself again.
        if (event->type() == QEvent::PaletteChange && !m_theming)
            applyTheme();
    }

private:
    void applyTheme()
    {
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        setTextColour(m_name, theme.scheme->onSurface);
        setTextColour(m_type, theme.scheme->onSurfaceVariant);
        setTextColour(m_totalLabel, theme.scheme->onSurface);
        const QColor blue = theme.isDark() ? QColor(0x64, 0xB5, 0xF6) : QColor(0x19, 0x76, 0xD2);
        // The colour is baked into the pixmap, so the icon is made anew for each theme. The pixel
        // ratio is passed along for dense screens.
        m_verified->setPixmap(assets::iconPixmap(QStringLiteral("verified"), blue, 16, devicePixelRatioF()));
        m_theming = false;
    }

    QString m_total;
    QLabel* m_name = nullptr;
    QLabel* m_verified = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_totalLabel = nullptr;
    bool m_theming = false;
};

// Wraps content in a named page, with equal stretches above and below so that it stays in the
// middle. The content is moved under the new view, which owns it from then on, whatever parent it
// had before.
QWidget* centredView(QWidget* content, const QString& name, QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setObjectName(name);
    auto* column = new QVBoxLayout(view);
    column->addStretch(1);
    content->setParent(view);
    column->addWidget(content, 0, Qt::AlignCenter);
    column->addStretch(1);
    return view;
}

} // namespace staff_upload_totals

// All pages must exist before the first read starts, because Ads_Show_Data() calls showState(),
// which uses the stack and its pages.
DashboardStaff::DashboardStaff(QWidget* parent) : QWidget(parent)
{
    using namespace staff_upload_totals;
    setObjectName(QStringLiteral("dashboardStaff"));
    // Its texts are Arabic in both languages.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QString(), this);
    m_frame->setObjectName(QStringLiteral("dashboardStaffFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states, 1);

    auto* dots = new LottieWidget(QString::fromLatin1(kDots), m_states);
    dots->setObjectName(QStringLiteral("staffTotalsLoadingDots"));
    dots->setFixedSize(200, 120);
    m_loadingView = centredView(dots, QStringLiteral("staffTotalsLoading"), m_states);
    m_states->addWidget(m_loadingView);

    QLabel* empty = styledLabel(QStringLiteral("لاتوجد موظفين حتى الان !"), QStringLiteral("staffTotalsEmptyText"), 16,
                                QFont::DemiBold, m_states);
    empty->setAlignment(Qt::AlignCenter);
    m_emptyView = centredView(empty, QStringLiteral("staffTotalsEmpty"), m_states);
    m_states->addWidget(m_emptyView);

    m_failure = new StateView(m_states);
    m_failure->setObjectName(QStringLiteral("staffTotalsFailure"));
    connect(m_failure, &StateView::retryRequested, this, [this] { Ads_Show_Data(); });
    m_states->addWidget(m_failure);

    m_area = design::contentScrollArea(m_states, QStringLiteral("staffTotalsArea"));
    auto* page = new QWidget(m_area);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(12, 8, 12, 16);
    auto* column = new QWidget(page);
    // On a wide page the column stops at 760 px and the rest is split evenly: a 1000 px page has
    // 976 px between its margins, which leaves 108 px on each side.
    column->setMaximumWidth(kMaxListWidth);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_column->addStretch(1);
    centre->addWidget(column, 1);
    m_area->setWidget(page);
    m_area->setWidgetResizable(true);
    m_cards = new LazyRows(m_area, m_column, 0, this);
    m_states->addWidget(m_area);

    Ads_Show_Data();
    // While the first read is running m_rows is still empty, so this sets the title with a count
    // of 0. The loading page stays in front because showState() tests m_loading first.
    rebuild(m_rows);
}

void DashboardStaff::Ads_Show_Data()
{
    if (m_read)
        return;
    m_loading = true;
    m_failed = false;
    showState();
    net::ReadRequest request;
    request.url = net::apiAddress(staff_upload_totals::kPath);
    request.cached = false;
    net::read(this, m_read, std::move(request), [this](net::ReadAnswer& answer) {
        // Cleared before anything else, so that a slot of loadFinished() can start a new read
        // instead of being turned away by the check on m_read.
        m_read = nullptr;
        // The rows on screen are kept aside before m_rows is replaced, as rebuild() needs both
        // lists. After a failed read both are the same, and the title goes on counting the earlier
        // rows.
        const QList<Json> shown = m_rows;
        if (!answer.failed())
            m_rows = answer.takeRows();
        m_loading = false;
        m_failed = answer.failed();
        m_failureWords = answer.failure;
        rebuild(shown);
        // Sent last, so listeners find the rows, the flags and the visible page already settled.
        emit loadFinished();
    });
}

void DashboardStaff::rebuild(const QList<Json>& shown)
{
    QWidget* column = m_column->parentWidget();
    // The list read again keeps its cards of unchanged rows and its place.
    m_cards->update(shown, m_rows, [column, rows = m_rows](int index) -> QWidget* {
        return new staff_upload_totals::TotalCard(rows.at(index), column);
    });
    m_frame->setTitle(QStringLiteral("الاحصائيات : ") + bidi::isolateLtr(QString::number(m_rows.size())));
    showState();
}

// The order of the tests matters. Loading comes first, so a retry hides the old error; failure
// comes before empty, because a failed first read also leaves m_rows empty and would otherwise be
// shown as having no staff.
void DashboardStaff::showState()
{
    QWidget* shown = m_area;
    if (m_loading)
        shown = m_loadingView;
    else if (m_failed)
        shown = m_failure;
    else if (m_rows.isEmpty())
        shown = m_emptyView;
    if (shown == m_failure)
        m_failure->showFailure(m_failureWords);
    m_states->setCurrentWidget(shown);
}

bool DashboardStaff::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // A new parent can put the page under another scope, so the follow call is repeated then and
    // on each show, with m_scope carried from call to call.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void DashboardStaff::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    // The label is found by the object name given in the constructor, so both names must change
    // together; otherwise the colour is silently not set. The cards colour themselves.
    if (auto* empty = findChild<QLabel*>(QStringLiteral("staffTotalsEmptyText")))
        setTextColour(empty, theme.scheme->onSurfaceVariant);
}
