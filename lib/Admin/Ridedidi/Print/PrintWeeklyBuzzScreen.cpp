/*
 * Shows one plan's weekly activity report as a column of day cards and hands it to the printout.
 * load() requests the report, the request's prepare step turns the answer into a ReadShown, and
 * the callback either stores the report and calls showReport() or turns to the error page.
 * showReport() and buildDayBlock() both read m_report, so it has to be set before they run.
 * m_generation ties an answer to the load that asked for it. A report that has arrived once stays
 * in m_report, and stays printable, while a later load runs or fails.
 */
#include "Admin/Ridedidi/Print/PrintWeeklyBuzzScreen.h"

#include "Admin/AdminCards.h"
#include "Admin/Ridedidi/PlanListParts.h"
#include "Admin/Ridedidi/Print/WeeklyBuzzPdf.h"
#include "Admin/Ridedidi/Template/AdminTemplateController.h"
#include "Admin/Ridedidi/Template/PlanTemplate.h"
#include "Services/FailureWords.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/FailureLabel.h"
#include "UI/Design/LongTextView.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace print_buzz_screen {

const QColor kBlue{0x21, 0x96, 0xF3};
const QColor kPurple{0x9C, 0x27, 0xB0};
const QColor kGrey{0x9E, 0x9E, 0x9E};
// The widest a day's name, an entry's caption or its teacher shows.
constexpr int kHeadingWidth = 260;

// Page numbers in m_stages, matching the order in which the constructor adds the pages: 0 the
// ring, 1 the failure, 2 the report. A page added or moved there needs the same change here, or
// setCurrentIndex() shows the wrong one.
enum Stage { LoadingStage, ErrorStage, ReportStage };

// Wraps by default and sits at the right edge; callers that need otherwise change it afterwards,
// as the error text and the date do. An invalid QColor() means no hue, which leaves the colour
// styledLabel() gave.
QLabel* label(const QString& text, const QString& objectName, int pixels, QFont::Weight weight, const QColor& colour,
              QWidget* parent)
{
    QLabel* shown = styledLabel(text, objectName, pixels, weight, parent);
    shown->setWordWrap(true);
    // A hue (the report's blue or purple, the grey of a name) as deep or as
    // light as the card it is on needs: the purple read 2.4:1 on the dark
    // card.
    if (colour.isValid())
        design::setReadableHue(shown, colour);
    // Mixed Arabic and English: each text keeps its own direction, all of
    // them at the page's start (the right) so the blocks line up.
    shown->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    return shown;
}

// A heading's text on one line of width at most, however long, whole in
// its tooltip.
void keepToLine(QLabel* shown, const QString& text, int width)
{
    // A heading has to stay one line high, so the wrapping that label() turned on goes off again
    // here.
    shown->setWordWrap(false);
    // The cut is measured with the label's own font, so the label must already have its final size
    // and weight. That is why callers create it empty and fill it through this function.
    shown->setText(admin_cards::withinLine(text, shown->fontMetrics(), width));
    shown->setToolTip(plainToolTip(text));
}

// An entry's activities on screen: a few lines of them, no more than a
// label lays out at once. The paper prints them all, and the button under a
// cut entry reads it whole.
constexpr int kEntryLines = 12;
constexpr qsizetype kEntryCharacters = kShownTextLimit / 4;

// Cuts twice, first by characters and then by lines, so neither one endless line nor many short
// ones can fill the card.
QString shownEntry(const QString& text)
{
    const QString shown = shownText(text, kEntryCharacters);
    // Starting at -1 makes the first search begin at index 0; after that each search begins just
    // past the newline found before.
    qsizetype end = -1;
    for (int line = 0; line < kEntryLines; ++line) {
        end = shown.indexOf(QLatin1Char('\n'), end + 1);
        if (end < 0)
            return shown;
    }
    // Reached once twelve newlines were found: end is the twelfth, so twelve lines stay and an
    // ellipsis takes the place of the rest. A text with eleven newlines has twelve lines and was
    // returned unchanged inside the loop.
    return shown.left(end) + QChar(0x2026);
}

// What an answer made, beside its parse: the report and its days as shown.
struct ReadShown {
    // Holds either a report or the error that explains why there is none; days is filled only in
    // the first case.
    weekly_buzz::ReadResult read;
    QList<PrintWeeklyBuzzScreen::ShownDay> days;
};

} // namespace print_buzz_screen

// Static and free of widgets, because load() calls it from the prepare step, which may run off the
// window's thread.
QList<PrintWeeklyBuzzScreen::ShownDay> PrintWeeklyBuzzScreen::shownDays(const WeeklyBuzzReport& report)
{
    QList<ShownDay> days;
    for (const QString& key : weekly_buzz::orderedDayKeys(report)) {
        QList<weekly_buzz::DayEntry> entries = weekly_buzz::dayEntries(report, key);
        // A day without entries is left out, so the screen draws no card with a heading and
        // nothing under it.
        if (!entries.isEmpty())
            days.append({key, weekly_buzz::dayLabel(report, key), std::move(entries)});
    }
    return days;
}

// Builds the three pages once and starts the first load. Later loads reuse the pages and replace
// only what lies in m_contentLayout.
PrintWeeklyBuzzScreen::PrintWeeklyBuzzScreen(int planId, const QString& templateType, QWidget* parent)
    : PageFrame(QStringLiteral("النشاط الأسبوعي"), parent), m_planId(planId), m_templateType(templateType)
{
    using namespace print_buzz_screen;
    setObjectName(QStringLiteral("printWeeklyBuzzScreen"));
    setLayoutDirection(Qt::RightToLeft);
    const ThemeData& theme = AppScope::themeOf(this);
    m_print = plan_list_parts::printAction(this);
    connect(m_print, &QToolButton::clicked, this, [this] { print(); });
    addAction(m_print);

    m_stages = new QStackedWidget(this);
    m_stages->setObjectName(QStringLiteral("buzzStages"));
    body()->addWidget(m_stages, 1);

    auto* loading = new QWidget(m_stages);
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* ring = new ProgressRing(36, loading);
    ring->setObjectName(QStringLiteral("loadingRing"));
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(ring, 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    m_stages->addWidget(loading);

    auto* failure = new QWidget(m_stages);
    auto* failureColumn = new QVBoxLayout(failure);
    failureColumn->setContentsMargins(24, 24, 24, 24);
    m_error = label(QString(), QStringLiteral("errorText"), theme.tokens.textBody, QFont::Normal, QColor(), failure);
    // Overrides the right alignment from label(), since this text stands alone in the middle of
    // the page.
    m_error->setAlignment(Qt::AlignCenter);
    auto* retry = new AppButton(AppButton::Filled, QStringLiteral("إعادة المحاولة"), failure);
    retry->setObjectName(QStringLiteral("retryButton"));
    failure_label::wordRetry(retry);
    UnsavedChangesGuard::reloadOnPress(retry, [this] { reload(); });
    failureColumn->addStretch(1);
    failureColumn->addWidget(m_error);
    failureColumn->addSpacing(12);
    failureColumn->addWidget(retry, 0, Qt::AlignHCenter);
    failureColumn->addStretch(1);
    m_stages->addWidget(failure);

    auto* scroll = new QScrollArea(m_stages);
    scroll->setObjectName(QStringLiteral("buzzScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    design::useThinScrollBars(scroll);
    // This widget lives as long as the screen. The cards are its children and come and go with
    // each report, while the scroll area keeps the same widget.
    m_content = new QWidget(scroll);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(16, 16, 16, 16);
    m_contentLayout->setSpacing(0);
    scroll->setWidget(m_content);
    m_stages->addWidget(scroll);

    // Comes last because load() already uses m_print and m_stages.
    load();
}

QString PrintWeeklyBuzzScreen::reportUrl(int planId)
{
    return net::apiAddress(QStringLiteral("API/Ridedidi/get_weekly_buzz_report.php?plan_id=") + QString::number(planId));
}

void PrintWeeklyBuzzScreen::reload()
{
    load();
}

// Starts a read and returns at once; the callback below finishes the job. m_report is not cleared,
// so after a failed reload print() still has the last report that arrived.
void PrintWeeklyBuzzScreen::load()
{
    m_loading = true;
    m_errorText.reset();
    m_print->setVisible(m_report.has_value());
    m_stages->setCurrentIndex(print_buzz_screen::LoadingStage);
    // Numbers this load. If the first load is 1 and a reload makes it 2, an answer to 1 that comes
    // late finds m_generation at 2 and is dropped, leaving the newer load's state alone.
    const int generation = ++m_generation;
    const QString url = reportUrl(m_planId);
    // Grouped by the routing's own rule: a type in capitals prints grouped too.
    const bool grouped = PlanTemplate::isGroupedBuzzType(m_templateType);
    // Becomes null when the screen is destroyed, which lets the callback notice that before it
    // touches a member.
    QPointer<PrintWeeklyBuzzScreen> self(this);
    net::ReadRequest request;
    request.url = url;
    request.shape = net::Shape::Object;
    request.cached = false;
    // The report and its days are made beside the parse (off the window's
    // thread for a large answer).
    request.prepare = [grouped](const Json& value) -> std::any {
        print_buzz_screen::ReadShown made;
        made.read = weekly_buzz::reportFromAnswer(value, grouped);
        if (made.read.report)
            made.days = shownDays(*made.read.report);
        return made;
    };
    net::read(this, std::move(request), [self, generation, url](net::ReadAnswer& answer) {
        if (!self || generation != self->m_generation)
            return;
        QString error;
        std::optional<WeeklyBuzzReport> report;
        QList<ShownDay> days;
        auto* made = answer.preparedAs<print_buzz_screen::ReadShown>();
        // The order matters: a failed request is reported first, then an answer that yielded no
        // ReadShown, and only then is made dereferenced.
        if (answer.failed()) {
            error = plan_requests::errorOf(answer).userText();
        } else if (!made) {
            error = plan_requests::unreadableText();
        } else {
            // The request itself went through but its content gave no report, so this case is
            // logged here with status 200 and the parse's own error is shown.
            if (!made->read.report)
                net::logFailure(QStringLiteral("GET"), url, 200, QStringLiteral("refused or malformed"));
            error = made->read.error;
            report = std::move(made->read.report);
            days = std::move(made->days);
        }
        // Cleared before loaded() goes out, so a listener that asks isLoading() gets false on both
        // outcomes.
        self->m_loading = false;
        if (report) {
            // Must come before showReport(), which dereferences m_report.
            self->m_report = std::move(report);
            self->showReport(days);
        } else {
            self->m_errorText = error;
            failure_label::show(self->m_error, failure_words::errorLead(false), failure_words::errorLead(true), error);
            // An earlier report keeps the print button on the error page; after a first load that
            // failed there is nothing to print and it stays hidden.
            self->m_print->setVisible(self->m_report.has_value());
            self->m_stages->setCurrentIndex(print_buzz_screen::ErrorStage);
        }
        // Sent after the page has been switched, and nothing after it touches the screen.
        emit self->loaded();
    });
}

// Replaces the shown report. m_report must hold a value and days must have been made from that
// same report, since the dates are looked up in it by day key.
void PrintWeeklyBuzzScreen::showReport(const QList<ShownDay>& days)
{
    using namespace print_buzz_screen;
    const ThemeData& theme = AppScope::themeOf(this);
    const WeeklyBuzzReport& report = *m_report;
    const QColor colour = report.theme == BuzzTheme::blue ? kBlue : kPurple;

    // takeAt() hands over the item but not its widget, so both need freeing: the item at once, the
    // widget when control returns to the event loop. Gaps and the closing stretch are items
    // without a widget. Nested layouts are not handled, as none is added directly to
    // m_contentLayout.
    while (QLayoutItem* item = m_contentLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // These pointers refer to the cards just scheduled for deletion, so the list is emptied before
    // the new ones go in.
    m_dayBlocks.clear();

    auto* summary = new Card(m_content);
    summary->setObjectName(QStringLiteral("buzzSummaryCard"));
    auto* summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(12, 12, 12, 12);
    summaryColumn->setSpacing(0);
    if (!report.schoolName.isEmpty())
        summaryColumn->addWidget(label(report.schoolName, QStringLiteral("schoolName"), 16, QFont::Bold, QColor(), summary));
    if (!report.title.isEmpty()) {
        // The gap belongs to the line below it, so a missing title or period leaves no hole in the
        // card.
        summaryColumn->addSpacing(4);
        summaryColumn->addWidget(label(report.title, QStringLiteral("reportTitle"), theme.tokens.textBody, QFont::DemiBold,
                                       colour, summary));
    }
    if (!report.periodLabel.isEmpty()) {
        summaryColumn->addSpacing(4);
        summaryColumn->addWidget(label(report.periodLabel, QStringLiteral("periodLabel"), theme.tokens.textBody, QFont::Normal,
                                       QColor(), summary));
    }
    m_contentLayout->addWidget(summary);
    m_contentLayout->addSpacing(12);

    for (const ShownDay& day : days) {
        QWidget* block = buildDayBlock(day, colour);
        m_contentLayout->addWidget(block);
        m_contentLayout->addSpacing(12);
        m_dayBlocks << block;
    }
    // Takes up the spare height, so a short report keeps its cards at the top instead of spreading
    // them out.
    m_contentLayout->addStretch(1);
    m_print->setVisible(true);
    m_stages->setCurrentIndex(ReportStage);
}

// Builds one card: a heading row with bar, name and optional date, a divider, then caption,
// teacher and text for each entry. The caller puts it in the layout.
QWidget* PrintWeeklyBuzzScreen::buildDayBlock(const ShownDay& shownDay, const QColor& colour)
{
    using namespace print_buzz_screen;
    const WeeklyBuzzReport& report = *m_report;
    const QString& dayKey = shownDay.key;
    const ThemeData& theme = AppScope::themeOf(this);

    auto* card = new Card(m_content);
    card->setObjectName(QStringLiteral("buzzDayBlock"));
    card->setProperty("dayKey", dayKey);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    auto* heading = new QHBoxLayout();
    heading->setSpacing(8);
    auto* bar = new QFrame(card);
    bar->setFixedSize(6, 20);
    // A plain frame paints no background of its own; with this on, it is filled with the palette's
    // Window colour set below.
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, colour);
    bar->setPalette(barPalette);
    heading->addWidget(bar);
    QLabel* day = label(QString(), QStringLiteral("dayLabel"), 16, QFont::Bold, colour, card);
    keepToLine(day, shownDay.label, kHeadingWidth);
    heading->addWidget(day);
    // Dates are optional twice over: the report may have none at all, or none for this day. The
    // left-to-right isolation keeps the parts of a date in order on this right-to-left page.
    if (report.dayDates && report.dayDates->contains(dayKey)) {
        QLabel* date = label(bidi::isolateLtr(report.dayDates->value(dayKey)), QStringLiteral("dayDate"), 13, QFont::Normal,
                             kGrey, card);
        date->setWordWrap(false);
        heading->addWidget(date);
    }
    heading->addStretch(1);
    column->addLayout(heading);

    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    // The line is drawn in the middle of this height, which gives the space above and below it.
    divider->setFixedHeight(20);
    // A plain horizontal line is drawn in the widget's text colour, hence a text setter on a
    // frame. Without a colour scheme it falls back to grey.
    setTextColour(divider, theme.scheme ? theme.scheme->outlineVariant : kGrey);
    column->addWidget(divider);

    for (const weekly_buzz::DayEntry& entry : shownDay.entries) {
        auto* captionRow = new QHBoxLayout();
        captionRow->setSpacing(6);
        QLabel* caption = label(QString(), QStringLiteral("entryCaption"), theme.tokens.textBody, QFont::DemiBold, QColor(), card);
        keepToLine(caption, entry.caption, kHeadingWidth);
        captionRow->addWidget(caption);
        if (!entry.teacher.isEmpty()) {
            QLabel* teacher = label(QString(), QStringLiteral("entryTeacher"), 12, QFont::Normal, kGrey, card);
            keepToLine(teacher, entry.teacher, kHeadingWidth);
            // The brackets go on after the cut, so a shortened name still closes its bracket; the
            // tooltip keeps the bare name. Isolating the name stops its direction from moving the
            // brackets.
            teacher->setText(QStringLiteral("(") + bidi::isolate(teacher->text()) + QStringLiteral(")"));
            captionRow->addWidget(teacher);
        }
        captionRow->addStretch(1);
        column->addLayout(captionRow);
        column->addSpacing(2);
        const QString shown = shownEntry(entry.text);
        column->addWidget(label(shown, QStringLiteral("entryText"), theme.tokens.textBody, QFont::Normal, QColor(), card));
        // A difference in length is the sign that the text was cut and needs the button. The
        // lambda keeps its own copy of the text, because the ShownDay list is gone by the time the
        // button is pressed.
        long_text::addWholeTextButton(column, entry.caption, shown.size() != entry.text.size(),
                                      [text = entry.text] { return text; });
        column->addSpacing(10);
    }
    return card;
}

void PrintWeeklyBuzzScreen::print()
{
    // Public, so it can be called before any report has arrived, when the button is still hidden.
    if (!m_report)
        return;
    weekly_buzz_pdf::printReport(this, *m_report, {}, m_print);
}

void registerPrintWeeklyBuzzScreen()
{
    // A missing argument becomes 0 for the plan or an empty template type. The screen is created
    // without a parent, so whoever asks for it has to take ownership.
    screens::registerScreen(QStringLiteral("PrintWeeklyBuzzScreen"), [](const QVariantMap& arguments) -> QWidget* {
        return new PrintWeeklyBuzzScreen(arguments.value(QStringLiteral("planId")).toInt(),
                                         arguments.value(QStringLiteral("templateType")).toString());
    });
}
