/*
 * Lets a reader open in full a text that a page shows only in part. Both forms of
 * addWholeTextButton end in wholeTextButton, whose button keeps the title and a function that
 * gives the text. A press calls that function and passes the result to showWhole, which puts a
 * read-only viewer in a dialog and opens it. The text is thus asked for anew at each press, while
 * the title stays as it was when the button was made.
 */
#include "UI/Design/LongTextView.h"

#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Design/ThinScrollBars.h"
#include "Widget/OverlayDialog.h"
#include "Widget/TextDirectionFollower.h"
#include "localization/Languages.h"

#include <QBoxLayout>

namespace long_text {

OverlayDialog* showWhole(const QString& title, const QString& text, QWidget* context)
{
    const Languages& texts = AppScope::textsOf(context);
    auto* dialog = new OverlayDialog(context);
    dialog->setObjectName(QStringLiteral("longTextDialog"));
    dialog->setTitle(title, true);
    auto* viewer = new StoredTextEdit;
    viewer->setObjectName(QStringLiteral("longTextViewer"));
    viewer->setAccessibleName(title);
    viewer->setReadOnly(true);
    viewer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    viewer->setStoredText(text);
    // The viewer runs the way its text does, whatever the page's language.
    followTextDirection(viewer);
    // Most of the window's height: many lines in sight, the dialog's title
    // and button still on screen.
    const QWidget* window = context ? context->window() : nullptr;
    // Three fifths of the window but at least 160: a window 1000 high gives 600, one 200 high
    // gives 120, raised to 160. With no context there is no window to measure, and 400 stands in.
    viewer->setMinimumHeight(qMax(160, window ? window->height() * 3 / 5 : 400));
    // As wide as the dialog grows, less its margins, on a narrow window too.
    viewer->setMinimumWidth(qBound(200, window ? window->width() - 160 : 480, 480));
    design::useThinScrollBars(viewer);
    dialog->setContent(viewer);
    AppButton* close = dialog->addAction(texts.choose(QStringLiteral("Close"), QStringLiteral("إغلاق")),
                                         QStringLiteral("longTextClose"));
    QObject::connect(close, &AppButton::clicked, dialog, &OverlayDialog::reject);
    dialog->open();
    return dialog;
}

void addWholeTextButton(QBoxLayout* column, const QString& title, const QString& text, qsizetype shownLimit)
{
    // A text of exactly shownLimit characters gets no button, since its line already shows it all.
    // The lambda holds its own copy, because the press comes long after the caller's reference may
    // have ended.
    addWholeTextButton(column, title, text.size() > shownLimit, [text] { return text; });
}

void addWholeTextButton(QBoxLayout* column, const QString& title, bool cut, std::function<QString()> whole)
{
    if (!cut)
        return;
    // The button takes its parent, and through it its language, from the column's widget. A layout
    // not yet set on a widget has none, so install column first.
    column->addWidget(wholeTextButton(column->parentWidget(), title, std::move(whole)), 0, Qt::AlignHCenter);
}

AppButton* wholeTextButton(QWidget* parent, const QString& title, std::function<QString()> whole)
{
    const Languages& texts = AppScope::textsOf(parent);
    auto* button = new AppButton(AppButton::Text,
                                 texts.choose(QStringLiteral("Read it whole"), QStringLiteral("عرض النص كاملاً")), parent);
    button->setObjectName(QStringLiteral("longTextOpen"));
    button->setIconName(QStringLiteral("notes"));
    // The button is also the connection's context, so the captured title and function go when it
    // goes. whole must hold a callable, as calling an empty std::function throws, and whatever it
    // refers to must live as long as the button.
    QObject::connect(button, &AppButton::clicked, button,
                     [title, whole = std::move(whole), button] { showWhole(title, whole(), button); });
    return button;
}

} // namespace long_text
