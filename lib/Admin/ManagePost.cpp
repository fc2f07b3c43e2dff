#include "Admin/ManagePost.h"

#include "Admin/AdminCards.h"
#include "Admin/AdminListOpenings.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/ManageComments.h"
#include "Providers/Post_Provider.h"
#include "Screen/Posts/PostItem.h"
#include "Screen/Posts/PostPieces.h"
#include "Screen/Posts/Posts_Details.h"
#include "Screen/Posts/buildPostUpBar.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Data/ShownCount.h"
#include "Services/Text/ExpandableText.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/Shimmer.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace manage_post {

constexpr int kSide = 12;
constexpr int kTop = 12;
constexpr int kBottom = 6;
constexpr int kSpacing = 8;
constexpr int kAvatar = 42;
constexpr int kActionsHeight = 36;
constexpr int kTileGap = 4;
constexpr int kMaxTiles = 6;
constexpr int kPlaceholderPicture = 300;
constexpr qreal kPlaceholderOpacity = 0.6;
constexpr int kEmptyAnimation = 240;
const QColor kAmber(0xFF, 0xC1, 0x07);
const char* const kTitle = "أدارة منشورات الطلاب";
const char* const kEmpty = "لم يتم نشر شي جديد";

// The post's text as far as its card shows it.
QString textOf(const Json& row)
{
    return admin_cards::shownTextOf(row, "post_title");
}

QFont boldOf(QFont font)
{
    font.setBold(true);
    return font;
}

// The header's height: the avatar, or the name, time and edit lines.
int headerHeight(const Json& row, const QFont& font)
{
    const int line = QFontMetrics(font).height();
    int lines = QFontMetrics(boldOf(font)).height() + 1 + line;
    if (post::editStamp(row))
        lines += 1 + line;
    return std::max(kAvatar, lines);
}

QLabel* shortText(const QString& text, QWidget* parent)
{
    QLabel* label = plainLabel(text, parent);
    label->setObjectName(QStringLiteral("managePostShortText"));
    label->setWordWrap(true);
    label->setLayoutDirection(isArabic(text) ? Qt::RightToLeft : Qt::LeftToRight);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return label;
}

// The text's height at width: probes built as the card builds them.
int textHeight(const QString& text, int width, bool expanded, QWidget* host)
{
    QWidget* probe = post::isShortText(text) ? static_cast<QWidget*>(shortText(text, host))
                                             : new ExpandableText(text, expanded, {}, host);
    probe->ensurePolished();
    const int height = std::max(probe->heightForWidth(width), probe->minimumSizeHint().height());
    delete probe;
    return height;
}

// While a picture of a post with at most six loads: a darkening towards the
// bottom and the loading caption.
class LoadingCaption : public QWidget {
public:
    explicit LoadingCaption(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("managePostLoadingCaption"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0.0, QColor(0, 0, 0, 0));
        shade.setColorAt(0.33, QColor(0, 0, 0, 31));
        shade.setColorAt(0.66, QColor(0, 0, 0, 115));
        shade.setColorAt(1.0, QColor(0, 0, 0, 222));
        painter.fillRect(rect(), shade);
        painter.setPen(Qt::white);
        const QString caption = QStringLiteral("جاري التحميل\n_________\n.........");
        painter.drawText(rect().adjusted(4, 4, -4, -8), Qt::AlignHCenter | Qt::AlignBottom, caption);
    }
};

// "+N" in heavy amber, outlined by four black shadows.
class MoreLabel : public QLabel {
public:
    MoreLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setObjectName(QStringLiteral("managePostMore"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        QFont heavy = font();
        heavy.setPointSize(25);
        heavy.setWeight(QFont::Black);
        setFont(heavy);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        const int flags = int(Qt::AlignCenter) | int(Qt::TextWordWrap);
        painter.setPen(QColor(0, 0, 0, 204));
        for (const QPointF offset : {QPointF(1.5, 1.5), QPointF(-1.5, 1.5), QPointF(1.5, -1.5), QPointF(-1.5, -1.5)})
            painter.drawText(QRectF(rect()).translated(offset), flags, text());
        painter.setPen(kAmber);
        painter.drawText(QRectF(rect()), flags, text());
    }
};

// One picture of the grid; a tap opens the gallery at it.
class Tile : public QWidget {
public:
    Tile(const QString& url, bool captioned, int more, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("managePostTile"));
        setCursor(Qt::PointingHandCursor);
        m_picture = buildCachedNetworkImage(url, this);
        m_picture->setObjectName(QStringLiteral("managePostPicture"));
        m_picture->setPlaceholderAsset(QStringLiteral("assets/images/loading.jpg"));
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (captioned && m_picture->state() == CachedNetworkImage::State::Loading) {
            m_caption = new LoadingCaption(this);
            const auto settle = [this] {
                if (m_caption)
                    m_caption->hide();
            };
            connect(m_picture, &CachedNetworkImage::ready, this, settle);
            connect(m_picture, &CachedNetworkImage::failed, this, settle);
        }
        if (more > 0) {
            m_picture->setOverlayGradient({{0.0, QColor(0, 0, 0, 0)},
                                           {0.33, QColor(0, 0, 0, 31)},
                                           {0.66, QColor(0, 0, 0, 115)},
                                           {1.0, QColor(0, 0, 0, 222)}});
            m_more = new MoreLabel(QStringLiteral("+") + QString::number(more), this);
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_picture->setGeometry(rect());
        if (m_caption)
            m_caption->setGeometry(rect());
        if (m_more)
            m_more->setGeometry(rect());
    }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    CachedNetworkImage* m_picture = nullptr;
    QWidget* m_caption = nullptr;
    QLabel* m_more = nullptr;
};

// The grid that does not scroll: the tiles in reading order, clipped to the
// area's height.
class Grid : public QWidget {
public:
    Grid(const post::Grid& grid, QWidget* parent) : QWidget(parent), m_columns(std::max(1, grid.columns))
    {
        setObjectName(QStringLiteral("managePostGrid"));
        setProperty("columns", m_columns);
        setFixedHeight(grid.areaHeight);
    }
    void addTile(Tile* tile) { m_tiles.append(tile); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int tileWidth = (width() - (m_columns - 1) * kTileGap) / m_columns;
        for (int index = 0; index < m_tiles.size(); ++index) {
            const int x = (index % m_columns) * (tileWidth + kTileGap);
            m_tiles.at(index)->setGeometry(rtl ? width() - x - tileWidth : x, (index / m_columns) * (kTileHeight + kTileGap),
                                           tileWidth, kTileHeight);
        }
    }

private:
    int m_columns;
    QList<Tile*> m_tiles;
};

// One post of the moderation list; a tap outside its buttons and pictures
// opens the post's details.
class ModerationPostCard : public Card {
public:
    ModerationPostCard(ManagePost* screen, Post_Provider* provider, const Json& row, int index, QWidget* parent)
        : Card(parent), m_screen(screen), m_row(row)
    {
        setObjectName(QStringLiteral("managePostCard"));
        setProperty("postId", postIdOf(row));
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(kSide, kTop, kSide, kBottom);
        column->setSpacing(kSpacing);

        PostHeader* header = buildPostUpBar(row, nullptr, this, PostHeaderUse::Moderation);
        header->setFixedHeight(headerHeight(row, font()));
        column->addWidget(header);

        const QString text = textOf(row);
        if (post::isShortText(text)) {
            column->addWidget(shortText(text, this));
        } else {
            QPointer<Post_Provider> held(provider);
            auto* expandable = new ExpandableText(text, provider && provider->isSelected(index), [held, index](bool expanded) {
                if (held)
                    held->setSelected(index, expanded);
            }, this);
            expandable->setObjectName(QStringLiteral("managePostExpandable"));
            column->addWidget(expandable);
        }

        const QStringList images = post::images(row);
        const post::Grid layout = post::gridFor(int(images.size()));
        if (layout.tiles > 0) {
            auto* grid = new Grid(layout, this);
            for (int tile = 0; tile < layout.tiles; ++tile) {
                const int more = tile == kMaxTiles - 1 ? layout.more : 0;
                auto* made = new Tile(post::imageUrl(row, images.at(tile)), layout.more == 0, more,
                                      [this, tile] { m_screen->openGallery(m_row, tile); }, grid);
                made->setProperty("tileIndex", tile);
                grid->addTile(made);
            }
            column->addWidget(grid);
        }

        auto* actions = new QWidget(this);
        actions->setObjectName(QStringLiteral("managePostActions"));
        actions->setFixedHeight(kActionsHeight);
        auto* actionRow = new QHBoxLayout(actions);
        actionRow->setContentsMargins(0, 0, 0, 0);
        actionRow->setSpacing(16);
        m_comments = new QToolButton(actions);
        m_comments->setObjectName(QStringLiteral("managePostComments"));
        m_comments->setAutoRaise(true);
        m_comments->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_comments->setIconSize(QSize(22, 22));
        m_comments->setText(count_text::shownCount(row, "total_comments"));
        m_comments->setCursor(Qt::PointingHandCursor);
        const QString postId = postIdOf(row);
        QObject::connect(m_comments, &QToolButton::clicked, this, [this, postId] { m_screen->openComments(postId); });
        actionRow->addWidget(m_comments);
        // Always disabled: a tap on it reaches the card.
        m_share = new QToolButton(actions);
        m_share->setObjectName(QStringLiteral("managePostShare"));
        m_share->setAutoRaise(true);
        m_share->setIconSize(QSize(22, 22));
        m_share->setEnabled(false);
        m_share->setAttribute(Qt::WA_TransparentForMouseEvents);
        actionRow->addWidget(m_share);
        actionRow->addStretch(1);
        column->addWidget(actions);
        column->addStretch(1);
        applyTheme();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            applyTheme();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        event->accept();
        if (tapped)
            m_screen->openDetails(m_row);
    }

private:
    void applyTheme()
    {
        const QColor grey = postpieces::greyText(this);
        m_comments->setIcon(assets::icon(QStringLiteral("comment"), grey));
        m_share->setIcon(assets::icon(QStringLiteral("share"), grey));
        QPalette palette = m_comments->palette();
        palette.setColor(QPalette::ButtonText, grey);
        m_comments->setPalette(palette);
    }

    ManagePost* m_screen;
    Json m_row;
    QToolButton* m_comments = nullptr;
    QToolButton* m_share = nullptr;
    bool m_pressed = false;
};

int cardHeight(const Json& row, int width, bool expanded, QWidget* host)
{
    int height = kTop + headerHeight(row, host->font()) + kSpacing
        + textHeight(textOf(row), std::max(1, width - 2 * kSide), expanded, host);
    const post::Grid grid = post::gridFor(int(post::images(row).size()));
    if (grid.tiles > 0)
        height += kSpacing + grid.areaHeight;
    return height + kSpacing + kActionsHeight + kBottom;
}

QLabel* iconLabel(int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(side, side);
    const QPixmap icon =
        assets::pixmap(QStringLiteral("assets/images/icon.png"), QSizeF(side, side), label->devicePixelRatioF());
    if (!icon.isNull())
        label->setPixmap(icon);
    return label;
}

// A stand-in card of the first load.
QWidget* placeholderCard(QWidget* parent)
{
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("managePostPlaceholder"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(kSide, kSide, kSide, kSide);
    column->setSpacing(kSpacing);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(iconLabel(kAvatar, card));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(new QLabel(QStringLiteral("-----------"), card));
    lines->addWidget(new QLabel(QStringLiteral("-----------"), card));
    header->addLayout(lines, 1);
    header->addWidget(new QLabel(QStringLiteral("..."), card), 0, Qt::AlignTop);
    column->addLayout(header);
    auto* picture = new Card(card);
    picture->setFixedHeight(kPlaceholderPicture);
    auto* pictureColumn = new QVBoxLayout(picture);
    pictureColumn->addWidget(iconLabel(96, picture), 0, Qt::AlignCenter);
    column->addWidget(picture);
    const ThemeData& theme = AppScope::themeOf(parent);
    const QColor base = theme.scheme ? theme.scheme->surfaceVariant : QColor(0xE0, 0xE0, 0xE0);
    const QColor shine = theme.scheme ? theme.scheme->surface : QColor(0xF5, 0xF5, 0xF5);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(12);
    for (int bar = 0; bar < 2; ++bar) {
        auto* shimmer = new Shimmer(base, shine, card);
        shimmer->setObjectName(QStringLiteral("managePostPlaceholderBar"));
        shimmer->setFixedSize(55, 15);
        shimmer->setShapes({{QRectF(), 4}});
        bars->addWidget(shimmer);
    }
    bars->addStretch(1);
    column->addLayout(bars);
    return card;
}

QColor barIconColour(const QWidget* context)
{
    const ThemeData& theme = AppScope::themeOf(context);
    return theme.appBarForeground.isValid() ? theme.appBarForeground : context->palette().color(QPalette::WindowText);
}

} // namespace manage_post

ManagePost::ManagePost(QWidget* parent) : QWidget(parent)
{
    using namespace manage_post;
    setObjectName(QStringLiteral("managePost"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QString::fromUtf8(kTitle), this);
    m_frame->setObjectName(QStringLiteral("managePostFrame"));
    outer->addWidget(m_frame);
    m_add = admin_cards::iconButton(m_frame, QStringLiteral("managePostAdd"), 24);
    m_add->setToolTip(QStringLiteral("منشور جديد"));
    m_add->setIcon(assets::icon(QStringLiteral("add"), barIconColour(this)));
    connect(m_add, &QToolButton::clicked, this, &ManagePost::openPostAdd);
    m_frame->addAction(m_add);
    m_frame->body()->setContentsMargins(0, 2, 0, 0);
    m_frame->body()->setSpacing(0);

    m_measureHost = new QWidget(m_frame->bodyWidget());
    m_measureHost->hide();

    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states, 1);

    auto* stand = new QScrollArea(m_states);
    stand->setObjectName(QStringLiteral("managePostPlaceholders"));
    stand->setFrameShape(QFrame::NoFrame);
    stand->setWidgetResizable(true);
    stand->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stand->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stand->viewport()->setAutoFillBackground(false);
    auto* standColumn = new QWidget(stand);
    standColumn->setAutoFillBackground(false);
    auto* standLayout = new QVBoxLayout(standColumn);
    standLayout->setContentsMargins(AdminListScaffold::kSideMargin, 0, AdminListScaffold::kSideMargin, 0);
    for (int card = 0; card < kPlaceholderCount; ++card)
        standLayout->addWidget(placeholderCard(standColumn));
    standLayout->addStretch(1);
    stand->setWidget(standColumn);
    auto* faded = new QGraphicsOpacityEffect(stand->viewport());
    faded->setOpacity(kPlaceholderOpacity);
    stand->viewport()->setGraphicsEffect(faded);
    m_placeholders = stand;
    m_states->addWidget(stand);

    AdminListScaffold::Cards cards;
    cards.make = [this](const Json& row, int index, QWidget* parent) -> QWidget* {
        return new manage_post::ModerationPostCard(this, m_provider, row, index, parent);
    };
    cards.height = [this](const Json& row, int index) { return heightOf(row, index); };
    m_list = admin_lists::openManagePost(std::move(cards), this);
    m_provider = qobject_cast<Post_Provider*>(m_list->provider());
    m_list->setEmptyText(QString::fromUtf8(kEmpty));
    m_states->addWidget(m_list);

    m_emptyAnimation = new LottieWidget(QStringLiteral("assets/images/Animation/activities.json"), m_list->area()->viewport());
    m_emptyAnimation->setObjectName(QStringLiteral("managePostEmptyAnimation"));
    m_emptyAnimation->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyAnimation->hide();
    m_list->area()->viewport()->installEventFilter(this);

    connect(m_list, &AdminListScaffold::listChanged, this, &ManagePost::syncStates);
    syncStates();
}

ManagePost::~ManagePost() = default;

bool ManagePost::isShowingPlaceholders() const
{
    return m_states->currentWidget() == m_placeholders;
}

void ManagePost::_refreshProducts()
{
    m_list->reload();
}

void ManagePost::syncStates()
{
    m_states->setCurrentWidget(m_list->isShowingLoading() ? m_placeholders : static_cast<QWidget*>(m_list));
    placeEmptyAnimation();
}

void ManagePost::placeEmptyAnimation()
{
    using namespace manage_post;
    const bool empty = m_provider && !m_provider->isFirstLoadRunning() && m_provider->items().isEmpty()
        && !m_list->isShowingFailure();
    if (!empty) {
        m_emptyAnimation->hide();
        return;
    }
    QWidget* viewport = m_list->area()->viewport();
    QLabel* label = m_list->emptyLabel();
    const int side = std::max(0, std::min(kEmptyAnimation, viewport->width() - 32));
    const int top = label->mapTo(viewport, QPoint(0, label->height())).y() + 12;
    m_emptyAnimation->setGeometry((viewport->width() - side) / 2, top, side, side);
    m_emptyAnimation->show();
    m_emptyAnimation->raise();
}

int ManagePost::heightOf(const Json& row, int index)
{
    const int viewport = m_list ? m_list->area()->viewport()->width() : width();
    const int width = std::max(1, viewport - 2 * AdminListScaffold::kSideMargin);
    const bool expanded = m_provider && m_provider->isSelected(index);
    // What the height follows: the text as the card shows it, the edit line
    // and the pictures; never the whole row, which may run to megabytes.
    const QString key = postIdOf(row) + QLatin1Char('|') + QString::number(width) + QLatin1Char('|')
        + QString::number(expanded) + QLatin1Char('|') + QString::number(post::editStamp(row).has_value())
        + QLatin1Char('|') + QString::number(post::images(row).size()) + QLatin1Char('|')
        + QString::number(qHash(manage_post::textOf(row)));
    const auto known = m_heights.constFind(key);
    if (known != m_heights.cend())
        return *known;
    const int height = manage_post::cardHeight(row, width, expanded, m_measureHost);
    m_heights.insert(key, height);
    return height;
}

void ManagePost::openPostAdd()
{
    push([] { return screens::make(QStringLiteral("Post_Add"), {{QStringLiteral("author"), QStringLiteral("0")}}); });
}

void ManagePost::openDetails(const Json& row)
{
    push([row]() -> QWidget* {
        return new Posts_Details(Posts_Details::argsFor(row, [row](QWidget* parent) -> QWidget* {
            return buildPostUpBar(row, nullptr, parent, PostHeaderUse::Moderation);
        }));
    });
}

void ManagePost::openComments(const QString& postId)
{
    push([postId]() -> QWidget* { return new ManageComments(postId, QStringLiteral("Post")); });
}

void ManagePost::openGallery(const Json& row, int index)
{
    Json files = Json::array();
    for (const QString& image : post::images(row))
        files.push_back(json::toStd(image));
    push([files, index, base = post::imageBase(row)]() -> QWidget* {
        return new GalleryPhotosWidget(files, index, QStringLiteral("Post"), QStringLiteral("img"), base);
    });
}

void ManagePost::push(const std::function<QWidget*()>& make)
{
    admin_cards::pushPage(this, make);
}

bool ManagePost::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_list && watched == m_list->area()->viewport())
        placeEmptyAnimation();
    return QWidget::eventFilter(watched, event);
}

void ManagePost::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_heights.clear();
        if (m_list)
            m_list->rebuildCards();
    }
    if (event->type() == QEvent::PaletteChange && m_add)
        m_add->setIcon(assets::icon(QStringLiteral("add"), manage_post::barIconColour(this)));
}

void registerModerationScreens()
{
    screens::registerScreen(QStringLiteral("ManagePost"), [](const QVariantMap&) -> QWidget* { return new ManagePost; });
}
