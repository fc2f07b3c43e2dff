#include "Services/Text/ExpandableText.h"

#include "Services/ArabicTextCheck.h"
#include "UI/AppScope.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ExpandableText::ExpandableText(const QString& text, bool expanded, Changed onChanged, QWidget* parent)
    : QWidget(parent)
    , m_expanded(expanded)
    , m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("expandableText"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("expandableLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    const bool rtl = isArabic(text);
    m_label->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // Justified, starting at the text's own reading side.
    m_label->setAlignment(Qt::AlignJustify | Qt::AlignTop | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    column->addWidget(m_label);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("readMoreButton"));
    m_button->setFlat(true);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 0; }"));
    connect(m_button, &QPushButton::clicked, this, &ExpandableText::toggle);
    column->addWidget(m_button, 0, Qt::AlignLeading);
    apply();
}

QString ExpandableText::text() const
{
    return m_label->text();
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
