/*
 * Lays a dimmed layer over a page with a white panel at its bottom edge, from which the user picks
 * an option. open creates the sheet as a child of the page, and the constructor fills a scrolling
 * column from the Content and places the panel. A clicked row emits its signal and then calls
 * close, which emits closed and schedules deletion. An event filter on the page keeps the sheet at
 * the page's size.
 */
#include "Services/Viewer/ViewerSettingsSheet.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel* heading(const QString& text, int weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(22);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: black;"));
    return label;
}

QFrame* divider(QWidget* parent, int width = 0)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #dddddd;"));
    if (width > 0)
        line->setFixedWidth(width);
    return line;
}

} // namespace

ViewerSettingsSheet* ViewerSettingsSheet::open(QWidget* page, const Content& content)
{
    auto* sheet = new ViewerSettingsSheet(page, content);
    // A child added to a page that is already visible stays hidden until shown. raise puts it over
    // its siblings, and the focus is needed for Escape to reach keyPressEvent.
    sheet->show();
    sheet->raise();
    sheet->setFocus();
    return sheet;
}

ViewerSettingsSheet::ViewerSettingsSheet(QWidget* page, const Content& content)
    : QWidget(page)
    , m_height(content.height)
{
    setObjectName(QStringLiteral("settingsSheet"));
    setFocusPolicy(Qt::StrongFocus);
    page->installEventFilter(this);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("settingsPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("#settingsPanel { background: white; border-top-left-radius: 16px; "
                                          "border-top-right-radius: 16px; }"));
    auto* outer = new QVBoxLayout(m_panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(m_panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    outer->addWidget(scroll);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(8);

    column->addWidget(heading(content.title, 800, body), 0, Qt::AlignHCenter);
    column->addWidget(divider(body));
    column->addWidget(heading(content.colourHeading, 400, body));
    column->addWidget(divider(body, 80));
    addChoices(column, content.colours, QStringLiteral("colourChoice"), true);
    if (!content.showTypeHeading.isEmpty()) {
        column->addSpacing(12);
        column->addWidget(heading(content.showTypeHeading, 400, body));
        column->addWidget(divider(body, 80));
        addChoices(column, content.showTypes, QStringLiteral("showTypeChoice"), false);
    }
    column->addStretch(1);
    place();
}

// Needs a column already installed on a widget, since column->parentWidget() becomes the rows'
// parent. Rows are named by index, such as colourChoice0.
void ViewerSettingsSheet::addChoices(QVBoxLayout* column, const QStringList& labels, const QString& objectPrefix,
                                     bool colour)
{
    for (int i = 0; i < labels.size(); ++i) {
        if (i > 0)
            column->addWidget(divider(column->parentWidget()));
        auto* row = new QPushButton(labels.at(i), column->parentWidget());
        row->setObjectName(objectPrefix + QString::number(i));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(40);
        row->setStyleSheet(QStringLiteral("QPushButton { color: black; font-size: 16pt; text-align: center; border: none; }"
                                          "QPushButton:hover { background: #f2f2f2; }"));
        // The label is copied into the handler. Emitting before close means listeners hear the
        // choice ahead of closed.
        connect(row, &QPushButton::clicked, this, [this, i, label = labels.at(i), colour] {
            if (colour)
                emit colourChosen(i, label);
            else
                emit showTypeChosen(i, label);
            close();
        });
        column->addWidget(row);
    }
}

// Deletion is deferred because the call can come from the clicked signal of a row inside the
// sheet, which must outlive its own handler. QWidget::close is not virtual, so a call through a
// QWidget pointer does not come here.
void ViewerSettingsSheet::close()
{
    hide();
    emit closed();
    deleteLater();
}

void ViewerSettingsSheet::place()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    // Leaves at least 40 pixels of the page uncovered above the panel while the page is 160 or
    // taller. With the default 600, a page 800 high gets a 600 panel at y = 200, and one 500 high
    // gets 460 at y = 40.
    const int height = std::min(m_height, std::max(120, this->height() - 40));
    m_panel->setGeometry(0, this->height() - height, width(), height);
}

void ViewerSettingsSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

// Presses that the panel's widgets leave unhandled travel up to the sheet, so the position has to
// be checked.
void ViewerSettingsSheet::mousePressEvent(QMouseEvent* event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void ViewerSettingsSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ViewerSettingsSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}
