/*
 * Shared building blocks for the administration screens: reading texts from rows, taps, dividers,
 * action buttons, centred forms, answer messages, page opening and cutting text to fit. Several
 * come as a pair, one call that builds and one that colours: divider() with paintDivider(),
 * viewEditDelete() with paintActions(). The caller runs the colouring part, and again when the
 * theme changes. Row texts are shortened as they are read and then fitted to a width by
 * withinLine() or withinLines(), which suit the function given to fitToWidth(). The helpers keep
 * no common state; what must last lives in the widgets they create.
 */
#include "Admin/AdminCards.h"

#include "Admin/AdminListScaffold.h"
#include "Admin/AdminSheet.h"
#include "Services/Data/AppSettings.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThinScrollBars.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace admin_cards {

// Looks its colour up at every paint, so it follows a theme change without a call to
// paintDivider().
class ThemeDivider final : public QWidget {
public:
    ThemeDivider(QWidget* parent, const QString& objectName) : QWidget(parent)
    {
        setObjectName(objectName);
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppScope::themeOf(this).scheme->outlineVariant);
    }
};

// The line is filled with its palette's Window colour, so it gets its intended look only once
// paintDivider() has set that colour.
QWidget* divider(QWidget* parent, const QString& objectName)
{
    auto* line = new QWidget(parent);
    line->setObjectName(objectName);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

void paintDivider(QWidget* line, const QColor& colour)
{
    // Works on a copy of the palette and replaces one role; the others stay as they were.
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
}

// A tap takes both halves: m_tap is told of the press here and judges the release against the same
// row rectangle. Only the release emits tapped().
void TapRow::mousePressEvent(QMouseEvent* event)
{
    if (m_tap.press(event, rect()))
        event->accept();
}

void TapRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_tap.release(event, rect()))
        emit tapped();
    event->accept();
}

// The keyboard way to the same signal; keys that do not open the row go on to the base class.
void TapRow::keyPressEvent(QKeyEvent* event)
{
    if (TapTracker::opensOnKey(event)) {
        emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget* themeDivider(QWidget* parent, const QString& objectName)
{
    return new ThemeDivider(parent, objectName);
}

// Reads the whole field, for ids and other values that are used and not just shown. The text
// "null" counts as no value and becomes empty, so callers need only test for emptiness.
QString textOf(const Json& row, std::string_view key)
{
    const QString text = json::field(row, key);
    return text == QLatin1String("null") ? QString() : text;
}

// Like textOf(), but takes at most kShownTextLimit characters, so a huge field does not burden a
// label. Not for values that are sent back.
QString shownTextOf(const Json& row, std::string_view key)
{
    const QString text = json::fieldPrefix(row, key, kShownTextLimit);
    return text == QLatin1String("null") ? QString() : text;
}

// For texts that get a single line: the shorter kLineTextLimit applies both to the reading and to
// the shown form.
QString lineTextOf(const Json& row, std::string_view key)
{
    const QString text = json::fieldPrefix(row, key, kLineTextLimit);
    return text == QLatin1String("null") ? QString() : shownText(text, kLineTextLimit);
}

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

namespace {

// Sets a label's text anew whenever its width may have changed. It is a child of the label, so it
// lives exactly as long as the label and needs no other owner.
class WidthFit : public QObject {
public:
    WidthFit(QLabel* label, std::function<QString(int)> fit) : QObject(label), m_label(label), m_fit(std::move(fit))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The function is never given a width below 1, even while the label is still collapsed.
        // The event is not consumed, so the label handles its resize as usual.
        if (watched == m_label && event->type() == QEvent::Resize)
            m_label->setText(m_fit(qMax(1, m_label->width())));
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* m_label;
    std::function<QString(int)> m_fit;
};

} // namespace

// Sets no text at once: the first text comes with the label's next resize. Call it once per label,
// since a second call adds a second filter beside the first.
void fitToWidth(QLabel* label, std::function<QString(int width)> fit)
{
    new WidthFit(label, std::move(fit));
}

QToolButton* iconButton(QWidget* parent, const QString& objectName, int iconSide)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(iconSide, iconSide));
    return button;
}

// Turns an answer into a message and returns whether the write succeeded, so the caller can decide
// what follows, such as holding the save button.
bool reportAnswer(const net::AdminAnswer& answer, QWidget* context, const QString& success, const QString& failure)
{
    // Without a widget to show it on, the answer goes to the general notice, and the success and
    // failure words are not used.
    if (!context) {
        write_notice::tell(answer);
        return answer.succeeded();
    }
    switch (answer.outcome) {
    case net::AnswerOutcome::Success:
        // What the form held is saved: leaving it loses nothing now.
        if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(context))
            guard->markClean();
        showMessage(success, context);
        return true;
    // No message is shown from here for a refusal; the caller just gets false.
    case net::AnswerOutcome::Refused:
        break;
    case net::AnswerOutcome::OtherStatus:
        showMessage(net::otherStatusText(answer, QStringLiteral("تاكد من الاتصال بالانترنيت")), context);
        break;
    // Status 0 with the message "File missing" shows that message. Status 0 with only spaces, or
    // status 500 with any message, shows the caller's failure text.
    case net::AnswerOutcome::Failure:
        // Never sent, for a reason of the application's own (a file that
        // could not be read): that reason, not the fixed failure.
        showMessage(answer.status == 0 && answer.message && !answer.message->trimmed().isEmpty() ? *answer.message
                                                                                                  : failure,
                    context);
        break;
    case net::AnswerOutcome::Unknown:
        // Sent whole, no answer: the change may be stored; no failure is claimed.
        showMessage(net::unknownText(answer), context);
        break;
    }
    return false;
}

// Wraps a form in a scroll area and returns the form and its column for the caller to fill. The
// frame's own margins are cleared because the page inside the scroll area brings its own, which
// then scroll with the content.
CentredForm centredForm(PageFrame* frame, const QString& areaName, int maxWidth, int spacing)
{
    frame->body()->setContentsMargins(0, 0, 0, 0);
    QScrollArea* area = design::contentScrollArea(frame->bodyWidget(), areaName);
    auto* page = new QWidget(area);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 16, 16, 24);
    auto* form = new QWidget(page);
    form->setMaximumWidth(maxWidth);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    // With no horizontal alignment given, a form at its maximum width is centred in the space
    // left: a page 800 wide leaves 768 between the margins, so a form of 560 gets 104 on each
    // side. AlignTop keeps a short form from being stretched downwards.
    centre->addWidget(form, 1, Qt::AlignTop);
    area->setWidget(page);
    frame->body()->addWidget(area, 1);
    return {form, column};
}

// The card sits in a holder with the side margin of the admin lists, so that the bar lines up with
// the list below it.
FilterBar filterBar(PageFrame* frame, const QString& objectName)
{
    QWidget* body = frame->bodyWidget();
    FilterBar bar;
    bar.card = new Card(body);
    bar.card->setObjectName(objectName);
    bar.row = new QHBoxLayout(bar.card);
    bar.row->setContentsMargins(12, 6, 12, 6);
    bar.row->setSpacing(8);
    // Left empty here; the caller sets the picture, which depends on the theme.
    bar.icon = new QLabel(bar.card);
    bar.row->addWidget(bar.icon);
    auto* barHolder = new QWidget(body);
    auto* holder = new QHBoxLayout(barHolder);
    holder->setContentsMargins(AdminListScaffold::kSideMargin, 8, AdminListScaffold::kSideMargin, 4);
    holder->addWidget(bar.card);
    frame->body()->addWidget(barHolder);
    return bar;
}

// No icon is set here, because its picture is tinted: the button shows none until setColour() is
// called. An empty label gives an icon-only button.
ActionButton::ActionButton(const QString& iconName, const QString& label, const QString& name, QWidget* parent)
    : QToolButton(parent), m_iconName(iconName)
{
    setObjectName(name);
    setText(label);
    setToolButtonStyle(label.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setIconSize(QSize(20, 20));
    setCursor(Qt::PointingHandCursor);
    setFont(withPixelSize(font(), 14, QFont::DemiBold));
}

void ActionButton::setColour(const QColor& colour)
{
    // The icon keeps its colour when disabled; the opacity dims it.
    const QIcon icon = assets::icon(m_iconName, colour);
    QIcon both;
    // The pictures are made for the pixel ratio of this moment, so they stay sharp on a dense
    // screen.
    const qreal ratio = devicePixelRatioF();
    both.addPixmap(icon.pixmap(iconSize(), ratio, QIcon::Normal), QIcon::Normal);
    both.addPixmap(icon.pixmap(iconSize(), ratio, QIcon::Normal), QIcon::Disabled);
    setIcon(both);
    setTextColour(this, colour, {QPalette::ButtonText});
}

// The widget owns its effect: setting null deletes the old one, and setting a new one replaces it,
// so repeated calls with false do not pile up.
void ActionButton::setAllowed(bool allowed)
{
    setEnabled(allowed);
    if (allowed) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* dim = new QGraphicsOpacityEffect(this);
    dim->setOpacity(0.5);
    setGraphicsEffect(dim);
}

// Picks the base colours for a dark or a light theme, then adjusts each against the card and page
// colours. The loop goes over pointers so that the result is written back into hues.
ActionHues actionHues(const ThemeData& theme)
{
    ActionHues hues = theme.isDark()
                          ? ActionHues{QColor(0xFF, 0xB7, 0x4D), QColor(0x4D, 0xB6, 0xAC), QColor(0xFF, 0x8A, 0x80)}
                          : ActionHues{QColor(0xEF, 0x6C, 0x00), QColor(0x00, 0x79, 0x6B), QColor(0xD3, 0x2F, 0x2F)};
    // Deepened only as far as the labels need on the cards (a little above
    // the rule, for the anti-aliased strokes of small text).
    for (QColor* hue : {&hues.view, &hues.edit, &hues.remove})
        *hue = design::readableOn(*hue, theme.cardColor, theme.pageBackground, 4.8);
    return hues;
}

// Puts the button in the bottom corner where reading ends: left in a right-to-left layout, right
// otherwise. Over an area of 400 by 600, with a size of 56 and a margin of 16, x is 16 or 328 and
// y is 528. No layout keeps it there, so call it again whenever the area is resized.
void placeAtReadingEnd(QWidget* button, const QWidget* over, QSize size, int margin)
{
    const int x = over->layoutDirection() == Qt::RightToLeft ? margin : over->width() - size.width() - margin;
    button->setGeometry(x, over->height() - size.height() - margin, size.width(), size.height());
    button->raise();
}

void placeAtReadingEnd(FloatingButton* button, const QWidget* over, int margin)
{
    placeAtReadingEnd(button, over, QSize(FloatingButton::kSize, FloatingButton::kSize), margin);
}

// Takes over the page in every case: it is handed to the navigator or, where there is none,
// deleted. The caller must not use the pointer as its own afterwards.
void pushPage(const QWidget* from, QWidget* page)
{
    if (!page)
        return;
    if (Navigator* navigator = Navigator::of(from))
        navigator->push(SlideRightRoute(page));
    else
        delete page;
}

// Hands over the function instead of a finished page. Without a navigator it is not run, so there
// is nothing to clean up.
void pushPage(const QWidget* from, const std::function<QWidget*()>& make, const QString& name)
{
    if (Navigator* navigator = Navigator::of(from))
        navigator->pushMade(make, name);
}

void openStudentProfile(QWidget* from, const Json& row)
{
    // Checked first, so that no profile page is built only to be deleted by pushPage().
    if (!Navigator::of(from))
        return;
    // The row's texts go on as they stand; a "null" is not emptied here as textOf() would do.
    pushPage(from, screens::make(QStringLiteral("ProfileUser"),
                                 {{QStringLiteral("user"), json::field(row, "stud_id")},
                                  {QStringLiteral("fullName"), json::field(row, "stud_name")},
                                  {QStringLiteral("image"), json::field(row, "image1")},
                                  {QStringLiteral("userName"), json::field(row, "stud_username")},
                                  {QStringLiteral("mode"), QStringLiteral("other")}}));
}

QString withinLine(const QString& text, const QFontMetrics& metrics, int width)
{
    // Shortened before it is measured, so the cost depends on the limit and not on the length of
    // the text.
    return metrics.elidedText(shownText(text, kLineTextLimit), Qt::ElideRight, width);
}

// Lays the text out line by line; if it needs more than the given lines, keeps all before the last
// allowed line and elides that one. Text that fits comes back without an ellipsis. With lines at 0
// no last line is ever recorded, and the text is returned without eliding.
QString withinLines(const QString& whole, const QFont& font, int width, int lines, Qt::LayoutDirection direction)
{
    // A few lines never need more than a few widest lines hold: the rest is
    // not laid out (the text's first run is shaped whole, however few of its
    // lines are asked for).
    const QString text = shownText(whole, std::min(kShownTextLimit, qsizetype(std::max(1, lines)) * kLineTextLimit));
    // A line feed starts a line wherever the text is shown (a label, a
    // document); a text layout takes it as a space unless told.
    QString laidOut = text;
    // One character replaces one character, so positions found in laidOut are also valid in text.
    // The cuts below depend on this.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lastStart = -1;
    bool more = false;
    // With lines at 2, the pass with count 1 records where the second line starts, and a valid
    // third line at count 2 sets more. The loop stops there, so the remaining lines are not laid
    // out.
    for (int count = 0;; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (count == lines - 1)
            lastStart = line.textStart();
        if (count == lines) {
            more = true;
            break;
        }
    }
    layout.endLayout();
    if (!more || lastStart < 0)
        return text;
    // The last line ends at its own line break, if any: the lines after it
    // are not run into it.
    // It holds no more than the widest line: the rest of the text is not
    // measured to elide it.
    QString rest = text.mid(lastStart, kLineTextLimit + 1);
    // When the last allowed line ends at a break of its own, the ellipsis is added by hand,
    // because that line may be short enough not to be elided. For "one" followed by a break and
    // more text, rest becomes "one…".
    const qsizetype lineEnd = laidOut.indexOf(QChar::LineSeparator, lastStart);
    if (lineEnd >= 0 && lineEnd - lastStart <= kLineTextLimit)
        rest = text.mid(lastStart, lineEnd - lastStart).simplified() + QChar(0x2026);
    rest = shownText(rest.simplified(), kLineTextLimit);
    // Elided as the metrics measure it, then narrower until the layout keeps
    // it on one line: shaped where it is cut, the line can come out a little
    // wider than measured, and its last word would start a line of its own.
    const QFontMetricsF metrics(font);
    // True when the layout can make no second line from the text at this width.
    const auto oneLine = [&font, &option, width](const QString& line) {
        QTextLayout last(line, font);
        last.setTextOption(option);
        last.beginLayout();
        QTextLine first = last.createLine();
        first.setLineWidth(width);
        const bool fits = !last.createLine().isValid();
        last.endLayout();
        return fits;
    };
    QString last;
    // Each try gives up one average character: at a width of 200 and an average of 7 the rooms are
    // 200, 193, 186 and so on. The first result that stays on one line wins; if none does, the
    // narrowest try is kept.
    for (qreal room = width; room > 0; room -= metrics.averageCharWidth()) {
        last = metrics.elidedText(rest, Qt::ElideRight, room);
        if (oneLine(last))
            break;
    }
    return text.left(lastStart) + last;
}

// The page numbers follow the order in which viewEditDelete() fills the slot: 0 holds the button,
// 1 the moving dots.
void ViewEditDelete::showDeleting(bool deleting) const
{
    deleteSlot->setCurrentIndex(deleting ? 1 : 0);
}

// The widgets belong to parent, but the returned row is in no layout yet: the caller must add it
// to one. The buttons also need paintActions() before they show their icons.
ViewEditDelete viewEditDelete(QWidget* parent, const QString& prefix, int height)
{
    ViewEditDelete actions;
    actions.row = new QHBoxLayout;
    actions.row->setSpacing(4);
    actions.view = new ActionButton(QStringLiteral("visibility"), QStringLiteral("عرض"),
                                    prefix + QStringLiteral("ViewButton"), parent);
    actions.edit = new ActionButton(QStringLiteral("edit"), QStringLiteral("تعديل"),
                                    prefix + QStringLiteral("EditButton"), parent);
    // A stack, so that the button and the dots can change places without moving the other two
    // actions.
    actions.deleteSlot = new QStackedWidget(parent);
    actions.deleteSlot->setObjectName(prefix + QStringLiteral("DeleteSlot"));
    actions.remove = new ActionButton(QStringLiteral("delete"), QStringLiteral("حذف"),
                                      prefix + QStringLiteral("DeleteButton"), actions.deleteSlot);
    // The button keeps its own width inside the slot the dots need.
    auto* deletePage = new QWidget(actions.deleteSlot);
    auto* deleteRow = new QHBoxLayout(deletePage);
    deleteRow->setContentsMargins(0, 0, 0, 0);
    deleteRow->addWidget(actions.remove, 0, Qt::AlignCenter);
    actions.deleteSlot->addWidget(deletePage);
    auto* dots =
        new LottieWidget(QStringLiteral("assets/images/Animation/loading-dots-in-yellow.json"), actions.deleteSlot);
    dots->setObjectName(prefix + QStringLiteral("DeletingDots"));
    dots->setFixedSize(90, 50);
    actions.deleteSlot->addWidget(dots);
    actions.deleteSlot->setFixedHeight(height);
    // A stretch before each action and one after the last give four equal shares of free space
    // around three actions.
    for (QWidget* button : {static_cast<QWidget*>(actions.view), static_cast<QWidget*>(actions.edit),
                            static_cast<QWidget*>(actions.deleteSlot)}) {
        actions.row->addStretch(1);
        actions.row->addWidget(button);
    }
    actions.row->addStretch(1);
    return actions;
}

// view may be null for cards without that button; edit and remove must exist.
void paintActions(const ThemeData& theme, ActionButton* view, ActionButton* edit, ActionButton* remove)
{
    const ActionHues hues = actionHues(theme);
    if (view)
        view->setColour(hues.view);
    // The edit label takes the view colour and only its icon the edit colour. setColour() sets an
    // icon too, so the separate icon has to come after it.
    edit->setColour(hues.view);
    edit->setIcon(assets::icon(QStringLiteral("edit"), hues.edit));
    remove->setColour(hues.remove);
}

SchoolBadge::SchoolBadge(int side, int inset, QWidget* parent) : QWidget(parent), m_inset(inset)
{
    setFixedSize(side, side);
}

// The theme and the school's short name are read at each paint, so a repaint is enough to show a
// change. The inset narrows the text on both sides: a badge of 48 with an inset of 4 leaves 40 for
// the wrapped name.
void SchoolBadge::paintEvent(QPaintEvent*)
{
    const ThemeData& theme = AppScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.scheme->primaryContainer);
    painter.drawEllipse(rect());
    painter.setPen(theme.scheme->onPrimaryContainer);
    painter.setFont(withPixelSize(font(), 12, QFont::Bold));
    painter.drawText(rect().adjusted(m_inset, 0, -m_inset, 0), Qt::AlignCenter | Qt::TextWordWrap,
                     appSettings().schoolShortName);
}

// Only prepares the question and its red confirm button; carrying out the deletion once it is
// confirmed is up to the caller.
AdminSheet* deletionSheet(QWidget* owner, const QString& objectName, const QString& text)
{
    auto* sheet = new AdminSheet(owner);
    sheet->setObjectName(objectName);
    sheet->setLayoutDirection(Qt::RightToLeft);
    sheet->setTitle(QStringLiteral("هل انت متاكد من عملية الحذف"));
    sheet->setText(text);
    sheet->setConfirm(QStringLiteral("حذف الان"), QStringLiteral("delete"), QColor(0xE5, 0x39, 0x35));
    return sheet;
}

} // namespace admin_cards
