/*
 * Shows one exam's students with a mark field beside each one that has an id, and saves the
 * entered marks as a single batch. reload() starts two reads, the roster and the stored marks, and
 * both end in endLoadStep(), which redraws the page from the shared state. Mark texts live in
 * m_marks by student id rather than in the fields, since rows exist only near the view: a row
 * takes its text from there and writes edits back through markEdited(). m_visible holds indexes
 * into m_students, so filterRows() must run whenever the roster is replaced. saveAll() sends
 * nothing while one text is bad, and m_stored lets a cleared mark be named and shown again.
 */
#include "Admin/Exam/ExamDegreesScreen.h"

#include "Admin/Exam/ExamApi.h"
#include "Admin/Exam/ExamText.h"
#include "Admin/Exam/ExamWidgets.h"
#include "Providers/ProviderQuery.h"
#include "Services/Network/Network.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Reader.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"
#include "Widget/VirtualColumn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QStyle>
#include <QTextLayout>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace exam_degrees {

const QColor kValidGreen{0x43, 0xA0, 0x47};

constexpr int kSide = 12;          // the list's side margins
// A row and the gap under it take 66 + 8 = 74 pixels, the step RowList::measure() adds for each
// student with an id. The mark field's 44 has to stay below the row height, as it is centred
// inside the row.
constexpr int kRowHeight = 66;
constexpr int kRowGap = 8;
constexpr int kCircleSide = 36;
constexpr int kFieldWidth = 90;
constexpr int kFieldHeight = 44;
constexpr int kNoMatchTop = 40;
constexpr int kSaveHeight = 50;
constexpr int kRowRadius = 12;

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The student id of a roster row: its "stud_id" as text read as a whole
// number; none for anything else (a word, a real, a missing key).
std::optional<int> studentIdOf(const Json& row)
{
    bool ok = false;
    const int id = json::field(row, "stud_id", QString()).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// Lets through only digits (ASCII and both Arabic sets) and the three
// decimal separators; other typed or pasted characters are dropped rather
// than refusing the whole input.
class MarkFilter : public QValidator {
public:
    using QValidator::QValidator;

    // The minus sign is not in the set, so pasting "-5" leaves "5". Several separators may still
    // pass, as in "1.2.3": whether the text is a number is decided later by
    // exam_text::parseDegree().
    static bool allowed(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9) || u == u'.'
            || u == u',' || u == 0x066B;
    }

    // The result is Acceptable for whatever input comes, because the text is repaired in place
    // instead of refused. The cursor moves back by the number of characters dropped before it:
    // "8x5" with the cursor at 2 becomes "85" with the cursor at 1. Without that recount the
    // cursor could stand past the end of the shorter text.
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int keptBeforeCursor = 0;
        for (int i = 0; i < input.size(); ++i) {
            if (!allowed(input.at(i)))
                continue;
            kept.append(input.at(i));
            if (i < pos)
                ++keptBeforeCursor;
        }
        input = kept;
        pos = keptBeforeCursor;
        return Acceptable;
    }
};

// The text split into at most two lines of width, the second cut with an
// ellipsis when the text goes on.
QStringList twoLines(const QString& whole, const QFont& font, int width)
{
    QStringList lines;
    if (whole.isEmpty() || width <= 0)
        return lines;
    // Two lines never need more than a label shows: the rest is not laid out.
    const QString text = shownText(whole);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the line's start and length are read, and before the next
        // line is created, since it decides where the text breaks.
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // The second line takes everything from its start to the end of the text, not just
            // what the layout put there, so that elidedText() sees the overflow and marks it with
            // an ellipsis. simplified() turns inner line breaks into spaces, which keeps it to one
            // line.
            const QString rest = text.mid(line.textStart());
            lines.append(QFontMetrics(font).elidedText(rest.simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// The thin bar under the header's counts: the filled share in white on
// white at 30 %.
class FillBar : public QWidget {
public:
    explicit FillBar(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("examDegreesProgress"));
        setFixedHeight(6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    qreal value() const { return m_value; }
    void setValue(qreal value)
    {
        // The share is kept within 0 to 1, so the filled part can't be drawn wider than its track.
        value = std::clamp(value, 0.0, 1.0);
        // Both sides are raised by 1 because qFuzzyCompare() compares relatively and is of no use
        // when one value is 0, which is the bar's starting value.
        if (qFuzzyCompare(value + 1, m_value + 1))
            return;
        m_value = value;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = rect();
        const qreal radius = track.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(Qt::white, 0.3));
        painter.drawRoundedRect(track, radius, radius);
        if (m_value <= 0)
            return;
        QRectF done = track;
        // With 15 of 20 marks entered the value is 0.75, and a track 200 pixels wide is filled for
        // 150. In right to left the filled part is pushed to the right edge, so it grows from
        // where reading starts.
        done.setWidth(track.width() * m_value);
        if (layoutDirection() == Qt::RightToLeft)
            done.moveRight(track.right());
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(done, radius, radius);
    }

private:
    qreal m_value = 0;
};

// One student's row: the number or check circle, the name and the mark
// field. It reads and writes its mark through the screen, so it can be
// dropped and made again as the list scrolls.
class DegreeRow : public QWidget {
public:
    // The row is made by RowList::makeEntry() for students with an id, so the fallback of 0
    // doesn't come into play there. The raw roster index is good for the current roster generation
    // only; isStale() tells when the row has to be made again.
    DegreeRow(ExamDegreesScreen* screen, int rosterIndex, QWidget* parent)
        : QWidget(parent), m_screen(screen), m_rosterIndex(rosterIndex)
    {
        const ExamDegreesScreen::Student& student = screen->m_students.at(rosterIndex);
        m_studentId = student.studentId.value_or(0);
        m_name = student.name;
        setObjectName(QStringLiteral("examDegreeRow"));
        setProperty("studentId", m_studentId);
        setProperty("rosterIndex", rosterIndex);
        setAttribute(Qt::WA_StyledBackground, false);

        m_field = new QLineEdit(this);
        m_field->setObjectName(QStringLiteral("examDegreeField"));
        m_field->setProperty("studentId", m_studentId);
        m_field->setAlignment(Qt::AlignCenter);
        m_field->setPlaceholderText(QStringLiteral("—"));
        m_field->setFixedSize(kFieldWidth, kFieldHeight);
        m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        m_field->setValidator(new MarkFilter(m_field));
        // Digits and separators are edited left to right even though the page around them runs
        // right to left.
        m_field->setLayoutDirection(Qt::LeftToRight);
        m_field->setFont(withPixelSize(m_field->font(), 16, QFont::Bold));
        // The stored text goes in before textChanged is connected. The other way round, building a
        // row while scrolling would report an edit and count the whole header again.
        m_field->setText(screen->m_marks.value(m_studentId));
        connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
            refreshLook();
            if (m_screen)
                m_screen->markEdited(m_studentId, text);
        });
        connect(m_field, &QLineEdit::returnPressed, this, [this] { focusNext(); });
        refreshLook();
    }

    // The keyboard's next action.
    void focusNext();

    int studentId() const { return m_studentId; }
    int rosterIndex() const { return m_rosterIndex; }
    QLineEdit* field() const { return m_field; }

    // The screen's text for the student, when it changed elsewhere (the
    // stored marks arrived).
    void takeText(const QString& text)
    {
        // The comparison keeps the cursor and selection of a field that already shows the text,
        // and avoids a textChanged that would run markEdited() for nothing.
        if (m_field->text() != text)
            m_field->setText(text);
    }

    // valid: a number within 0 and the full mark; wrong: a number outside.
    bool isValid() const { return m_state == State::Valid; }
    bool isWrong() const { return m_state == State::Wrong; }

    // Works out the mark's state from the field's text and redoes everything that depends on it:
    // placeholder, tip, colours and the circle drawn by paintEvent(). It runs on each edit, after
    // RowList::rebuild() and on a palette or direction change, so it must not change the text
    // itself.
    void refreshLook()
    {
        if (!m_screen)
            return;
        // A stored mark that is there but unreadable is said in the field
        // and its tip; it is left as it is unless a mark is typed.
        const bool unreadable = m_screen->isMarkUnreadable(m_studentId);
        m_field->setPlaceholderText(unreadable ? QStringLiteral("غير مقروءة") : QStringLiteral("—"));
        m_field->setToolTip(unreadable ? QStringLiteral("تعذرت قراءة الدرجة المحفوظة؛ لن تُرسل ما لم تكتب درجة جديدة")
                                       : QString());
        const std::optional<double> mark = exam_text::parseDegree(m_field->text());
        const double full = m_screen->fullMark();
        // Both ends of the range are allowed: with a full mark of 20, "0" and "20" are Valid and
        // "20.5" is Wrong. A text that gives no number is None, like an empty one; saveAll() is
        // where the two are told apart. tally() and saveAll() use the same limits, so the three
        // must be changed together or the colours would disagree with what is counted and sent.
        m_state = !mark ? State::None : (*mark > full || *mark < 0) ? State::Wrong : State::Valid;
        // The state is also put in a property as text, which makes it readable from outside
        // without knowing this class.
        setProperty("markState", m_state == State::Valid ? QStringLiteral("valid")
                                 : m_state == State::Wrong ? QStringLiteral("wrong")
                                                           : QStringLiteral("none"));
        const ThemeData& theme = AppScope::themeOf(this);
        const bool wrong = m_state == State::Wrong;
        const QColor fill = wrong ? withAlpha(exam_ui::kDangerRed, 0.08) : withAlpha(Qt::gray, 0.08);
        // A refused mark in the theme's red, readable on its tinted box in
        // both themes (the plain red read 3.4:1 on the dark card).
        const QColor under = design::over(fill, design::over(theme.cardColor, theme.pageBackground));
        const QColor text = wrong ? design::readableOn(theme.scheme->error, under) : theme.scheme->onSurface;
        const QColor focus = wrong ? exam_ui::kErrorBorder : theme.scheme->primary;
        m_field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 2px solid transparent;"
                                              " border-radius: %3px; padding: 0 4px; }"
                                              " QLineEdit:focus { border-color: %4; }")
                                   .arg(text.name(QColor::HexArgb), fill.name(QColor::HexArgb),
                                        QString::number(theme.tokens.radiusSmall), focus.name(QColor::HexArgb)));
        // The dash of a field without a mark is read too.
        QPalette hint = m_field->palette();
        hint.setColor(QPalette::PlaceholderText, design::readableOn(theme.scheme->onSurfaceVariant, under));
        m_field->setPalette(hint);
        update();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Laid out as if left to right and then mirrored. In a row 400 wide the field starts at
        // 400 - 12 - 90 = 298, and visualRect() moves it to 12 in right to left.
        const QRect logical(width() - kSide - kFieldWidth, (height() - kFieldHeight) / 2, kFieldWidth, kFieldHeight);
        // The field stands at the row's end: the left in right to left.
        m_field->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
    }

    void paintEvent(QPaintEvent*) override
    {
        if (!m_screen)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ThemeData& theme = AppScope::themeOf(this);
        // The half-pixel inset puts the one-pixel outline on whole pixels and keeps it inside the
        // widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(isWrong() ? exam_ui::kErrorBorder : exam_text::lineColour(), 1));
        painter.setBrush(theme.cardColor.isValid() ? theme.cardColor : theme.scheme->surface);
        painter.drawRoundedRect(box, kRowRadius, kRowRadius);

        const Qt::LayoutDirection direction = layoutDirection();
        const QRect circle = QStyle::visualRect(
            direction, rect(), QRect(kSide, (height() - kCircleSide) / 2, kCircleSide, kCircleSide));
        const QColor accent = isValid() ? kValidGreen : theme.scheme->primary;
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(accent, 0.12));
        painter.drawEllipse(circle);
        if (isValid()) {
            const int side = 20;
            const QRect icon(circle.center().x() - side / 2 + 1, circle.center().y() - side / 2 + 1, side, side);
            painter.drawPixmap(icon, assets::iconPixmap(QStringLiteral("check"), kValidGreen, side, devicePixelRatioF()));
        } else {
            painter.setPen(accent);
            painter.setFont(withPixelSize(font(), 12, QFont::Bold));
            // The number is the place in the whole roster, not in the search result, so a student
            // keeps the same number while the list is filtered.
            painter.drawText(circle, Qt::AlignCenter, QString::number(m_rosterIndex + 1));
        }

        const int nameStart = kSide + kCircleSide + kSide;
        // What is left between the circle and the field, with a margin on each side of the name: a
        // row 400 wide gives 400 - 60 - 12 - 90 - 12 = 226. It must follow the field's place in
        // resizeEvent(), or long names would run under the field.
        const int nameWidth = width() - nameStart - kSide - kFieldWidth - kSide;
        const QFont nameFont = withPixelSize(font(), 14, QFont::DemiBold);
        const QStringList lines = twoLines(m_name, nameFont, nameWidth);
        const int lineHeight = QFontMetrics(nameFont).height();
        int top = (height() - lineHeight * int(lines.size())) / 2;
        painter.setFont(nameFont);
        painter.setPen(theme.scheme->onSurface);
        for (const QString& line : lines) {
            const QRect area = QStyle::visualRect(direction, rect(), QRect(nameStart, top, nameWidth, lineHeight));
            // AlignAbsolute stops Qt from swapping left and right itself in a right-to-left
            // layout; the side is already chosen here, and a second swap would undo it.
            painter.drawText(area, int(Qt::AlignVCenter | Qt::AlignAbsolute)
                                       | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                             line);
            top += lineHeight;
        }
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        // refreshLook() sets the palette of the child field, not of this row, and palettes pass
        // from parent to child only. The call therefore doesn't bring this handler back into a
        // loop.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange)
            refreshLook();
    }

private:
    enum class State { None, Valid, Wrong };

    // Becomes null once the screen is destroyed, so the methods and the edit handler test it
    // before use.
    QPointer<ExamDegreesScreen> m_screen;
    int m_rosterIndex;
    int m_studentId = 0;
    // A copy, so painting doesn't have to look into m_students, where the index may already belong
    // to a newer roster.
    QString m_name;
    QLineEdit* m_field = nullptr;
    State m_state = State::None;
};

// The scrolling list: the header and the search field on top, then the
// rows the search shows, built only in and around the view, or the no-match
// state.
class RowList : public VirtualColumn {
public:
    RowList(ExamDegreesScreen* screen, QAbstractItemModel& rows, QScrollArea* area)
        : VirtualColumn(rows, area, Follow::Nothing), m_screen(screen)
    {
        setObjectName(QStringLiteral("examDegreesList"));
    }

    // Has to be called before the list is shown in its area: listTop() uses the header and the
    // search field without a test. Until then contentHeight() and layOutOnce() return early, which
    // covers the time between the constructor and this call.
    void setTop(QWidget* header, QWidget* search, QWidget* noMatch)
    {
        m_header = header;
        m_search = search;
        m_noMatch = noMatch;
    }

    // The rows changed (roster, search or marks loaded).
    void rebuild()
    {
        m_measured = false;
        sync();
        for (QWidget* entry : entryWidgets()) {
            if (auto* row = dynamic_cast<DegreeRow*>(entry)) {
                row->takeText(m_screen->m_marks.value(row->studentId()));
                row->refreshLook();
            }
        }
    }

    QList<DegreeRow*> rows() const
    {
        QList<DegreeRow*> built;
        for (QWidget* entry : entryWidgets()) {
            if (auto* row = dynamic_cast<DegreeRow*>(entry))
                built.append(row);
        }
        return built;
    }

    // Scrolls the entry at index into view and builds it.
    DegreeRow* reveal(int index)
    {
        measure();
        if (index < 0 || index >= entryCount())
            return nullptr;
        const int top = listTop() + m_tops.at(index);
        area()->ensureVisible(width() / 2, top + kRowHeight / 2, 0, kRowHeight);
        relayout();
        return dynamic_cast<DegreeRow*>(entryAt(index));
    }

    // The keyboard's next action: the following row with a field.
    void focusAfter(const DegreeRow* row)
    {
        const int at = int(m_screen->m_visible.indexOf(row->rosterIndex()));
        // When the row is no longer among the visible ones, indexOf() gives -1 and the loop would
        // start at 0; the test index >= 1 ends it at once, so the focus doesn't jump to the top of
        // the list. After the last row nothing happens.
        for (int index = at + 1; index >= 1 && index < entryCount(); ++index) {
            if (!m_screen->m_students.at(m_screen->m_visible.at(index)).studentId)
                continue;
            if (DegreeRow* next = reveal(index)) {
                next->field()->setFocus(Qt::TabFocusReason);
                next->field()->selectAll();
            }
            return;
        }
    }

protected:
    // No entries while loading, although m_visible may still hold the earlier roster's indexes;
    // this removes the rows until the new answers are in.
    int entryCount() const override { return m_screen->isLoading() ? 0 : int(m_screen->m_visible.size()); }

    // Two binary searches over the sorted tops, after taking off the space above the rows. With
    // tops 0, 74, 148, 222 and a view from 100 to 200, upper_bound gives 2, so the range starts at
    // 0, one row above row 1 that holds pixel 100. lower_bound gives 3, the first row starting at
    // or after 200. The start isn't clamped here: at the very top it comes out as -1.
    std::pair<int, int> entriesWithin(int top, int bottom) const override
    {
        measure();
        top -= listTop();
        bottom -= listTop();
        const auto first = std::upper_bound(m_tops.cbegin(), m_tops.cend(), top);
        const auto last = std::lower_bound(m_tops.cbegin(), m_tops.cend(), bottom);
        return {int(first - m_tops.cbegin()) - 2, int(last - m_tops.cbegin())};
    }

    // The height is taken from the next top rather than from the constant. For a normal row that
    // is 74 - 8 = 66; a student without an id has the same top as the next one, and max() turns
    // the -8 into 0.
    QRect entryGeometry(int index, const QWidget*) const override
    {
        measure();
        const int top = m_tops.value(index);
        const int next = m_tops.value(index + 1, top);
        return {kSide, listTop() + top, width() - 2 * kSide, std::max(0, next - top - kRowGap)};
    }

    // The roster index and generation are put on both kinds of entry because isStale() compares
    // them. An entry without them would read as index 0 and generation 0, and would be taken for
    // out of date and made again.
    QWidget* makeEntry(int index) override
    {
        const int rosterIndex = m_screen->m_visible.at(index);
        const ExamDegreesScreen::Student& student = m_screen->m_students.at(rosterIndex);
        if (!student.studentId) {
            // A row without an id is an empty item.
            auto* empty = new QWidget(this);
            empty->setObjectName(QStringLiteral("examDegreeEmptyRow"));
            empty->setProperty("rosterIndex", rosterIndex);
            empty->setProperty("rosterGeneration", m_screen->m_rosterGeneration);
            return empty;
        }
        // The student's mark text is kept from the first time the row shows.
        if (!m_screen->m_marks.contains(*student.studentId))
            m_screen->m_marks.insert(*student.studentId, QString());
        auto* row = new DegreeRow(m_screen, rosterIndex, this);
        row->setProperty("rosterGeneration", m_screen->m_rosterGeneration);
        return row;
    }

    // The index alone isn't enough: after a reload, place 3 may hold another student. The
    // generation, raised by takeRoster(), forces those rows to be made again even when their index
    // is unchanged.
    bool isStale(int index, const QWidget* entry) const override
    {
        return entry->property("rosterIndex").toInt() != m_screen->m_visible.at(index)
            || entry->property("rosterGeneration").toULongLong() != m_screen->m_rosterGeneration;
    }

    int contentHeight() const override
    {
        if (!m_header)
            return 0;
        measure();
        if (showsNoMatch())
            return listTop() + kNoMatchTop + m_noMatch->sizeHint().height() + kSide;
        return listTop() + m_tops.last() + kSide;
    }

    // Places the header and the search field by the same sums as listTop(). The two must stay in
    // step, or the rows would overlap the search field or leave a hole under it. The no-match
    // state is shown or hidden in the same pass, so it follows the search without a call of its
    // own.
    void layOutOnce() override
    {
        if (!m_header)
            return;
        const int inner = std::max(1, width() - 2 * kSide);
        const int headerHeight = heightOf(m_header, inner);
        m_header->setGeometry(kSide, kSide, inner, headerHeight);
        m_search->setGeometry(kSide, kSide + headerHeight + kSide, inner, heightOf(m_search, inner));
        VirtualColumn::layOutOnce();
        const bool noMatch = showsNoMatch();
        if (noMatch)
            m_noMatch->setGeometry(kSide, listTop() + kNoMatchTop, inner, m_noMatch->sizeHint().height());
        m_noMatch->setVisible(noMatch);
    }

private:
    static int heightOf(const QWidget* widget, int width)
    {
        return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    }

    // Only for a search without a hit. A class without students has its own page in the stack, and
    // while loading an empty m_visible doesn't mean that nothing was found.
    bool showsNoMatch() const
    {
        return m_noMatch && !m_screen->isLoading() && !m_screen->m_students.isEmpty()
            && m_screen->m_visible.isEmpty();
    }

    int listTop() const
    {
        const int inner = std::max(1, width() - 2 * kSide);
        return kSide + heightOf(m_header, inner) + kSide + heightOf(m_search, inner) + kSide;
    }

    // The top of every row and, last, the end of the rows.
    void measure() const
    {
        const int count = entryCount();
        if (m_measured && m_tops.size() == count + 1)
            return;
        m_tops.clear();
        m_tops.reserve(count + 1);
        int top = 0;
        for (int index = 0; index < count; ++index) {
            m_tops.append(top);
            if (m_screen->m_students.at(m_screen->m_visible.at(index)).studentId)
                top += kRowHeight + kRowGap;
        }
        m_tops.append(top);
        m_measured = true;
    }

    ExamDegreesScreen* m_screen;
    QWidget* m_header = nullptr;
    QWidget* m_search = nullptr;
    QWidget* m_noMatch = nullptr;
    // A cache filled from const methods, hence mutable. It is renewed when the count changes or
    // rebuild() clears m_measured; another change to the visible students has to go through
    // rebuild().
    mutable QList<int> m_tops;
    mutable bool m_measured = false;
};

// Defined down here because it needs the complete RowList class.
void DegreeRow::focusNext()
{
    if (m_screen)
        m_screen->m_list->focusAfter(this);
}

} // namespace exam_degrees


// Builds the pages, the list and the save bar, then starts loading. The order matters:
// applyTheme() and reload() both end in refresh(), which uses the header labels, the list, the
// stack and the save bar, so these must exist by then.
ExamDegreesScreen::ExamDegreesScreen(const StudentExam& exam, QWidget* parent)
    : PageFrame(QStringLiteral("درجات الطلاب"), parent), m_exam(exam)
{
    setObjectName(QStringLiteral("examDegreesScreen"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    setLayoutDirection(Qt::RightToLeft);
    body()->setContentsMargins(0, 0, 0, 0);
    body()->setSpacing(0);

    m_stack = new QStackedWidget(bodyWidget());
    m_stack->setObjectName(QStringLiteral("examDegreesStack"));

    auto* loadingPage = new QWidget(m_stack);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loadingRing = new ProgressRing(36, loadingPage);
    m_loadingRing->setObjectName(QStringLiteral("examDegreesLoading"));
    m_loadingRing->setIndeterminate();
    loadingColumn->addWidget(m_loadingRing, 0, Qt::AlignCenter);
    // refresh() picks the page by number, and the numbers follow the order of the addWidget()
    // calls: 0 loading, 1 no students, 2 the list, 3 the failure.
    m_stack->addWidget(loadingPage);

    m_noStudents = new exam_ui::EmptyState(QStringLiteral("groups"), QStringLiteral("لا يوجد طلاب في هذا الصف"),
                                           QStringLiteral("تأكد من أن الصف المحدد للامتحان يحتوي على طلاب."),
                                           QString(), {}, m_stack);
    m_noStudents->setObjectName(QStringLiteral("examDegreesNoStudents"));
    m_stack->addWidget(m_noStudents);

    m_area = design::contentScrollArea(m_stack, QStringLiteral("examDegreesArea"));
    // The base class wants a model, but this one stays empty: RowList takes its count and entries
    // from m_visible. No model signal tells of a change, which is why refresh() has to call
    // rebuild().
    auto* model = new QStringListModel(this);
    m_list = new exam_degrees::RowList(this, *model, m_area);
    m_header = buildHeader(m_list);
    m_search = exam_ui::inputField(QStringLiteral("ابحث عن طالب"), QStringLiteral("search"), QString(), m_list);
    m_search->setObjectName(QStringLiteral("examDegreesSearch"));
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, &ExamDegreesScreen::setSearchText);
    auto* noMatch = new exam_ui::EmptyState(QStringLiteral("search_off"), QStringLiteral("لا يوجد طالب بهذا الاسم"),
                                            QString(), QString(), {}, m_list);
    noMatch->setObjectName(QStringLiteral("examDegreesNoMatch"));
    noMatch->hide();
    m_list->setTop(m_header, m_search, noMatch);
    m_area->setWidget(m_list);
    m_list->setAutoFillBackground(false);
    // Moving the list puts the typing away, as dragging a list does on a phone.
    connect(m_area->verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] {
        // Only a mark field gives up the focus; someone typing in the search field can scroll
        // through the hits and go on typing.
        if (QWidget* focused = QApplication::focusWidget(); focused && m_list->isAncestorOf(focused)
            && focused->objectName() == QLatin1String("examDegreeField"))
            focused->clearFocus();
    });
    m_stack->addWidget(m_area);
    m_failure = exam_ui::EmptyState::failure(QStringLiteral("تعذّر تحميل الطلاب أو الدرجات"),
                                             QStringLiteral("Could not load the students or the marks"),
                                             QStringLiteral("لم تُقرأ الدرجات المحفوظة لهذا الامتحان، فلا يمكن إدخال "
                                                            "الدرجات الآن. تحقق من الاتصال ثم أعد المحاولة."),
                                             [this] { reload(); }, m_stack);
    m_failure->setObjectName(QStringLiteral("examDegreesFailure"));
    m_stack->addWidget(m_failure);
    body()->addWidget(m_stack, 1);

    m_saveBar = new QWidget(bodyWidget());
    m_saveBar->setObjectName(QStringLiteral("examDegreesSaveBar"));
    auto* saveLine = new QHBoxLayout(m_saveBar);
    saveLine->setContentsMargins(exam_degrees::kSide, 8, exam_degrees::kSide, exam_degrees::kSide);
    m_saveButton = new AppButton(AppButton::Filled, QStringLiteral("حفظ كل الدرجات"), m_saveBar);
    m_saveButton->setObjectName(QStringLiteral("examDegreesSaveButton"));
    m_saveButton->setKeepsCase(true);
    m_saveButton->setFixedHeight(exam_degrees::kSaveHeight);
    m_saveButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_saveButton, &QAbstractButton::clicked, this, &ExamDegreesScreen::saveAll);
    saveLine->addWidget(m_saveButton);
    // A child of the button outside any layout, so refreshSaveBar() has to place it by hand.
    m_saveRing = new ProgressRing(20, m_saveButton);
    m_saveRing->setObjectName(QStringLiteral("examDegreesSaveRing"));
    m_saveRing->setColor(Qt::white);
    m_saveRing->setIndeterminate();
    m_saveRing->hide();
    body()->addWidget(m_saveBar);

    applyTheme();
    reload();
}

// The roster read is cancelled through its stream. The requests made through ExamApi need no such
// step, as they have this screen as context and their callbacks don't run once it is gone.
ExamDegreesScreen::~ExamDegreesScreen()
{
    // A large roster is freed off the window's thread as the page closes.
    net::freeAside(std::move(m_students));
    if (m_stream)
        m_stream->cancel();
}

void ExamDegreesScreen::showEvent(QShowEvent* event)
{
    PageFrame::showEvent(event);
    // The theme is known once the screen is placed under the app's scope.
    AppScope::follow(this, m_scope, [this] { applyTheme(); });
}

// Creates the labels and the bar that refreshHeader() fills, and leaves them empty until then. The
// exam's own data is written once here, as it doesn't change while the page is open.
QWidget* ExamDegreesScreen::buildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("examDegreesHeader"));
    header->setAttribute(Qt::WA_StyledBackground, true);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    QLabel* name = styledLabel(m_exam.examName, QStringLiteral("examDegreesExamName"), 19, QFont::Bold, header);
    name->setWordWrap(true);
    column->addWidget(name);

    auto* pills = new QHBoxLayout;
    pills->setSpacing(6);
    const QColor white = Qt::white;
    auto* type = new exam_ui::Pill(QStringLiteral("tag"), m_exam.examType, white, true, header);
    type->setObjectName(QStringLiteral("examDegreesTypePill"));
    auto* year = new exam_ui::Pill(QStringLiteral("calendar_month"), m_exam.year, white, true, header);
    year->setObjectName(QStringLiteral("examDegreesYearPill"));
    auto* full = new exam_ui::Pill(QStringLiteral("grade"),
                                   QStringLiteral("الدرجة الكلية ") + exam_text::fmt(fullMark()), white, true, header);
    full->setObjectName(QStringLiteral("examDegreesFullPill"));
    pills->addWidget(type);
    pills->addWidget(year);
    pills->addWidget(full);
    pills->addStretch(1);
    column->addLayout(pills);

    auto* counts = new QHBoxLayout;
    m_filledLabel = styledLabel(QString(), QStringLiteral("examDegreesFilledLabel"), 14, QFont::DemiBold, header);
    m_averageLabel = styledLabel(QString(), QStringLiteral("examDegreesAverageLabel"), 14, QFont::DemiBold, header);
    counts->addWidget(m_filledLabel);
    counts->addStretch(1);
    counts->addWidget(m_averageLabel);
    column->addLayout(counts);

    m_fillBar = new exam_degrees::FillBar(header);
    column->addWidget(m_fillBar);
    return header;
}

void ExamDegreesScreen::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    // White text on the primary colour; the dark scheme's primary is light,
    // so its deeper container keeps the white legible.
    const QColor band = theme.isDark() ? theme.scheme->primaryContainer : theme.scheme->primary;
    m_header->setStyleSheet(QStringLiteral("#examDegreesHeader { background: %1; border-radius: %2px; }")
                                .arg(band.name(), QString::number(theme.tokens.radiusLarge)));
    // Direct children only, so the name and the two count labels turn white while labels nested
    // inside other widgets of the header keep their own colours.
    for (QLabel* label : m_header->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        setTextColour(label, Qt::white);
    // The rows work out their colours in refreshLook(), which is reached through refresh() and the
    // list's rebuild().
    refresh();
}

// The limit for every mark on the page. It takes the same way through text and parser as a typed
// mark, so 12.5 becomes "12.5" and is compared with marks read by the same rules. If the text
// gives no number, 100 is used.
double ExamDegreesScreen::fullMark() const
{
    return exam_text::parseDegree(ExamApi::realText(m_exam.fullDegree)).value_or(100.0);
}

// The order of the tests is the rule: loading hides everything else, and a failure comes before
// the empty roster, so a failed read isn't shown as a class without students. The save bar and
// saveAll() rely on Body::Rows meaning that both reads succeeded.
ExamDegreesScreen::Body ExamDegreesScreen::shownBody() const
{
    if (isLoading())
        return Body::Loading;
    if (m_rosterFailed || m_marksFailed)
        return Body::Failure;
    return m_students.isEmpty() ? Body::NoStudents : Body::Rows;
}

void ExamDegreesScreen::reload()
{
    loadStudents();
    loadDegrees();
}

void ExamDegreesScreen::loadStudents()
{
    m_rosterLoading = true;
    m_rosterRead = false;
    m_rosterFailed = false;
    refresh();
    const QString url = net::apiAddress(QStringLiteral("API/Admin_kw/Student/Student_Show.php?code=")
                                        + providers::seasonCode() + QStringLiteral("&class=")
                                        + QString::number(m_exam.classId));
    net::ReadRequest request;
    request.url = url;
    // The roster is made beside the parse (off the window's thread for a
    // large answer); the reader hands the answers over in their order.
    request.prepare = [](const Json& list) -> std::any {
        QList<Student> roster;
        roster.reserve(qsizetype(list.size()));
        for (const Json& row : list)
            roster.append({exam_degrees::studentIdOf(row), json::field(row, "stud_name", QString())});
        return roster;
    };
    net::read(this, m_stream, std::move(request), [this](net::ReadAnswer& answer) {
        if (answer.failed()) {
            // An earlier answer of this load (the cached one) still stands.
            m_rosterFailed = !m_rosterRead;
            if (m_rosterFailed)
                m_failure->tellFailure(QString(), QString(), answer.failure);
            m_rosterLoading = false;
            endLoadStep();
            return;
        }
        QList<Student>* roster = answer.preparedAs<QList<Student>>();
        takeRoster(roster ? std::move(*roster) : QList<Student>());
    });
}

// The indexes in m_visible belong to the old roster until filterRows() has run, so that call has
// to come before endLoadStep(), which refreshes the list. Raising the generation makes the rows
// built for the old roster stale. The old list is handed to freeAside() instead of being destroyed
// here.
void ExamDegreesScreen::takeRoster(QList<Student> roster)
{
    net::freeAside(std::exchange(m_students, std::move(roster)));
    m_rosterRead = true;
    m_rosterFailed = false;
    ++m_rosterGeneration;
    m_rosterLoading = false;
    filterRows();
    endLoadStep();
}

// m_marks, m_stored and m_unreadable aren't emptied first; the answer replaces them student by
// student. The texts reach the fields later, when endLoadStep() refreshes the list and each built
// row takes its text from m_marks.
void ExamDegreesScreen::loadDegrees()
{
    m_marksLoading = true;
    m_marksFailed = false;
    refresh();
    auto taken = [this](const QList<StudentDegree>& degrees) {
        for (const StudentDegree& degree : degrees) {
            // A stored mark that cannot be read is shown as such, never as
            // 0: its field stays empty, so a save leaves it alone unless the
            // teacher types one.
            if (degree.degreeReadable) {
                m_marks.insert(degree.studentId, exam_text::fmt(degree.degree));
                m_stored.insert(degree.studentId, exam_text::fmt(degree.degree));
                m_unreadable.remove(degree.studentId);
            } else {
                m_stored.remove(degree.studentId);
                m_unreadable.insert(degree.studentId);
            }
        }
        m_marksLoading = false;
        endLoadStep();
    };
    // Marks that could not be read are not shown as none: entry waits for
    // a read that succeeds.
    auto failed = [this](const QString& words) {
        m_failure->tellFailure(QString(), QString(), words);
        m_marksFailed = true;
        m_marksLoading = false;
        endLoadStep();
    };
    ExamApi::getStudentDegreesByExam(m_exam.examId, this, std::move(taken), std::move(failed));
}

// Both loads end here, in success and in failure. The page is refreshed after either one, but
// loadFinished waits until neither is pending, and comes after the refresh so that a receiver
// finds the widgets up to date. A later roster answer, such as a fresh one after a cached one,
// emits it again.
void ExamDegreesScreen::endLoadStep()
{
    refresh();
    if (!isLoading())
        emit loadFinished();
}

// With a built row the text goes into the field, whose textChanged stores it through markEdited()
// and recolours the row. Without one only m_marks is written, and the row picks the text up when
// it is next built. Writing m_marks alone for a built row would leave the old text on screen.
void ExamDegreesScreen::setMarkText(int studentId, const QString& text)
{
    if (QLineEdit* field = fieldFor(studentId)) {
        field->setText(text);
        return;
    }
    markEdited(studentId, text);
}

// Runs at every key, so it updates the header only; refresh() would also rebuild the list under
// the cursor.
void ExamDegreesScreen::markEdited(int studentId, const QString& text)
{
    m_marks.insert(studentId, text);
    refreshHeader();
}

// Looks through the built rows only, so null means that the student has no row near the view, not
// that the student is unknown. showRowOf() is the one that scrolls there and builds the row.
QLineEdit* ExamDegreesScreen::fieldFor(int studentId) const
{
    for (exam_degrees::DegreeRow* row : m_list->rows()) {
        if (row->studentId() == studentId && !row->isHidden())
            return row->field();
    }
    return nullptr;
}

QLineEdit* ExamDegreesScreen::showRowOf(int studentId)
{
    for (int index = 0; index < m_visible.size(); ++index) {
        // Comparing the optional with a number is false for a student without an id, so no
        // separate test is needed. A student hidden by the search isn't in m_visible and gives
        // null.
        if (m_students.at(m_visible.at(index)).studentId == studentId) {
            exam_degrees::DegreeRow* row = m_list->reveal(index);
            return row ? row->field() : nullptr;
        }
    }
    return nullptr;
}

// Adds up the marks that are in range. With a full mark of 20 and the texts "15", "18", "25" and
// an empty one, filled is 2 and the sum 33, so the average is 16.5 and the header shows 2 of 4
// with the bar half full.
ExamDegreesScreen::Tally ExamDegreesScreen::tally() const
{
    // Only a mark the save would send counts as entered: one that is
    // refused (not a number, or above the full mark) is still to do. Each
    // text is read once however many students hold it, as the header is
    // counted again at every key over rosters of thousands.
    const double full = fullMark();
    // Keyed by the text, so thirty students with "85" cost one parse. Texts without a number are
    // kept as well and aren't tried again.
    QHash<QString, std::optional<double>> read;
    Tally counted;
    for (const Student& student : m_students) {
        if (!student.studentId)
            continue;
        const QString text = m_marks.value(*student.studentId);
        auto known = read.constFind(text);
        if (known == read.cend())
            known = read.insert(text, exam_text::parseDegree(text));
        // Refers into the hash, so it may only be used before the next insert, which can move the
        // entries.
        const std::optional<double>& mark = *known;
        if (mark && *mark >= 0 && *mark <= full) {
            ++counted.filled;
            counted.sum += *mark;
        }
    }
    return counted;
}

int ExamDegreesScreen::filledCount() const
{
    return tally().filled;
}

std::optional<double> ExamDegreesScreen::average() const
{
    const Tally counted = tally();
    if (counted.filled == 0)
        return std::nullopt;
    return counted.sum / counted.filled;
}

// Serves both the search field's signal and callers from outside. For the latter, setText() comes
// back here through textChanged and does the work; the outer call then finds m_searchText already
// equal and stops, so the rows are filtered once.
void ExamDegreesScreen::setSearchText(const QString& text)
{
    if (m_search->text() != text)
        m_search->setText(text);
    if (m_searchText == text)
        return;
    m_searchText = text;
    filterRows();
    refresh();
}

// Fills m_visible with roster places in ascending order; the match is anywhere in the name and
// case-sensitive. With three students of whom the first and third match, it holds 0 and 2. It
// doesn't touch the widgets: callers must refresh afterwards.
void ExamDegreesScreen::filterRows()
{
    const QString wanted = m_searchText.trimmed();
    m_visible.clear();
    for (int index = 0; index < m_students.size(); ++index) {
        if (wanted.isEmpty() || m_students.at(index).name.contains(wanted))
            m_visible.append(index);
    }
}

// The one place that brings all widgets in line with the state, to be called after a change of the
// loading or failure flags, the roster, the search or the theme. It can be repeated freely, as it
// only reads the state and writes the widgets.
void ExamDegreesScreen::refresh()
{
    const Body body = shownBody();
    m_stack->setCurrentIndex(body == Body::Loading      ? 0
                             : body == Body::NoStudents ? 1
                             : body == Body::Rows       ? 2
                                                        : 3);
    m_list->rebuild();
    refreshHeader();
    refreshSaveBar();
}

void ExamDegreesScreen::refreshHeader()
{
    const Tally counted = tally();
    const int filled = counted.filled;
    const int total = int(m_students.size());
    m_filledLabel->setText(QStringLiteral("تم إدخال ") + QString::number(filled) + QStringLiteral(" من ")
                           + QString::number(total));
    const std::optional<double> mean =
        filled > 0 ? std::optional<double>(counted.sum / filled) : std::nullopt;
    m_averageLabel->setText(mean ? QStringLiteral("المعدل ") + QString::number(*mean, 'f', 1) : QString());
    m_averageLabel->setVisible(mean.has_value());
    // An empty roster is tested first to avoid dividing by zero.
    m_fillBar->setValue(total > 0 ? qreal(filled) / total : 0.0);
}

void ExamDegreesScreen::refreshSaveBar()
{
    // Hidden unless the rows are shown, so there is nothing to press while loading or after a
    // failed read.
    m_saveBar->setVisible(shownBody() == Body::Rows);
    m_saveButton->setEnabled(!m_saving);
    m_saveButton->setIconName(m_saving ? QString() : QStringLiteral("save"));
    if (m_saving) {
        // The ring stands where the icon was, at the start of the label.
        const int textWidth = m_saveButton->fontMetrics().horizontalAdvance(m_saveButton->text());
        const int side = m_saveRing->sizeHint().width();
        const int centre = m_saveButton->width() / 2;
        // Measured from the middle of the button. With a button 300 wide, a text of 100 and a ring
        // of 20, the ring starts at 150 + 50 + 8 = 208 in right to left and at 150 - 50 - 8 - 20 =
        // 72 otherwise. The bounds below keep it inside a button too narrow for that.
        const int x = layoutDirection() == Qt::RightToLeft ? centre + textWidth / 2 + 8
                                                           : centre - textWidth / 2 - 8 - side;
        m_saveRing->move(qBound(0, x, qMax(0, m_saveButton->width() - side)), (m_saveButton->height() - side) / 2);
        m_saveRing->show();
        m_saveRing->raise();
    } else {
        m_saveRing->hide();
    }
}

// Sorts every student's text into three groups before anything is sent: marks to send, invalid
// ones, and cleared ones that are stored on the server. It walks the whole roster, so marks hidden
// by the search are saved too. The early returns don't emit saveFinished; only a started save
// does.
void ExamDegreesScreen::saveAll()
{
    // Marks typed over stored ones that were never read would replace them.
    if (m_saving || shownBody() != Body::Rows)
        return;
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();

    const double full = fullMark();
    QList<exams::MarkEntry> entries;
    int invalid = 0;
    // A mark left empty is never sent and stays on the server: a stored
    // mark the teacher cleared is said to stay, and shown again.
    QList<int> kept;
    for (const Student& student : std::as_const(m_students)) {
        if (!student.studentId)
            continue;
        // Trimmed first, so a text of spaces counts as empty rather than as an invalid mark.
        const QString text = m_marks.value(*student.studentId).trimmed();
        if (text.isEmpty()) {
            if (m_stored.contains(*student.studentId))
                kept.append(*student.studentId);
            continue;
        }
        const std::optional<double> mark = exam_text::parseDegree(text);
        if (mark && *mark >= 0 && *mark <= full)
            entries.append({*student.studentId, *mark});
        else
            ++invalid;
    }

    // One bad mark holds back the whole batch. With a full mark of 20 and the texts "15" and "25",
    // the message counts one and the 15 isn't sent either.
    if (invalid > 0) {
        exam_ui::showToast(this,
                           QStringLiteral("يوجد ") + QString::number(invalid)
                               + QStringLiteral(" درجة غير صحيحة أو أعلى من الدرجة الكلية (") + exam_text::fmt(full)
                               + QStringLiteral("). صحّحها ثم احفظ."),
                           false);
        return;
    }
    if (entries.isEmpty()) {
        // Only cleared marks and nothing to send: no request is made. The teacher is told that
        // these marks stay, and the fields get their stored texts back.
        if (!kept.isEmpty()) {
            exam_ui::showToast(this, keptMarksText(kept));
            restoreStored(kept);
            return;
        }
        exam_ui::showToast(this, QStringLiteral("لا توجد درجات لحفظها"));
        return;
    }

    // Set before the call, since an answer that comes at once clears it again; set afterwards, it
    // would stay on and block every later save. While it is on, saveAll() returns at its first
    // test.
    m_saving = true;
    refreshSaveBar();
    // The answer may come at once when the request cannot start; it ends the
    // save like any failure.
    ExamApi::saveDegreesBatch(entries, m_exam.examId, this, [this, entries, kept](const net::AdminAnswer& answer) {
        m_saving = false;
        refreshSaveBar();
        if (!answer.succeeded()) {
            // Every mark stays on screen for another try.
            exam_ui::showAnswer(this, answer);
            emit saveFinished(false);
            return;
        }
        for (const exams::MarkEntry& entry : entries)
            m_stored.insert(entry.studentId, m_marks.value(entry.studentId).trimmed());
        // Saved, except the cleared marks, which the server keeps: said
        // with the save, in the standard colour.
        const QString keptText = kept.isEmpty() ? QString() : keptMarksText(kept);
        restoreStored(kept);
        // Comes after restoreStored(), which still writes into fields, so the restored texts
        // belong to the state that is marked clean.
        if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(this))
            guard->markClean();
        const QString said = answer.message.value_or(QString());
        if (kept.isEmpty())
            exam_ui::showToast(this, said, true);
        else
            exam_ui::showToast(this, said + QLatin1Char('\n') + keptText);
        emit saveFinished(true);
    });
}

// Goes through the roster instead of the given ids, so the names come in the order of the list.
// Each is followed by its stored mark, as in a name with (12). The isolation keeps a Latin name or
// the digits from changing the order of the right-to-left sentence around them.
QString ExamDegreesScreen::keptMarksText(const QList<int>& studentIds) const
{
    const QSet<int> cleared(studentIds.cbegin(), studentIds.cend());
    QStringList named;
    for (const Student& student : m_students) {
        if (student.studentId && cleared.contains(*student.studentId))
            named.append(bidi::isolate(student.name) + QStringLiteral(" (")
                         + bidi::isolateLtr(m_stored.value(*student.studentId)) + QLatin1Char(')'));
    }
    return QStringLiteral("الدرجة الممسوحة لا تُحذف من الخادم، وبقيت محفوظة: ") + named.join(QStringLiteral("، "));
}

// Goes through setMarkText() so that a visible field and m_marks get the text together. An id
// without a stored mark would get an empty text, but saveAll() collects only ids found in
// m_stored.
void ExamDegreesScreen::restoreStored(const QList<int>& studentIds)
{
    for (int studentId : studentIds)
        setMarkText(studentId, m_stored.value(studentId));
}
