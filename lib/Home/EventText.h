#pragma once
// Plain server text laid out as the event pages draw it: wrapped, justified
// or centred, in a given paragraph direction, cut after a number of lines
// (the last shown line fading out when the text goes on), and drawn with
// outline shadows when asked. Never rich text.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <memory>

class QAbstractScrollArea;
class QPainter;
class QPainterPath;

namespace eventtext {

struct Block {
    std::shared_ptr<QTextLayout> layout;
    int lines = 0;       // lines shown
    bool cut = false;    // the text goes on after the last shown line
    qreal height = 0;
    qreal width = 0;
};

// maxLines 0: no limit.
Block layOut(const QString& text, const QFont& font, qreal width, int maxLines, Qt::Alignment alignment,
             Qt::LayoutDirection direction);

// Draws block with its top left at origin in the painter's pen colour; the
// last line fades out when the text was cut.
void draw(QPainter& painter, const Block& block, const QPointF& origin, const QColor& color);

// Draws block under shadows of one colour at the given offsets, then itself.
void drawWithShadows(QPainter& painter, const Block& block, const QPointF& origin, const QColor& color,
                     const QColor& shadow, const QList<QPointF>& offsets);

// A soft shadow of path: its fill in colour moved by offset, spread over
// about blur pixels.
void drawSoftShadow(QPainter& painter, const QPainterPath& path, const QColor& color, const QPointF& offset,
                    qreal blur);

} // namespace eventtext

namespace eventscroll {

// The area's content can be dragged (the root app's behaviour) while a press
// still reaches the card or button under it at once, not after the drag
// gesture's wait; a drag that follows cancels the press.
void pressAtOnce(QAbstractScrollArea* area);

} // namespace eventscroll

// A paragraph of plain text, justified, in a direction of its own, of
// which only the first shownLength characters may be shown (typing).
class JustifiedText : public QWidget {
    Q_OBJECT
public:
    explicit JustifiedText(const QString& text, Qt::LayoutDirection direction, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    // The part shown now.
    QString shownText() const { return m_text.left(m_shown); }
    int shownLength() const { return m_shown; }
    void setShownLength(int length);
    void setColor(const QColor& color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    Qt::LayoutDirection m_direction;
    int m_shown;
    QColor m_color;
};
