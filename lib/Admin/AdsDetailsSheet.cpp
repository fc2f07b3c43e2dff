#include "Admin/AdsDetailsSheet.h"

#include "Admin/AdminCards.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/LongTextView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PlainLabel.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ads_details_sheet {

constexpr int kHeadPixels = 18;
constexpr int kTextPixels = 16;
constexpr int kMaxTextHeight = 360;

QLabel* whiteText(const QString& text, int pixels, QFont::Weight weight, QWidget* parent, const QString& name)
{
    QLabel* label = plainLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for Arabic tails below the baseline.
    label->setContentsMargins(4, 1, 4, 3);
    label->setFont(withPixelSize(label->font(), pixels, weight));
    setTextColour(label, Qt::white);
    return label;
}

QWidget* whiteDivider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("adsDetailsDivider"));
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 140));
    line->setPalette(palette);
    return line;
}

} // namespace ads_details_sheet

StudentSheet* adsDetailsSheet(QWidget* context, const QList<QPair<QString, QString>>& heads,
                              const QString& description)
{
    using namespace ads_details_sheet;
    auto* sheet = new StudentSheet(context, StudentSheet::Look::Translucent);
    sheet->setObjectName(QStringLiteral("adsDetailsSheet"));
    QWidget* panel = sheet->panel();
    QVBoxLayout* column = sheet->column();
    column->setSpacing(6);
    for (const auto& [label, value] : heads) {
        // Dates and Latin titles keep their own direction inside the Arabic line.
        column->addWidget(whiteText(label + bidi::isolate(value), kHeadPixels, QFont::DemiBold, panel,
                                    QStringLiteral("adsDetailsHead")));
    }
    column->addWidget(whiteDivider(panel));

    // A long description scrolls inside the sheet rather than pushing the
    // caption off the window.
    QScrollArea* area = design::contentScrollArea(panel, QStringLiteral("adsDetailsArea"));
    QLabel* text = whiteText(QString(), kTextPixels, QFont::Normal, area, QStringLiteral("adsDetailsDescription"));
    setPlainText(text, description, kPageTextLimit);
    text->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    area->setWidget(text);
    // The scroll area fills the widget it is given with the window colour:
    // the white text stays on the sheet's own dark ground instead.
    text->setAutoFillBackground(false);
    area->setMaximumHeight(kMaxTextHeight);
    column->addWidget(area, 1);
    // A text longer than the sheet lays out is read whole in the viewer.
    if (description.size() > kPageTextLimit) {
        const QString title = heads.isEmpty() ? QString() : shownText(heads.constFirst().second, admin_cards::kLineTextLimit);
        AppButton* whole = long_text::wholeTextButton(panel, title, [description] { return description; });
        whole->setSurfaceInk(Qt::white);
        column->addWidget(whole, 0, Qt::AlignHCenter);
    }

    column->addWidget(whiteDivider(panel));
    QLabel* caption = whiteText(QStringLiteral("ألاعلانات المدرسية"), kTextPixels, QFont::Bold, panel,
                                QStringLiteral("adsDetailsCaption"));
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);
    sheet->open();
    return sheet;
}
