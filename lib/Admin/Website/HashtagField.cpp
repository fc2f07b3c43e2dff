/*
 * Collects hashtags one at a time: Enter in the text field adds a tag, and a click on its chip
 * removes it. m_tags is the one record of what was entered; each change updates it first, then
 * rebuilds the chips from it and then emits tagsChanged, so listeners find both up to date.
 * NoBlanks cleans the input before a tag can be made of it. Tags given through setTags() do not
 * pass that filter.
 */
#include "Admin/Website/HashtagField.h"

#include "Admin/AdminCards.h"
#include "Services/ArabicTextCheck.h"
#include "UI/Design/Chip.h"
#include "UI/Design/TextField.h"
#include "Widget/FlowLayout.h"
#include "Widget/PlainLabel.h"

#include <QLineEdit>
#include <QValidator>
#include <QVBoxLayout>

namespace hashtag_field {

constexpr int kChipGap = 8;

// Takes every blank out of the text as it is typed or pasted, keeping the
// cursor after what it followed.
class NoBlanks final : public QValidator {
public:
    using QValidator::QValidator;

    // With "ab cd" and the cursor at 3, the blank at index 2 is dropped and lies before the
    // cursor, giving "abcd" and 2. Blanks behind the cursor do not move it.
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int cursor = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (input.at(i).isSpace()) {
                if (i < pos)
                    --cursor;
                continue;
            }
            kept.append(input.at(i));
        }
        input = kept;
        pos = qMax(0, cursor);
        // Acceptable in each case, as QLineEdit emits returnPressed only for acceptable input and
        // addTyped() depends on that signal.
        return Acceptable;
    }
};

} // namespace hashtag_field

HashtagField::HashtagField(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("hashtagField"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(hashtag_field::kChipGap);

    m_field = new TextField(this);
    m_field->setObjectName(QStringLiteral("hashtagInput"));
    m_field->setPlaceholderText(QStringLiteral("أدخل الهاشتاكات"));
    m_field->lineEdit()->setObjectName(QStringLiteral("hashtagEdit"));
    m_field->lineEdit()->setAccessibleName(QStringLiteral("أدخل الهاشتاكات"));
    m_field->lineEdit()->setValidator(new hashtag_field::NoBlanks(m_field->lineEdit()));
    connect(m_field->lineEdit(), &QLineEdit::returnPressed, this, &HashtagField::addTyped);
    column->addWidget(m_field);

    column->addWidget(admin_cards::themeDivider(this, QStringLiteral("hashtagDivider")));

    m_chips = new QWidget(this);
    m_chips->setObjectName(QStringLiteral("hashtagChips"));
    new FlowLayout(m_chips, hashtag_field::kChipGap);
    column->addWidget(m_chips);
}

QLineEdit* HashtagField::lineEdit() const
{
    return m_field->lineEdit();
}

void HashtagField::setTags(const QStringList& tags)
{
    m_tags = tags;
    rebuildChips();
    emit tagsChanged();
}

QString HashtagField::joined() const
{
    // The tags "a" and "b" give "a, b"; without tags the result is empty.
    return m_tags.join(QStringLiteral(", "));
}

void HashtagField::addTyped()
{
    const QString tag = m_field->text();
    // Enter in an empty field adds nothing and emits nothing. A tag already in the list is added
    // again, as repeats are not filtered out.
    if (tag.isEmpty())
        return;
    m_tags.append(tag);
    m_field->setText(QString());
    rebuildChips();
    emit tagsChanged();
}

void HashtagField::removeTag(const QString& tag)
{
    // An unknown tag changes nothing, so neither the chips nor the listeners are disturbed.
    if (!m_tags.removeOne(tag))
        return;
    rebuildChips();
    emit tagsChanged();
}

void HashtagField::rebuildChips()
{
    QLayout* flow = m_chips->layout();
    // takeAt() hands over the layout item, which is deleted here; that does not delete the chip,
    // so the chip is dealt with separately.
    while (QLayoutItem* item = flow->takeAt(0)) {
        if (QWidget* chip = item->widget()) {
            // Out of sight at once; deleted later, as its own click may have
            // started this.
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
    for (const QString& tag : std::as_const(m_tags)) {
        auto* chip = new Chip(buttonText(QStringLiteral("#") + tag), m_chips);
        chip->setObjectName(QStringLiteral("hashtagChip"));
        chip->setChecked(true);
        chip->setLayoutDirection(isArabic(tag) ? Qt::RightToLeft : Qt::LeftToRight);
        // Any chip of a repeated tag removes the tag's first occurrence.
        connect(chip, &QAbstractButton::clicked, this, [this, tag] { removeTag(tag); });
        flow->addWidget(chip);
        // Shown with the field at once, not a turn of the event loop later.
        chip->show();
    }
    m_chips->updateGeometry();
}
