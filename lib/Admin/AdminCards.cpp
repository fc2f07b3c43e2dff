#include "Admin/AdminCards.h"

#include "Admin/AdminListScaffold.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThinScrollBars.h"
#include "Widget/PlainLabel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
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

FilterBar filterBar(PageFrame* frame, const QString& objectName)
{
    QWidget* body = frame->bodyWidget();
    FilterBar bar;
    bar.card = new Card(body);
    bar.card->setObjectName(objectName);
    bar.row = new QHBoxLayout(bar.card);
    bar.row->setContentsMargins(12, 6, 12, 6);
    bar.row->setSpacing(8);
    bar.icon = new QLabel(bar.card);
    bar.row->addWidget(bar.icon);
    auto* barHolder = new QWidget(body);
    auto* holder = new QHBoxLayout(barHolder);
    holder->setContentsMargins(AdminListScaffold::kSideMargin, 8, AdminListScaffold::kSideMargin, 4);
    holder->addWidget(bar.card);
    frame->body()->addWidget(barHolder);
    return bar;
}

ActionButton::ActionButton(const QString& iconName, const QString& label, const QString& name, QWidget* parent)
    : QToolButton(parent), m_iconName(iconName)
{
    setObjectName(name);
    setText(label);
    setToolButtonStyle(label.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setIconSize(QSize(20, 20));
    setCursor(Qt::PointingHandCursor);
    setFont(withPixelSize(font(), 14, QFont::DemiBold));
}

void ActionButton::setColour(const QColor& colour)
{
    // The icon keeps its colour when disabled; the opacity dims it.
    const QIcon icon = assets::icon(m_iconName, colour);
    QIcon both;
    const qreal ratio = devicePixelRatioF();
    both.addPixmap(icon.pixmap(iconSize(), ratio, QIcon::Normal), QIcon::Normal);
    both.addPixmap(icon.pixmap(iconSize(), ratio, QIcon::Normal), QIcon::Disabled);
    setIcon(both);
    setTextColour(this, colour, {QPalette::ButtonText});
}

void ActionButton::setAllowed(bool allowed)
{
    setEnabled(allowed);
    if (allowed) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto* dim = new QGraphicsOpacityEffect(this);
    dim->setOpacity(0.5);
    setGraphicsEffect(dim);
}

ActionHues actionHues(const ThemeData& theme)
{
    if (theme.isDark())
        return {QColor(0xFF, 0xB7, 0x4D), QColor(0x4D, 0xB6, 0xAC), QColor(0xFF, 0x8A, 0x80)};
    return {QColor(0xEF, 0x6C, 0x00), QColor(0x00, 0x79, 0x6B), QColor(0xD3, 0x2F, 0x2F)};
}

void placeAtReadingEnd(QWidget* button, const QWidget* over, QSize size, int margin)
{
    const int x = over->layoutDirection() == Qt::RightToLeft ? margin : over->width() - size.width() - margin;
    button->setGeometry(x, over->height() - size.height() - margin, size.width(), size.height());
    button->raise();
}

void placeAtReadingEnd(FloatingButton* button, const QWidget* over, int margin)
{
    placeAtReadingEnd(button, over, QSize(FloatingButton::kSize, FloatingButton::kSize), margin);
}

QString readRowList(const net::Reply& reply, QList<Json>& rows)
{
    if (reply.status < 200 || reply.status > 299)
        return reply.answered() ? QStringLiteral("status ") + QString::number(reply.status) : reply.errorString;
    if (reply.status != 200)
        return {};
    const std::optional<Json> value = json::parse(QByteArrayView(reply.body));
    if (!value || !value->is_array())
        return QStringLiteral("the answer is not a list");
    rows.clear();
    for (const Json& row : *value)
        rows.append(row);
    return {};
}

void pushPage(const QWidget* from, QWidget* page)
{
    if (!page)
        return;
    if (Navigator* navigator = Navigator::of(from))
        navigator->push(SlideRightRoute(page));
    else
        delete page;
}

void openStudentProfile(QWidget* from, const Json& row)
{
    if (!Navigator::of(from))
        return;
    pushPage(from, screens::make(QStringLiteral("ProfileUser"),
                                 {{QStringLiteral("user"), json::field(row, "stud_id")},
                                  {QStringLiteral("fullName"), json::field(row, "stud_name")},
                                  {QStringLiteral("image"), json::field(row, "image1")},
                                  {QStringLiteral("userName"), json::field(row, "stud_username")},
                                  {QStringLiteral("mode"), QStringLiteral("other")}}));
}

} // namespace admin_cards
