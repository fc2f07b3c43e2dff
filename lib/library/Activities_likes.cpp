/*
 * Shows the students who liked one activity as a scrolling list of cards. getData reads the rows
 * and, when no answer came or the server failed, plans itself again a limited number of times; the
 * outcome is left in m_loading, m_failure and m_likers. redraw looks at these in that order and
 * shows the loading animation, the failure, the empty text or the list. A tap on a card sends its
 * row on to the student's profile. The failure view can call retry, which clears the old outcome
 * before it reads again.
 */
#include "library/Activities_likes.h"

#include "Admin/AdminCards.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/Scheduler.h"
#include "UI/AppScope.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "library/StudentAreaLook.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace activity_likers {

constexpr int kAvatar = 48;
const char* const kLoadingAnimation = "assets/images/Animation/like_animation.json";

// Whether asking again may bring the list: no answer came, or the server
// failed. An ended session signed the user out, and an answer that could
// not be read would come back the same.
bool worthRetrying(const net::ReadAnswer& answer)
{
    switch (answer.problem) {
    case net::ReadProblem::NoAnswer:
    case net::ReadProblem::TimedOut:
        return true;
    case net::ReadProblem::Status:
        // A status of 503 is worth another try and one of 404 is not; a problem of this kind that
        // carries no status is not repeated either.
        return answer.status && *answer.status >= 500;
    default:
        return false;
    }
}

std::shared_ptr<Scheduler>& retryScheduler()
{
    // Empty until setRetryScheduler fills it, and while it is empty new pages fall back on
    // qtScheduler. It is handed out by reference so that the setter can replace it.
    static std::shared_ptr<Scheduler> scheduler;
    return scheduler;
}

// One student who liked the activity; a tap opens their profile.
class LikerRow : public QWidget {
    Q_OBJECT
public:
    LikerRow(const Json& row, const studentarea::Colours& colours, QWidget* parent)
        : QWidget(parent), m_fill(colours.strip)
    {
        setObjectName(QStringLiteral("activityLikerRow"));
        setCursor(Qt::PointingHandCursor);
        setProperty("studentId", json::field(row, "stud_id"));
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(16, 10, 16, 10);
        line->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // As far as a label shows them: a text of megabytes costs no more.
        auto* name = plainLabel(json::fieldPrefix(row, "stud_name", kShownTextLimit) + QStringLiteral(" / ")
                                    + json::fieldPrefix(row, "title", kShownTextLimit),
                                this);
        name->setObjectName(QStringLiteral("activityLikerName"));
        QFont bold = name->font();
        bold.setWeight(QFont::DemiBold);
        name->setFont(bold);
        QPalette palette = name->palette();
        palette.setColor(QPalette::WindowText, colours.title);
        name->setPalette(palette);
        auto* user = plainLabel(QStringLiteral("@") + json::fieldPrefix(row, "stud_username", kShownTextLimit), this);
        user->setObjectName(QStringLiteral("activityLikerUser"));
        palette.setColor(QPalette::WindowText, colours.muted);
        user->setPalette(palette);
        texts->addWidget(name);
        texts->addWidget(user);
        // Both lines start on the page's reading side, whatever their script.
        const Qt::Alignment side = Qt::AlignAbsolute | Qt::AlignVCenter
                                   | (parent && parent->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
        // AlignAbsolute keeps Qt from swapping left and right for a label that itself runs right
        // to left; the side comes from the parent's direction alone.
        name->setAlignment(side);
        user->setAlignment(side);
        line->addLayout(texts, 1);
        // A picture field that reads as the text "null" gets the general avatar; any other value
        // is taken as a file name in the students' upload folder.
        const QString image = json::field(row, "image1");
        const QString url = image == QLatin1String("null") ? net::apiAddress(QStringLiteral("userprofile/img_avatar1.png"))
                                                           : net::fileAddress(net::apiAddress(QStringLiteral("uploads/Student/")), image);
        auto* avatar = buildCachedNetworkImage(url, this);
        avatar->setObjectName(QStringLiteral("activityLikerAvatar"));
        avatar->setFixedSize(kAvatar, kAvatar);
        avatar->setCornerRadius(kAvatar / 2.0);
        // Clicks on the picture reach the row, so the avatar opens the profile like the rest of
        // the card.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(avatar);
        // The whole record is kept, since tapped passes it on and the labels hold only shortened
        // text.
        m_row = row;
    }

signals:
    void tapped(const Json& row);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shadow lies one pixel lower than the card at top and bottom, so what shows of it is
        // a thin line under the card's lower edge.
        QPainterPath shadow;
        shadow.addRoundedRect(QRectF(rect()).adjusted(2, 3, -2, -1), 10, 10);
        painter.fillPath(shadow, QColor(0, 0, 0, 14));
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 10, 10);
        painter.fillPath(path, m_fill);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release counts only inside the row, so dragging off it before letting go calls the
        // tap off.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit tapped(m_row);
    }

private:
    Json m_row;
    QColor m_fill;
};

} // namespace activity_likers

Activities_likes::Activities_likes(const QString& id, QWidget* parent) : QWidget(parent), m_id(id)
{
    using namespace activity_likers;
    setObjectName(QStringLiteral("activitiesLikes"));
    // The scheduler is taken once, when the page is made: a later setRetryScheduler reaches only
    // pages made after it.
    m_scheduler = retryScheduler();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // In Arabic in both languages.
    m_frame = new PageFrame(QStringLiteral("تسجيلات أعجاب بالنشاط"), this);
    m_frame->setObjectName(QStringLiteral("activitiesLikesFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    // The first three pages are picked by number in redraw: 0 loading, 1 the empty text, 2 the
    // list. The failure view comes last and is picked by pointer. A page added in between would
    // shift the numbers.
    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states, 1);

    auto* loading = new LottieWidget(QString::fromLatin1(kLoadingAnimation), m_states);
    loading->setObjectName(QStringLiteral("activityLikersLoading"));
    loading->setFixedHeight(400);
    auto* loadingPage = new QWidget(m_states);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    loadingColumn->addWidget(loading, 0, Qt::AlignCenter);
    m_states->addWidget(loadingPage);

    auto* empty = new QLabel(QStringLiteral("ليس هناك أعجاب"), m_states);
    empty->setObjectName(QStringLiteral("activityLikersEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    m_states->addWidget(empty);

    QScrollArea* area = design::contentScrollArea(m_states, QStringLiteral("activityLikersArea"));
    m_list = new QWidget(area);
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(10, 8, 10, 8);
    m_listColumn->setSpacing(6);
    // The rows go above it (made as the list scrolls to them).
    m_listColumn->addStretch(1);
    area->setWidget(m_list);
    area->setWidgetResizable(true);
    m_rows = new LazyRows(area, m_listColumn, 0, this);
    m_states->addWidget(area);

    m_failureView = makeFailureView(m_states, QStringLiteral("activityLikersFailure"), [this] { retry(); });
    m_states->addWidget(m_failureView);

    // Starting the read does not choose a page by itself, so redraw is called here to show the
    // first one without waiting for the answer.
    getData();
    redraw();
}

Activities_likes::~Activities_likes()
{
    // Many rows take long to free: they go off the window's thread.
    net::freeAside(std::move(m_likers));
}

void Activities_likes::setRetryScheduler(std::shared_ptr<Scheduler> scheduler)
{
    activity_likers::retryScheduler() = std::move(scheduler);
}

// During the automatic repeats m_loading is left as it was and redraw is not called, so the page
// does not change between tries, and only the failure of the last one is shown.
void Activities_likes::getData()
{
    const QString url = net::apiAddress(QStringLiteral("API/Admin_kw/Activities/Activities_likes.php?x=") + net::queryValue(m_id));
    net::ReadRequest request;
    request.url = url;
    request.cached = false;
    net::read(this, m_read, std::move(request), [this](net::ReadAnswer& answer) {
        if (answer.failed()) {
            // The count covers the repeats, not the first read, so one run asks at most 1 +
            // kMaxRetries times. A failure not worth repeating ends the run at once, whatever the
            // count.
            if (activity_likers::worthRetrying(answer) && m_retries < kMaxRetries) {
                ++m_retries;
                // The context is this screen: once it has gone, no retry runs.
                Scheduler& scheduler = m_scheduler ? *m_scheduler : qtScheduler();
                scheduler.singleShot(kRetryMs, this, [this] { getData(); });
                return;
            }
            // Kept in a field because redraw takes a non-empty m_failure as the sign to show the
            // failure view.
            m_failure = answer.failure;
            m_loading = false;
            redraw();
            return;
        }
        // A good answer gives the next read its full number of repeats again.
        m_retries = 0;
        // The likers replaced go aside when many.
        net::freeAside(std::exchange(m_likers, answer.takeRows()));
        m_loading = false;
        redraw();
    });
}

void Activities_likes::retry()
{
    // A successful getData does not clear m_failure, so it has to be cleared here: redraw looks at
    // it before the likers and would go on showing the failure in place of a loaded list. The
    // count goes back to 0 so that the repeats are allowed anew.
    m_retries = 0;
    m_failure.clear();
    m_loading = true;
    redraw();
    getData();
}

void Activities_likes::redraw()
{
    using namespace activity_likers;
    // Loading outranks a failure, and both return before LazyRows is called, so the rows already
    // made are left untouched behind either page.
    if (m_loading) {
        m_states->setCurrentIndex(0);
        return;
    }
    if (!m_failure.isEmpty()) {
        m_failureView->showFailure(m_failure);
        m_states->setCurrentWidget(m_failureView);
        return;
    }
    // The colours are read once for each redraw and copied into the maker, so rows made on later
    // scrolling match those made before them.
    const studentarea::Colours colours = studentarea::coloursOf(AppScope::themeOf(this));
    // Likers read again as shown change nothing on screen; changed ones keep the list's place.
    m_rows->show(m_shown, m_likers, [this, colours](int index) -> QWidget* {
        // A row can be made long after this call has ended, so it is read from m_shown, a field,
        // and not from anything local.
        auto* line = new LikerRow(m_shown.at(index), colours, m_list);
        connect(line, &LikerRow::tapped, this, [this](const Json& liker) { admin_cards::openStudentProfile(this, liker); });
        return line;
    });
    // No card is left of rows that have gone.
    m_states->setCurrentIndex(m_likers.isEmpty() ? 1 : 2);
}

#include "Activities_likes.moc"
