/*
 * Turns a course list answer into courses or a failure text, and builds the widgets that show
 * them. The reading functions touch no widget, so a caller can run them away from the window's
 * thread and take over a finished CourseListAnswer. buildCourseList() makes a stack of two pages,
 * the ListState and the scrolling list, and leaves it to the caller to pick the page and fill the
 * cards. A card begins with startCourseCard() and grows with addDetailLine(); these pieces take
 * their colours once, when made, while the card frame and ListState look the theme up again later.
 */
#include "Admin/Attendance/CourseListParts.h"

#include "Admin/Attendance/ApiService.h"
#include "Admin/Attendance/CourseFormSheet.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace course_parts {

const QColor CourseCardFrame::kOwnBorder{0xF4, 0x43, 0x36};

constexpr int kCardRadius = 14;
constexpr int kBookSide = 44;
constexpr int kStateIconSide = 56;
const QString kDash = QStringLiteral("—");

// None and an empty result mean different things here: none is an answer that cannot be read, an
// empty CourseRows is a day or list without courses.
std::optional<CourseRows> readCourses(const Json& answer, bool withRows)
{
    // A list of anything but objects is a failure, as for every list: never
    // an empty day.
    const Json* data = json::member(answer, "data");
    // The order of the tests matters, as data is dereferenced only once it is known to exist. An
    // empty array passes all_of, so [] gives zero courses, while [{...}, 5] is refused as a whole
    // because of its second element.
    if (!data || !data->is_array() || !std::all_of(data->begin(), data->end(), json::isRow))
        return std::nullopt;
    CourseRows rows;
    for (const Json& row : *data) {
        // Both lists grow in the same pass, so rows[i] is the source of courses[i]. Without
        // withRows the rows list stays empty and must not be indexed alongside the courses.
        rows.courses.append(Course::fromJson(row));
        if (withRows)
            rows.rows.append(row);
    }
    return rows;
}

CourseListAnswer readCourseList(const Json& answer, bool withRows)
{
    // Starts as no courses and no error. One of the two is then filled in, so a caller has to look
    // at error first: an empty course list alone does not tell a failure from an empty answer.
    CourseListAnswer read;
    if (!attendance::isDone(answer)) {
        read.error = attendance::stateText(answer);
        return read;
    }
    // The answer is done but may still have the wrong shape; that case gets a fixed state text,
    // since the answer itself carries no failure to quote.
    if (std::optional<CourseRows> rows = readCourses(answer, withRows))
        read.read = std::move(*rows);
    else
        read.error = QStringLiteral("unexpected_format");
    return read;
}

const QStringList& dayNames()
{
    // Built on the first call and shared afterwards, which is why a reference can be returned.
    // Index 0 is Saturday and index 6 is Friday.
    static const QStringList names{QStringLiteral("السبت"),    QStringLiteral("الأحد"),
                                   QStringLiteral("الاثنين"),  QStringLiteral("الثلاثاء"),
                                   QStringLiteral("الأربعاء"), QStringLiteral("الخميس"),
                                   QStringLiteral("الجمعة")};
    return names;
}

QString scheduleText(const Course& course)
{
    // A time as the clock writes it ("09:05", not the stored "9:5:00"); one
    // that does not read is shown as stored.
    const auto shown = [](const std::optional<QString>& stored) {
        // Three outcomes: "9:5:00" parses and becomes "09:05", a text such as "abc" does not parse
        // and is returned unchanged, and a missing time becomes the dash.
        const std::optional<QTime> time = CourseFormSheet::parseTime(stored);
        return time ? time->toString(QStringLiteral("HH:mm")) : stored.value_or(kDash);
    };
    // Times are Latin digits inside an Arabic line: each keeps its own order.
    return course.weekday + QStringLiteral(" • ") + bidi::isolate(shown(course.startTime)) + QStringLiteral(" - ")
           + bidi::isolate(shown(course.endTime));
}

QString teacherText(const Course& course)
{
    return course.teacherFullName.value_or(course.teacherId);
}

CourseCardFrame::CourseCardFrame(bool own, QWidget* parent) : QWidget(parent), m_own(own)
{
    // The same insets as the area in paintEvent(): 6 left, 4 top, 6 right and 8 bottom. They keep
    // a layout's children inside the painted card, so the two places have to change together.
    setContentsMargins(kShadowRoom, kShadowRoom - 2, kShadowRoom, kShadowRoom + 2);
}

QColor CourseCardFrame::borderColour() const
{
    // The own border is the same in light and dark themes; the other is looked up on each call, so
    // a repaint after a theme change picks up the new colour.
    if (m_own)
        return kOwnBorder;
    return AppScope::themeOf(this).scheme->outlineVariant;
}

void CourseCardFrame::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card is drawn smaller than the widget because a widget cannot paint outside its own
    // rectangle. The shadow needs this strip, and more of it below than above.
    const QRectF area = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom - 2, -kShadowRoom, -kShadowRoom - 2);
    if (m_own) {
        // A raised card: a soft shadow spreading below it.
        for (int step = kShadowRoom; step > 0; --step) {
            // Six translucent layers from the largest to the smallest. Step 6 reaches 3 pixels out
            // at each side and 6 below, within the 8 left free, with a corner radius of 14 + 3 =
            // 17. Layers overlap near the card, so the shadow is darkest there and fades outwards.
            // Dividing by 2.0 keeps the half pixels of odd steps.
            QPainterPath shadow;
            shadow.addRoundedRect(area.adjusted(-step / 2.0, 0, step / 2.0, step), kCardRadius + step / 2.0,
                                  kCardRadius + step / 2.0);
            painter.fillPath(shadow, QColor(0, 0, 0, theme.isDark() ? 22 : 10));
        }
    }
    QPainterPath path;
    path.addRoundedRect(area, kCardRadius, kCardRadius);
    // Painted after the shadow, whose layers also cover the card's own area, and before the
    // border, which would otherwise lose its inner half.
    painter.fillPath(path, theme.cardColor);
    painter.setPen(QPen(borderColour(), m_own ? 1.6 : 0.8));
    painter.drawPath(path);
}

CardLine::CardLine(const QString& text, QWidget* parent) : QLabel(parent), m_text(text)
{
    // Keeps QLabel from guessing the format: a name that happens to contain tags is shown letter
    // by letter.
    setTextFormat(Qt::PlainText);
    // At the card's start edge, next to its icon, whatever the script of the
    // line (a label aligns a Latin name to the left by itself).
    setAlignment(bidi::startEdge(!parent || parent->layoutDirection() == Qt::RightToLeft) | Qt::AlignVCenter);
    // The layout ignores the text's width, so a long title cannot widen the card. It also means
    // that fit() changing the text does not ask for a different width, which would lead to another
    // resize.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(plainToolTip(text));
    // A first cut at the width the label has now. The helpers below set the font after
    // construction; the resize from the layout then measures again with that font.
    fit();
}

QSize CardLine::minimumSizeHint() const
{
    // A label without word wrap asks for its whole text as minimum width. Zero lets the layout
    // make it narrower, which is when the ellipsis is needed; the height stays the label's own.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void CardLine::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void CardLine::fit()
{
    // Eliding drops the isolates around names and times: only a line that is
    // cut goes through it.
    // A line never needs more than a label shows: the rest is not measured.
    const QString text = shownText(m_text);
    const QFontMetrics metrics(font());
    const bool fits = metrics.horizontalAdvance(text) <= contentsRect().width();
    setText(fits ? text : metrics.elidedText(text, Qt::ElideRight, contentsRect().width()));
}

CardLine* titleLine(const QString& text, const QString& objectName, QWidget* card)
{
    auto* title = new CardLine(text, card);
    title->setObjectName(objectName);
    title->setFont(withPixelSize(title->font(), 16, QFont::DemiBold));
    // The colour is fixed at this moment. A card that must follow a theme change has to be made
    // again.
    setTextColour(title, AppScope::themeOf(card).scheme->onSurface);
    return title;
}

CardLine* addIconLine(QWidget* card, QHBoxLayout* row, const QString& iconName, const QString& text,
                         const QString& objectName, int pixelSize)
{
    const ThemeData& theme = AppScope::themeOf(card);
    auto* icon = new QLabel(card);
    // Two pixels larger than the text: a 13 pixel line gets a 15 pixel icon.
    icon->setPixmap(assets::icon(iconName, theme.scheme->onSurfaceVariant).pixmap(pixelSize + 2, pixelSize + 2));
    row->addWidget(icon);
    // Names and titles come from the server and the built-in lists: drawn as plain text.
    auto* label = new CardLine(text, card);
    label->setObjectName(objectName);
    label->setFont(withPixelSize(label->font(), pixelSize));
    setTextColour(label, theme.scheme->onSurfaceVariant);
    // The stretch gives the text the width left beside the icon; its own size policy claims none.
    row->addWidget(label, 1);
    return label;
}

void addDetailLine(QWidget* card, QVBoxLayout* lines, const QString& iconName, const QString& text,
                   const QString& objectName)
{
    // Made without a parent, since addLayout() below hands it to the column. The widgets in it
    // belong to the card.
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    addIconLine(card, line, iconName, text, objectName, 13);
    lines->addLayout(line);
}

QVBoxLayout* startCourseCard(const Course& course, QHBoxLayout* row, QWidget* card)
{
    row->addWidget(bookSign(card), 0, Qt::AlignVCenter);
    // This column is not yet part of row. The caller adds its further lines and then has to put
    // the column into the row itself, as CourseManageCard does with addLayout().
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    lines->addWidget(titleLine(course.subjectTitle(), QStringLiteral("courseSubject"), card));
    addDetailLine(card, lines, QStringLiteral("calendar_month"), scheduleText(course), QStringLiteral("courseSchedule"));
    return lines;
}

QLabel* bookSign(QWidget* parent)
{
    const ThemeData& theme = AppScope::themeOf(parent);
    auto* sign = new QLabel(parent);
    sign->setObjectName(QStringLiteral("courseBookSign"));
    sign->setFixedSize(kBookSide, kBookSide);
    sign->setAlignment(Qt::AlignCenter);
    sign->setPixmap(assets::icon(QStringLiteral("book"), theme.scheme->onPrimaryContainer).pixmap(24, 24));
    // name() gives the colour as "#rrggbb", the form a style sheet reads. It is written into the
    // sheet as text, so it stays as it was when the sign was made.
    sign->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 10px; }")
                            .arg(theme.scheme->primaryContainer.name()));
    return sign;
}

ListState::ListState(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("courseListState"));
    // The views for all modes share this one column, and the show functions decide which are
    // visible. The stretches of 1 above and 2 below set short contents a little above the middle.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    column->addStretch(1);
    m_ring = new ProgressRing(36, this);
    m_ring->setObjectName(QStringLiteral("courseListLoading"));
    m_ring->setIndeterminate();
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("courseListStateIcon"));
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_title = plainLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("courseListStateTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setFont(withPixelSize(m_title->font(), 16, QFont::DemiBold));
    column->addWidget(m_title);
    // The failure's state text, or the empty list's hint.
    m_detail = plainLabel(QString(), this);
    m_detail->setObjectName(QStringLiteral("courseListStateDetail"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    m_detail->setFont(withPixelSize(m_detail->font(), 12));
    column->addWidget(m_detail);
    column->addStretch(2);
    // A failure is told by the shared view, in the page's language, with
    // the sign-in for a session that ended.
    m_failure = new StateView(this);
    m_failure->setObjectName(QStringLiteral("courseListFailure"));
    m_failure->retryButton()->setObjectName(QStringLiteral("courseListRetry"));
    connect(m_failure, &StateView::retryRequested, this, &ListState::retryRequested);
    column->addWidget(m_failure, 1);
    // Comes last because it shows or hides every child made above.
    showLoading();
}

AppButton* ListState::retryButton() const
{
    return m_failure->retryButton();
}

void ListState::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The failure view is the last child created, so once it exists the labels that applyTheme()
    // colours exist too. A palette change during construction is passed over.
    if (event->type() == QEvent::PaletteChange && m_failure)
        applyTheme();
}

void ListState::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    const bool failure = m_mode == Mode::Failure;
    // The name is empty until showEmpty() has been called and again after showFailure(); there is
    // no icon to draw then.
    if (!m_iconName.isEmpty())
        m_icon->setPixmap(assets::icon(m_iconName, failure ? theme.scheme->error : theme.scheme->onSurfaceVariant)
                              .pixmap(kStateIconSide, kStateIconSide));
    setTextColour(m_title, failure ? theme.scheme->onSurface : theme.scheme->onSurfaceVariant);
    setTextColour(m_detail, theme.scheme->onSurfaceVariant);
}

void ListState::showLoading()
{
    m_mode = Mode::Loading;
    m_ring->show();
    m_icon->hide();
    m_title->hide();
    m_detail->hide();
    m_failure->hide();
}

void ListState::showFailure(const QString& arabicTitle, const QString& englishTitle, const QString& state)
{
    m_mode = Mode::Failure;
    // Forgets the empty list's icon, so that a later theme change does not redraw it.
    m_iconName.clear();
    m_ring->hide();
    m_icon->hide();
    m_title->hide();
    m_detail->hide();
    m_failure->setFailureHeading(arabicTitle, englishTitle, true);
    // The words are handed over as a function, with the state copied into it: the page's own error
    // string is cleared when the next load begins.
    m_failure->setFailureWords([state] { return attendance::failureWords(state); });
    m_failure->showFailure();
    m_failure->show();
}

void ListState::showEmpty(const QString& iconName, const QString& title, const QString& hint)
{
    m_mode = Mode::Empty;
    m_iconName = iconName;
    // Reads m_mode and m_iconName, so both are set first; otherwise the previous icon or colour
    // would be drawn.
    applyTheme();
    m_ring->hide();
    m_icon->show();
    m_title->setText(title);
    m_title->show();
    m_detail->setText(hint);
    // Without a hint the label is hidden, not left blank, so it takes no line or spacing.
    m_detail->setVisible(!hint.isEmpty());
    m_failure->hide();
}

CourseListBody buildCourseList(QWidget* parent, const QString& areaName, const QMargins& margins, int maxWidth,
                               std::function<bool()> stale, std::function<void()> retry)
{
    CourseListBody body;
    body.states = new QStackedWidget(parent);
    body.state = new ListState(body.states);
    // The first widget added becomes the stack's current one, so a new screen starts on the
    // loading ring.
    body.states->addWidget(body.state);

    body.page = new QWidget(body.states);
    auto* page = new QVBoxLayout(body.page);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    body.notice = new RefreshNotice(std::move(stale), std::move(retry), body.page);
    page->addWidget(body.notice);
    body.area = design::contentScrollArea(body.page, areaName);
    page->addWidget(body.area, 1);
    body.column = new QWidget(body.area);
    body.column->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(body.column);
    outer->setContentsMargins(margins);
    auto* centred = new QWidget(body.column);
    // A wider column leaves this widget centred between equal gaps. With margins of 8 and a limit
    // of 720, a column of 1000 pixels offers 984 and leaves 132 on either side.
    centred->setMaximumWidth(maxWidth);
    body.cards = new QVBoxLayout(centred);
    body.cards->setContentsMargins(0, 0, 0, 0);
    body.cards->setSpacing(2);
    // The cards go above it (made as the list scrolls to them).
    body.cards->addStretch(1);
    outer->addWidget(centred, 1);
    body.area->setWidget(body.column);
    // The page's background shows around the cards.
    body.column->setAutoFillBackground(false);
    // Not visible until the caller makes it the current page.
    body.states->addWidget(body.page);
    return body;
}

} // namespace course_parts
