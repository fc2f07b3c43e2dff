/*
 * Shows a title, a date and a number of students in a dark panel at the bottom edge of a covering
 * layer. ClassDetails() creates the sheet, opens it and returns it; the constructor fills in the
 * texts once and layoutContent() sizes and places the panel. dismiss() ends the sheet by emitting
 * closed() and scheduling its deletion, so a caller must not keep the returned pointer beyond that
 * signal.
 */
#include "Admin/ClassDetails.h"

#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace class_details {

constexpr int kMaxWidth = 640;
constexpr int kMaxHeight = 360;

QWidget* whiteDivider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 140));
    line->setPalette(palette);
    return line;
}

QLabel* whiteLine(const QString& text, int pixels, const QString& objectName, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(withPixelSize(label->font(), pixels, QFont::Bold));
    setTextColour(label, Qt::white);
    return label;
}

// The sheet's dark body with its drag handle.
class Panel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::glassPanel());
        QRectF box(rect());
        // The box reaches 24 pixels below the widget, where it is clipped. That is more than the
        // corner radius of 22, so the lower corners fall outside and only the upper two look
        // round.
        painter.drawRoundedRect(box.adjusted(0, 0, 0, 24), 22, 22);
        painter.setBrush(QColor(255, 255, 255, 150));
        // Centres the 44 pixel handle: in a panel 640 wide it runs from x 298 to 342. It ends at y
        // 15, above the content, which starts below the layout's top margin of 26.
        painter.drawRoundedRect(QRectF(width() / 2.0 - 22, 10, 44, 5), 2.5, 2.5);
    }
};

} // namespace class_details

ClassDetailsSheet::ClassDetailsSheet(QWidget* context, const QString& date, const QString& title, const QString& students)
    : OverlayLayer(context)
{
    using namespace class_details;
    setObjectName(QStringLiteral("classDetailsSheet"));
    m_panel = new Panel(this);
    m_panel->setObjectName(QStringLiteral("classDetailsPanel"));
    auto* outer = new QVBoxLayout(m_panel);
    outer->setContentsMargins(0, 26, 0, 0);
    auto* area = new QScrollArea(m_panel);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Without this the scroll area could fill its own background over the painted panel.
    area->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* inner = new QWidget(area);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(24, 8, 24, 20);
    column->setSpacing(12);
    column->addWidget(whiteDivider(inner));
    // The title may run in either direction, so it is isolated from the Arabic label; the date and
    // the number are isolated as left to right.
    column->addWidget(whiteLine(QStringLiteral("أسم المرحلة : ") + bidi::isolate(title), 22,
                                QStringLiteral("classDetailsTitle"), inner));
    column->addWidget(whiteLine(QStringLiteral("تاريخ الاضافة : ") + bidi::isolateLtr(date), 20,
                                QStringLiteral("classDetailsDate"), inner));
    column->addWidget(whiteDivider(inner));
    column->addWidget(whiteLine(QStringLiteral("عدد الطلاب : ") + bidi::isolateLtr(students), 20,
                                QStringLiteral("classDetailsStudents"), inner));
    column->addWidget(whiteDivider(inner));
    QLabel* caption = whiteLine(QStringLiteral("المراحل الدراسية"), 14, QStringLiteral("classDetailsCaption"), inner);
    // whiteLine() makes its text bold, so the caption's weight is set back afterwards.
    caption->setFont(withPixelSize(caption->font(), 14, QFont::Normal));
    column->addWidget(caption);
    area->setWidget(inner);
    outer->addWidget(area);
}

QWidget* ClassDetailsSheet::content() const
{
    return m_panel;
}

void ClassDetailsSheet::layoutContent()
{
    const int width = qMin(this->width(), class_details::kMaxWidth);
    // A height hint of 200 gives 280 and one of 500 gives 360, but a layer only 250 high limits
    // both to 250. Content that does not fit scrolls.
    const int height = qMin(qMax(m_panel->sizeHint().height(), 280), qMin(class_details::kMaxHeight, this->height()));
    // Centred across and flush with the bottom: a 640 by 300 panel in an 800 by 600 layer goes to
    // x 80, y 300.
    m_panel->setGeometry((this->width() - width) / 2, this->height() - height, width, height);
}

void ClassDetailsSheet::open()
{
    setLayoutDirection(Qt::RightToLeft);
    cover();
}

void ClassDetailsSheet::dismiss()
{
    // Nothing happens unless uncover() returns true. deleteLater() lets the listeners of closed()
    // and the current event finish before the sheet goes.
    if (uncover()) {
        emit closed();
        deleteLater();
    }
}

QList<ClassDetailsSheet*> ClassDetailsSheet::openSheets(const QWidget* context)
{
    return openLayers<ClassDetailsSheet>(context);
}

void ClassDetailsSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x60, 0x7D, 0x8B, 77));
}

ClassDetailsSheet* ClassDetails(QWidget* context, const QString& date, const QString& title, const QString& students)
{
    auto* sheet = new ClassDetailsSheet(context, date, title, students);
    sheet->open();
    return sheet;
}
