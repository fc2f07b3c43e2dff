#include "UI/Design/LongTextView.h"

#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/StoredTextEdit.h"
#include "Widget/OverlayDialog.h"
#include "localization/Languages.h"

#include <QBoxLayout>
#include <QTextDocument>
#include <QTextOption>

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
    // Each paragraph in its own direction.
    QTextOption option = viewer->document()->defaultTextOption();
    option.setTextDirection(Qt::LayoutDirectionAuto);
    viewer->document()->setDefaultTextOption(option);
    viewer->setStoredText(text);
    // Most of the window's height: many lines in sight, the dialog's title
    // and button still on screen.
    const QWidget* window = context ? context->window() : nullptr;
    viewer->setMinimumHeight(qMax(160, window ? window->height() * 3 / 5 : 400));
    viewer->setMinimumWidth(320);
    dialog->setContent(viewer);
    AppButton* close = dialog->addAction(texts.choose(QStringLiteral("Close"), QStringLiteral("إغلاق")),
                                         QStringLiteral("longTextClose"));
    QObject::connect(close, &AppButton::clicked, dialog, &OverlayDialog::reject);
    dialog->open();
    return dialog;
}

void addWholeTextButton(QBoxLayout* column, const QString& title, const QString& text, qsizetype shownLimit)
{
    if (text.size() <= shownLimit)
        return;
    QWidget* parent = column->parentWidget();
    const Languages& texts = AppScope::textsOf(parent);
    auto* button = new AppButton(AppButton::Text,
                                 texts.choose(QStringLiteral("Read it whole"), QStringLiteral("عرض النص كاملاً")), parent);
    button->setObjectName(QStringLiteral("longTextOpen"));
    button->setIconName(QStringLiteral("notes"));
    QObject::connect(button, &AppButton::clicked, button, [title, text, button] { showWhole(title, text, button); });
    column->addWidget(button, 0, Qt::AlignHCenter);
}

} // namespace long_text
