/*
 * Shows one plan's weekly report and hands it to the printout. The constructor builds three
 * stacked pages and starts load(), which asks the server, has the answer turned into a
 * StudentWeeklyReport beside the parse, and then stores either the report or a failure text.
 * refresh() picks the page from m_loading, m_report and m_errorText, so these are set before it is
 * called. showReport() fills the cards from m_report, remaking the summary card when its texts
 * changed and leaving the section cards to LazyRows.
 */
#include "Admin/Ridedidi/Print/PrintReportScreen.h"

#include "Admin/AdminCards.h"
#include "Admin/Ridedidi/PlanListParts.h"
#include "Admin/Ridedidi/Print/ReportPdf.h"
#include "Admin/Ridedidi/Template/AdminTemplateController.h"
#include "Admin/Ridedidi/Template/PlanJsonRules.h"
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
#include "Widget/LazyRows.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace print_report_screen {

const QString kPath = QStringLiteral("API/Ridedidi/get_plan_report.php");
const QString kRefused = QStringLiteral("تعذر جلب بيانات التقرير");
const QColor kGrey(0x9E, 0x9E, 0x9E);

// The values are the page indexes inside m_states: buildBody() inserts by them and refresh()
// selects by them, so a new page has to be inserted at its own number.
enum Page { LoadingPage = 0, ErrorPage = 1, ReportPage = 2 };

// Gives the labels of this screen their common form: wrapping and held to the right. Callers that
// need otherwise, such as the centred error text or the one-line teacher name, change it
// afterwards. The default colour is an invalid QColor, which leaves the styled colour as it is.
QLabel* label(const QString& text, int pixels, QFont::Weight weight, QWidget* parent, const QColor& colour = {})
{
    QLabel* shown = styledLabel(text, QString(), pixels, weight, parent);
    shown->setWordWrap(true);
    // Names in Latin letters keep to the start of the right-to-left card.
    shown->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    // A hue as deep or as light as the card it is on needs (the sections'
    // orange and green read 2.4:1 on the dark card).
    if (colour.isValid())
        design::setReadableHue(shown, colour);
    return shown;
}

// The most characters a title or a criterion shows: a few lines of the card.
constexpr qsizetype kHeadTextLimit = admin_cards::kLineTextLimit;

// text as a card's line shows it: cut to limit, its direction its own.
QString shownPart(const QString& text, qsizetype limit)
{
    // The cut comes first and the isolation goes around its result, so the cut cannot remove what
    // isolate adds.
    return bidi::isolate(shownText(text, limit));
}

// Under a line that shows text cut to limit, a button that reads it whole.
void addWholeText(QBoxLayout* column, const QString& heading, const QString& text, qsizetype limit)
{
    // limit must be the one the line above was cut with; otherwise a shortened text could lack its
    // button. The lambda holds its own copy of text, so the button does not depend on the section
    // it was made from.
    long_text::addWholeTextButton(column, heading, text.size() > limit, [text] { return text; });
}

// What an answer made, beside its parse: the report, or why there is none.
struct ReportRead {
    // A refusal is kept apart from an unreadable report: with refused set, both report and why
    // stay empty, and load() takes the wording from the answer itself.
    bool refused = false;
    std::optional<StudentWeeklyReport> report;
    QString why;
};

// A list under key that must hold objects; absent or another form fails.
QList<const Json*> objectsAt(const plan_json::Reader& reader, const char* key, bool& ok)
{
    // The pointers lead into the JSON the reader was given, so they are usable just as long as
    // that answer lives. ok is set to false on failure and never back to true, which lets a caller
    // carry one flag through several reads.
    QList<const Json*> objects;
    const Json* list = reader.at(key);
    if (!list || !list->is_array()) {
        ok = false;
        return objects;
    }
    for (const Json& element : *list) {
        // One element of another kind fails the whole list instead of being skipped, so a report
        // cannot silently lose a section or a criterion.
        if (!element.is_object()) {
            ok = false;
            return {};
        }
        objects << &element;
    }
    return objects;
}

} // namespace print_report_screen

PrintReportScreen::PrintReportScreen(int planId, QWidget* parent)
    : PageFrame(QStringLiteral("التقرير الأسبوعي"), parent), m_planId(planId)
{
    setObjectName(QStringLiteral("printReportScreen"));
    setLayoutDirection(Qt::RightToLeft);
    // The button and the pages must exist before load() runs, because load() calls refresh() at
    // once and that uses m_print and m_states.
    m_print = plan_list_parts::printAction(this);
    connect(m_print, &QToolButton::clicked, this, [this] { print(); });
    addAction(m_print);
    buildBody();
    load();
}

RatingLevel PrintReportScreen::normalizeRating(const std::optional<QString>& rating)
{
    if (!rating)
        return RatingLevel::none;
    // Compares the start of the text alone: "Good work" gives good, while "good" or " Good" falls
    // through to none.
    if (rating->startsWith(QLatin1String("Excellent")))
        return RatingLevel::excellent;
    if (rating->startsWith(QLatin1String("Good")))
        return RatingLevel::good;
    if (rating->startsWith(QLatin1String("Needs")))
        return RatingLevel::needsSupport;
    return RatingLevel::none;
}

std::optional<StudentWeeklyReport> PrintReportScreen::reportFromAnswer(const Json& answer, QString* error)
{
    using print_report_screen::objectsAt;
    // Stores the reason, if the caller wants one, and returns the empty result, so each check
    // below can leave in one statement.
    const auto fail = [error](const QString& why) -> std::optional<StudentWeeklyReport> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!answer.is_object())
        return fail(QStringLiteral("the answer is not an object"));
    plan_json::Reader reader(answer, "StudentWeeklyReport");
    // One flag gathers the outcome of the four heading reads and is checked once after them; it
    // then goes on through the sections.
    bool ok = true;
    const QString studentName = plan_json::textOr(reader.at("stud_name"), QString(), ok);
    const QString week = plan_json::textOr(reader.at("week"), QString(), ok);
    const QString className = plan_json::textOr(reader.at("class_name"), QString(), ok);
    const QString coordinator = plan_json::textOr(reader.at("coordinator_name"), QString(), ok);
    if (!ok)
        return fail(QStringLiteral("StudentWeeklyReport: a heading value is not a text"));
    const QList<const Json*> sectionObjects = objectsAt(reader, "sections", ok);
    if (!ok)
        return fail(QStringLiteral("StudentWeeklyReport.sections: not a list of objects"));

    QList<ReportSection> sections;
    for (int i = 0; i < sectionObjects.size(); ++i) {
        plan_json::Reader sectionReader(*sectionObjects[i], "ReportSection");
        ReportSection section;
        section.title = plan_json::textOr(sectionReader.at("title_en"), QString(), ok);
        section.comment = plan_json::optionalText(sectionReader.at("comment"), ok);
        section.teacherName = plan_json::optionalText(sectionReader.at("teacher_name"), ok);
        // The theme follows the section's place in the answer, not its title, so reordering the
        // sections changes their colours.
        section.theme = weekly_report::themeForSection(i);
        const QList<const Json*> criteria = objectsAt(sectionReader, "criteria", ok);
        for (const Json* object : criteria) {
            plan_json::Reader criterionReader(*object, "ReportCriterion");
            ReportCriterion criterion;
            criterion.label = plan_json::textOr(criterionReader.at("label_en"), QString(), ok);
            criterion.level = normalizeRating(plan_json::optionalText(criterionReader.at("rating"), ok));
            section.criteria << criterion;
        }
        // Covers the section's own fields, its criteria list and each criterion together. The
        // number in the message counts from 0, so a fault in the second section reads
        // "ReportSection 1".
        if (!ok)
            return fail(QStringLiteral("ReportSection %1: a value has the wrong form").arg(i));
        sections << section;
    }
    return StudentWeeklyReport(studentName, week, className, coordinator, sections);
}

QString PrintReportScreen::ratingWord(RatingLevel level)
{
    switch (level) {
    case RatingLevel::excellent:
        return QStringLiteral("ممتاز");
    case RatingLevel::good:
        return QStringLiteral("جيد");
    case RatingLevel::needsSupport:
        return QStringLiteral("يحتاج دعم");
    case RatingLevel::none:
        // Leaves the switch for the dash below, which also serves a value outside the listed
        // levels.
        break;
    }
    return QStringLiteral("-");
}

QColor PrintReportScreen::themeColour(SectionTheme theme)
{
    switch (theme) {
    case SectionTheme::blue:
        // Blue shares the return after the switch, so an unlisted theme value is shown blue too.
        break;
    case SectionTheme::green:
        return QColor(0x4C, 0xAF, 0x50);
    case SectionTheme::orange:
        return QColor(0xFF, 0x98, 0x00);
    }
    return QColor(0x21, 0x96, 0xF3);
}

void PrintReportScreen::buildBody()
{
    using namespace print_report_screen;
    const ThemeData& theme = AppScope::themeOf(this);
    m_states = new QStackedWidget(bodyWidget());
    m_states->setObjectName(QStringLiteral("reportStates"));

    auto* loading = new QWidget(m_states);
    loading->setObjectName(QStringLiteral("reportLoading"));
    auto* loadingColumn = new QVBoxLayout(loading);
    auto* ring = new ProgressRing(36, loading);
    ring->setIndeterminate();
    loadingColumn->addWidget(ring, 0, Qt::AlignCenter);
    m_states->insertWidget(LoadingPage, loading);

    auto* errorPage = new QWidget(m_states);
    errorPage->setObjectName(QStringLiteral("reportError"));
    auto* errorColumn = new QVBoxLayout(errorPage);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->setSpacing(12);
    errorColumn->addStretch(1);
    m_errorLabel = label(QString(), theme.tokens.textBody, QFont::Normal, errorPage);
    m_errorLabel->setObjectName(QStringLiteral("reportErrorText"));
    // Replaces the right alignment that label() sets, since this text stands in the middle of an
    // otherwise empty page.
    m_errorLabel->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_errorLabel);
    m_retry = new AppButton(AppButton::Filled, QStringLiteral("إعادة المحاولة"), errorPage);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    failure_label::wordRetry(m_retry);
    m_retry->setKeepsCase(true);
    UnsavedChangesGuard::reloadOnPress(m_retry, [this] { load(); });
    errorColumn->addWidget(m_retry, 0, Qt::AlignCenter);
    errorColumn->addStretch(1);
    m_states->insertWidget(ErrorPage, errorPage);

    QScrollArea* area = design::contentScrollArea(m_states, QStringLiteral("reportView"));
    m_cards = new QWidget(area);
    m_cards->setObjectName(QStringLiteral("reportCards"));
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(12, 12, 12, 24);
    m_cardsLayout->setSpacing(12);
    // The stretch stays behind the cards and takes up spare height, so a short report keeps to the
    // top instead of being spread over the page.
    m_cardsLayout->addStretch(1);
    area->setWidget(m_cards);
    // The sections follow the summary card.
    m_sections = new LazyRows(area, m_cardsLayout, 1, this);
    m_states->insertWidget(ReportPage, area);
    // done() runs as soon as load() returns, so the pull gesture ends without waiting for the
    // answer; loadFinished marks the real end.
    new PullToRefresh(area, [this](std::function<void()> done) {
        load();
        done();
    });

    body()->addWidget(m_states, 1);
}

void PrintReportScreen::load()
{
    using namespace print_report_screen;
    // The flag is raised and the old failure cleared before refresh(), which reads both. m_report
    // is left alone, so a report already shown remains during the reload.
    m_loading = true;
    m_errorText.reset();
    refresh();
    // Numbers this load so that a later one overrules it. If a second load starts while the first
    // is under way, m_request is 2 when answer 1 arrives, and that answer is dropped without
    // touching the state or emitting loadFinished.
    const int request = ++m_request;
    const QString url = plan_requests::withQuery(kPath, {{"plan_id", QString::number(m_planId)}});
    net::ReadRequest read;
    read.url = url;
    read.shape = net::Shape::Object;
    read.cached = false;
    // The report is made beside the parse (off the window's thread for a
    // large answer).
    read.prepare = [](const Json& value) -> std::any {
        // This may run off the window's thread, so it captures nothing and uses static functions;
        // it must not reach for the screen or its members.
        ReportRead made;
        // Success is tested before parsing, because a refusal need not carry the report's fields
        // and would otherwise be taken for an unreadable answer.
        made.refused = !AdminTemplateController::isSuccess(value);
        if (!made.refused)
            made.report = reportFromAnswer(value, &made.why);
        return made;
    };
    net::read(this, std::move(read), [this, request, url](net::ReadAnswer& answer) {
        if (request != m_request)
            return;
        // Status first: a failure page is never read as an answer.
        std::optional<QString> failure;
        // The type asked for must be the one prepare returned. The null case has its own branch
        // below, so made is dereferenced just after that check.
        ReportRead* made = answer.preparedAs<ReportRead>();
        if (answer.failed()) {
            failure = plan_requests::errorOf(answer).userText();
        } else if (!made) {
            failure = plans::PlanError{plans::PlanError::Kind::Unreadable, plan_requests::unreadableText()}.userText();
        } else if (made->refused) {
            // The request itself went through, hence the status 200 in the log, though the server
            // declined to give the report.
            net::logFailure(QStringLiteral("GET"), url, 200, QStringLiteral("refused"));
            const Json* message = json::member(answer.value, "message");
            // The server's own message is preferred, printed even when it is not a text; a missing
            // or null one gives way to kRefused.
            failure = plans::PlanError{plans::PlanError::Kind::Refused,
                                       message && !message->is_null() ? plan_json::printed(*message) : kRefused}
                          .userText();
        } else {
            // m_report is replaced here and nowhere else in this callback: a failed or refused
            // reload keeps the earlier report, while an unreadable one clears it. The move leaves
            // made->why intact for the log line below.
            m_report = std::move(made->report);
            if (!m_report) {
                net::logFailure(QStringLiteral("GET"), url, 200, made->why);
                failure = plans::PlanError{plans::PlanError::Kind::Unreadable, plan_requests::unreadableText()}
                              .userText();
            }
        }
        // The state is complete before the signal goes out, so a slot on loadFinished reads the
        // final isLoading(), errorText() and report(). The cards are filled before refresh() turns
        // to their page.
        m_loading = false;
        m_errorText = failure;
        if (m_report && !failure)
            showReport();
        refresh();
        emit loadFinished();
    });
}

bool PrintReportScreen::print()
{
    if (!m_report)
        return false;
    // Passes the whole report instead of the cards, so sections not yet scrolled to are printed as
    // well.
    return report_pdf::printReport(this, *m_report, {}, m_print);
}

void PrintReportScreen::refresh()
{
    using namespace print_report_screen;
    // Printing is offered when a report is held and no load is running. The failure text plays no
    // part, so a report kept from an earlier load can still be printed from the error page.
    m_print->setVisible(m_report.has_value() && !m_loading);
    // A report shown stays while it is read again.
    if (m_loading && !m_report) {
        m_states->setCurrentIndex(LoadingPage);
    } else if (m_errorText) {
        failure_label::show(m_errorLabel, failure_words::errorLead(false), failure_words::errorLead(true), *m_errorText);
        m_states->setCurrentIndex(ErrorPage);
    } else {
        // Reached after a success and also during a reload, because load() has cleared
        // m_errorText. A retry with an earlier report kept therefore goes back to that report
        // while it waits, not to the ring.
        m_states->setCurrentIndex(ReportPage);
    }
}

void PrintReportScreen::showReport()
{
    // Needs m_report to hold a value; load() checks that before calling.
    const StudentWeeklyReport& report = *m_report;
    // Lists the texts summaryCard() draws, in a form that can be compared. A line added to that
    // card must be added here too, or a change in it alone would leave the old card standing. With
    // several teachers the last entry is empty, as the card then has no teacher line.
    const QStringList summary{report.studentName(), report.week(), report.className(), report.coordinatorName(),
                              report.hasMultipleTeachers() ? QString() : report.singleTeacherName().value_or(QString())};
    if (!m_summary || summary != m_summaryShown) {
        if (m_summary) {
            // deleteLater() waits for the event loop, so the old card is taken out of the layout
            // and hidden first; otherwise it could still be seen beside the new one.
            m_cardsLayout->removeWidget(m_summary);
            m_summary->hide();
            m_summary->deleteLater();
        }
        m_summary = summaryCard(report, m_cards);
        // Place 0 keeps the summary ahead of the sections, which LazyRows was told to begin at
        // place 1.
        m_cardsLayout->insertWidget(0, m_summary);
        m_summary->show();
        m_summaryShown = summary;
    }
    // A report read again as shown changes nothing on screen; a changed one
    // keeps its place.
    m_sections->show(m_shownSections, report.sections(),
                     [this](int index) { return sectionCard(m_shownSections.at(index), m_cards); });
}

QWidget* PrintReportScreen::summaryCard(const StudentWeeklyReport& report, QWidget* parent) const
{
    using print_report_screen::label;
    const ThemeData& theme = AppScope::themeOf(this);
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("summaryCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(2);
    const int body = theme.tokens.textBody;
    QLabel* student = label(QStringLiteral("الطالب: ") + bidi::isolate(report.studentName()), 16, QFont::Bold, card);
    student->setObjectName(QStringLiteral("summaryStudent"));
    column->addWidget(student);
    column->addSpacing(4);
    // Isolates the value but not the caption, so a Latin name or a date cannot upset the order of
    // the Arabic words before it.
    const auto line = [&](const QString& caption, const QString& value, const char* name) {
        QLabel* shown = label(caption + bidi::isolate(value), body, QFont::Normal, card);
        shown->setObjectName(QString::fromLatin1(name));
        column->addWidget(shown);
    };
    line(QStringLiteral("الأسبوع: "), report.week(), "summaryWeek");
    line(QStringLiteral("الصف: "), report.className(), "summaryClass");
    line(QStringLiteral("المنسق: "), report.coordinatorName(), "summaryCoordinator");
    const std::optional<QString> teacher = report.singleTeacherName();
    // A single name is shown for the whole report. With several teachers the line is left out, and
    // the section cards name theirs.
    if (!report.hasMultipleTeachers() && teacher)
        line(QStringLiteral("الأستاذ: "), *teacher, "summaryTeacher");
    return card;
}

QWidget* PrintReportScreen::sectionCard(const ReportSection& section, QWidget* parent) const
{
    using namespace print_report_screen;
    const ThemeData& theme = AppScope::themeOf(this);
    // One colour marks the whole section: the bar, the title and the rating words. The bar takes
    // it as it is, while label() adapts it for reading.
    const QColor colour = themeColour(section.theme);
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("sectionCard"));
    card->setProperty("themeColour", colour);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    auto* bar = new QWidget(card);
    bar->setFixedSize(6, 20);
    // A plain child widget does not paint its palette's Window colour by itself; without this the
    // bar would be invisible.
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, colour);
    bar->setPalette(barPalette);
    titleRow->addWidget(bar);
    titleRow->addSpacing(8);
    QLabel* title = label(shownPart(section.title, kHeadTextLimit), 15, QFont::Bold, card, colour);
    title->setObjectName(QStringLiteral("sectionTitle"));
    // The stretch gives the title the width that the bar and the teacher's name leave over.
    titleRow->addWidget(title, 1);
    const QString teacher = section.teacherName.value_or(QString());
    // A name of blanks alone counts as none, so no empty label or stray gap is added.
    if (!teacher.trimmed().isEmpty()) {
        // Made empty at first because the name is measured with this label's own font metrics
        // before it is cut and set.
        QLabel* who = label(QString(), 12, QFont::Normal, card, kGrey);
        who->setObjectName(QStringLiteral("sectionTeacher"));
        who->setWordWrap(false);
        // One line beside the title, however long the name.
        who->setText(bidi::isolate(admin_cards::withinLine(teacher, who->fontMetrics(), 200)));
        // Keeps the full name within reach when the line shows it shortened.
        who->setToolTip(plainToolTip(teacher));
        titleRow->addSpacing(8);  // on the name's right, between it and the title
        titleRow->addWidget(who);
    }
    column->addLayout(titleRow);
    addWholeText(column, QStringLiteral("القسم"), section.title, kHeadTextLimit);
    column->addSpacing(8);

    const int body = theme.tokens.textBody;
    for (const ReportCriterion& criterion : section.criteria) {
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("criterionRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        QLabel* name = label(shownPart(criterion.label, kHeadTextLimit), body, QFont::Normal, row);
        name->setObjectName(QStringLiteral("criterionLabel"));
        line->addWidget(name, 1);
        // The word takes the section's colour whatever the level, so the rating is told by the
        // text alone; an unrated criterion shows "-". Without wrapping it stays on one line while
        // the criterion beside it wraps.
        QLabel* word = label(ratingWord(criterion.level), body, QFont::DemiBold, row, colour);
        word->setObjectName(QStringLiteral("criterionRating"));
        word->setWordWrap(false);
        line->addWidget(word);
        column->addWidget(row);
        addWholeText(column, QStringLiteral("المعيار"), criterion.label, kHeadTextLimit);
    }

    // A null comment and one of blanks are treated alike: neither the note nor its spacing
    // appears.
    if (section.comment && !section.comment->trimmed().isEmpty()) {
        column->addSpacing(8);
        QLabel* note =
            label(QStringLiteral("ملاحظة: ") + shownPart(*section.comment, kShownTextLimit), body, QFont::Normal, card);
        note->setObjectName(QStringLiteral("sectionComment"));
        // Starts from the label's current font, so the size and weight set by label() survive and
        // just the slant changes.
        QFont italic = note->font();
        italic.setItalic(true);
        note->setFont(italic);
        column->addWidget(note);
        addWholeText(column, QStringLiteral("ملاحظة"), *section.comment, kShownTextLimit);
    }
    return card;
}

void registerPrintReportScreen()
{
    // A missing or non-numeric planId becomes 0 through toInt() and is requested as such. The
    // screen is made without a parent, so whoever asked for it has to take it over.
    screens::registerScreen(QStringLiteral("PrintReportScreen"), [](const QVariantMap& arguments) -> QWidget* {
        return new PrintReportScreen(arguments.value(QStringLiteral("planId")).toInt());
    });
}
