/*
 * Shows one announcement video on a page of its own: the player on top, then the title and the
 * description in one scrolling column, with the time in the title bar. TextBlock draws both texts
 * from a QTextDocument and answers the layout's height questions with the same document that it
 * paints. The constructor builds the widgets first and calls retext and restyle last, because
 * these use the time label and the two blocks; event has them called again through AppScope.
 */
#include "library/AdsPlayer.h"

#include "Services/Video/youtubeVideoPlayer.h"
#include "UI/AppScope.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThinScrollBars.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "localization/Languages.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>

namespace ads_player {

constexpr int kSide = 16;
constexpr int kTitleGap = 20;
constexpr int kDescriptionGap = 10;
constexpr int kEndSpace = 20;
constexpr int kTitlePixels = 14;
constexpr int kDescriptionPixels = 12;
constexpr int kTimePixels = 12;

// A plain text laid out right to left whatever its letters, its height
// following its width; an empty text keeps the height of one line.
class TextBlock : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    TextBlock(const QString& text, const QFont& font, Qt::Alignment alignment, QWidget* parent)
        : QWidget(parent), m_text(shownText(text, kPageTextLimit))
    {
        // The height is fixed to what heightForWidth returns for the width given; without the flag
        // on the policy the layout would not ask for it.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setFont(font);
        setLayoutDirection(Qt::RightToLeft);
        m_document.setDocumentMargin(0);
        m_document.setDefaultFont(font);
        QTextOption option(alignment);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_document.setDefaultTextOption(option);
        m_document.setPlainText(m_text);
        // setPlainText makes new blocks, so the format is merged afterwards; the selection spans
        // the document, giving each paragraph of a longer text the same alignment and direction.
        QTextCursor cursor(&m_document);
        cursor.select(QTextCursor::Document);
        QTextBlockFormat format;
        format.setAlignment(alignment);
        format.setLayoutDirection(Qt::RightToLeft);
        cursor.mergeBlockFormat(format);
    }

    QString text() const { return m_text; }
    Qt::LayoutDirection textDirection() const { return m_document.defaultTextOption().textDirection(); }
    Qt::Alignment alignment() const { return m_document.defaultTextOption().alignment(); }
    void setColour(const QColor& colour)
    {
        m_colour = colour;
        update();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // QTextDocument takes -1 as no wrapping, so the width is held at 1 or more. The height is
        // rounded up, 33.2 to 34, so that the last line is not cut.
        m_document.setTextWidth(std::max(1, width));
        return qCeil(m_document.size().height());
    }
    // 200 stands in while the widget has no width. At a width of 320 the height is the one for
    // text wrapped at 320, though the preferred width stays 200.
    QSize sizeHint() const override { return {200, heightForWidth(width() > 0 ? width() : 200)}; }
    QSize minimumSizeHint() const override { return {0, heightForWidth(width() > 0 ? width() : 200)}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // heightForWidth may have left the document wrapped for another width the layout tried, so
        // the real one is set before drawing.
        m_document.setTextWidth(width());
        QAbstractTextDocumentLayout::PaintContext context;
        // Text without a colour of its own is drawn in the context's Text colour, so setColour
        // needs a repaint but no new layout.
        context.palette.setColor(QPalette::Text, m_colour);
        m_document.documentLayout()->draw(&painter, context);
    }

private:
    QString m_text;
    QColor m_colour = Qt::black;
    // Mutable because measuring in the const heightForWidth changes the document's text width.
    mutable QTextDocument m_document;
};

QFont sized(const QFont& base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

} // namespace ads_player

AdsPlayer::AdsPlayer(const QString& title, const QString& description, const QString& link, const QDateTime& date,
                     QWidget* parent)
    : QWidget(parent), m_title(title), m_description(description), m_link(link), m_date(date)
{
    using namespace ads_player;
    setObjectName(QStringLiteral("adsPlayer"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(title, this);
    m_frame->setObjectName(QStringLiteral("adsPlayerFrame"));
    outer->addWidget(m_frame);

    m_time = new QLabel(m_frame->appBar());
    m_time->setObjectName(QStringLiteral("adsPlayerTime"));
    m_time->setTextFormat(Qt::PlainText);
    m_time->setFont(sized(font(), kTimePixels, QFont::Normal));
    m_time->setContentsMargins(8, 0, 8, 0);
    m_frame->addAction(m_time);

    m_area = design::contentScrollArea(m_frame->bodyWidget(), QStringLiteral("adsPlayerArea"));
    m_frame->body()->addWidget(m_area);
    auto* content = new QWidget(m_area);
    content->setObjectName(QStringLiteral("adsPlayerContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_player = new youtubeVideoPlayer(link, content);
    m_player->setObjectName(QStringLiteral("adsPlayerVideo"));
    m_player->setFixedHeight(kPlayerHeight);
    column->addWidget(m_player);

    column->addSpacing(kTitleGap);
    // In a right-to-left text the leading side is the right, so the title starts at the right edge
    // whatever the interface language.
    m_titleBlock = new TextBlock(title, sized(font(), kTitlePixels, QFont::Bold), Qt::AlignLeading, content);
    m_titleBlock->setObjectName(QStringLiteral("adsPlayerTitle"));
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(kSide, 0, kSide, 0);
    titleRow->addWidget(m_titleBlock);
    column->addLayout(titleRow);

    column->addSpacing(kDescriptionGap);
    m_descriptionBlock =
        new TextBlock(description, sized(font(), kDescriptionPixels, QFont::Normal), Qt::AlignJustify, content);
    m_descriptionBlock->setObjectName(QStringLiteral("adsPlayerDescription"));
    auto* descriptionRow = new QHBoxLayout;
    descriptionRow->setContentsMargins(kSide, 0, kSide, 0);
    descriptionRow->addWidget(m_descriptionBlock);
    column->addLayout(descriptionRow);
    column->addSpacing(kEndSpace);
    // Takes the spare height on a tall screen, keeping the texts close under the player.
    column->addStretch(1);

    m_area->setWidget(content);
    // QScrollArea turns on the background fill of the widget it is given, so this must come after
    // setWidget; earlier it would be undone.
    content->setAutoFillBackground(false);
    retext();
    restyle();
}

QString AdsPlayer::timeText() const
{
    return m_time->text();
}

void AdsPlayer::retext()
{
    // Past a date that is no date, no time at all.
    relative_time::follow(m_time, m_date);
}

void AdsPlayer::restyle()
{
    const ThemeData& theme = AppScope::themeOf(this);
    m_titleBlock->setColour(theme.scheme->onSurface);
    m_descriptionBlock->setColour(theme.scheme->onSurfaceVariant);
    QPalette palette = m_time->palette();
    // A theme without its own title bar colour falls back to the ordinary text colour.
    palette.setColor(QPalette::WindowText, theme.appBarForeground.isValid() ? theme.appBarForeground
                                                                            : theme.scheme->onSurface);
    m_time->setPalette(palette);
}

bool AdsPlayer::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        AppScope::follow(this, m_scope, [this] {
            retext();
            restyle();
        });
    }
    return handled;
}

#include "AdsPlayer.moc"
