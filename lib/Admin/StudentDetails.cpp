#include "Admin/StudentDetails.h"

#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Theme/BidiText.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace student_sheet {

constexpr int kRadius = 20;
constexpr int kHandleTop = 10;
constexpr int kHandleWidth = 40;
constexpr int kHandleHeight = 4;
constexpr int kPhotoSize = 150;

const QColor kScrim(0, 0, 0, 138);
const QColor kTranslucent(0, 0, 0, 102);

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
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Rounded on top only: the bottom edge meets the window's.
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kRadius), kRadius, kRadius);
        painter.setClipRect(rect());
        painter.fillPath(path, m_owner->panelColour());
        const ThemeData& theme = AppScope::themeOf(this);
        QColor handle = m_owner->look() == StudentSheet::Look::Translucent ? QColor(255, 255, 255, 150)
                                                                           : theme.scheme->outline;
        painter.setPen(Qt::NoPen);
        painter.setBrush(handle);
        painter.drawRoundedRect(QRectF((width() - kHandleWidth) / 2.0, kHandleTop, kHandleWidth, kHandleHeight),
                                kHandleHeight / 2.0, kHandleHeight / 2.0);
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

StudentSheet::StudentSheet(QWidget* context, Look look)
    : QWidget(overlayHostFor(context)), m_host(parentWidget()), m_look(look)
{
    using namespace student_sheet;
    setObjectName(QStringLiteral("studentSheet"));
    setFocusPolicy(Qt::StrongFocus);
    // The sheets' texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    hide();

    m_panel = new Panel(this);
    m_content = new QVBoxLayout(m_panel);
    m_content->setContentsMargins(20, kHandleTop + kHandleHeight + 14, 20, 20);
    m_content->setSpacing(10);

    m_enter = new QVariantAnimation(this);
    m_enter->setStartValue(0.0);
    m_enter->setEndValue(1.0);
    m_enter->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_enter, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shown = value.toReal();
        layoutPanel();
        update();
    });
    if (m_host)
        m_host->installEventFilter(this);
}

QColor StudentSheet::panelColour() const
{
    if (m_look == Look::Translucent)
        return student_sheet::kTranslucent;
    // Over a dark page the panel is a shade lighter than the cards, so that
    // its edge still shows.
    const ThemeData& theme = AppScope::themeOf(this);
    return theme.isDark() ? theme.cardColor.lighter(125) : theme.scheme->surface;
}

void StudentSheet::open()
{
    if (!m_host || m_open)
        return;
    m_open = true;
    setGeometry(m_host->rect());
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    const int duration = animation::scaled(kEnterMs);
    if (duration <= 0) {
        m_shown = 1;
        layoutPanel();
        return;
    }
    m_shown = 0;
    layoutPanel();
    m_enter->setDuration(duration);
    m_enter->start();
}

void StudentSheet::dismiss()
{
    if (!m_open || m_locked)
        return;
    m_open = false;
    m_enter->stop();
    hide();
    emit closed();
    deleteLater();
}

QList<StudentSheet*> StudentSheet::openSheets(const QWidget* context)
{
    QList<StudentSheet*> open;
    if (QWidget* host = overlayHostFor(context)) {
        for (StudentSheet* sheet : host->findChildren<StudentSheet*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (sheet->isOpen())
                open.append(sheet);
        }
    }
    return open;
}

void StudentSheet::layoutPanel()
{
    const int panelWidth = std::min(width(), kMaxWidth);
    m_panel->layout()->activate();
    const int wanted = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(panelWidth) : m_panel->sizeHint().height();
    const int panelHeight = std::min(wanted, height() * 9 / 10);
    const int top = height() - qRound(panelHeight * m_shown);
    m_panel->setGeometry((width() - panelWidth) / 2, top, panelWidth, panelHeight);
}

void StudentSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor scrim = student_sheet::kScrim;
    scrim.setAlphaF(scrim.alphaF() * float(m_shown));
    painter.fillRect(rect(), scrim);
}

void StudentSheet::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
    event->accept();
}

void StudentSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool StudentSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_open) {
        setGeometry(m_host->rect());
        layoutPanel();
    }
    return QWidget::eventFilter(watched, event);
}

StudentSheet* StudentDetails(QWidget* context, const QString& name, const QString& dateAdded,
                             const QString& className, const QString& birthYear, const QString& gender,
                             const QString& userName, const QString& photoUrl)
{
    using namespace student_sheet;
    auto* sheet = new StudentSheet(context, StudentSheet::Look::Translucent);
    sheet->setObjectName(QStringLiteral("studentDetails"));
    QWidget* panel = sheet->panel();
    QVBoxLayout* column = sheet->content();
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
