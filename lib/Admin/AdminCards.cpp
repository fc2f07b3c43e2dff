#include "Admin/AdminCards.h"

#include "Services/Network/AdminAnswer.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThinScrollBars.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace admin_cards {

class ThemeDivider final : public QWidget {
public:
    ThemeDivider(QWidget* parent, const QString& objectName) : QWidget(parent)
    {
        setObjectName(objectName);
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppScope::themeOf(this).scheme->outlineVariant);
    }
};

QWidget* divider(QWidget* parent, const QString& objectName)
{
    auto* line = new QWidget(parent);
    line->setObjectName(objectName);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

void paintDivider(QWidget* line, const QColor& colour)
{
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
}

void TapRow::mousePressEvent(QMouseEvent* event)
{
    if (m_tap.press(event, rect()))
        event->accept();
}

void TapRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_tap.release(event, rect()))
        emit tapped();
    event->accept();
}

void TapRow::keyPressEvent(QKeyEvent* event)
{
    if (TapTracker::opensOnKey(event)) {
        emit tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget* themeDivider(QWidget* parent, const QString& objectName)
{
    return new ThemeDivider(parent, objectName);
}

QString textOf(const Json& row, std::string_view key)
{
    const QString text = json::field(row, key);
    return text == QLatin1String("null") ? QString() : text;
}

QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

QToolButton* iconButton(QWidget* parent, const QString& objectName, int iconSide)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(iconSide, iconSide));
    return button;
}

bool reportAnswer(const net::AdminAnswer& answer, QWidget* context, const QString& success, const QString& failure)
{
    switch (answer.outcome) {
    case net::AnswerOutcome::Success:
        showMessage(success, context);
        return true;
    case net::AnswerOutcome::Refused:
        break;
    case net::AnswerOutcome::OtherStatus:
        showMessage(QStringLiteral("تاكد من الاتصال بالانترنيت"), context);
        break;
    case net::AnswerOutcome::Failure:
        showMessage(failure, context);
        break;
    }
    return false;
}

CentredForm centredForm(PageFrame* frame, const QString& areaName, int maxWidth, int spacing)
{
    frame->body()->setContentsMargins(0, 0, 0, 0);
    QScrollArea* area = design::contentScrollArea(frame->bodyWidget(), areaName);
    auto* page = new QWidget(area);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 16, 16, 24);
    auto* form = new QWidget(page);
    form->setMaximumWidth(maxWidth);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    centre->addWidget(form, 1, Qt::AlignTop);
    area->setWidget(page);
    frame->body()->addWidget(area, 1);
    return {form, column};
}

} // namespace admin_cards
