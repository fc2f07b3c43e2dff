/*
 * Builds a scrollable page of question cards whose answers fold open and shut. A click on a card's
 * header or arrow goes through a callback to togglePanel, which flips the entry in m_open, hands
 * the new value to the panel and then emits panelToggled. A panel does not open itself, so the
 * list and the cards stay in step. The folding works by moving the maximum height of the panel's
 * body towards a height measured beforehand. Answers are made first, with the page as parent, and
 * move into their panel when it is built.
 */
#include "Forms/Help.h"

#include "Home/EventText.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/ThinScrollBars.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <functional>

namespace help_page {

// Milliseconds for one opening or closing, before animation::scaled adapts it; a result of zero or
// less makes setExpanded skip the animation.
constexpr int kPanelMs = 500;
constexpr int kQuestionSize = 18;
const QColor kRedAccent(0xFF, 0x52, 0x52);
constexpr int kPictureRadius = 40;
constexpr int kPictureInset = 28;
constexpr qreal kPictureOpacity = 0.7;
// Pictures stay at a readable size on wide windows.
constexpr int kPictureMaxWidth = 460;
constexpr int kArrowSize = 24;

// An asset picture with round corners and some transparency, inset on every
// side and as tall as its width asks.
class RoundedPicture final : public QWidget {
public:
    // Only the asset's size is kept here; the pixmap is made in paintEvent, when the shown size is
    // known.
    RoundedPicture(const QString& assetPath, QWidget* parent)
        : QWidget(parent), m_asset(assetPath), m_natural(assets::pixelSize(assetPath))
    {
        setObjectName(QStringLiteral("helpPicture"));
        setProperty("asset", assetPath);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Layouts ask for a height by width only from widgets that announce it, so the policy and
        // hasHeightForWidth below both do. Without that the picture's height would not follow its
        // width.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // False when the asset gave no usable size; the widget then shrinks to its insets and paints
    // nothing.
    bool isLoaded() const { return m_natural.isValid() && !m_natural.isEmpty(); }

    bool hasHeightForWidth() const override { return true; }
    // Scales the natural height by the shown width, in whole pixels. For a 1000 x 500 picture in a
    // slot 400 wide, shown is 400 - 56 = 344 and the result is 56 + 344 * 500 / 1000 = 228. A slot
    // of 56 or less has no room for the picture, so just the insets remain.
    int heightForWidth(int width) const override
    {
        const int shown = qMin(kPictureMaxWidth, width - 2 * kPictureInset);
        if (shown <= 0 || !isLoaded())
            return 2 * kPictureInset;
        return 2 * kPictureInset + shown * m_natural.height() / qMax(1, m_natural.width());
    }
    QSize sizeHint() const override
    {
        // 460 + 56 = 516, the narrowest width at which the picture reaches its full 460.
        const int width = kPictureMaxWidth + 2 * kPictureInset;
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override { return QSize(2 * kPictureInset + 40, 2 * kPictureInset); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!isLoaded())
            return;
        // Has to be the same sum as in heightForWidth, or the picture would not fit the height the
        // layout gave it.
        const int shown = qMin(kPictureMaxWidth, width() - 2 * kPictureInset);
        if (shown <= 0)
            return;
        const int height = shown * m_natural.height() / qMax(1, m_natural.width());
        // Centres the picture in a widget wider than it needs: at width 600, shown is 460 and the
        // left edge lies at 70.
        const QRectF area((width() - shown) / 2.0, kPictureInset, shown, height);
        // Decoded at the size it is shown, once per size.
        const qreal ratio = devicePixelRatioF();
        // The key is in device pixels, so a screen with another ratio leads to a new pixmap just
        // as a resize does. It starts as an invalid size, which forces the first load. It is also
        // set when the load gives a null pixmap, so a failing asset is not tried again on each
        // paint.
        if (m_pictureFor != area.size() * ratio) {
            m_picture = assets::coverPixmap(m_asset, area.size(), ratio);
            m_pictureFor = area.size() * ratio;
        }
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(area, kPictureRadius, kPictureRadius);
        // Set before the drawing, as a clip cuts only what is painted after it.
        painter.setClipPath(clip);
        painter.setOpacity(kPictureOpacity);
        painter.drawPixmap(area.topLeft(), m_picture);
    }

private:
    QString m_asset;
    QSize m_natural;
    QPixmap m_picture;
    QSizeF m_pictureFor;  // device pixels the picture was made for
};

// A thin rule across the card.
class Rule final : public QWidget {
public:
    // Nine pixels high, so the line at 9 / 2 = 4 has four clear pixels above and below it.
    explicit Rule(QWidget* parent) : QWidget(parent) { setFixedHeight(9); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() / 2, width(), 1), AppScope::themeOf(this).scheme->outlineVariant);
    }
};

// The part of a panel that is clicked to open or close it.
class PanelHeader final : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onClicked;

protected:
    // Acts on release and only while the pointer is still inside, so dragging off the header
    // before letting go cancels the click.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClicked)
            onClicked();
        QWidget::mouseReleaseEvent(event);
    }
};

// One question: a card with the question and its arrow on top and the
// answer under them, shown or hidden with a height animation.
class HelpPanel final : public Card {
public:
    // Takes over answer, which becomes a child of the body, and starts closed. The header and the
    // arrow both run toggle, which must come back through setExpanded for anything to move.
    HelpPanel(int index, const QString& question, QWidget* answer, std::function<void()> toggle, QWidget* parent)
        : Card(parent), m_index(index)
    {
        setObjectName(QStringLiteral("helpPanel"));
        setProperty("panelIndex", index);
        const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto* header = new PanelHeader(this);
        header->setObjectName(QStringLiteral("helpPanelHeader"));
        header->setCursor(Qt::PointingHandCursor);
        header->onClicked = toggle;
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(tokens.spaceL + 3, tokens.spaceM, tokens.spaceS + 3, tokens.spaceM);
        row->setSpacing(tokens.spaceS);
        m_question = new QLabel(question, header);
        m_question->setObjectName(QStringLiteral("helpQuestion"));
        m_question->setTextFormat(Qt::PlainText);
        m_question->setWordWrap(true);
        m_question->setFont(withPixelSize(font(), kQuestionSize, QFont::DemiBold));
        row->addWidget(m_question, 1);
        m_arrow = new QToolButton(header);
        m_arrow->setObjectName(QStringLiteral("helpPanelToggle"));
        m_arrow->setAutoRaise(true);
        m_arrow->setCursor(Qt::PointingHandCursor);
        m_arrow->setIconSize(QSize(kArrowSize, kArrowSize));
        // The button has an icon but no text, so the question gives assistive tools something to
        // read.
        m_arrow->setAccessibleName(question);
        // The button accepts its own mouse events, so a click on the arrow does not reach the
        // header as well and toggle the panel twice.
        connect(m_arrow, &QToolButton::clicked, this, [toggle] { toggle(); });
        row->addWidget(m_arrow, 0, Qt::AlignVCenter);
        column->addWidget(header);

        m_body = new QWidget(this);
        m_body->setObjectName(QStringLiteral("helpPanelBody"));
        auto* bodyColumn = new QVBoxLayout(m_body);
        bodyColumn->setContentsMargins(tokens.spaceL + 3, 0, tokens.spaceL + 3, tokens.spaceL + 3);
        answer->setParent(m_body);
        bodyColumn->addWidget(answer);
        // Closed means both a maximum height of zero and hidden: hiding takes the body out of the
        // layout and the tab order.
        m_body->setMaximumHeight(0);
        m_body->hide();
        column->addWidget(m_body);
        refreshArrow();
    }

    int index() const { return m_index; }
    bool isExpanded() const { return m_expanded; }
    QWidget* bodyWidget() const { return m_body; }

    // Does nothing when the state is already right. A change in mid-animation starts from the
    // current height: a panel closed while 120 pixels are showing runs from 120 to 0.
    void setExpanded(bool expanded)
    {
        if (m_expanded == expanded)
            return;
        m_expanded = expanded;
        refreshArrow();
        // Stopped before the height is touched below, or the old animation would go on writing to
        // it. An animation stopped short does not emit finished, so its end handler does not run.
        if (m_animation)
            m_animation->stop();
        const int duration = animation::scaled(kPanelMs);
        const int full = fullBodyHeight();
        if (duration <= 0) {
            m_body->setMaximumHeight(expanded ? QWIDGETSIZE_MAX : 0);
            m_body->setVisible(expanded);
            return;
        }
        const int from = m_body->isVisible() ? m_body->height() : 0;
        // The limit goes on before show(), or the layout could give the body its full height for a
        // moment.
        m_body->setMaximumHeight(from);
        m_body->show();
        auto* grow = new QVariantAnimation(this);
        m_animation = grow;
        grow->setStartValue(from);
        grow->setEndValue(expanded ? full : 0);
        grow->setDuration(duration);
        grow->setEasingCurve(QEasingCurve::InOutQuad);
        connect(grow, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { m_body->setMaximumHeight(value.toInt()); });
        connect(grow, &QVariantAnimation::finished, this, [this] {
            // An open body loses its limit at the end: when the window gets narrower the text
            // wraps onto more lines and must be able to outgrow the measured height.
            m_body->setMaximumHeight(m_expanded ? QWIDGETSIZE_MAX : 0);
            m_body->setVisible(m_expanded);
        });
        grow->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        // The arrow's pixmap and the question's colour are fixed when made, so they are made again
        // for a new palette or a new parent, such as when the page's column takes the panel in.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
            refreshArrow();
    }

private:
    // Gives the height the open body needs, its margins included. The panel's width is used
    // because a hidden body may not have been given one yet. qMax covers a panel that is not laid
    // out, and the size hint serves when no positive height comes back.
    int fullBodyHeight() const
    {
        QLayout* layout = m_body->layout();
        const int width = qMax(1, this->width());
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : -1;
        return height > 0 ? height : layout->totalSizeHint().height();
    }

    // Redraws what depends on the theme or the open state. It uses m_question and m_arrow
    // unchecked, so the constructor calls it last.
    void refreshArrow()
    {
        QPixmap arrow = assets::iconPixmap(QStringLiteral("expand_more"), AppScope::themeOf(this).iconColor, kArrowSize,
                                           devicePixelRatioF());
        if (m_expanded && !arrow.isNull()) {
            const qreal ratio = arrow.devicePixelRatio();
            arrow = arrow.transformed(QTransform().rotate(180));
            // Puts the ratio back on the turned copy, so a 48-pixel image at ratio 2 still counts
            // as 24.
            arrow.setDevicePixelRatio(ratio);
        }
        m_arrow->setIcon(QIcon(arrow));
        // The question's red, deepened (lightened on the dark card) only as
        // far as it needs to stay readable on the card.
        const ThemeData& theme = AppScope::themeOf(this);
        setTextColour(m_question, design::readableOn(kRedAccent, theme.cardColor, theme.pageBackground, 4.8));
        m_arrow->setToolTip(m_expanded ? QStringLiteral("إغلاق") : QStringLiteral("عرض الإجابة"));
    }

    int m_index;
    bool m_expanded = false;
    QLabel* m_question = nullptr;
    QToolButton* m_arrow = nullptr;
    QWidget* m_body = nullptr;
    // The animation deletes itself when it stops; the QPointer then turns null, so setExpanded
    // does not stop a deleted object.
    QPointer<QVariantAnimation> m_animation;
};

} // namespace help_page

// The title is looked up through parent because the base class is not built yet at this point.
// m_open gets its closed entries before a panel exists, since togglePanel checks the index against
// its size.
Help::Help(QWidget* parent) : PageFrame(AppScope::textsOf(parent).help(), parent), m_open(kPanelCount, false)
{
    setObjectName(QStringLiteral("Help"));
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    body()->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = design::contentScrollArea(bodyWidget(), QStringLiteral("helpScroll"));
    body()->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    column->setSpacing(tokens.spaceM);
    // The questions and most answers are Arabic whatever the interface language.
    content->setLayoutDirection(Qt::RightToLeft);

    // The index given to a panel is its place in m_open and must stay below kPanelCount, because
    // togglePanel ignores larger ones.
    column->addWidget(buildExpansionPanel(
        0, QStringLiteral("عندي 3 طلاب في المدرسة كيف اتعامل معهم في التطبيق؟"),
        textAnswer(QStringLiteral("يمكنك تسجيل دخول متعدد للطالبين او 3 طلاب في نفس الوقت وتبديل بين الحسابات "
                                  "دون الحاجة الى تسجيل الدخول في كل مرة"))));
    column->addWidget(buildExpansionPanel(
        1, QStringLiteral("أصلاح مشكلة الاشعارات"),
        textAnswer(QStringLiteral("أضغط على السماح للاشعارات وفي حالة قمت بالرفض فتوجهه الى اعدادات النظام في "
                                  "جهازك وضغط على السماح للاشعارات"))));
    column->addWidget(buildExpansionPanel(2, QStringLiteral("تغير الصورة الشخصية"), buildHelpChangeImage()));
    column->addWidget(buildExpansionPanel(
        3, QStringLiteral("تفعيل وتعطيل السلايدر"),
        textAnswer(QStringLiteral("اضغط مطول على السلايدر لتشغيل او ايقاف التحريك التلقائي"))));
    // Takes up the spare height, so closed panels stay together at the top.
    column->addStretch(1);
    // QScrollArea needs the widget's layout in place before setWidget, and owns the widget from
    // here on.
    scroll->setWidget(content);
}

// Ignores an index outside the list. State and panel are both updated before the signal goes out,
// so a listener that reads panelStates() sees the new value.
void Help::togglePanel(int index)
{
    if (index < 0 || index >= m_open.size())
        return;
    m_open[index] = !m_open[index];
    // The cast holds because m_panels is filled only by buildExpansionPanel, with HelpPanel
    // objects.
    static_cast<help_page::HelpPanel*>(m_panels.at(index))->setExpanded(m_open[index]);
    emit panelToggled(index, m_open[index]);
}

QWidget* Help::buildExpansionPanel(int index, const QString& question, QWidget* answer)
{
    auto* panel = new help_page::HelpPanel(index, question, answer, [this, index] { togglePanel(index); }, this);
    // Grows the list to reach index; places skipped over would be null until their own panel is
    // built.
    if (m_panels.size() <= index)
        m_panels.resize(index + 1);
    m_panels[index] = panel;
    return panel;
}

QWidget* Help::textAnswer(const QString& text)
{
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("helpAnswer"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(withPixelSize(font(), tokens.textBody + 1));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QWidget* Help::buildHelpCard(const QString& title, const QString& subtitle, QWidget* content)
{
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* card = new Card(this);
    card->setObjectName(QStringLiteral("helpCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(tokens.spaceL + 3, tokens.spaceM + 3, tokens.spaceL + 3, tokens.spaceM + 3);
    column->setSpacing(tokens.spaceXs);
    auto* heading = new QLabel(title, card);
    heading->setObjectName(QStringLiteral("helpCardTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(withPixelSize(font(), tokens.textTitle, QFont::Black));
    // AlignTrailing follows the layout direction: the heading sits on the right in English and on
    // the left in Arabic.
    column->addWidget(heading, 0, Qt::AlignTrailing);
    column->addWidget(new help_page::Rule(card));
    auto* sub = new QLabel(subtitle, card);
    sub->setObjectName(QStringLiteral("helpCardSubtitle"));
    sub->setTextFormat(Qt::PlainText);
    sub->setFont(withPixelSize(font(), tokens.textLabel, QFont::DemiBold));
    column->addWidget(sub, 0, Qt::AlignTrailing);
    column->addWidget(new help_page::Rule(card));
    // The content arrives as a child of something else; from here the card owns it.
    content->setParent(card);
    column->addWidget(content);
    return card;
}

QWidget* Help::buildClipRRect(const QString& assetPath)
{
    return new help_page::RoundedPicture(assetPath, this);
}

QWidget* Help::buildHelpChangeImage()
{
    const Languages& texts = AppScope::textsOf(this);
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    // The localized lines run in the interface language's direction.
    const Qt::LayoutDirection direction = texts.isEnglish() ? Qt::LeftToRight : Qt::RightToLeft;
    const QFont textFont = withPixelSize(font(), tokens.textBody + 1);
    // Captures by reference, so it must not be kept beyond this function.
    const auto paragraph = [&](const QString& text, QWidget* parent) {
        auto* line = new JustifiedText(text, direction, parent);
        line->setObjectName(QStringLiteral("helpPictureText"));
        line->setFont(textFont);
        return line;
    };

    auto* answer = new QWidget(this);
    answer->setObjectName(QStringLiteral("helpChangeImage"));
    // Set on the answer itself, so it overrides the right-to-left direction the page's content
    // would hand down.
    answer->setLayoutDirection(direction);
    auto* column = new QVBoxLayout(answer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceM);

    auto* first = new QWidget(answer);
    auto* firstColumn = new QVBoxLayout(first);
    firstColumn->setContentsMargins(0, 0, 0, 0);
    // The picture is created as a child of the page; adding it to this column moves it under
    // first.
    firstColumn->addWidget(buildClipRRect(QStringLiteral("assets/images/Help/01.jpg")));
    firstColumn->addWidget(paragraph(texts.loginCredentialsHint(), first));
    column->addWidget(buildHelpCard(texts.help(), QStringLiteral("#1"), first));

    auto* second = new QWidget(answer);
    auto* secondColumn = new QVBoxLayout(second);
    secondColumn->setContentsMargins(0, 0, 0, 0);
    secondColumn->addWidget(buildClipRRect(QStringLiteral("assets/images/Help/02.jpg")));
    secondColumn->addWidget(paragraph(texts.changePictureSteps(), second));
    secondColumn->addWidget(buildClipRRect(QStringLiteral("assets/images/Help/03.jpg")));
    secondColumn->addWidget(paragraph(texts.changePictureHint(), second));
    column->addWidget(buildHelpCard(QStringLiteral("#2"), QString(), second));
    return answer;
}
