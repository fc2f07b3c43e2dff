/*
 * Shows the exams as cards under a search field and type chips, and leads to adding, opening,
 * editing and deleting them. reload() fetches the list into m_exams; the chips and the body are
 * then worked out afresh from it, the chosen type, the search text and the load flags.
 * refreshBody() is the one place that decides which of the five bodies is visible. Cards only
 * report taps; the screen checks the owner, opens the next screen or dialog, and reloads after a
 * save or a successful delete. The widgets must be built before the first reload(), which touches
 * them.
 */
#include "Admin/Exam/ExamsScreen.h"

#include "Admin/AdminCards.h"
#include "Admin/Exam/ExamApi.h"
#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/ExamFormScreen.h"
#include "Admin/Exam/ExamText.h"
#include "Admin/Exam/ExamWidgets.h"
#include "Model/SessionValues.h"
#include "Services/Network/Network.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "Widget/LazyRows.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace exam_list {

constexpr int kStripWidth = 5;
constexpr int kCardRadius = 12;
constexpr int kCardGap = 10;
constexpr int kSideMargin = 16;
constexpr int kTopMargin = 8;
// Room under the last card for the floating button.
constexpr int kRoomBelow = 96;
constexpr int kChipRowHeight = 40;
constexpr int kAddHeight = 52;
constexpr int kAddMargin = 16;
constexpr int kTitleLines = 2;
// More characters than two lines of the widest card hold.
constexpr qsizetype kTitleShownLimit = 600;
// For the pills whose colour carries no meaning, the full mark and the year; the type pill takes
// its type's colour instead.
const QColor kPillGrey{0x54, 0x6E, 0x7A};

// One exam: a strip in its type's colour, the name (and teacher), the type,
// full mark and year as pills, and a menu to edit or delete it. A tap
// elsewhere opens it.
class ExamCard : public QWidget {
    Q_OBJECT
public:
    // own: the signed-in teacher's exam; another teacher's offers no edit or
    // delete (a tap says why).
    ExamCard(const StudentExam& exam, bool own, QWidget* parent) : QWidget(parent), m_exam(exam)
    {
        setObjectName(QStringLiteral("examCard"));
        // Kept as dynamic properties because this class is known in this .cpp alone: code that
        // gets a card from cards() holds a plain QWidget and can still read its id and, below, its
        // whole title.
        setProperty("examId", exam.examId);
        setCursor(Qt::PointingHandCursor);
        // Reached by Tab as well as by a click; without the focus keyPressEvent() would get no
        // Return or Space to open the exam.
        setFocusPolicy(Qt::StrongFocus);
        // Makes Qt repaint the card when the pointer enters or leaves, which the hover tint in
        // paintEvent() depends on.
        setAttribute(Qt::WA_Hover);

        // Without a teacher's name the name stands alone. Each is cut to what
        // a label shows: a name of megabytes is never copied or laid out whole.
        m_title = shownText(exam.examName);
        // The teacher may be absent in two ways, no value or a null string, and both leave the
        // name alone. With "Algebra" and "Sara" the title becomes "Algebra - Sara".
        if (exam.staffName && !exam.staffName->isNull())
            m_title += QStringLiteral(" - ") + shownText(*exam.staffName);
        setProperty("title", m_title);
        setAccessibleName(m_title);

        const ThemeData& theme = AppScope::themeOf(parent);
        auto* row = new QHBoxLayout(this);
        // Both sides get 5 + 10 = 15, so the content clears the strip whichever side the reading
        // direction puts it on.
        row->setContentsMargins(kStripWidth + 10, 12, kStripWidth + 10, 12);
        row->setSpacing(8);

        auto* lines = new QVBoxLayout;
        lines->setSpacing(8);
        // Until its width is known the label holds no more than two lines
        // of the widest card show: it is measured before it is fitted.
        m_titleLabel = plainLabel(m_title, this, kTitleShownLimit);
        m_titleLabel->setObjectName(QStringLiteral("examTitle"));
        m_titleLabel->setFont(withPixelSize(m_titleLabel->font(), theme.tokens.textLabel, QFont::Bold));
        m_titleLabel->setWordWrap(true);
        // The label's own width hint is ignored: a long name takes the width the row gives it and
        // cannot push the card wider than the list.
        m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // A Latin name still starts at the page's reading side.
        m_titleLabel->setAlignment(Qt::AlignTop | Qt::AlignAbsolute
                                   | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        lines->addWidget(m_titleLabel);

        auto* pills = new QHBoxLayout;
        pills->setSpacing(6);
        auto* type = new exam_ui::Pill(QStringLiteral("tag"), exam.examType, exam_text::typeColor(exam.examType), false,
                                       this);
        type->setObjectName(QStringLiteral("examTypePill"));
        auto* full = new exam_ui::Pill(QStringLiteral("grade"),
                                       QStringLiteral("من ") + bidi::isolate(exam_text::fmt(exam.fullDegree)),
                                       kPillGrey, false, this);
        full->setObjectName(QStringLiteral("examFullMarkPill"));
        auto* year = new exam_ui::Pill(QStringLiteral("calendar_month"), bidi::isolate(exam.year), kPillGrey, false,
                                       this);
        year->setObjectName(QStringLiteral("examYearPill"));
        for (exam_ui::Pill* pill : {type, full, year})
            pills->addWidget(pill);
        // Takes up the spare width, so the pills keep their natural size at the reading side
        // instead of being spread over the row.
        pills->addStretch(1);
        lines->addLayout(pills);
        row->addLayout(lines, 1);

        m_menuButton = new QToolButton(this);
        m_menuButton->setObjectName(QStringLiteral("examMenuButton"));
        m_menuButton->setToolTip(QStringLiteral("خيارات"));
        m_menuButton->setAccessibleName(QStringLiteral("خيارات"));
        m_menuButton->setAutoRaise(true);
        // A press opens the menu at once. The button takes that press itself, so the card below
        // does not see a tap and the exam is not opened.
        m_menuButton->setPopupMode(QToolButton::InstantPopup);
        m_menuButton->setIcon(assets::icon(QStringLiteral("more_vert"), theme.iconColor));
        m_menuButton->setIconSize(QSize(22, 22));
        m_menu = new QMenu(m_menuButton);
        m_menu->setObjectName(QStringLiteral("examMenu"));
        // A menu is a window of its own and does not inherit the screen's direction, so it is set
        // here.
        m_menu->setLayoutDirection(Qt::RightToLeft);
        QAction* edit = m_menu->addAction(QStringLiteral("تعديل"));
        design::setThemedIcon(edit, m_menu, QStringLiteral("edit"), design::iconInk);
        edit->setObjectName(QStringLiteral("examEditAction"));
        edit->setData(QStringLiteral("edit"));
        QAction* remove = m_menu->addAction(QStringLiteral("حذف"));
        design::setThemedIcon(remove, m_menu, QStringLiteral("delete"), design::hueInk(exam_ui::kDangerRed));
        remove->setObjectName(QStringLiteral("examDeleteAction"));
        remove->setData(QStringLiteral("delete"));
        m_menuButton->setMenu(m_menu);
        connect(edit, &QAction::triggered, this, &ExamCard::editRequested);
        connect(remove, &QAction::triggered, this, &ExamCard::deleteRequested);
        row->addWidget(m_menuButton, 0, Qt::AlignTop);
        // Hidden rather than left out, so menuButton() and menu() return an object for another
        // teacher's card too.
        m_menuButton->setVisible(own);
    }

    const StudentExam& exam() const { return m_exam; }
    QToolButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }

signals:
    void openRequested();
    void editRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A line of width 1 is centred on its path. Set in by half a pixel, the path of a card 300
        // wide runs from 0.5 to 299.5 and the line fills whole pixels at the edges instead of
        // being cut in half.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath card;
        card.addRoundedRect(area, kCardRadius, kCardRadius);
        painter.fillPath(card, theme.cardColor);
        if (underMouse()) {
            QColor hover = theme.scheme->onSurface;
            hover.setAlphaF(0.04f);
            painter.fillPath(card, hover);
        }
        // The strip along the leading edge, clipped to the card's corners.
        const QRect logical(0, 0, kStripWidth, height());
        // Mirrors the strip for right-to-left pages: on a card 300 wide, x 0 to 4 becomes 295 to
        // 299.
        const QRect strip = QStyle::visualRect(layoutDirection(), rect(), logical);
        painter.save();
        painter.setClipPath(card);
        painter.fillRect(strip, exam_text::typeColor(m_exam.examType));
        // Drops the clip before the border is drawn; left on, it would cut away the outer half of
        // the line. The border comes last so that it lies over the strip and the hover tint.
        painter.restore();
        painter.setPen(QPen(hasFocus() ? theme.scheme->primary : exam_text::lineColour(), hasFocus() ? 2 : 1));
        painter.drawPath(card);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Qt lets the layout place the children before this handler runs, so the label already has
        // its new width when it is read.
        fitTitle();
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Taken, so the release that opens the exam comes here.
        event->setAccepted(event->button() == Qt::LeftButton);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release counts only inside the card: sliding off it before letting go cancels the
        // tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit openRequested();
        QWidget::mouseReleaseEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            emit openRequested();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    // At most two lines, the last cut with an ellipsis; once for each width
    // (the card's height follows the layout without changing the lines).
    void fitTitle()
    {
        // The width is 0 or less when there is no room to fit anything. The starting value of -1
        // matches no real width, so the first usable one is always fitted; a second resize at 320
        // returns here, while a change to 280 fits again.
        const int width = m_titleLabel->width();
        if (width <= 0 || width == m_fittedWidth)
            return;
        m_fittedWidth = width;
        // Cut from m_title and not from the label's present text, which may already have lost
        // words: a card made wider again gets them back.
        m_titleLabel->setText(admin_cards::withinLines(shownText(m_title, kTitleShownLimit), m_titleLabel->font(), width,
                                                       kTitleLines, layoutDirection()));
    }

    // The card's own copy, so painting and exam() do not depend on the screen's list, which a
    // reload replaces.
    const StudentExam m_exam;
    QString m_title;
    QLabel* m_titleLabel = nullptr;
    int m_fittedWidth = -1;
    QToolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
};

} // namespace exam_list

// Builds from the top down, then the floating button, which is a child of the screen and in no
// layout: placeAddButton() must position it here and after each resize. The load comes last
// because its refreshBody() and the answer use the widgets made before.
ExamsScreen::ExamsScreen(QWidget* parent) : PageFrame(QStringLiteral("الامتحانات"), parent)
{
    setObjectName(QStringLiteral("examsScreen"));
    setLayoutDirection(Qt::RightToLeft);
    body()->setContentsMargins(0, 0, 0, 0);
    body()->setSpacing(0);
    buildSearchAndFilters();
    buildBody();

    m_add = new AppButton(AppButton::Filled, QStringLiteral("امتحان جديد"), this);
    m_add->setObjectName(QStringLiteral("newExamButton"));
    m_add->setIconName(QStringLiteral("add"));
    m_add->setKeepsCase(true);
    m_add->setFixedHeight(exam_list::kAddHeight);
    connect(m_add, &QAbstractButton::clicked, this, [this] { openExamForm(); });
    placeAddButton();

    reload();
}

ExamsScreen::~ExamsScreen()
{
    // Many exams are freed off the window's thread as the page closes.
    net::freeAside(std::move(m_exams));
}

void ExamsScreen::buildSearchAndFilters()
{
    auto* block = new QWidget(bodyWidget());
    block->setObjectName(QStringLiteral("examFilters"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(exam_list::kSideMargin, 12, exam_list::kSideMargin, 4);
    column->setSpacing(8);

    m_search = exam_ui::inputField(QStringLiteral("ابحث عن امتحان"), QStringLiteral("search"), {}, block);
    m_search->setObjectName(QStringLiteral("examSearchField"));
    // A close button of its own at the end of the box: the field's trailing
    // action is the password eye.
    QWidget* box = m_search->findChild<QWidget*>(QStringLiteral("textFieldBox"));
    // Relies on the field holding a child named "textFieldBox" that is laid out by a QHBoxLayout;
    // a change to either in the field must be followed here.
    auto* clear = new QToolButton(box);
    if (auto* boxRow = qobject_cast<QHBoxLayout*>(box->layout()))
        boxRow->addWidget(clear);
    m_clear = clear;
    clear->setObjectName(QStringLiteral("searchClearButton"));
    clear->setAutoRaise(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setToolTip(QStringLiteral("مسح"));
    clear->setIconSize(QSize(18, 18));
    clear->setIcon(assets::icon(QStringLiteral("close"), AppScope::themeOf(block).iconColor));
    clear->hide();
    connect(clear, &QToolButton::clicked, this, [this] { setSearchText(QString()); });
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        // Stops the field and setSearchText() from calling each other in a circle. Typing "a"
        // differs from the stored text and goes on; clearing with the button stores the empty text
        // first, so the signal that setText() then sends finds both equal and ends here.
        if (text != m_searchText)
            setSearchText(text);
    });
    column->addWidget(m_search);

    m_chipArea = new QScrollArea(block);
    m_chipArea->setObjectName(QStringLiteral("examTypeChips"));
    m_chipArea->setFrameShape(QFrame::NoFrame);
    m_chipArea->setWidgetResizable(true);
    m_chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both bars off, a row of chips wider than the screen can still be scrolled, and no bar
    // takes room from its fixed height of 40.
    m_chipArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipArea->setFixedHeight(exam_list::kChipRowHeight);
    m_chipArea->setAutoFillBackground(false);
    m_chipArea->viewport()->setAutoFillBackground(false);
    auto* chips = new QWidget(m_chipArea);
    m_chipRow = new QHBoxLayout(chips);
    m_chipRow->setContentsMargins(0, 0, 0, 0);
    m_chipRow->setSpacing(8);
    m_chipArea->setWidget(chips);
    // Stays hidden until refreshChips() has found at least two types to choose between.
    m_chipArea->hide();
    column->addWidget(m_chipArea);
    body()->addWidget(block);
}

void ExamsScreen::buildBody()
{
    // The notice applies when the last read failed but exams from an earlier one are still there,
    // and no new read is running. With no exams at all the failure state speaks instead.
    m_notice = new RefreshNotice([this] { return m_refreshFailed && !m_exams.isEmpty() && !m_loading; },
                                 [this] { reload(); }, bodyWidget());
    body()->addWidget(m_notice);
    m_area = design::contentScrollArea(bodyWidget(), QStringLiteral("examListArea"));
    auto* page = new QWidget(m_area);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(exam_list::kSideMargin, exam_list::kTopMargin, exam_list::kSideMargin,
                               exam_list::kRoomBelow);
    column->setSpacing(0);

    m_loadingBox = new QWidget(page);
    m_loadingBox->setObjectName(QStringLiteral("examsLoading"));
    auto* loadingRow = new QVBoxLayout(m_loadingBox);
    loadingRow->setContentsMargins(0, 48, 0, 0);
    auto* ring = new ProgressRing(36, m_loadingBox);
    ring->setIndeterminate();
    loadingRow->addWidget(ring, 0, Qt::AlignHCenter);
    column->addWidget(m_loadingBox);

    // The line given here is the first wording; a failed read replaces it through tellFailure()
    // with what went wrong.
    m_failure = exam_ui::EmptyState::failure(QStringLiteral("تعذّر تحميل الامتحانات"), QStringLiteral("Could not load the exams"),
                                             QStringLiteral("لم تُقرأ امتحانات الموسم. تحقق من الاتصال ثم أعد المحاولة."),
                                             [this] { reload(); }, page);
    m_failure->setObjectName(QStringLiteral("examsFailureState"));
    column->addWidget(m_failure);

    m_noExams = new exam_ui::EmptyState(QStringLiteral("assignment"), QStringLiteral("لا توجد امتحانات بعد"),
                                        QStringLiteral("أضف أول امتحان ثم أدخل درجات الطلاب."),
                                        QStringLiteral("إضافة امتحان"), [this] { openExamForm(); }, page);
    m_noExams->setObjectName(QStringLiteral("noExamsState"));
    column->addWidget(m_noExams);

    m_noMatches = new exam_ui::EmptyState(QStringLiteral("search_off"), QStringLiteral("لا توجد نتائج مطابقة"),
                                          QStringLiteral("جرّب كلمة بحث أخرى أو غيّر نوع الامتحان."), {}, {}, page);
    m_noMatches->setObjectName(QStringLiteral("noMatchesState"));
    column->addWidget(m_noMatches);

    m_cardBox = new QWidget(page);
    m_cardBox->setObjectName(QStringLiteral("examCards"));
    m_cardColumn = new QVBoxLayout(m_cardBox);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(exam_list::kCardGap);
    column->addWidget(m_cardBox);
    // Keeps a short list at the top of the page instead of spreading it over the height.
    column->addStretch(1);

    m_area->setWidget(page);
    // Must exist before the refreshBody() at the end of this method, which either clears the rows
    // through it or shows them.
    m_lazyCards = new LazyRows(m_area, m_cardColumn, 0, this);
    body()->addWidget(m_area, 1);

    // The pull's closing call is kept until an answer is applied, with exams or without, so that a
    // failed read ends the pull as well.
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        m_refreshDone = std::move(done);
        reload();
    });
    refreshBody();
}

// Compares as text: staffId 42 matches the login id "42" but not "042", and an empty login id owns
// no exam.
bool ExamsScreen::isOwn(const StudentExam& exam)
{
    return session().userLoginId == QString::number(exam.staffId);
}

// The distinct types in the order they are first met, trimmed, with blank ones left out: "Final",
// " Final " and "Quiz" give "Final", "Quiz". Types that differ in case stay apart.
QStringList ExamsScreen::types() const
{
    QStringList found;
    QSet<QString> seen;
    for (const StudentExam& exam : m_exams) {
        const QString type = exam.examType.trimmed();
        if (!type.isEmpty() && !seen.contains(type)) {
            seen.insert(type);
            found.append(type);
        }
    }
    return found;
}

// An exam must pass both filters. The type is trimmed as in types(), or an exam stored as " Final
// " would vanish under its own chip. The search looks in the exam's name only, not the teacher's,
// and minds case: "math" does not find "Math". No chosen type and a blank search let everything
// through.
bool ExamsScreen::isShown(const StudentExam& exam) const
{
    if (m_selectedType && exam.examType.trimmed() != *m_selectedType)
        return false;
    const QString search = m_searchText.trimmed();
    return search.isEmpty() || exam.examName.contains(search, Qt::CaseSensitive);
}

QList<StudentExam> ExamsScreen::filtered() const
{
    QList<StudentExam> shown;
    for (const StudentExam& exam : m_exams) {
        if (isShown(exam))
            shown.append(exam);
    }
    return shown;
}

// Positions in m_exams, in its order; they hold only until the list is replaced by the next
// answer.
QList<int> ExamsScreen::shownIndexes() const
{
    QList<int> shown;
    for (int index = 0; index < m_exams.size(); ++index) {
        if (isShown(m_exams.at(index)))
            shown.append(index);
    }
    return shown;
}

// The order of the tests decides. Loading comes first, so a retry after a failure shows the ring
// although m_failed is still set. With exams already there, a new read falls through to the cards
// or to "no matches".
ExamsScreen::Body ExamsScreen::shownBody() const
{
    // Exams shown stay while they are read again.
    if (m_loading && m_exams.isEmpty())
        return Body::Loading;
    // Asked before the empty test: a first read that failed leaves m_exams empty too and would
    // otherwise be shown as "no exams yet".
    if (m_failed)
        return Body::Failure;
    if (m_exams.isEmpty())
        return Body::NoExams;
    const bool any = std::any_of(m_exams.cbegin(), m_exams.cend(), [this](const StudentExam& exam) { return isShown(exam); });
    return any ? Body::Cards : Body::NoMatches;
}

// Gives the cards that stand in the column now; layout items that hold no widget are passed over.
QList<QWidget*> ExamsScreen::cards() const
{
    QList<QWidget*> shown;
    for (int i = 0; i < m_cardColumn->count(); ++i) {
        if (QWidget* card = m_cardColumn->itemAt(i)->widget())
            shown.append(card);
    }
    return shown;
}

void ExamsScreen::setSearchText(const QString& text)
{
    // Stored before the field is written, because setText() sends textChanged at once and its
    // handler compares with this value.
    m_searchText = text;
    if (m_search->text() != text)
        m_search->setText(text);
    m_clear->setVisible(!text.isEmpty());
    refreshBody();
}

void ExamsScreen::selectType(const std::optional<QString>& type)
{
    m_selectedType = type;
    refreshChips();
    refreshBody();
}

void ExamsScreen::reload()
{
    m_loading = true;
    refreshBody();
    // Overlapping loads (a pull during a load): only the latest answer counts.
    const quint64 generation = ++m_generation;
    // Both outcomes end here, a failure as an empty optional. If a pull starts read 2 while read 1
    // is running, answer 1 finds 1 != 2 and changes nothing, not even m_loading; answer 2 ends the
    // load.
    auto apply = [this, generation](const std::optional<QList<StudentExam>>& exams) {
        if (generation != m_generation)
            return;
        // A failed read is not "no exams yet": that would invite adding
        // again the exams already stored. Exams read before stay, marked as
        // not refreshed.
        m_failed = !exams && m_exams.isEmpty();
        // At most one of the two flags is set: a failure with nothing stored gives the failure
        // state, a failure with 12 exams stored keeps them under the notice, and a success clears
        // both.
        m_refreshFailed = !exams && !m_exams.isEmpty();
        if (exams)
            net::freeAside(std::exchange(m_exams, *exams));
        // A type can disappear with its last exam, for instance after that exam was deleted. The
        // filter is then dropped, since it would hide every exam while no chip showed it as
        // chosen. It has to follow the exchange of the list.
        if (m_selectedType && !types().contains(*m_selectedType))
            m_selectedType.reset();
        // Cleared before the refresh below, because both shownBody() and the notice's condition
        // read it.
        m_loading = false;
        refreshChips();
        refreshBody();
        // Emptied before it is called, so one pull is ended once and a later load without a pull
        // finds nothing to call.
        if (m_refreshDone)
            std::exchange(m_refreshDone, nullptr)();
        emit loadFinished();
    };
    ExamApi::getExams(
        std::nullopt, std::nullopt, this, [apply](const QList<StudentExam>& exams) { apply(exams); },
        [this, apply](const QString& words) {
            // What went wrong, in the reader's words (a 401 ended the session).
            m_failure->tellFailure(QString(), QString(), words);
            apply(std::nullopt);
        });
}

void ExamsScreen::refreshChips()
{
    for (exam_ui::TypeChip* chip : std::as_const(m_chips)) {
        chip->hide();
        // Not deleted on the spot: selectType() runs inside the clicked signal of one of these
        // chips, which must outlive its own signal. They are hidden at once so that old and new
        // chips are not seen together.
        chip->deleteLater();
    }
    m_chips.clear();
    // Frees the layout's entries, the closing stretch among them; deleting an entry does not
    // delete its chip, which goes by deleteLater() above.
    while (QLayoutItem* item = m_chipRow->takeAt(0))
        delete item;

    const QStringList found = types();
    m_chipArea->setVisible(found.size() >= 2);
    if (found.size() < 2)
        return;
    QWidget* row = m_chipArea->widget();
    auto add = [&](const QString& label, const std::optional<QString>& value, const QColor& colour) {
        auto* chip = new exam_ui::TypeChip(label, value.value_or(QString()), colour, row);
        // Two empty optionals compare equal, so the "all" chip is the selected one when no type is
        // chosen.
        chip->setSelected(m_selectedType == value);
        // Tapping the selected chip keeps it selected.
        connect(chip, &QAbstractButton::clicked, this, [this, value] { selectType(value); });
        m_chipRow->addWidget(chip, 0, Qt::AlignVCenter);
        m_chips.append(chip);
    };
    add(QStringLiteral("الكل"), std::nullopt, AppScope::themeOf(this).scheme->primary);
    for (const QString& type : found)
        add(type, type, exam_text::typeColor(type));
    m_chipRow->addStretch(1);
}

void ExamsScreen::clearCards()
{
    // The function that makes the cards reads m_cardRows by index, so the rows are reset to none
    // before their data goes.
    m_lazyCards->reset(0, {});
    m_cardRows.clear();
}

// Brings the page in line with the present state: one body visible, the others hidden, the notice
// asked again. It changes no exams and no filter, so it may be called after any change, as the
// callers do.
void ExamsScreen::refreshBody()
{
    const Body body = shownBody();
    // The cards shown again are made anew where the view is: it keeps its place.
    if (body != Body::Cards)
        clearCards();
    m_loadingBox->setVisible(body == Body::Loading);
    m_failure->setVisible(body == Body::Failure);
    m_noExams->setVisible(body == Body::NoExams);
    m_noMatches->setVisible(body == Body::NoMatches);
    m_cardBox->setVisible(body == Body::Cards);
    if (m_notice)
        m_notice->refresh();
    if (body == Body::Cards) {
        // A list read again keeps the cards of unchanged exams and its place.
        QList<StudentExam> shown;
        for (int index : shownIndexes())
            shown.append(m_exams.at(index));
        m_lazyCards->show(m_cardRows, shown, [this](int index) -> QWidget* {
            // The handlers below capture the exam by copy although this is a reference: m_cardRows
            // changes with the next list, while a tap must still act on the exam its card shows.
            const StudentExam& exam = m_cardRows.at(index);
            auto* card = new exam_list::ExamCard(exam, isOwn(exam), m_cardBox);
            connect(card, &exam_list::ExamCard::openRequested, this, [this, exam] { openExam(exam); });
            connect(card, &exam_list::ExamCard::editRequested, this, [this, exam] { editExam(exam); });
            connect(card, &exam_list::ExamCard::deleteRequested, this, [this, exam] { deleteExam(exam); });
            return card;
        });
    }
    sizeEmptyStates();
}

void ExamsScreen::sizeEmptyStates()
{
    if (!m_noExams)
        return;
    // Sized on the screen's height so the pull works over them too.
    m_noExams->setMinimumHeight(height() / 2);
    // On a screen 800 high this and the "no exams" state are at least 400 high, and the "no
    // matches" state 320.
    m_failure->setMinimumHeight(height() / 2);
    m_noMatches->setMinimumHeight(height() * 2 / 5);
}

void ExamsScreen::openExam(const StudentExam& exam)
{
    // Cards of other teachers report taps too, so the owner is checked here, and the toast tells
    // why nothing opens.
    if (!isOwn(exam)) {
        exam_ui::showToast(this, notOwnText());
        return;
    }
    // The mark entry reports nothing back: the list stays as it is.
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute([exam]() -> QWidget* { return new ExamDegreesScreen(exam); },
                                        QStringLiteral("ExamDegreesScreen")));
}

void ExamsScreen::editExam(const StudentExam& exam)
{
    // The card already hides its menu for another teacher's exam; this check covers callers that
    // do not come through the menu.
    if (!isOwn(exam))
        return;
    openExamForm(exam);
}

// Serves both uses: without an exam, from the floating button and the empty state, the form opens
// for a new one; with an exam it opens to edit that one.
void ExamsScreen::openExamForm(const std::optional<StudentExam>& exam)
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The form's result may come when this screen is gone; the guarded pointer is then null and
    // nothing is reloaded.
    QPointer<ExamsScreen> self(this);
    navigator->push(SlideRightRoute([exam]() -> QWidget* { return new ExamFormScreen(exam); }, QStringLiteral("ExamFormScreen")),
                    [self](const QVariant& result) {
        // Only a save closes the form with true; going back changes nothing.
        if (self && result.typeId() == QMetaType::Bool && result.toBool())
            self->reload();
    });
}

// Asks before deleting and returns the open dialog, or null for another teacher's exam. The
// deletion starts only when the dialog finishes as accepted; the answer is then told in a toast, a
// success reloads the list, and deleteFinished reports the result.
OverlayDialog* ExamsScreen::deleteExam(const StudentExam& exam)
{
    if (!isOwn(exam))
        return nullptr;
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("examDeleteDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    // Icon, title and text centred above the two centred buttons.
    const ThemeData& theme = AppScope::themeOf(this);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* sign = new QLabel(content);
    sign->setObjectName(QStringLiteral("examDeleteSign"));
    sign->setAlignment(Qt::AlignCenter);
    sign->setPixmap(assets::iconPixmap(QStringLiteral("warning"), exam_ui::kDangerRed, 36, devicePixelRatioF()));
    column->addWidget(sign);
    auto* title = plainLabel(QStringLiteral("حذف الامتحان"), content);
    title->setObjectName(QStringLiteral("examDeleteTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(withPixelSize(title->font(), theme.tokens.textTitle, QFont::Bold));
    column->addWidget(title);
    // The exam's name is the user's text: shown as written.
    auto* text = plainLabel(QStringLiteral("سيتم حذف امتحان \"") + exam.examName
                                + QStringLiteral("\" مع كل درجات الطلاب المرتبطة به. لا يمكن التراجع عن هذا الإجراء."),
                            content);
    text->setObjectName(QStringLiteral("examDeleteText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    dialog->setContent(content);
    AppButton* cancel = dialog->addAction(QStringLiteral("إلغاء"), QStringLiteral("examDeleteCancel"));
    AppButton* confirm =
        dialog->addAction(QStringLiteral("حذف"), QStringLiteral("examDeleteConfirm"), AppButton::Filled);
    confirm->setAccent(exam_ui::kDangerRed);
    // The actions line up from the end: a closing stretch centres them.
    if (auto* cardColumn = dialog->card() ? dialog->card()->layout() : nullptr) {
        // The buttons' row is found as the last entry of the card's layout, so this has to come
        // after the addAction() calls. A layout with no entries, or a last entry of another kind,
        // is left as it is.
        QLayoutItem* last = cardColumn->itemAt(cardColumn->count() - 1);
        if (auto* actions = last ? qobject_cast<QHBoxLayout*>(last->layout()) : nullptr)
            actions->addStretch(1);
    }
    connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Rejected); });
    connect(confirm, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Accepted); });
    QPointer<ExamsScreen> self(this);
    // Only the number is kept for later: the exam is a reference and need not live until the
    // dialog is answered.
    const int examId = exam.examId;
    connect(dialog, &OverlayDialog::finished, this, [self, examId](int result) {
        if (!self || result != OverlayDialog::Accepted)
            return;
        ExamApi::deleteExam(examId, self, [self](const net::AdminAnswer& answer) {
            if (!self)
                return;
            const bool success = answer.succeeded();
            exam_ui::showAnswer(self, answer);
            // After a refusal or an unknown outcome the list stays as it was and the toast does
            // the telling; both are reported below as false.
            if (success)
                self->reload();
            emit self->deleteFinished(success);
        });
    });
    dialog->open();
    return dialog;
}

// The floating button and the heights of the empty states follow the screen's size and no layout
// looks after them, so both are set again here.
void ExamsScreen::resizeEvent(QResizeEvent* event)
{
    PageFrame::resizeEvent(event);
    placeAddButton();
    sizeEmptyStates();
}

void ExamsScreen::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // Cards and chips take their colours when made: a new theme makes them again.
    if (event->type() == QEvent::PaletteChange && m_clear)
        m_clear->setIcon(assets::icon(QStringLiteral("close"), AppScope::themeOf(this).iconColor));
    if (event->type() == QEvent::PaletteChange && m_cardColumn && !m_loading) {
        refreshChips();
        // The cards must go first: refreshBody() alone would keep those of unchanged exams, with
        // their pills and icons in the old theme's colours.
        clearCards();
        refreshBody();
    }
}

void ExamsScreen::placeAddButton()
{
    if (!m_add)
        return;
    // The width is the button's hint plus 16, but at least 150: a hint of 120 gives 136 and so
    // 150, a hint of 160 gives 176.
    const QSize size(qMax(m_add->sizeHint().width() + 16, 150), exam_list::kAddHeight);
    admin_cards::placeAtReadingEnd(m_add, this, size, exam_list::kAddMargin);
}

// Makes the screen available by its name. It takes no arguments, so the map handed to the maker is
// ignored.
void registerExamsScreen()
{
    screens::registerScreen(QStringLiteral("ExamsScreen"), [](const QVariantMap&) -> QWidget* {
        return new ExamsScreen;
    });
}

#include "ExamsScreen.moc"
