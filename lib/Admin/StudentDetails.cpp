#include "Admin/StudentDetails.h"

#include "UI/AppScope.h"
#include "UI/Theme/DesignTokens.h"
#include "UI/Theme/BidiText.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/PlainLabel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace student_sheet {

constexpr int kRadius = 20;
constexpr int kHandleWidth = 40;
constexpr int kPhotoSize = 150;

const QColor kTranslucent(0, 0, 0, 102);
// How far a translucent panel stands apart from the dimmed page beside it.
constexpr double kPanelApart = 3.0;


// The panel paints its own rounded background and handle bar, so the sheet
// keeps the look whatever the content sets.
class Panel : public QWidget {
public:
    explicit Panel(StudentSheet* owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("studentSheetPanel"));
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor handle = m_owner->look() == StudentSheet::Look::Translucent ? QColor(255, 255, 255, 150)
                                                                                 : AppScope::themeOf(this).scheme->outline;
        RisingSheet::paintPanel(this, kRadius, m_owner->panelColour(), handle, kHandleWidth);
    }

    // Taps on the panel stay on it.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

private:
    StudentSheet* m_owner;
};

QLabel* whiteLine(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    label->setObjectName(QStringLiteral("studentDetailsLine"));
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for Arabic tails below the baseline.
    label->setContentsMargins(4, 1, 4, 3);
    label->setFont(withPixelSize(label->font(), 15, QFont::Medium));
    setTextColour(label, Qt::white);
    return label;
}

} // namespace student_sheet

StudentSheet::StudentSheet(QWidget* context, Look look) : RisingSheet(context), m_look(look)
{
    using namespace student_sheet;
    setObjectName(QStringLiteral("studentSheet"));
    // The sheets' texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);

    auto* panel = new Panel(this);
    setPanel(panel);
    m_column = new QVBoxLayout(panel);
    m_column->setContentsMargins(20, kHandleTop + kHandleHeight + 14, 20, 20);
    m_column->setSpacing(10);
}

QColor StudentSheet::panelColour() const
{
    // The dark veil laid over the dimmed page, deepened as far as its white
    // texts need, then set apart from the dimmed page beside it as a
    // control's edge is (3:1): darker over a light page, lighter over a dark
    // one. Over a light page the veil came out the very grey of the dimmed
    // page, and its texts seemed to lie on the page without a panel.
    if (m_look == Look::Translucent) {
        const QList<QColor> dimmed = dimmedGrounds(this);
        const auto apart = [&dimmed](const QColor& fill) {
            return std::all_of(dimmed.cbegin(), dimmed.cend(), [&fill](const QColor& ground) {
                return design::contrastRatio(fill, ground) >= student_sheet::kPanelApart;
            });
        };
        QColor fill = design::fillFor(design::over(student_sheet::kTranslucent, dimmed.constFirst()), Qt::white);
        const float step = AppScope::themeOf(this).isDark() ? 0.01f : -0.01f;
        float hue = 0;
        float saturation = 0;
        float lightness = 0;
        fill.getHslF(&hue, &saturation, &lightness);
        for (int i = 0; i < 100 && !apart(fill); ++i) {
            lightness = qBound(0.0f, lightness + step, 1.0f);
            const QColor next = QColor::fromHslF(hue, saturation, lightness).toRgb();
            if (design::contrastRatio(Qt::white, next) < design::kMinTextContrast)
                break;
            fill = next;
        }
        return fill;
    }
    // Over a dark page the panel is a shade lighter than the cards, so that
    // its edge still shows.
    const ThemeData& theme = AppScope::themeOf(this);
    return theme.isDark() ? theme.cardColor.lighter(125) : theme.scheme->surface;
}

void StudentSheet::dismiss()
{
    if (!m_locked)
        leave();
}

QList<StudentSheet*> StudentSheet::openSheets(const QWidget* context)
{
    return openLayers<StudentSheet>(context);
}

StudentSheet* StudentDetails(QWidget* context, const QString& name, const QString& dateAdded,
                             const QString& className, const QString& birthYear, const QString& gender,
                             const QString& userName, const QString& photoUrl)
{
    using namespace student_sheet;
    auto* sheet = new StudentSheet(context, StudentSheet::Look::Translucent);
    sheet->setObjectName(QStringLiteral("studentDetails"));
    QWidget* panel = sheet->panel();
    QVBoxLayout* column = sheet->column();
    column->setSpacing(6);
    // Names, user names and dates keep their own direction inside the
    // Arabic lines.
    const QStringList lines{QStringLiteral("أسم الطالب : ") + bidi::isolate(name),
                            QStringLiteral("الصف : ") + bidi::isolate(className),
                            QStringLiteral("المواليد : ") + bidi::isolate(birthYear),
                            QStringLiteral("الجنس : ") + bidi::isolate(gender),
                            QStringLiteral("أسم المستخدم : ") + bidi::isolate(userName),
                            QStringLiteral("تاريخ الاضافة : ") + bidi::isolate(dateAdded)};
    for (const QString& line : lines)
        column->addWidget(whiteLine(line, panel));

    auto* photo = new CachedNetworkImage(photoUrl, panel);
    photo->setObjectName(QStringLiteral("studentDetailsPhoto"));
    photo->setFixedSize(kPhotoSize, kPhotoSize);
    photo->setCornerRadius(kPhotoSize / 2.0);
    column->addSpacing(8);
    column->addWidget(photo, 0, Qt::AlignHCenter);
    column->addSpacing(8);

    auto* divider = new QWidget(panel);
    divider->setObjectName(QStringLiteral("studentDetailsDivider"));
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, Qt::white);
    divider->setPalette(palette);
    column->addWidget(divider);

    QLabel* caption = whiteLine(QStringLiteral("بيانات الشخصية للطالب"), panel);
    caption->setObjectName(QStringLiteral("studentDetailsCaption"));
    caption->setFont(withPixelSize(caption->font(), 16, QFont::Bold));
    column->addWidget(caption);
    sheet->open();
    return sheet;
}
