#include "Services/Text/ExpandableText.h"

#include "Services/ArabicTextCheck.h"
#include "UI/AppScope.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// The switch: its text alone, 2 px above and below, no frame or background
// in any state. Painted here rather than by a style sheet of its own, whose
// polish dominated the cost of building a feed card.
class ReadMoreButton : public QPushButton {
public:
    static constexpr int kPadding = 2;

    explicit ReadMoreButton(QWidget* parent) : QPushButton(parent) { setFlat(true); }

    QSize sizeHint() const override
    {
        ensurePolished();
        const QString shown = text().isEmpty() ? QStringLiteral("XXXX") : text();
        return fontMetrics().size(Qt::TextShowMnemonic, shown) + QSize(0, 2 * kPadding);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        uint flags = Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextShowMnemonic;
        if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
            flags |= Qt::TextHideMnemonic;
        const QRect contents = rect().adjusted(0, kPadding, 0, -kPadding);
        style()->drawItemText(&painter, contents, int(flags), option.palette, isEnabled(), text(), QPalette::ButtonText);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = rect();
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
};

} // namespace

ExpandableText::ExpandableText(const QString& text, bool expanded, Changed onChanged, QWidget* parent)
    : QWidget(parent)
    , m_expanded(expanded)
    , m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("expandableText"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("expandableLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    showText(text);
    column->addWidget(m_label);
    m_button = new ReadMoreButton(this);
    m_button->setObjectName(QStringLiteral("readMoreButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QPushButton::clicked, this, &ExpandableText::toggle);
    column->addWidget(m_button, 0, Qt::AlignLeading);
    apply();
}

void ExpandableText::showText(const QString& text)
{
    // Laid out cut (apply): a text of megabytes would hold the window
    // however few of its lines show; text() keeps the whole.
    m_text = text;
    const bool rtl = isArabic(text);
    m_label->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // Justified, starting at the text's own reading side.
    m_label->setAlignment(Qt::AlignJustify | Qt::AlignTop | (rtl ? Qt::AlignRight : Qt::AlignLeft));
}

void ExpandableText::setText(const QString& text, bool expanded)
{
    showText(text);
    m_expanded = expanded;
    apply();
}

QString ExpandableText::text() const
{
    return m_text;
}

void ExpandableText::toggle()
{
    m_expanded = !m_expanded;
    apply();
    emit expandedChanged(m_expanded);
    if (m_onChanged)
        m_onChanged(m_expanded);
}

void ExpandableText::apply()
{
    const Languages& texts = AppScope::textsOf(this);
    // The theme's link colour, readable on the page in both themes.
    setTextColour(m_button, palette().color(QPalette::Link), {QPalette::ButtonText});
    m_button->setText(m_expanded ? texts.readLess() : texts.readMore());
    // Folded, only the start of the text is laid out: enough for its lines
    // on the widest window, where a list of folded texts each laid out to
    // the limit would hold the window as it scrolls.
    setPlainText(m_label, m_text, m_expanded ? kShownTextLimit : kFoldedTextLimit);
    // The cut is plain: the lines beyond the second are clipped away.
    const QFontMetrics metrics(m_label->font());
    m_label->setMaximumHeight(m_expanded ? QWIDGETSIZE_MAX : metrics.lineSpacing() * kCollapsedLines + 1);
}

void ExpandableText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange
        || event->type() == QEvent::PaletteChange)
        apply();
}
