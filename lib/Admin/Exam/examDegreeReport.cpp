/*
 * Lets the user tick exams and shows the combined grade report of them, as two stages of one page.
 * loadExams fills m_exams, ticking collects ids in m_ticked, buildReport reads the marks of the
 * ticked exams, and finishBuild combines them into m_report. Figures, rows, copied text and
 * printout are computed from these fields by grade_report when they are needed. Actions change a
 * field first and then call a refresh method, which redraws its part of the page from the fields.
 * The constructor has to build both stages before the first refresh, because the refresh methods
 * use their widgets without checking them.
 */
#include "Admin/Exam/examDegreeReport.h"

#include "Admin/Exam/DegreeReportPdf.h"
#include "Admin/Exam/ExamApi.h"
#include "Admin/Exam/ExamText.h"
#include "Admin/Exam/ExamWidgets.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/FailureWords.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/BackButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/RoundedBox.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/Admin/ShowPDF.h"
#include "Widget/FlowLayout.h"
#include "Widget/LazyRows.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "utils/lookup_lists.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

namespace exam_degree_report {

using grade_report::fmt;

constexpr int kButtonHeight = 50;
constexpr int kActionIcon = 22;

// The colour comes by value, so the caller's own stays as it was. The alpha is replaced and not
// multiplied: a half transparent colour tinted with 0.15 ends at 0.15.
QColor tint(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// Removes every widget and nested layout item of layout.
void clearLayout(QLayout* layout)
{
    // takeAt hands the item over to this loop, which is why it is deleted at the end of each pass.
    // The loop ends when the layout has no first item left.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once, because deleteLater keeps the widget alive until control is back in
            // the event loop; without this the old widgets would stay on screen beside the new
            // ones.
            widget->hide();
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            // Widgets in a nested layout belong to the parent widget and not to that layout, so
            // deleting the layout alone would leave them on screen. The inner layout is itself the
            // item, and is deleted below once it is empty.
            clearLayout(inner);
        }
        delete item;
    }
}

// Shows the children just added to container at once, not a turn of the
// event loop later, so that the screen reads as built when it returns.
void showAdded(QWidget* container)
{
    // Direct children are enough: a deeper widget that was not hidden on purpose appears together
    // with its parent.
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The attribute is set once show or hide was called on a widget. Skipping those keeps the
        // widgets that clearLayout has just hidden, and that still await deletion, from coming
        // back.
        if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
            child->show();
    }
}

QLabel* label(const QString& text, const QString& objectName, int pixels, QFont::Weight weight, QWidget* parent)
{
    return styledLabel(text, objectName, pixels, weight, parent);
}

// A name of a card or row: at the start edge of its card, next to its
// badge or box, whatever its script (a label aligns Latin to the left).
QLabel* nameLabel(const QString& text, const QString& objectName, int pixels, QFont::Weight weight, QWidget* parent)
{
    QLabel* name = label(text, objectName, pixels, weight, parent);
    // A name without a parent is laid out as right to left, since there is no direction to ask
    // for.
    name->setAlignment(bidi::startEdge(!parent || parent->layoutDirection() == Qt::RightToLeft) | Qt::AlignVCenter);
    return name;
}

// A number with its sign kept to the left, inside an Arabic line.
QString num(const QString& text)
{
    return bidi::isolateLtr(text);
}

// A horizontal bar of coloured segments over a track, each as wide as its
// weight relative to the total.
class SegmentBar : public QWidget {
public:
    SegmentBar(int height, QColor track, QWidget* parent) : QWidget(parent), m_track(std::move(track))
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The weights and the total may be in any unit as long as they share it: the report passes
    // numbers of students, the type lines a fraction of 1.
    void setSegments(QList<std::pair<QColor, double>> segments, double total)
    {
        m_segments = std::move(segments);
        m_total = total;
        update();
    }
    const QList<std::pair<QColor, double>>& segments() const { return m_segments; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        const qreal radius = area.height() / 2;
        QPainterPath clip;
        clip.addRoundedRect(area, radius, radius);
        // The clip rounds the two ends of the whole bar; the joints between segments stay
        // straight. It also cuts off whatever would run past the end.
        painter.setClipPath(clip);
        painter.fillRect(area, m_track);
        // Leaves the bare track when there is nothing to measure against, and keeps the division
        // below from a zero total.
        if (m_total <= 0)
            return;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        qreal at = 0;
        for (const auto& [colour, weight] : m_segments) {
            // A bar 200 wide with weights 3 and 1 of a total of 4 gets segments of 150 and 50.
            // Each share is held between nothing and the full width on its own, so a weight above
            // the total fills the bar.
            const qreal width = area.width() * std::clamp(weight / m_total, 0.0, 1.0);
            // From right to left the first segment ends at the right edge: in a bar 200 wide, one
            // of 150 starts at 50 and the next of 50 starts at 0.
            const qreal x = rtl ? area.width() - at - width : at;
            painter.fillRect(QRectF(x, 0, width, area.height()), colour);
            at += width;
        }
    }

private:
    QColor m_track;
    QList<std::pair<QColor, double>> m_segments;
    double m_total = 0;
};

// A rounded ground painted behind the content: the filled header card and
// the tinted boxes.
class Ground : public design::RoundedBox {
public:
    Ground(const QColor& fill, const QColor& border, qreal radius, QWidget* parent)
        : design::RoundedBox(fill, radius, parent)
    {
        setColours(fill, border);
    }
    // A border with alpha 0 stands for none, and the callers pass QColor(0, 0, 0, 0) for it. A
    // visible border of width 1 moves the shape in by 0.5, half the stroke.
    void setColours(const QColor& fill, const QColor& border, qreal borderWidth = 1)
    {
        setFill(fill);
        setBorder(border, borderWidth);
        // The stroke stays inside; without one the fill reaches the edges.
        setInset(border.alpha() > 0 ? borderWidth / 2 : 0);
    }
};

// A choice chip in its own colour: bold text on a 15 % tint when selected,
// a neutral border otherwise.
class TintChip : public QAbstractButton {
public:
    TintChip(const QString& text, QColor colour, bool selected, QWidget* parent)
        : QAbstractButton(parent), m_colour(std::move(colour)), m_selected(selected)
    {
        // Exam types come from the server: an "&" in one is a letter.
        setText(buttonText(shownText(text)));
        setCursor(Qt::PointingHandCursor);
        setProperty("selected", selected);
        // The font is set here and not while painting, because sizeHint measures with it and bold
        // text is wider. Selection is fixed for the life of a chip: refreshChipRow makes new chips
        // when a filter changes.
        QFont chipFont = withPixelSize(font(), 13, selected ? QFont::Bold : QFont::Normal);
        setFont(chipFont);
    }
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // Measured through shownButtonText, as paintEvent draws it, so the width belongs to the
        // text that is seen. The 28 gives 14 pixels at each side.
        return {metrics.horizontalAdvance(shownButtonText(text())) + 28, 34};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A stroke is centred on its path, so half a pixel of inset lets the 1 pixel border fall
        // wholly inside the widget and on whole pixels.
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(area, 8, 8);
        if (m_selected) {
            painter.fillPath(path, tint(m_colour, 0.15));
            painter.setPen(QPen(m_colour, 1));
        } else {
            painter.setPen(QPen(exam_text::lineColour(), 1));
        }
        painter.drawPath(path);
        painter.setPen(m_selected ? m_colour : theme.scheme->onSurface);
        painter.drawText(rect(), Qt::AlignCenter, shownButtonText(text()));
    }

private:
    QColor m_colour;
    bool m_selected;
};

// A circle with the row's place in the student's band colour.
class Badge : public QWidget {
public:
    Badge(int number, QColor colour, QWidget* parent) : QWidget(parent), m_number(number), m_colour(std::move(colour))
    {
        setFixedSize(34, 34);
        setObjectName(QStringLiteral("studentBadge"));
        // The place and the type, year or id of such widgets are also kept as properties, which
        // can be read without looking at what is painted.
        setProperty("number", number);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint(m_colour, 0.15));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        // The band's hue, as deep or as light as the tinted disc on its card
        // needs for the number to be read (dark green on the dark card read
        // 2.6:1).
        const auto* card = qobject_cast<const Card*>(parentWidget() ? parentWidget()->parentWidget() : nullptr);
        // The badge sits in the row header and the header in the card, so the card is two parents
        // up. Anywhere else the window colour of the palette is taken as the ground.
        const QColor ground = card ? card->background() : palette().color(QPalette::Window);
        painter.setPen(design::readableOn(m_colour, design::over(tint(m_colour, 0.15), ground)));
        painter.setFont(withPixelSize(font(), 13, QFont::Bold));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
    QColor m_colour;
};

// The always-shown part of a student row: a button as large as its layout,
// painted by its children.
class RowHeader : public QAbstractButton {
public:
    explicit RowHeader(QWidget* parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    // Both size methods ask the layout, so the header grows with the name, pills and totals placed
    // in it. Before a layout is set they answer with an invalid size.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so it has to be defined here even though
    // there is nothing for the button itself to draw.
    void paintEvent(QPaintEvent*) override {}
};

// One exam of the selection list: a strip in its type colour, a checkbox,
// the name and three pills. A click anywhere ticks or unticks it.
class ExamCard : public QWidget {
public:
    // The card does not decide about its own tick. A click calls toggle, the page changes its
    // selection, and the answer comes back through setTicked; m_ticked is just the last state the
    // page told it.
    ExamCard(const StudentExam& exam, bool ticked, std::function<void()> toggle, QWidget* parent)
        : QWidget(parent), m_colour(exam_text::typeColor(exam.examType)), m_ticked(ticked), m_toggle(std::move(toggle))
    {
        setObjectName(QStringLiteral("reportExamCard"));
        setProperty("examId", exam.examId);
        setProperty("ticked", ticked);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 10, 12, 10);
        row->setSpacing(10);
        m_check = new QCheckBox(this);
        m_check->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
        m_check->setObjectName(QStringLiteral("examCheckBox"));
        m_check->setChecked(ticked);
        // The clicked signal comes from the user and not from setChecked, so setting the box here
        // and in setTicked does not call toggle again.
        connect(m_check, &QCheckBox::clicked, this, [this] {
            // The card's state follows the selection, not the box's own toggle.
            m_check->setChecked(m_ticked);
            if (m_toggle)
                m_toggle();
        });
        row->addWidget(m_check, 0, Qt::AlignVCenter);
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        auto* name = nameLabel(exam.examName, QStringLiteral("examCardName"), 15, QFont::Bold, this);
        // With Ignored the name's own width has no say in the layout, so a long exam name is
        // shortened instead of widening the card and the list.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        name->setToolTip(plainToolTip(exam.examName));
        // A first shortening at a fixed 420 pixels, used until resizeEvent knows the width the
        // card really gets.
        name->setText(QFontMetrics(name->font()).elidedText(shownText(exam.examName), Qt::ElideRight, 420));
        m_name = name;
        // Kept whole because the label holds the shortened text, from which a wider card could not
        // win the name back.
        m_fullName = exam.examName;
        column->addWidget(name);
        auto* pills = new QHBoxLayout;
        pills->setSpacing(6);
        pills->addWidget(new exam_ui::Pill(QStringLiteral("tag"), exam.examType, m_colour, false, this));
        // A full mark of 20 reads "من 20" and one of 12.5 reads "من 12.5", the number kept left to
        // right inside the Arabic words.
        pills->addWidget(new exam_ui::Pill(QStringLiteral("grade"), QStringLiteral("من ") + num(fmt(exam.fullDegree)),
                                           QColor(0x54, 0x6E, 0x7A), false, this));
        pills->addWidget(new exam_ui::Pill(QStringLiteral("calendar_month"), num(exam.year), QColor(0x54, 0x6E, 0x7A),
                                           false, this));
        pills->addStretch(1);
        column->addLayout(pills);
        row->addLayout(column, 1);
    }
    QCheckBox* checkBox() const { return m_check; }

    // A tick changes the card in place: the list keeps its cards, its
    // scroll position and the focus (a rebuild moved the focus along every
    // card it hid, scrolling the list to its end).
    void setTicked(bool ticked)
    {
        // showTicks calls this on each card that exists after one tick, so an unchanged card
        // leaves here without a repaint.
        if (ticked == m_ticked)
            return;
        m_ticked = ticked;
        setProperty("ticked", ticked);
        m_check->setChecked(ticked);
        update();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Leaves 90 pixels for what is beside the name: a card 400 wide shortens it at 310. Below
        // a width of 130 the limit stays at 40, so it never turns negative.
        m_name->setText(
            QFontMetrics(m_name->font()).elidedText(shownText(m_fullName), Qt::ElideRight, qMax(40, width() - 90)));
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Taken, so that the release comes back here.
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Counts when the left button is released over the card, so a press dragged off it does
        // nothing. A click on the checkbox is handled by the box and arrives through its clicked
        // signal.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_toggle)
            m_toggle();
    }
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal borderWidth = m_ticked ? 1.5 : 1.0;
        // Half the stroke is taken off each side, 0.75 for the ticked border of 1.5, so the
        // widget's edge does not cut it.
        const qreal half = borderWidth / 2;
        const QRectF area = QRectF(rect()).adjusted(half, half, -half, -half);
        QPainterPath path;
        path.addRoundedRect(area, 12, 12);
        painter.fillPath(path, theme.cardColor);
        // The clip rounds the corners of the strip. It is dropped again before the border is
        // drawn, since it would cut away the outer half of that stroke.
        painter.save();
        painter.setClipPath(path);
        const qreal strip = 5;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The strip marks the start edge, which is the right one when the layout runs from right
        // to left.
        painter.fillRect(QRectF(rtl ? area.right() - strip : area.left(), area.top(), strip, area.height()), m_colour);
        painter.restore();
        painter.setPen(QPen(m_ticked ? m_colour : exam_text::lineColour(), borderWidth));
        painter.drawPath(path);
    }

private:
    QColor m_colour;
    bool m_ticked;
    std::function<void()> m_toggle;
    QCheckBox* m_check = nullptr;
    QLabel* m_name = nullptr;
    QString m_fullName;
};

// A chip of the selected bar: a tick in the type colour, the name and a
// button that unticks the exam.
QWidget* selectedChip(const StudentExam& exam, std::function<void()> remove, QWidget* parent)
{
    const QColor colour = exam_text::typeColor(exam.examType);
    auto* chip = new Ground(tint(colour, 0.10), tint(colour, 0.5), 16, parent);
    chip->setObjectName(QStringLiteral("selectedExamChip"));
    chip->setProperty("examId", exam.examId);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 4, 6, 4);
    row->setSpacing(6);
    auto* tick = new QLabel(chip);
    tick->setPixmap(assets::iconPixmap(QStringLiteral("check"), colour, 16, chip->devicePixelRatioF()));
    row->addWidget(tick);
    auto* name = label(exam.examName, QStringLiteral("selectedExamName"), 13, QFont::Medium, chip);
    row->addWidget(name);
    auto* close = new QToolButton(chip);
    close->setObjectName(QStringLiteral("selectedExamRemove"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setIcon(assets::icon(QStringLiteral("close"), colour));
    close->setIconSize(QSize(14, 14));
    close->setFixedSize(22, 22);
    // The callback leads to toggleExam and so to clearLayout on the row that holds this very chip.
    // That works because clearLayout hides the chip and deletes it later, after the click has been
    // handled. The chip is the context, so the connection ends with it.
    QObject::connect(close, &QToolButton::clicked, chip, [remove = std::move(remove)] { remove(); });
    row->addWidget(close);
    return chip;
}

// A horizontally scrolling row without a visible bar.
QScrollArea* rowScroll(QWidget* parent, const QString& objectName, QWidget*& content)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Slim bars, with room under the chips for the bar when the row overflows.
    design::useThinScrollBars(scroll);
    // A chip is 34 high and the margins take 4 above and 4 below, which leaves 18 for the scroll
    // bar. The fixed height also keeps what lies below in place while the chips change.
    scroll->setFixedHeight(60);
    // Given back through the reference so that the caller can fill the row; setWidget makes the
    // scroll area its owner. Its layout is set before that call, as QScrollArea needs it.
    content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(8);
    scroll->setWidget(content);
    // The page shows through (setWidget turned filling on).
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// The button comes without an icon. Icons are drawn in a colour of the theme, so the refresh
// methods set them and set them again when the theme changes.
QToolButton* barAction(const QString& objectName, const QString& toolTip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kActionIcon, kActionIcon));
    button->setFixedSize(40, 40);
    return button;
}

// One figure of the header card: a large value over a small caption.
QWidget* figure(const QString& value, const QString& caption, const QString& objectName, QWidget* parent)
{
    // Used in the header card, whose ground is a strong colour; this is why both texts are white
    // whatever the theme, the caption slightly fainter.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* valueLabel = label(value, objectName, 22, QFont::Bold, box);
    valueLabel->setAlignment(Qt::AlignCenter);
    setTextColour(valueLabel, Qt::white);
    column->addWidget(valueLabel);
    auto* captionLabel = label(caption, objectName + QStringLiteral("Caption"), 12, QFont::Normal, box);
    captionLabel->setAlignment(Qt::AlignCenter);
    setTextColour(captionLabel, tint(Qt::white, 0.85));
    column->addWidget(captionLabel);
    return box;
}

// "الأعلى" / "الأدنى": the student's name and percentage on a light card.
QWidget* extremeCard(const QString& caption, const QString& name, const QString& percent, const QString& objectName,
                     QWidget* parent)
{
    // The transparent border leaves just the fill, a white veil of 15 % over the header's colour.
    auto* card = new Ground(tint(Qt::white, 0.15), QColor(0, 0, 0, 0), 10, parent);
    card->setObjectName(objectName);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    auto* captionLabel = label(caption, objectName + QStringLiteral("Caption"), 12, QFont::Normal, card);
    setTextColour(captionLabel, tint(Qt::white, 0.85));
    column->addWidget(captionLabel);
    auto* nameLabel = label(name, objectName + QStringLiteral("Name"), 14, QFont::DemiBold, card);
    // Lets the name shrink with the card, so that one long name does not push the other card aside
    // or widen the report.
    nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextColour(nameLabel, Qt::white);
    column->addWidget(nameLabel);
    auto* percentLabel = label(percent, objectName + QStringLiteral("Percent"), 13, QFont::Bold, card);
    // At the start side like the lines above, whatever the number's direction.
    percentLabel->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    setTextColour(percentLabel, Qt::white);
    column->addWidget(percentLabel);
    return card;
}

} // namespace exam_degree_report

examDegreeReport::examDegreeReport(QWidget* parent) : PageFrame(QStringLiteral("إنشاء تقرير درجات"), parent)
{
    // The steps below have a fixed order: the app bar buttons and both stages first, then refresh,
    // which writes to them, and last the load.
    setObjectName(QStringLiteral("examDegreeReport"));
    // Every text of the screen is Arabic.
    setLayoutDirection(Qt::RightToLeft);
    setBackHandler([this] { goBack(); });
    // Escape and the Back key in the report stage go back to the selection.
    auto* scope = new PopScope(this, true, [this] { goBack(); });
    // refreshAppBar finds the scope again by this name to allow or hold back leaving the page; no
    // field points to it.
    scope->setObjectName(QStringLiteral("reportPopScope"));

    buildAppBarActions();
    body()->setContentsMargins(0, 0, 0, 0);
    body()->setSpacing(0);
    m_stages = new QStackedWidget(bodyWidget());
    m_stages->setObjectName(QStringLiteral("reportStages"));
    auto* selection = new QWidget(m_stages);
    selection->setObjectName(QStringLiteral("selectionStage"));
    buildSelectionStage(selection);
    // The order of adding sets the page numbers, the selection first and the report second, and it
    // must agree with SelectionStage and ReportStage, which refresh uses as indexes.
    m_stages->addWidget(selection);
    auto* reportPage = new QWidget(m_stages);
    reportPage->setObjectName(QStringLiteral("reportStage"));
    buildReportStage(reportPage);
    m_stages->addWidget(reportPage);
    body()->addWidget(m_stages, 1);

    m_classFilter.reset();
    m_subjectFilter.reset();
    refresh();
    // Comes last, as the load redraws the page when it starts and again when it is answered.
    loadExams();
}

examDegreeReport::~examDegreeReport() = default;

void examDegreeReport::buildAppBarActions()
{
    using namespace exam_degree_report;
    // The three buttons are just made and wired here. Which of them is visible and enabled depends
    // on the stage and the report, and refreshAppBar decides it.
    m_printButton = barAction(QStringLiteral("printReportButton"), QStringLiteral("طباعة التقرير"), appBar());
    connect(m_printButton, &QToolButton::clicked, this, [this] { printReport(); });
    m_thresholdButton = barAction(QStringLiteral("thresholdButton"), QStringLiteral("حد النجاح"), appBar());
    connect(m_thresholdButton, &QToolButton::clicked, this, [this] { editThreshold(); });
    m_copyButton = barAction(QStringLiteral("copySummaryButton"), QStringLiteral("نسخ الملخص"), appBar());
    connect(m_copyButton, &QToolButton::clicked, this, [this] { copySummary(); });
    addAction(m_printButton);
    addAction(m_thresholdButton);
    addAction(m_copyButton);
}

void examDegreeReport::buildSelectionStage(QWidget* page)
{
    using namespace exam_degree_report;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Holds four pages, of which refreshSelection shows one: loading at 0, no exams at 1, the list
    // at 2, and the failure, which is chosen by its pointer.
    m_selectionStates = new QStackedWidget(page);
    m_selectionStates->setObjectName(QStringLiteral("selectionStates"));
    auto* loading = new QWidget(m_selectionStates);
    auto* loadingLayout = new QVBoxLayout(loading);
    auto* ring = new ProgressRing(40, loading);
    ring->setObjectName(QStringLiteral("examsLoadingRing"));
    ring->setIndeterminate();
    loadingLayout->addWidget(ring, 0, Qt::AlignCenter);
    m_selectionStates->addWidget(loading);

    auto* noExams = new exam_ui::EmptyState(QStringLiteral("assignment"), QStringLiteral("لا توجد امتحانات بعد"),
                                            QStringLiteral("أضف امتحانات أولاً ثم عد إلى هذه الشاشة."), {}, {},
                                            m_selectionStates);
    // Shown when a load succeeded with no exam in it, so it speaks of adding exams and offers no
    // retry.
    noExams->setObjectName(QStringLiteral("noExamsState"));
    m_selectionStates->addWidget(noExams);

    // A list that could not be read is not "no exams yet".
    m_examsFailure = exam_ui::EmptyState::failure(
        QStringLiteral("تعذّر تحميل الامتحانات"), QStringLiteral("Could not load the exams"),
        QStringLiteral("لم تُقرأ امتحانات هذا الاختيار. تحقق من الاتصال ثم أعد المحاولة."), [this] { loadExams(); },
        m_selectionStates);
    m_examsFailure->setObjectName(QStringLiteral("examsFailureState"));

    auto* content = new QWidget(m_selectionStates);
    content->setObjectName(QStringLiteral("selectionContent"));
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, tokens.spaceM, 0, 0);
    contentColumn->setSpacing(tokens.spaceS);

    auto* filters = new QWidget(content);
    filters->setObjectName(QStringLiteral("selectionFilters"));
    auto* filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(tokens.spaceM, 0, tokens.spaceM, 0);
    filterColumn->setSpacing(tokens.spaceS);
    m_examSearch = exam_ui::inputField(QStringLiteral("ابحث عن امتحان"), QStringLiteral("search"), {}, filters);
    m_examSearch->setObjectName(QStringLiteral("examSearchField"));
    m_examSearchClear = new QToolButton(m_examSearch);
    m_examSearchClear->setObjectName(QStringLiteral("examSearchClear"));
    m_examSearchClear->setAutoRaise(true);
    m_examSearchClear->setCursor(Qt::PointingHandCursor);
    m_examSearchClear->setIconSize(QSize(18, 18));
    m_examSearchClear->hide();
    // Puts the button into the field's own row, after the text. If the field is not laid out as a
    // QHBoxLayout, the button stays a plain child of it without a place in a row.
    if (auto* row = qobject_cast<QHBoxLayout*>(m_examSearch->lineEdit()->parentWidget()->layout()))
        row->addWidget(m_examSearchClear);
    connect(m_examSearchClear, &QToolButton::clicked, this, [this] { m_examSearch->setText(QString()); });
    // Also runs when the clear button empties the field, so typing and clearing take one path. The
    // search changes nothing but the list, and the chips and the bar of ticked exams are left
    // alone.
    connect(m_examSearch->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_examSearchText = text;
        m_examSearchClear->setVisible(!text.isEmpty());
        refreshExamList();
    });
    filterColumn->addWidget(m_examSearch);

    auto* pickers = new QHBoxLayout;
    pickers->setSpacing(tokens.spaceS);
    m_classPicker = new DropDown;
    m_classPicker->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_classPicker->setObjectName(QStringLiteral("classFilterPicker"));
    // The first entry carries no data. Its QVariant is invalid, and the handlers below read that
    // as no filter; the other entries carry their id.
    m_classPicker->addItem(QStringLiteral("كل الصفوف"));
    for (const LookupRow& row : classesList())
        m_classPicker->addItem(shownText(row.title), row.id);
    m_subjectPicker = new DropDown;
    m_subjectPicker->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_subjectPicker->setObjectName(QStringLiteral("subjectFilterPicker"));
    m_subjectPicker->addItem(QStringLiteral("كل المواد"));
    for (const LookupRow& row : subjectsList())
        m_subjectPicker->addItem(shownText(subjectChoiceTitle(row)), row.id);
    QWidget* classField = exam_ui::pickerField(m_classPicker, QStringLiteral("الصف"), QStringLiteral("class"), filters);
    classField->setObjectName(QStringLiteral("classFilterField"));
    QWidget* subjectField =
        exam_ui::pickerField(m_subjectPicker, QStringLiteral("المادة"), QStringLiteral("subject"), filters);
    subjectField->setObjectName(QStringLiteral("subjectFilterField"));
    pickers->addWidget(classField, 1);
    pickers->addWidget(subjectField, 1);
    // The activated signal is sent for a choice by the user, not for setCurrentIndex.
    // refreshSelection sets the index on each redraw, so listening to index changes would start a
    // load from a redraw, and that load would redraw again.
    connect(m_classPicker, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_classPicker->itemData(index);
        setClassFilter(id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt);
    });
    // Works like the class picker: the chosen id becomes the filter, the first entry clears it,
    // and either one starts a new load.
    connect(m_subjectPicker, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_subjectPicker->itemData(index);
        setSubjectFilter(id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt);
    });
    filterColumn->addLayout(pickers);
    contentColumn->addWidget(filters);

    m_chipScroll = rowScroll(content, QStringLiteral("filterChipsRow"), m_chipRow);
    contentColumn->addWidget(m_chipScroll);
    m_selectedScroll = rowScroll(content, QStringLiteral("selectedChipsBar"), m_selectedRow);
    contentColumn->addWidget(m_selectedScroll);

    m_examScroll = design::contentScrollArea(content, QStringLiteral("examListArea"));
    m_examList = new QWidget;
    m_examList->setObjectName(QStringLiteral("examList"));
    auto* list = new QVBoxLayout(m_examList);
    list->setContentsMargins(tokens.spaceM, tokens.spaceXs, tokens.spaceM, tokens.spaceM);
    list->setSpacing(tokens.spaceS);
    m_noExamMatch = new exam_ui::EmptyState(QStringLiteral("search_off"), QStringLiteral("لا توجد نتائج مطابقة"),
                                            QStringLiteral("جرّب تغيير الفلاتر أو كلمة البحث."), {}, {}, m_examList);
    m_noExamMatch->setObjectName(QStringLiteral("noMatchState"));
    // Hidden until refreshExamList has compared the filters with a loaded list.
    m_noExamMatch->hide();
    list->addWidget(m_noExamMatch);
    // Takes up the spare height, so that a few cards stay at the top and are not spread over the
    // area.
    list->addStretch(1);
    m_examScroll->setWidget(m_examList);
    // The cards go before the empty state, as the list scrolls to them.
    m_examCards = new LazyRows(m_examScroll, list, 0, this);
    contentColumn->addWidget(m_examScroll, 1);
    m_selectionStates->addWidget(content);
    // Added after the list page although it was made before it: refreshSelection picks the first
    // three pages by number, and an earlier place would move the list away from 2.
    m_selectionStates->addWidget(m_examsFailure);
    column->addWidget(m_selectionStates, 1);

    // Stands under the stack and not in one of its pages, so the button stays in place while exams
    // load and when a load has failed.
    m_bottomBar = new QWidget(page);
    m_bottomBar->setObjectName(QStringLiteral("selectionBottomBar"));
    auto* bar = new QHBoxLayout(m_bottomBar);
    bar->setContentsMargins(tokens.spaceM, tokens.spaceS, tokens.spaceM, tokens.spaceM);
    // Made without text: refreshBuildButton writes it from the number of ticks each time that
    // changes.
    m_buildButton = new AppButton(AppButton::Filled, QString(), m_bottomBar);
    m_buildButton->setObjectName(QStringLiteral("buildReportButton"));
    m_buildButton->setKeepsCase(true);
    m_buildButton->setFixedHeight(kButtonHeight);
    m_buildButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The layout serves the ring alone and keeps it at the leading edge of the button. The
    // button's text and icon are not part of it.
    auto* inside = new QHBoxLayout(m_buildButton);
    inside->setContentsMargins(16, 0, 16, 0);
    m_buildRing = new ProgressRing(18, m_buildButton);
    m_buildRing->setObjectName(QStringLiteral("buildReportRing"));
    m_buildRing->setColor(Qt::white);
    m_buildRing->setIndeterminate();
    m_buildRing->hide();
    inside->addWidget(m_buildRing, 0, Qt::AlignLeading | Qt::AlignVCenter);
    inside->addStretch(1);
    connect(m_buildButton, &QAbstractButton::clicked, this, [this] { buildReport(); });
    bar->addWidget(m_buildButton);
    column->addWidget(m_bottomBar);
}

void examDegreeReport::buildReportStage(QWidget* page)
{
    using namespace exam_degree_report;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    m_reportScroll = design::contentScrollArea(page, QStringLiteral("reportArea"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("reportContent"));
    // The parts are built once and stay in this column. refreshReport then shows the empty state,
    // the failure, or the header, distribution, tools and rows together.
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(tokens.spaceM, tokens.spaceM, tokens.spaceM, tokens.spaceXl);
    list->setSpacing(tokens.spaceM);

    m_reportEmpty = new exam_ui::EmptyState(QStringLiteral("assignment"), QStringLiteral("لا توجد درجات مُدخلة"),
                                            QStringLiteral("لم يتم تسجيل أي درجات لهذه الامتحانات بعد."), {}, {},
                                            content);
    m_reportEmpty->setObjectName(QStringLiteral("noDegreesState"));
    list->addWidget(m_reportEmpty);

    // Marks of a ticked exam that could not be read: no report over the
    // others, whose count, averages and ranking would be wrong.
    m_reportFailure = new exam_ui::EmptyState(QStringLiteral("error_outline"), QStringLiteral("تعذّر إنشاء التقرير"),
                                              QStringLiteral("لم تُقرأ درجات الامتحانات المختارة"),
                                              failure_words::retryWords(false), [this] { buildReport(); }, content);
    m_reportFailure->wordAsFailure(QStringLiteral("تعذّر إنشاء التقرير"), QStringLiteral("Could not build the report"));
    m_reportFailure->setObjectName(QStringLiteral("reportFailureState"));
    list->addWidget(m_reportFailure);

    m_reportHeader = new Ground(QColor(), QColor(0, 0, 0, 0), 16, content);
    m_reportHeader->setObjectName(QStringLiteral("reportHeaderCard"));
    // A layout made with a parent installs itself there, so no pointer is kept. It starts empty,
    // and refreshReport clears and refills it each time; the same goes for the distribution card
    // below.
    new QVBoxLayout(m_reportHeader);
    list->addWidget(m_reportHeader);

    m_distribution = new Card(content);
    m_distribution->setObjectName(QStringLiteral("distributionCard"));
    new QVBoxLayout(m_distribution);
    list->addWidget(m_distribution);

    m_studentTools = new QWidget(content);
    m_studentTools->setObjectName(QStringLiteral("studentTools"));
    auto* tools = new QHBoxLayout(m_studentTools);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(tokens.spaceS);
    m_studentSearch = exam_ui::inputField(QStringLiteral("ابحث عن طالب"), QStringLiteral("search"), {}, m_studentTools);
    m_studentSearch->setObjectName(QStringLiteral("studentSearchField"));
    // Redraws the rows alone: the header figures and the distribution cover the whole report,
    // whatever is searched for.
    connect(m_studentSearch->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_studentSearchText = text;
        refreshStudentRows();
    });
    tools->addWidget(m_studentSearch, 1);
    m_sortButton = barAction(QStringLiteral("sortButton"), QStringLiteral("ترتيب"), m_studentTools);
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortMenu = new QMenu(m_sortButton);
    m_sortMenu->setObjectName(QStringLiteral("sortMenu"));
    m_sortMenu->setLayoutDirection(Qt::RightToLeft);
    // The order must follow the values of SortMode, because the check marks are set by comparing
    // an action's place with int(m_sortMode): 0 for rankDesc, 1 for lowestFirst, 2 for nameAsc.
    const QList<std::pair<QString, grade_report::SortMode>> modes{
        {QStringLiteral("الأعلى أولاً"), grade_report::SortMode::rankDesc},
        {QStringLiteral("الأدنى أولاً"), grade_report::SortMode::lowestFirst},
        {QStringLiteral("حسب الاسم"), grade_report::SortMode::nameAsc}};
    for (const auto& [text, mode] : modes) {
        QAction* action = m_sortMenu->addAction(text);
        action->setCheckable(true);
        // The mode is copied into the lambda, as the loop's binding is gone by the time an entry
        // is chosen.
        connect(action, &QAction::triggered, this, [this, mode = mode] { setSortMode(mode); });
    }
    m_sortButton->setMenu(m_sortMenu);
    tools->addWidget(m_sortButton, 0, Qt::AlignVCenter);
    list->addWidget(m_studentTools);

    m_studentRows = new QWidget(content);
    m_studentRows->setObjectName(QStringLiteral("studentRows"));
    auto* rows = new QVBoxLayout(m_studentRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(tokens.spaceS);
    m_noStudentMatch = new exam_ui::EmptyState(QStringLiteral("search_off"), QStringLiteral("لا يوجد طالب بهذا الاسم"),
                                               {}, {}, {}, m_studentRows);
    m_noStudentMatch->setObjectName(QStringLiteral("noStudentMatchState"));
    // Stays hidden until a search leaves no student; refreshStudentRows sets it each time it has a
    // report.
    m_noStudentMatch->hide();
    rows->addWidget(m_noStudentMatch);
    list->addWidget(m_studentRows);
    list->addStretch(1);
    m_reportScroll->setWidget(content);
    // The rows go before the empty state, as the report scrolls to them.
    m_studentCards = new LazyRows(m_reportScroll, rows, 0, this);
    column->addWidget(m_reportScroll);
    // Pulled (or F5): the ticked exams' marks are read again; marks as shown
    // leave the rows, the opened ones and the report's place as they are.
    new PullToRefresh(m_reportScroll, [this](std::function<void()> done) {
        // In both cases buildReport would return without sending reportBuilt, and the pull would
        // wait for an end that does not come. It is therefore ended here.
        if (m_ticked.isEmpty() || m_building) {
            done();
            return;
        }
        // The handler needs its own connection to remove itself after one build. The shared
        // pointer exists before the connection does and is filled by the assignment; without the
        // removal each pull would leave one more handler behind.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(this, &examDegreeReport::reportBuilt, this, [connection, done] {
            disconnect(*connection);
            done();
        });
        // Called after connecting, since a build that finds none of the ticked exams in the list
        // finishes, and sends its signal, before this call returns.
        buildReport();
    });
}

// ---- derived values ----

QList<StudentExam> examDegreeReport::selectedExams() const
{
    // Can be shorter than m_ticked: a tick stays when another class is loaded, while its exam may
    // be gone from m_exams. With 3 and 8 ticked and just 8 loaded, one exam comes back.
    return grade_report::selectedExams(m_exams, m_ticked);
}

QList<StudentExam> examDegreeReport::filteredExams() const
{
    // Works on the exams already loaded. Class and subject are not applied here, since loadExams
    // passes those two to the request itself.
    return grade_report::filteredExams(m_exams, m_yearFilter, m_typeFilter, m_examSearchText);
}

QList<grade_report::StudentAggregate> examDegreeReport::visibleReport() const
{
    // Computed anew on each call from the whole report, so a change of search or order needs no
    // other step than asking again.
    return grade_report::visibleReport(m_report, selectedExams(), m_studentSearchText, m_sortMode);
}

grade_report::ClassFigures examDegreeReport::classFigures() const
{
    // Taken over m_report and not over the rows left by the search, so the indexes of the best and
    // the lowest student point into m_report.
    return grade_report::figures(m_report, selectedExams(), m_threshold);
}

QString examDegreeReport::summaryText() const
{
    // Mixes both views: the figures come from the whole report, while the numbered lines follow
    // the search and order on screen.
    return grade_report::copySummary(selectedExams(), m_report, visibleReport(), m_threshold);
}

// ---- actions ----

void examDegreeReport::loadExams()
{
    // Set before the redraw, so that the ring replaces the old list while the request is under
    // way.
    m_loading = true;
    refresh();
    // Only the answer of the latest load is applied: a quick second filter
    // change must not be overwritten by the first one's late answer.
    const quint64 generation = ++m_loadGeneration;
    // Success and failure end here alike, a failure as no list at all. If a second load starts
    // before the first is answered, the counter is at 2 when answer 1 arrives; it is dropped, and
    // the ring stays until answer 2.
    auto apply = [this, generation](const std::optional<QList<StudentExam>>& exams) {
        if (generation != m_loadGeneration)
            return;
        // The exams shown are those of the filters shown: after a failed
        // read none of the earlier filters' exams stay.
        m_loadFailed = !exams;
        m_exams = exams.value_or(QList<StudentExam>());
        // Cleared before the redraw, as refreshSelection tests it first and would keep showing the
        // ring.
        m_loading = false;
        refresh();
        // Sent after the redraw, so a listener finds the page already showing the result, and sent
        // for a failed load too.
        emit examsLoaded();
    };
    ExamApi::getExams(
        m_classFilter, m_subjectFilter, this, [apply](const QList<StudentExam>& exams) { apply(exams); },
        [this, apply](const QString& words) {
            // What went wrong, in the reader's words (a 401 ended the session).
            m_examsFailure->tellFailure(QString(), QString(), words);
            apply(std::nullopt);
        });
}

void examDegreeReport::setClassFilter(std::optional<int> classId)
{
    // The exams of another class have to be requested, and the whole list is replaced. The ticks
    // are not touched.
    m_classFilter = classId;
    loadExams();
}

void examDegreeReport::setSubjectFilter(std::optional<int> subject)
{
    m_subjectFilter = subject;
    loadExams();
}

void examDegreeReport::setYearFilter(std::optional<QString> year)
{
    // No request is needed, as the years are filtered among the loaded exams. The redraw covers
    // the chips as well, because the selected one is made bold and tinted when it is created.
    m_yearFilter = std::move(year);
    refreshSelection();
}

void examDegreeReport::setTypeFilter(std::optional<QString> type)
{
    // Follows the same path as the year; an empty value means all types.
    m_typeFilter = std::move(type);
    refreshSelection();
}

void examDegreeReport::toggleExam(int examId)
{
    // An id is appended only when it is not there yet, so m_ticked holds no duplicates and its
    // size is the number of ticked exams. The order of ticking has no effect, as selectedExams
    // sorts by date.
    if (m_ticked.contains(examId))
        m_ticked.removeAll(examId);
    else
        m_ticked.append(examId);
    noteSelection();
    // The narrow redraw: it updates cards in place, where refreshSelection would also go through
    // the pickers and the filter chips.
    refreshTicks();
    refreshAppBar();
}

void examDegreeReport::clearSelection()
{
    // Counted before clearing, so that the guard hears of a change only when there was something
    // to untick.
    const qsizetype before = m_ticked.size();
    m_ticked.clear();
    // Cleared on purpose: nothing is left to ask about.
    if (before > 0)
        noteSelection();
    refreshTicks();
    refreshAppBar();
}

void examDegreeReport::noteSelection()
{
    if (UnsavedChangesGuard* guard = UnsavedChangesGuard::ensure(this)) {
        // The number after the change is passed on, including 0 when the last exam was unticked.
        // toggleExam and clearSelection therefore call this after they have altered m_ticked.
        guard->noteSelection(QStringLiteral("tickedExams"), m_ticked.size(),
                             QStringLiteral("The exams you ticked will be unticked. Leave the page?"),
                             QStringLiteral("ستُلغى علامات الامتحانات التي حددتها. هل تريد مغادرة الصفحة؟"));
    }
}

void examDegreeReport::buildReport()
{
    // While one build waits for its answers a second is refused; two at once would each end in
    // finishBuild and could overwrite one another. finishBuild lifts the block.
    if (m_ticked.isEmpty() || m_building)
        return;
    m_building = true;
    // Clears the earlier failure but leaves m_report alone, so a report that is read again stays
    // on screen until the new marks are in.
    m_buildFailure.reset();
    refreshBuildButton();
    // A copy taken once for this build. The answers are matched to it by position, so it must not
    // follow m_exams, which a load can replace before the marks arrive.
    const QList<StudentExam> exams = selectedExams();
    if (exams.isEmpty()) {
        // Every ticked exam left the list: nothing to read.
        finishBuild(exams, {}, {});
        return;
    }
    // Read together; combined only once all have answered, in the order of
    // the exams, whatever order the answers come in. ExamApi answers every
    // read, also one that cannot be sent, so the build always ends.
    auto answers = std::make_shared<QList<QList<StudentDegree>>>(exams.size());
    auto failures = std::make_shared<QList<std::optional<QString>>>(exams.size());
    // Set to the full number before the first request, so an answer that comes during the loop
    // cannot end the build early. With three exams answered in the order 2, 0, 1 it falls to 2, 1
    // and 0, and the last answer finishes the build.
    auto pending = std::make_shared<qsizetype>(exams.size());
    for (qsizetype i = 0; i < exams.size(); ++i) {
        ExamApi::getStudentDegreesByExam(
            exams[i].examId, this,
            [this, exams, answers, failures, pending, i](const QList<StudentDegree>& degrees) {
                (*answers)[i] = degrees;
                if (--*pending == 0)
                    finishBuild(exams, *answers, *failures);
            },
            [this, exams, answers, failures, pending, i](const QString& words) {
                (*failures)[i] = words;
                if (--*pending == 0)
                    finishBuild(exams, *answers, *failures);
            });
    }
}

void examDegreeReport::finishBuild(const QList<StudentExam>& exams, const QList<QList<StudentDegree>>& answers,
                                   const QList<std::optional<QString>>& failures)
{
    // What is told of exams whose marks were not read: their names, and
    // the words of the first failure, unless a later one ended the session.
    QStringList failedExams;
    std::optional<QString> words;
    // The bound on both lists also covers the call with no exams, where the answers and failures
    // come in empty.
    for (qsizetype i = 0; i < failures.size() && i < exams.size(); ++i) {
        if (!failures[i])
            continue;
        failedExams << exams[i].examName;
        // With failures at the first and third exam the first one's words are kept, unless the
        // third one's say that the session has ended.
        if (!words || failure_words::saysSessionEnded(*failures[i]))
            words = failures[i];
    }
    QList<grade_report::StudentAggregate> report =
        failedExams.isEmpty() ? grade_report::combine(exams, answers) : QList<grade_report::StudentAggregate>();
    // The rows opened stay open over the same marks read again.
    if (report != m_report)
        m_expanded.clear();
    // Moved only after the comparison above, which needs the old report. The rows are keyed by
    // name in m_expanded, so without clearing it a changed report could open rows by names from
    // the old one.
    m_report = std::move(report);
    m_buildFailure = words;
    m_failedExams = failedExams;
    // Lifted before the redraw and the signal, so the button is drawn enabled and a listener may
    // start the next build.
    m_building = false;
    // Set after a failure too, because the failure state with its retry is part of the report
    // stage.
    m_reportStage = true;
    // The selection has served once its report shows.
    if (failedExams.isEmpty()) {
        // After a failed build the ticks are still needed for another try, so the guard is not
        // told that they have served.
        if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(this))
            guard->markClean();
    }
    refresh();
    // Sent whether the marks were read or not; the pull to refresh waits for this signal to end.
    emit reportBuilt();
}

void examDegreeReport::backToSelection()
{
    // Changes the stage and nothing else: ticks, filters and the last report stay, so the user can
    // adjust the selection and build again.
    m_reportStage = false;
    refresh();
}

void examDegreeReport::goBack()
{
    // The way back has two steps, from the report to the selection and from there out of the page.
    // The back button and the pop scope both come here.
    if (m_reportStage) {
        backToSelection();
        return;
    }
    if (Navigator* navigator = Navigator::of(this))
        navigator->maybePop();
}

void examDegreeReport::setSortMode(grade_report::SortMode mode)
{
    // The marks are not read again. The mode is part of the context that refreshStudentRows
    // compares, so a new order makes the cards anew.
    m_sortMode = mode;
    refreshStudentRows();
}

OverlayDialog* examDegreeReport::editThreshold()
{
    using namespace exam_degree_report;
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("thresholdDialog"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setTitle(QStringLiteral("حد النجاح"), true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The slider changes this copy and not m_threshold, so leaving the dialog in another way than
    // by applying needs no undoing. It is shared by the two lambdas below, which outlive this
    // method.
    auto working = std::make_shared<double>(m_threshold);
    auto* value = label(num(fmt(*working) + QStringLiteral("%")), QStringLiteral("thresholdValue"), 28, QFont::Bold,
                        content);
    value->setAlignment(Qt::AlignCenter);
    column->addWidget(value);
    auto* slider = new QSlider(Qt::Horizontal, content);
    slider->setObjectName(QStringLiteral("thresholdSlider"));
    slider->setRange(0, 100);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    slider->setMinimumWidth(260);
    // The slider knows whole percents, so 49.6 puts it at 50. Its signal is not connected yet, and
    // the working value stays 49.6 unless the user moves the slider.
    slider->setValue(int(std::lround(std::clamp(m_threshold, 0.0, 100.0))));
    slider->setToolTip(fmt(*working) + QStringLiteral("%"));
    // The label is the context of the connection, which ends when the label is destroyed. Value
    // text and tooltip are both written from the working value, so they agree.
    connect(slider, &QSlider::valueChanged, value, [value, slider, working](int percent) {
        *working = percent;
        value->setText(num(fmt(*working) + QStringLiteral("%")));
        slider->setToolTip(fmt(*working) + QStringLiteral("%"));
    });
    column->addWidget(slider);
    dialog->setContent(content);
    AppButton* cancel = dialog->addAction(QStringLiteral("إلغاء"), QStringLiteral("thresholdCancel"));
    AppButton* apply = dialog->addAction(QStringLiteral("تطبيق"), QStringLiteral("thresholdApply"), AppButton::Filled);
    connect(cancel, &QAbstractButton::clicked, dialog, [dialog] { dialog->reject(); });
    connect(apply, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Accepted); });
    // The choice arrives through this signal and not through the returned pointer, which merely
    // gives the caller the dialog.
    connect(dialog, &OverlayDialog::finished, this, [this, working](int result) {
        if (result != OverlayDialog::Accepted)
            return;
        m_threshold = *working;
        // A full redraw, as the pass rate, the pass bar and the status on each row depend on the
        // mark. The rows follow because the mark is part of their context.
        refresh();
    });
    dialog->open();
    return dialog;
}

void examDegreeReport::copySummary()
{
    // With no report nothing is copied and no message appears, so the clipboard keeps what it
    // held.
    if (m_report.isEmpty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(summaryText());
    exam_ui::showToast(this, QStringLiteral("تم نسخ ملخص التقرير"), true);
}

void examDegreeReport::printReport()
{
    // A printout still being built for this page holds back a second one, so repeated clicks do
    // not open the paper twice.
    if (m_report.isEmpty() || pdfkit::buildingFor(this))
        return;
    const QList<StudentExam> exams = selectedExams();
    // Best first; the screen's search and sort do not apply to the printout.
    QList<std::pair<double, grade_report::StudentAggregate>> keyed;
    // The percentage is worked out once per student here, where sorting on the students themselves
    // would add up their marks again in each comparison.
    for (const grade_report::StudentAggregate& student : m_report)
        keyed.append({student.percentage(exams), student});
    // Equal percentages keep the order of the report: 90, 75 and 90 come out as the first 90, the
    // second 90, then 75. The comparison has to be strict, as a sort with >= would break the rules
    // of std::stable_sort.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<grade_report::StudentAggregate> rows;
    for (const auto& entry : keyed)
        rows.append(entry.second);

    // Read once, so that the file name and the date on the paper come from one moment, also around
    // midnight.
    const QDateTime now = services().clock().now().toLocalTime();
    const QString fileName = degree_report_pdf::buildReportFileName(m_classFilter, m_subjectFilter, exams, now);
    const pdfkit::Recipe recipe = degree_report_pdf::degreeReportRecipe(exams, rows, m_threshold, now.date());
    ShowPDF::buildFor(this, recipe, [this, fileName](const pdfkit::PdfResult& result) {
        // Closed while the paper was built (gone, or hidden on its way out): nothing shows.
        if (!isVisible())
            return;
        // The builder's own words are shown when it gives some, and a general sentence when they
        // are empty.
        if (!result.ok()) {
            exam_ui::showToast(this, result.error.isEmpty() ? QStringLiteral("تعذر إنشاء ملف التقرير") : result.error,
                               false);
            return;
        }
        Navigator* navigator = Navigator::of(this);
        if (!navigator)
            return;
        // Copied out because the route makes its page from it, and result is just a reference for
        // this call. A QByteArray shares its data, so the copy does not double the document.
        const QByteArray bytes = result.pdf;
        navigator->push(SlideRightRoute([bytes, fileName]() -> QWidget* { return new ShowPDF(bytes, fileName); },
                                        QStringLiteral("ShowPDF")));
    }, m_printButton);
}

// ---- what the state shows ----

void examDegreeReport::refresh()
{
    // Runs in both stages, as title, back tooltip and buttons differ between them.
    refreshAppBar();
    m_stages->setCurrentIndex(m_reportStage ? ReportStage : SelectionStage);
    // The stage out of sight is not redrawn and may show old state. This is why the steps that
    // change the stage end in refresh and do not just turn the page.
    if (m_reportStage)
        refreshReport();
    else
        refreshSelection();
}

void examDegreeReport::refreshAppBar()
{
    const ThemeData& theme = AppScope::themeOf(this);
    setTitle(m_reportStage ? QStringLiteral("تقرير الدرجات") : QStringLiteral("إنشاء تقرير درجات"));
    if (BackButton* back = backButton())
        back->setToolTip(m_reportStage ? QStringLiteral("تعديل الاختيار") : QString());
    // In the report stage the page may not be popped, so the scope calls goBack instead, which
    // returns to the selection. In the selection stage leaving is allowed.
    if (auto* scope = findChild<PopScope*>(QStringLiteral("reportPopScope"), Qt::FindDirectChildrenOnly))
        scope->setCanPop(!m_reportStage);
    // Falls back to the scheme's text colour when the theme names no colour for the app bar.
    const QColor foreground = theme.appBarForeground.isValid() ? theme.appBarForeground : theme.scheme->onSurface;
    m_printButton->setIcon(assets::icon(QStringLiteral("print"), foreground));
    m_thresholdButton->setIcon(assets::icon(QStringLiteral("rule"), foreground));
    m_copyButton->setIcon(assets::icon(QStringLiteral("content_copy"), foreground));
    // Printing is greyed out without a report but remains visible in both stages; the other two
    // buttons are hidden during the selection.
    m_printButton->setEnabled(!m_report.isEmpty());
    m_copyButton->setEnabled(!m_report.isEmpty());
    m_thresholdButton->setVisible(m_reportStage);
    m_copyButton->setVisible(m_reportStage);
}

void examDegreeReport::refreshSelection()
{
    // The order of the tests matters. While loading, m_exams may still hold the old list, and
    // after a failure it is empty, so testing for emptiness first would report that there are no
    // exams yet.
    if (m_loading)
        m_selectionStates->setCurrentIndex(0);
    else if (m_loadFailed)
        m_selectionStates->setCurrentWidget(m_examsFailure);
    else if (m_exams.isEmpty())
        m_selectionStates->setCurrentIndex(1);
    else
        m_selectionStates->setCurrentIndex(2);

    // The drop-downs show the filter only when the built-in list knows it.
    const auto show = [](DropDown* picker, std::optional<int> filter) {
        int index = filter ? picker->findData(*filter) : 0;
        picker->setCurrentIndex(index < 0 ? 0 : index);
    };
    show(m_classPicker, m_classFilter);
    show(m_subjectPicker, m_subjectFilter);
    refreshChipRow();
    refreshSelectedBar();
    refreshExamList();
    refreshBuildButton();
}

void examDegreeReport::refreshTicks()
{
    using namespace exam_degree_report;
    // The focus leaves the row of ticked exams before it is rebuilt: a
    // hidden focus moves on to the next widget, which may lie anywhere in
    // the list.
    if (m_selectedRow->isAncestorOf(QApplication::focusWidget()))
        m_examScroll->setFocus(Qt::OtherFocusReason);
    // Bar, cards and button each read m_ticked on their own, so none of them depends on another
    // having been redrawn.
    refreshSelectedBar();
    showTicks();
    refreshBuildButton();
}

void examDegreeReport::refreshChipRow()
{
    using namespace exam_degree_report;
    clearLayout(m_chipRow->layout());
    const QStringList years = grade_report::availableYears(m_exams);
    const QStringList types = grade_report::availableTypes(m_exams);
    // With a single year the chips would filter nothing, so they appear from two years on. Type
    // chips appear from one type on.
    const bool showYears = years.size() >= 2;
    m_chipScroll->setVisible(showYears || !types.isEmpty());
    auto* row = qobject_cast<QHBoxLayout*>(m_chipRow->layout());
    const QColor neutral = AppScope::themeOf(this).scheme->primary;
    // The text is what is shown, while value holds the plain year or type: a year's text is
    // wrapped by num to keep its direction and would not compare equal to the year itself.
    const auto add = [this, row](const QString& text, const QColor& colour, bool selected, const QString& name,
                                 const QString& value, std::function<void()> choose) {
        auto* chip = new TintChip(text, colour, selected, m_chipRow);
        chip->setObjectName(name);
        chip->setProperty("value", value);
        // Choosing a chip ends in this method again and removes the clicked chip, which is why
        // clearLayout must not delete at once.
        connect(chip, &QAbstractButton::clicked, this, std::move(choose));
        row->addWidget(chip);
    };
    if (showYears) {
        // The chip for all years is the selected one as long as no year is set; it clears the
        // filter by passing an empty value.
        add(QStringLiteral("كل السنوات"), neutral, !m_yearFilter, QStringLiteral("allYearsChip"), {},
            [this] { setYearFilter(std::nullopt); });
        for (const QString& year : years)
            add(num(year), neutral, m_yearFilter == year, QStringLiteral("yearChip"), year,
                [this, year] { setYearFilter(year); });
    }
    if (!types.isEmpty()) {
        add(QStringLiteral("كل الأنواع"), neutral, !m_typeFilter, QStringLiteral("allTypesChip"), {},
            [this] { setTypeFilter(std::nullopt); });
        for (const QString& type : types)
            add(type, exam_text::typeColor(type), m_typeFilter == type, QStringLiteral("typeChip"), type,
                [this, type] { setTypeFilter(type); });
    }
    row->addStretch(1);
    // Needed because the page is already visible: widgets added to a shown parent stay hidden
    // until someone shows them.
    showAdded(m_chipRow);
}

void examDegreeReport::refreshSelectedBar()
{
    using namespace exam_degree_report;
    clearLayout(m_selectedRow->layout());
    auto* row = qobject_cast<QHBoxLayout*>(m_selectedRow->layout());
    // The row keeps its place with nothing ticked: showing it at the first
    // tick moved the list, and the next click ticked another exam.
    m_selectedScroll->setVisible(true);
    if (m_ticked.isEmpty()) {
        QLabel* hint = label(QStringLiteral("اختر امتحاناً أو أكثر من القائمة"), QStringLiteral("selectionHint"), 13,
                             QFont::Normal, m_selectedRow);
        setTextColour(hint, AppScope::themeOf(this).scheme->onSurfaceVariant);
        row->addWidget(hint);
        row->addStretch(1);
        showAdded(m_selectedRow);
        return;
    }
    // The chips stand in date order, as selectedExams returns them, whatever order the exams were
    // ticked in.
    for (const StudentExam& exam : selectedExams()) {
        // The id is copied because the list in this loop is temporary, while the chip's callback
        // lives as long as the chip.
        const int id = exam.examId;
        row->addWidget(selectedChip(exam, [this, id] { toggleExam(id); }, m_selectedRow));
    }
    auto* clearAll = new AppButton(AppButton::Text, QStringLiteral("مسح الكل"), m_selectedRow);
    clearAll->setObjectName(QStringLiteral("clearSelectionButton"));
    clearAll->setKeepsCase(true);
    connect(clearAll, &QAbstractButton::clicked, this, [this] { clearSelection(); });
    row->addWidget(clearAll);
    row->addStretch(1);
    showAdded(m_selectedRow);
}

void examDegreeReport::refreshExamList()
{
    using namespace exam_degree_report;
    const QList<StudentExam> shown = filteredExams();
    // Also true for a list that is empty before any filter, but then refreshSelection shows
    // another page.
    m_noExamMatch->setVisible(shown.isEmpty());
    // Makes the card at a position of m_examRows, so that list must already hold the rows to show
    // whenever a card is requested. The tick is read at that moment, and a card made later still
    // starts with the present selection.
    const auto make = [this](int index) -> QWidget* {
        const StudentExam& exam = m_examRows.at(index);
        const int id = exam.examId;
        return new ExamCard(exam, m_ticked.contains(id), [this, id] {
            // The card may go with a rebuild: toggle once the click is over.
            QMetaObject::invokeMethod(this, [this, id] { toggleExam(id); }, Qt::QueuedConnection);
        }, m_examList);
    };
    // Other filters show another list; the same ones read again keep the
    // cards of unchanged exams (their ticks with them) and the list's place.
    const QStringList filters{m_classFilter ? QString::number(*m_classFilter) : QString(),
                              m_subjectFilter ? QString::number(*m_subjectFilter) : QString(),
                              m_yearFilter.value_or(QString()), m_typeFilter.value_or(QString()), m_examSearchText};
    if (filters != m_examFilters) {
        m_examFilters = filters;
        // Replaced before reset is called, since make reads its exams from here.
        m_examRows = shown;
        m_examCards->reset(int(m_examRows.size()), make);
    } else {
        m_examCards->show(m_examRows, shown, make);
        // Cards that were kept may carry ticks from before, so they are brought in line. After a
        // reset this is not needed, as new cards read the selection themselves.
        showTicks();
    }
}

void examDegreeReport::showTicks()
{
    using namespace exam_degree_report;
    // The cast relies on the object name: ExamCard is the one widget made under this name for the
    // list. Exams without a card yet are not found here and need no update.
    for (QWidget* card : m_examList->findChildren<QWidget*>(QStringLiteral("reportExamCard"), Qt::FindDirectChildrenOnly))
        static_cast<ExamCard*>(card)->setTicked(m_ticked.contains(card->property("examId").toInt()));
}

void examDegreeReport::refreshBuildButton()
{
    const qsizetype ticked = m_ticked.size();
    m_buildButton->setText(ticked > 0 ? QStringLiteral("إنشاء التقرير (") + QString::number(ticked)
                                            + QStringLiteral(" امتحان)")
                                      : QStringLiteral("اختر امتحاناً واحداً على الأقل"));
    // Disabled during a build as well; buildReport makes the same two tests again for callers that
    // do not come through the button.
    m_buildButton->setEnabled(ticked > 0 && !m_building);
    // The ring takes the icon's place while the marks are read.
    m_buildButton->setIconName(m_building ? QString() : QStringLiteral("insights"));
    m_buildRing->setVisible(m_building);
}

void examDegreeReport::refreshReport()
{
    using namespace exam_degree_report;
    const ThemeData& theme = AppScope::themeOf(this);
    const bool empty = m_report.isEmpty();
    // A failure comes with an empty report, as finishBuild sees to, so failure, empty state and
    // report do not appear together.
    m_reportFailure->setVisible(m_buildFailure.has_value());
    if (m_buildFailure) {
        // The exams named, then why their marks were not read.
        QStringList quoted;
        for (const QString& name : std::as_const(m_failedExams))
            quoted << QStringLiteral("«") + bidi::isolate(name) + QStringLiteral("»");
        // Both texts end in a colon because the reason follows them. Each name is isolated, so a
        // Latin name between Arabic ones does not move the quotes and commas around it.
        m_reportFailure->tellFailure(QStringLiteral("لم تُقرأ درجات ") + quoted.join(QStringLiteral("، "))
                                         + QStringLiteral(": "),
                                     QStringLiteral("The marks of ") + quoted.join(QStringLiteral(", "))
                                         + QStringLiteral(" were not read: "),
                                     *m_buildFailure);
    }
    m_reportEmpty->setVisible(empty && !m_buildFailure);
    m_reportHeader->setVisible(!empty);
    m_distribution->setVisible(!empty);
    m_studentTools->setVisible(!empty);
    m_studentRows->setVisible(!empty);
    // From here on there is at least one student, which the shares in the legend need: they divide
    // by the number of students.
    if (empty)
        return;
    const QList<StudentExam> exams = selectedExams();
    const grade_report::ClassFigures figs = classFigures();

    // Header card.
    // White text on the primary colour; the dark scheme's primary is light,
    // so its deeper container keeps the white legible.
    static_cast<Ground*>(m_reportHeader)
        ->setColours(theme.isDark() ? theme.scheme->primaryContainer : theme.scheme->primary, QColor(0, 0, 0, 0));
    auto* header = qobject_cast<QVBoxLayout*>(m_reportHeader->layout());
    // Empties the layout but keeps it. The exam pills, figures and cards below are made again on
    // each redraw and take the present theme with them.
    clearLayout(header);
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(12);
    auto* pillsHost = new QWidget(m_reportHeader);
    pillsHost->setObjectName(QStringLiteral("reportExamPills"));
    // A flow layout breaks the pills into further lines, so many exams make the header taller and
    // not wider.
    auto* pills = new FlowLayout(pillsHost, 6);
    pills->setContentsMargins(0, 0, 0, 0);
    for (const StudentExam& exam : exams)
        pills->addWidget(new exam_ui::Pill(QStringLiteral("assignment"), exam.examName, Qt::white, true, pillsHost));
    header->addWidget(pillsHost);
    // Marks of different school years side by side are said to be so.
    if (const std::optional<QString> remark = grade_report::yearsRemark(exams)) {
        QLabel* remarkText = label(*remark, QStringLiteral("reportYearsRemark"), 13, QFont::DemiBold, m_reportHeader);
        remarkText->setWordWrap(true);
        setTextColour(remarkText, Qt::white);
        header->addWidget(remarkText);
    }
    auto* figures = new QHBoxLayout;
    figures->addWidget(figure(num(QString::number(figs.students)), QStringLiteral("عدد الطلاب"),
                              QStringLiteral("studentCountValue"), m_reportHeader), 1);
    // An average of 72.46 is shown as 72.5% and one of exactly 72 as 72%, the sign kept with its
    // number.
    figures->addWidget(figure(num(fmt(figs.average) + QStringLiteral("%")), QStringLiteral("المعدل العام"),
                              QStringLiteral("classAverageValue"), m_reportHeader), 1);
    figures->addWidget(figure(num(fmt(figs.passRate) + QStringLiteral("%")), QStringLiteral("نسبة النجاح"),
                              QStringLiteral("passRateValue"), m_reportHeader), 1);
    header->addLayout(figures);
    auto* passBar = new SegmentBar(6, tint(Qt::white, 0.25), m_reportHeader);
    passBar->setObjectName(QStringLiteral("passBar"));
    // With 18 of 24 students passing, the white part covers three quarters of the bar.
    passBar->setSegments({{Qt::white, double(figs.passCount)}}, double(figs.students));
    header->addWidget(passBar);
    auto* extremes = new QHBoxLayout;
    extremes->setSpacing(10);
    // Captures by reference, which holds because it is used within this call only. The index comes
    // from figures over m_report and must not be applied to the searched or sorted rows.
    const auto extreme = [&](const QString& caption, std::optional<int> index, const QString& name) {
        const grade_report::StudentAggregate* student = index ? &m_report.at(*index) : nullptr;
        const QString percent = student ? num(fmt(student->percentage(exams)) + QStringLiteral("%")) : QString();
        extremes->addWidget(
            extremeCard(caption, student ? student->name : QString(), percent, name, m_reportHeader), 1);
    };
    extreme(QStringLiteral("الأعلى"), figs.top, QStringLiteral("topStudent"));
    extreme(QStringLiteral("الأدنى"), figs.bottom, QStringLiteral("bottomStudent"));
    header->addLayout(extremes);

    // Distribution card.
    auto* distribution = qobject_cast<QVBoxLayout*>(m_distribution->layout());
    clearLayout(distribution);
    distribution->setContentsMargins(16, 14, 16, 14);
    distribution->setSpacing(10);
    auto* title = label(QStringLiteral("تقسيم الدرجات"), QStringLiteral("distributionTitle"), 15, QFont::Bold,
                        m_distribution);
    distribution->addWidget(title);
    auto* bar = new SegmentBar(10, exam_text::lineColour(), m_distribution);
    bar->setObjectName(QStringLiteral("distributionBar"));
    QList<std::pair<QColor, double>> segments;
    for (int i = 0; i < grade_report::kBandCount; ++i) {
        // A band without students would add a segment of no width, so it is left out of the bar;
        // the legend below still lists it.
        if (figs.distribution[size_t(i)] > 0)
            segments.append({grade_report::bands()[size_t(i)].colour, double(figs.distribution[size_t(i)])});
    }
    // Measured against the number of students, so the segments fill the bar when each student is
    // counted in one band.
    bar->setSegments(segments, double(figs.students));
    distribution->addWidget(bar);
    auto* legendHost = new QWidget(m_distribution);
    legendHost->setObjectName(QStringLiteral("distributionLegend"));
    auto* legend = new FlowLayout(legendHost, 10);
    legend->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < grade_report::kBandCount; ++i) {
        const grade_report::Band& band = grade_report::bands()[size_t(i)];
        const int count = figs.distribution[size_t(i)];
        auto* item = new QWidget(legendHost);
        auto* itemRow = new QHBoxLayout(item);
        itemRow->setContentsMargins(0, 0, 0, 0);
        itemRow->setSpacing(6);
        auto* dot = new Ground(band.colour, QColor(0, 0, 0, 0), 5, item);
        dot->setFixedSize(10, 10);
        itemRow->addWidget(dot, 0, Qt::AlignVCenter);
        // Three of twelve students read as 3 and 25%. The two numbers are isolated separately, so
        // that brackets and dash keep their places in the Arabic line.
        const QString text = band.name + QStringLiteral(" (") + num(QString::number(count)) + QStringLiteral(" — ")
            + num(fmt(double(count) / figs.students * 100.0) + QStringLiteral("%")) + QStringLiteral(")");
        auto* legendText = label(text, QStringLiteral("bandLegend"), 13, QFont::Normal, item);
        legendText->setProperty("band", band.name);
        legendText->setProperty("count", count);
        itemRow->addWidget(legendText);
        legend->addWidget(item);
    }
    distribution->addWidget(legendHost);
    showAdded(m_reportHeader);
    showAdded(m_distribution);

    // Sort menu marks.
    const QList<QAction*> actions = m_sortMenu->actions();
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(i == int(m_sortMode));
    m_sortButton->setIcon(assets::icon(QStringLiteral("sort"), theme.scheme->onSurfaceVariant));
    // Comes last and decides for itself whether the student cards have to be made again.
    refreshStudentRows();
}

void examDegreeReport::refreshStudentRows()
{
    // The rows are not seen in the selection stage. A search or order set meanwhile is kept in its
    // field and used at the next redraw of the report.
    if (!m_reportStage)
        return;
    if (m_report.isEmpty()) {
        // The context is cleared together with the lines. A real context contains line feeds and
        // is never empty, so the next report with students is treated as a new list.
        m_studentLines.clear();
        m_studentContext.clear();
        m_studentCards->reset(0, {});
        return;
    }
    // Set here as well, because setSortMode calls nothing but this method. The actions are
    // checkable and not grouped: choosing the current mode again would untick it, and this loop
    // ticks it back.
    const QList<QAction*> actions = m_sortMenu->actions();
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(i == int(m_sortMode));
    const QList<StudentExam> exams = selectedExams();
    const QList<grade_report::StudentAggregate> visible = visibleReport();
    m_noStudentMatch->setVisible(visible.isEmpty());
    // The distinct exact types, in order of first appearance.
    QStringList types;
    // The types are compared as they are, without trimming, because typePercentage matches them
    // exactly.
    for (const StudentExam& exam : exams) {
        if (!types.contains(exam.examType))
            types.append(exam.examType);
    }
    // Holds its own copies of the exams and types, so it can still be called after this method has
    // returned. The students are read from m_studentLines by position.
    const auto make = [this, exams, types](int position) {
        return studentRow(m_studentLines.at(position), position, exams, types);
    };
    // Another order or search shows another list, as other filters do.
    QStringList context{QString::number(m_threshold, 'g', 17), types.join(QLatin1Char('\n')),
                        AppScope::themeOf(this).isDark() ? QStringLiteral("dark") : QStringLiteral("light"),
                        QString::number(int(m_sortMode)), m_studentSearchText};
    // Name and full mark are printed on the cards, so a change in them must show too. Seventeen
    // digits tell any two doubles apart, where fmt would write both 49.96 and 50.04 as 50.0.
    for (const StudentExam& exam : exams)
        context << QString::number(exam.examId) + QLatin1Char(':') + exam.examName + QLatin1Char(':')
                + QString::number(exam.fullDegree, 'g', 17);
    const QString shownWith = context.join(QLatin1Char('\n'));
    if (shownWith != m_studentContext) {
        // Other exams, pass mark, order, search or theme: every card is made anew.
        m_studentContext = shownWith;
        // Has to come before reset, as make looks the students up in this list.
        m_studentLines = visible;
        m_studentCards->reset(int(m_studentLines.size()), make);
    } else {
        // The same marks read again change nothing on screen; changed ones
        // keep the report's place.
        m_studentCards->show(m_studentLines, visible, make);
    }
}

// Builds one whole card, the details included, even when they start out hidden. The figures cover
// the exams that have a mark of his: 18 of 20 and 30 of 50 with a third exam missing give 48/70
// and 68.6%.
QWidget* examDegreeReport::studentRow(const grade_report::StudentAggregate& student, int position,
                                      const QList<StudentExam>& exams, const QStringList& types)
{
    using namespace exam_degree_report;
    const ThemeData& theme = AppScope::themeOf(this);
    const QColor grey(0x9E, 0x9E, 0x9E);
    const double percent = student.percentage(exams);
    const grade_report::Band& band = grade_report::bandOf(percent);
    // Passing depends on the mark the user sets, while the band comes from fixed bounds. The two
    // can differ, so a row's status is not derived from its band.
    const bool pass = percent >= m_threshold;

    auto* card = new Card(m_studentRows);
    card->setObjectName(QStringLiteral("reportStudentRow"));
    card->setProperty("name", student.name);
    // Counted from 1 in the list as it is shown. With another order or a search the same student
    // gets another number, so it is not his rank in the class.
    card->setProperty("position", int(position + 1));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    auto* head = new RowHeader(card);
    head->setObjectName(QStringLiteral("studentRowHeader"));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(10);
    headRow->addWidget(new Badge(int(position + 1), band.colour, head), 0, Qt::AlignVCenter);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(4);
    auto* name = nameLabel(student.name, QStringLiteral("studentName"), 15, QFont::DemiBold, head);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTextColour(name, theme.scheme->onSurface);
    middle->addWidget(name);
    auto* pillRow = new QHBoxLayout;
    pillRow->setSpacing(6);
    auto* status = new exam_ui::Pill(pass ? QStringLiteral("check_circle") : QStringLiteral("close"),
                                     pass ? QStringLiteral("ناجح") : QStringLiteral("راسب"),
                                     pass ? QColor(0x43, 0xA0, 0x47) : QColor(0xE5, 0x39, 0x35), false, head);
    status->setObjectName(QStringLiteral("studentStatusPill"));
    pillRow->addWidget(status);
    // Shows how much of the report his percentage rests on: 2/3 means that two of the three exams
    // have a mark of his.
    auto* entered = new exam_ui::Pill(
        QStringLiteral("assignment"),
        num(QString::number(student.enteredCount(exams)) + QStringLiteral("/") + QString::number(exams.size()))
            + QStringLiteral(" امتحان مُدخل"),
        QColor(0x54, 0x6E, 0x7A), false, head);
    entered->setObjectName(QStringLiteral("studentEnteredPill"));
    pillRow->addWidget(entered);
    pillRow->addStretch(1);
    middle->addLayout(pillRow);
    headRow->addLayout(middle, 1);
    auto* end = new QVBoxLayout;
    end->setSpacing(2);
    // The full total leaves out exams without a mark of his, so two students of one report can
    // have different totals after the slash.
    auto* total = label(num(fmt(student.totalDegree(exams)) + QStringLiteral("/") + fmt(student.totalFull(exams))),
                        QStringLiteral("studentTotal"), 15, QFont::Bold, head);
    total->setAlignment(Qt::AlignCenter);
    setTextColour(total, theme.scheme->onSurface);
    end->addWidget(total);
    auto* percentLabel = label(num(fmt(percent) + QStringLiteral("%")), QStringLiteral("studentPercent"), 13,
                               QFont::Bold, head);
    percentLabel->setAlignment(Qt::AlignCenter);
    setTextColour(percentLabel, band.colour);
    end->addWidget(percentLabel);
    headRow->addLayout(end);
    auto* chevron = new QLabel(head);
    // Open rows are remembered outside the card, so a card made anew after a search or a new order
    // comes back open.
    const bool expanded = m_expanded.contains(student.name);
    chevron->setPixmap(assets::iconPixmap(QStringLiteral("expand_more"), theme.scheme->onSurfaceVariant, 22,
                                          devicePixelRatioF())
                           .transformed(QTransform().rotate(expanded ? 180 : 0)));
    headRow->addWidget(chevron, 0, Qt::AlignVCenter);
    // A click on the name, a pill or the badge then reaches the header button. This must follow
    // the last child added to the header, since a later one would not be covered.
    for (QWidget* child : head->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(head);

    auto* details = new QWidget(card);
    details->setObjectName(QStringLiteral("studentDetails"));
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 4, 0, 0);
    detailColumn->setSpacing(8);
    auto* boxesHost = new QWidget(details);
    auto* boxes = new FlowLayout(boxesHost, 8);
    boxes->setContentsMargins(0, 0, 0, 0);
    for (const StudentExam& exam : exams) {
        // Looked up with constFind and not with value, which would answer 0 both for a mark of
        // zero and for a missing one.
        const auto mark = student.degrees.constFind(exam.examId);
        const bool has = mark != student.degrees.cend();
        const QColor colour = has ? exam_text::typeColor(exam.examType) : grey;
        auto* box = new Ground(tint(colour, 0.10), QColor(0, 0, 0, 0), 8, boxesHost);
        box->setObjectName(QStringLiteral("studentExamBox"));
        box->setProperty("examId", exam.examId);
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(10, 6, 10, 6);
        boxColumn->setSpacing(2);
        boxColumn->addWidget(label(exam.examName, QStringLiteral("examBoxName"), 12, QFont::Medium, box));
        // A mark of 18 in an exam of 20 reads 18 / 20; a missing one is named as not entered, in
        // grey.
        auto* markLabel = label(has ? num(fmt(mark.value()) + QStringLiteral(" / ") + fmt(exam.fullDegree))
                                    : QStringLiteral("لم تُدخل"),
                                QStringLiteral("examBoxMark"), 13, QFont::Bold, box);
        setTextColour(markLabel, colour);
        boxColumn->addWidget(markLabel);
        boxes->addWidget(box);
    }
    detailColumn->addWidget(boxesHost);
    // With a single type the breakdown would repeat the overall percentage, so it appears from two
    // types on.
    if (types.size() >= 2) {
        detailColumn->addWidget(label(QStringLiteral("التقسيم حسب نوع الامتحان"),
                                      QStringLiteral("typeBreakdownTitle"), 13, QFont::Bold, details));
        for (const QString& type : types) {
            auto* line = new QWidget(details);
            line->setObjectName(QStringLiteral("typeBreakdownLine"));
            line->setProperty("type", type);
            auto* lineRow = new QHBoxLayout(line);
            lineRow->setContentsMargins(0, 0, 0, 0);
            lineRow->setSpacing(8);
            auto* typeLabel = label(type, QStringLiteral("typeName"), 12, QFont::Medium, line);
            // The fixed widths of the name and of the value give the bars of all lines the same
            // start and end, so they can be compared.
            typeLabel->setFixedWidth(90);
            lineRow->addWidget(typeLabel);
            const double typePercent = student.typePercentage(exams, type);
            const QColor colour = exam_text::typeColor(type);
            auto* typeBar = new SegmentBar(8, tint(colour, 0.15), line);
            // The bar stops at full length: 120% fills it like 100%, while the text beside it
            // still says 120%.
            typeBar->setSegments({{colour, std::clamp(typePercent / 100.0, 0.0, 1.0)}}, 1.0);
            lineRow->addWidget(typeBar, 1);
            auto* typeValue = label(num(fmt(typePercent) + QStringLiteral("%")), QStringLiteral("typePercent"), 12,
                                    QFont::Bold, line);
            setTextColour(typeValue, colour);
            typeValue->setFixedWidth(52);
            lineRow->addWidget(typeValue);
            detailColumn->addWidget(line);
        }
    }
    // Hiding the details explicitly keeps them closed when the card itself is shown later.
    details->setVisible(expanded);
    column->addWidget(details);
    // Copied for the handler, because student refers to an entry of a list that can be replaced
    // while the card lives.
    const QString key = student.name;
    connect(head, &QAbstractButton::clicked, this, [this, key, details, chevron] {
        // isVisible is also false when a parent is hidden, but a click can only come from a row on
        // screen, so here it tells whether the details are open.
        const bool open = !details->isVisible();
        if (open)
            m_expanded.insert(key);
        else
            m_expanded.remove(key);
        // Opens or closes in place. The open rows are not part of the context in
        // refreshStudentRows, so this causes no rebuild.
        details->setVisible(open);
        // The arrow is drawn again from the icon and not turned from its present picture, so it
        // takes the current theme colour and the right direction whatever came before.
        chevron->setPixmap(assets::iconPixmap(QStringLiteral("expand_more"),
                                              AppScope::themeOf(this).scheme->onSurfaceVariant, 22,
                                              devicePixelRatioF())
                               .transformed(QTransform().rotate(open ? 180 : 0)));
    });
    return card;
}

void examDegreeReport::changeEvent(QEvent* event)
{
    // The base class goes first. The redraw that may follow is a full one, because icons, chips
    // and label colours are fixed when they are made and do not follow the palette by themselves.
    PageFrame::changeEvent(event);
    // Only once every part exists: the palette can change while it is built.
    if (event->type() == QEvent::PaletteChange && m_studentRows)
        refresh();
}

void registerExamDegreeReport()
{
    // Registers a way to make the page, not a page. Each call gives a new one without a parent,
    // which starts loading its exams in its constructor; the arguments passed in are not read.
    screens::registerScreen(QStringLiteral("examDegreeReport"),
                            [](const QVariantMap&) -> QWidget* { return new examDegreeReport; });
}
