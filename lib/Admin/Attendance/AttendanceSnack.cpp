#include "Admin/Attendance/AttendanceSnack.h"

#include "Services/Scheduler.h"
#include "Widget/PlainLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

namespace attendance_snack {

const QString kBarName = QStringLiteral("attendanceSnack");
const QString kTextName = QStringLiteral("attendanceSnackText");

class SnackBar : public QWidget {
public:
    SnackBar(QWidget* screen, const QString& text, bool success)
        : QWidget(screen), m_screen(screen), m_success(success)
    {
        setObjectName(kBarName);
        setAttribute(Qt::WA_DeleteOnClose);
        // A message never stands in the way of the controls under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setLayoutDirection(screen->layoutDirection());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);

        // Server states and student names reach this text: shown as written.
        auto* label = plainLabel(text, this);
        label->setObjectName(kTextName);
        label->setWordWrap(true);
        label->setFont(withPixelSize(label->font(), 14, QFont::Medium));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        row->addWidget(label, 1);

        screen->installEventFilter(this);
        place();
    }

    bool success() const { return m_success; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_success ? attendance_ui::kSuccessColour : attendance_ui::kFailureColour);
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_screen && event->type() == QEvent::Resize)
            place();
        return QWidget::eventFilter(watched, event);
    }

private:
    void place()
    {
        if (!m_screen)
            return;
        const int width = qMax(0, m_screen->width() - 24);
        const int wanted = heightForWidth(width);
        const int height = qMax(48, wanted > 0 ? wanted : sizeHint().height());
        setGeometry(12, qMax(0, m_screen->height() - 12 - height), width, height);
        raise();
    }

    QPointer<QWidget> m_screen;
    bool m_success;
};

SnackBar* currentBar(const QWidget* screen)
{
    if (!screen)
        return nullptr;
    const auto bars = screen->findChildren<SnackBar*>(kBarName, Qt::FindDirectChildrenOnly);
    for (SnackBar* bar : bars) {
        if (!bar->isHidden())
            return bar;
    }
    return nullptr;
}

} // namespace attendance_snack

namespace attendance_ui {

void showSnack(QWidget* screen, const QString& text, bool success, Scheduler* scheduler)
{
    if (!screen)
        return;
    // One bar at a time: the newer message wins at once.
    const auto old = screen->findChildren<attendance_snack::SnackBar*>(attendance_snack::kBarName,
                                                                        Qt::FindDirectChildrenOnly);
    for (auto* bar : old) {
        bar->hide();
        bar->deleteLater();
    }
    auto* bar = new attendance_snack::SnackBar(screen, text, success);
    bar->show();
    bar->raise();
    Scheduler& timer = scheduler ? *scheduler : qtScheduler();
    timer.singleShot(kSnackDurationMs, bar, [bar] {
        bar->hide();
        bar->deleteLater();
    });
}

QString snackText(const QWidget* screen)
{
    auto* bar = attendance_snack::currentBar(screen);
    if (!bar)
        return {};
    auto* label = bar->findChild<QLabel*>(attendance_snack::kTextName);
    return label ? label->text() : QString();
}

bool snackIsSuccess(const QWidget* screen)
{
    auto* bar = attendance_snack::currentBar(screen);
    return bar && bar->success();
}

} // namespace attendance_ui
