/*
 * Reads the viewers of one announcement and shows them as rows that open the student's profile
 * when tapped. Get_Data starts a read; its answer updates m_loading, m_failed and m_viewers, from
 * which redraw picks one of four stacked pages. A failed read is repeated after a delay, and the
 * user can start one sooner through retry. Each read takes a new generation number, by which
 * overtaken answers and timed retries are dropped. The number of views in the title comes from the
 * caller and does not follow the rows read.
 */
#include "Admin/Ads_Views.h"

#include "Admin/AdminAvatar.h"
#include "Admin/AdminCards.h"
#include "Model/SessionValues.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/Scheduler.h"
#include "UI/AppScope.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/ShellContext.h"
#include "UI/Theme/BidiText.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace ads_views {

constexpr int kAvatarRadius = 24;
const char* const kLoadingAnimation = "assets/images/Animation/like_animation.json";

Scheduler& retryScheduler()
{
    // Looked up at each call, so the shell's scheduler is used as soon as there is a shell, and
    // Qt's own until then.
    if (ShellContext* shell = ShellContext::current())
        return shell->scheduler();
    return qtScheduler();
}

QString encoded(const QString& text)
{
    return net::queryValue(text);
}

// One viewer: name and class, user name, picture, and the two states; a tap
// opens the profile.
class ViewerRow : public admin_cards::TapRow {
public:
    ViewerRow(const Json& viewer, QWidget* parent) : admin_cards::TapRow(parent)
    {
        setObjectName(QStringLiteral("adsViewerRow"));
        setProperty("studentId", json::field(viewer, "stud_id"));
        setCursor(Qt::PointingHandCursor);
        // The row takes focus from the Tab key but not from a click; paintEvent shows it by the
        // colour of the outline.
        setFocusPolicy(Qt::TabFocus);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 10, 14, 10);
        column->setSpacing(6);
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        m_avatar = new AdminAvatar(json::field(viewer, "image1"), QStringLiteral("uploads/Student/"), kAvatarRadius, this);
        m_avatar->setObjectName(QStringLiteral("adsViewerAvatar"));
        m_avatar->setFixedSize(2 * kAvatarRadius, 2 * kAvatarRadius);
        // The avatar lets mouse events through, so a tap on the picture reaches the row and opens
        // the profile too.
        m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(m_avatar);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The class is isolated so that a title in another script cannot change the order of the
        // name and the slash.
        m_name = styledLabel(json::field(viewer, "stud_name") + QStringLiteral(" / ") + bidi::isolate(json::field(viewer, "title")),
                             QStringLiteral("adsViewerName"), 15, QFont::DemiBold, this);
        // Isolated as left-to-right, so the @ stays in front of the user name on a right-to-left
        // page.
        m_user = styledLabel(bidi::isolateLtr(QStringLiteral("@") + json::field(viewer, "stud_username")),
                             QStringLiteral("adsViewerUser"), 13, QFont::Normal, this);
        // Both lines start on the page's reading side, whatever their script.
        const Qt::Alignment side = Qt::AlignAbsolute | Qt::AlignVCenter
            | (parent && parent->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
        for (QLabel* label : {m_name, m_user}) {
            label->setAlignment(side);
            // A minimum of 1 lets the label become narrower than its text, so a long name cannot
            // force the row wider than the list.
            label->setMinimumWidth(1);
            label->setContentsMargins(0, 0, 0, 2);
            texts->addWidget(label);
        }
        line->addLayout(texts, 1);
        column->addLayout(line);
        // Each value stands before its caption in the string and is isolated, so its own direction
        // does not disturb the text around it.
        m_states = styledLabel(bidi::isolate(json::field(viewer, "view_state")) + QStringLiteral(" : حاله الرؤيه ")
                                   + QStringLiteral(" - ") + bidi::isolate(json::field(viewer, "noti"))
                                   + QStringLiteral(" : حاله الاشعار "),
                               QStringLiteral("adsViewerStates"), 12, QFont::Normal, this);
        m_states->setAlignment(Qt::AlignCenter);
        column->addWidget(m_states);
        applyTheme();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // The card lies one pixel inside the widget, so its outline is not cut at the edges: a row
        // of 300 by 80 gets a card of 298 by 78.
        card.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
        painter.fillPath(card, theme.cardColor.isValid() ? theme.cardColor : theme.scheme->surface);
        painter.setPen(QPen(hasFocus() ? theme.scheme->primary : theme.scheme->outlineVariant, 1));
        painter.drawPath(card);
    }

    void changeEvent(QEvent* event) override
    {
        admin_cards::TapRow::changeEvent(event);
        // m_theming keeps applyTheme from being entered again if its own colouring sends a palette
        // change back to the row.
        if (event->type() == QEvent::PaletteChange && !m_theming)
            applyTheme();
    }

private:
    void applyTheme()
    {
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        setTextColour(m_name, theme.scheme->onSurface);
        setTextColour(m_user, theme.scheme->onSurfaceVariant);
        setTextColour(m_states, theme.scheme->onSurfaceVariant);
        m_theming = false;
    }

    AdminAvatar* m_avatar = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_user = nullptr;
    QLabel* m_states = nullptr;
    bool m_theming = false;
};

} // namespace ads_views

Ads_Views::Ads_Views(const QString& announcementId, const QString& viewCount, QWidget* parent)
    : QWidget(parent), m_id(announcementId)
{
    using namespace ads_views;
    setObjectName(QStringLiteral("adsViews"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral(" مشاهدات الاعلان : ") + bidi::isolateLtr(viewCount), this);
    m_frame->setObjectName(QStringLiteral("adsViewsFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states, 1);

    m_loadingView = new QWidget(m_states);
    m_loadingView->setObjectName(QStringLiteral("adsViewsLoading"));
    auto* loadingColumn = new QVBoxLayout(m_loadingView);
    auto* loading = new LottieWidget(QString::fromLatin1(kLoadingAnimation), m_loadingView);
    loading->setFixedSize(220, 220);
    loadingColumn->addWidget(loading, 0, Qt::AlignCenter);
    m_states->addWidget(m_loadingView);

    m_empty = makeEmptyView(m_states, QStringLiteral("adsViewsEmpty"));
    m_empty->showEmpty(QStringLiteral("ليس هناك مشاهدات"));
    m_states->addWidget(m_empty);

    m_failure = makeFailureView(m_states, QStringLiteral("adsViewsFailure"), [this] { retry(); });
    m_states->addWidget(m_failure);

    // The viewers under the line that marks them when a later read failed.
    m_listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(m_listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    // True when the last read failed, retry has not started another since, and there are viewers
    // to keep. Without viewers the failure page reports it instead.
    m_notice = new RefreshNotice([this] { return m_failed && !m_loading && !m_viewers.isEmpty(); },
                                 [this] { retry(); }, m_listPage);
    listColumn->addWidget(m_notice);
    QScrollArea* area = design::contentScrollArea(m_listPage, QStringLiteral("adsViewsArea"));
    m_list = new QWidget(area);
    m_list->setObjectName(QStringLiteral("adsViewsList"));
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(12, 10, 12, 10);
    m_listColumn->setSpacing(8);
    area->setWidget(m_list);
    area->setWidgetResizable(true);
    listColumn->addWidget(area, 1);
    m_states->addWidget(m_listPage);

    // Drawn before the read, so a page is chosen however long the answer takes. The four pages and
    // the notice must exist by now, because redraw uses them all.
    redraw();
    Get_Data();
}

QString Ads_Views::avatarUrl(const Json& viewer)
{
    return AdminAvatar::urlFor(json::field(viewer, "image1"), QStringLiteral("uploads/Student/"));
}

QList<QWidget*> Ads_Views::rows() const
{
    // Rows are made as direct children of m_list, so the search need not go into the widgets
    // inside them.
    return m_list->findChildren<QWidget*>(QStringLiteral("adsViewerRow"), Qt::FindDirectChildrenOnly);
}

QLabel* Ads_Views::emptyLabel() const
{
    return m_empty->messageLabel();
}

void Ads_Views::Get_Data()
{
    // If read 1 is still running when retry starts read 2, m_generation becomes 2; the answer to
    // read 1 then finds 1 against 2 and returns.
    const quint64 generation = ++m_generation;
    // Both values are encoded, so that a character such as & in them cannot end the parameter
    // early.
    const QString url = net::apiAddress(QStringLiteral("API/Admin_kw/Ads/Ads_Views.php?code=")
                                        + ads_views::encoded(session().seasonCodeText()) + QStringLiteral("&x=")
                                        + ads_views::encoded(m_id));
    net::ReadRequest request;
    request.url = url;
    request.cached = false;
    net::read(this, std::move(request), [this, generation](net::ReadAnswer& answer) {
        // An answer overtaken by a later read changes nothing.
        if (generation != m_generation)
            return;
        m_loading = false;
        if (answer.failed()) {
            m_failed = true;
            // The cause is set before redraw, so the failure page never comes up with an earlier
            // one.
            m_failure->showFailure(answer.failure);
            redraw();
            // The screen is the retry's context: once it has gone, none runs;
            // a read started meanwhile (a retry button) makes it needless.
            ads_views::retryScheduler().singleShot(kRetryMs, this, [this, generation] {
                // This calls Get_Data and not retry, so the flags stay as they are and the failure
                // remains in view while the read runs. Another failure sets the next timer.
                if (generation == m_generation)
                    Get_Data();
            });
            emit readFinished();
            return;
        }
        m_failed = false;
        // Old viewers are replaced even when the answer has no rows; redraw then goes to the empty
        // page.
        m_viewers = answer.takeRows();
        rebuildRows();
        redraw();
        emit readFinished();
    });
}

void Ads_Views::retry()
{
    // The flags are set and drawn before the read, so a press shows at once: the loading page
    // replaces the failure page, or the notice above kept viewers loses its condition.
    m_failed = false;
    m_loading = true;
    redraw();
    Get_Data();
}

void Ads_Views::redraw()
{
    // Viewers read before stay shown through a reload and a failed one.
    if (!m_viewers.isEmpty())
        m_states->setCurrentWidget(m_listPage);
    else if (m_loading)
        m_states->setCurrentWidget(m_loadingView);
    else if (m_failed)
        m_states->setCurrentWidget(m_failure);
    else
        m_states->setCurrentWidget(m_empty);
    // Refreshed whichever page was chosen, since the notice's condition rests on the same flags.
    m_notice->refresh();
}

void Ads_Views::rebuildRows()
{
    // Taking an item out of the layout does not delete its widget, so both are deleted here, the
    // widget first because it is reached through the item. The closing stretch has no widget, and
    // deleting null does nothing.
    while (QLayoutItem* item = m_listColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Json& viewer : std::as_const(m_viewers)) {
        auto* row = new ads_views::ViewerRow(viewer, m_list);
        // The handler keeps its own copy of the viewer, so it does not depend on m_viewers, which
        // the next read replaces.
        connect(row, &admin_cards::TapRow::tapped, this, [this, viewer] { openProfile(viewer); });
        m_listColumn->addWidget(row);
    }
    // The stretch takes up the spare height, so a few rows stay together at the top.
    m_listColumn->addStretch(1);
}

void Ads_Views::openProfile(const Json& viewer)
{
    admin_cards::openStudentProfile(this, viewer);
}
