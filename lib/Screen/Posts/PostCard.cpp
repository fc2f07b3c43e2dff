/*
 * Shows one post of a provider's list as a tappable card that can be reused: bind() points it at
 * another row and fill() refreshes its pieces, keeping those that still fit. The card holds a copy
 * of the row and its post id, and compares that id before it reads or changes the provider's row,
 * which may hold another post by then. A like appears at once in the heart and the provider and is
 * taken back if refused; a binding number tells a late answer whether the card has moved on.
 * Helper classes handle picture tiles, their grid and taps on text with links.
 */
#include "Screen/Posts/PostCard.h"

#include "Providers/Post_Provider.h"
#include "Screen/Posts/LikeRequest.h"
#include "Screen/Posts/PostItem.h"
#include "Screen/Posts/PostPieces.h"
#include "Screen/Posts/Posts_Details.h"
#include "Screen/Posts/buildPostUpBar.h"
#include "Services/AppServices.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Data/ShownCount.h"
#include "Services/Platform/UrlOpener.h"
#include "Services/SnackBar_Message.h"
#include "Services/Text/ExpandableText.h"
#include "Services/Video/LikeButton.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "Widget/CachedNetworkImage.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace post_card {

constexpr int kTileHeight = 150;
constexpr int kTileGap = 4;
// The tile at index kMaxTiles - 1, the sixth, is the one that may carry the "+N" of the pictures
// left over.
constexpr int kMaxTiles = 6;
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kLinkBlue(0x1E, 0x88, 0xE5);

QString loginFirstText()
{
    return QStringLiteral("سجل الدخول اولاً !");
}

QColor greyOf(const QWidget* context)
{
    const ThemeData& theme = AppScope::themeOf(context);
    // The theme may have no scheme; plain grey then stands in, so the icons still get a valid
    // colour.
    return theme.scheme ? theme.scheme->onSurfaceVariant : QColor(Qt::gray);
}

// One picture of the grid; a tap reports the tile.
class Tile : public QWidget {
public:
    Tile(const QString& url, int more, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("postTile"));
        setCursor(Qt::PointingHandCursor);
        m_picture = buildCachedNetworkImage(url, this);
        m_picture->setPlaceholderAsset(QStringLiteral("assets/images/loading.jpg"));
        // The picture and the label lie over the whole tile. Letting the mouse pass through them
        // brings press and release to the tile itself.
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (more > 0) {
            // Darkens the picture towards the bottom so the amber number stands out against it.
            m_picture->setOverlayGradient({{0.0, QColor(0, 0, 0, 90)}, {1.0, QColor(0, 0, 0, 200)}});
            m_more = new QLabel(QStringLiteral("+") + QString::number(more), this);
            m_more->setObjectName(QStringLiteral("postMoreLabel"));
            m_more->setAlignment(Qt::AlignCenter);
            m_more->setAttribute(Qt::WA_TransparentForMouseEvents);
            QFont font = m_more->font();
            font.setBold(true);
            font.setPixelSize(28);
            m_more->setFont(font);
            QPalette palette = m_more->palette();
            palette.setColor(QPalette::WindowText, kAmber);
            m_more->setPalette(palette);
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_picture->setGeometry(rect());
        if (m_more)
            m_more->setGeometry(rect());
    }
    // Accepting the press makes the tile receive the release and keeps the event from the card
    // below, which would otherwise open the details as well.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A finger or mouse that slides off the tile before letting go does not count as a tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
        event->accept();
    }

private:
    std::function<void()> m_onTap;
    CachedNetworkImage* m_picture = nullptr;
    QLabel* m_more = nullptr;
};

// The grid that does not scroll: columns as the pictures (at most three),
// tiles 150 high, in an area of the grid's height that clips them.
class TileArea : public QWidget {
public:
    // At least one column, because resizeEvent() divides by the number of columns.
    TileArea(const post::Grid& grid, QWidget* parent) : QWidget(parent), m_columns(std::max(1, grid.columns))
    {
        setObjectName(QStringLiteral("postGrid"));
        // The height comes with the grid, while the tiles are placed by kTileHeight and kTileGap:
        // two lines need 150 + 4 + 150 = 304. The two must agree, or the lower line is cut off.
        setFixedHeight(grid.areaHeight);
    }
    // Only records the tile; resizeEvent() gives it its place. Tiles therefore have to be added
    // before the area gets its size.
    void addTile(Tile* tile) { m_tiles.append(tile); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int tileWidth = (width() - (m_columns - 1) * kTileGap) / m_columns;
        for (int index = 0; index < m_tiles.size(); ++index) {
            const int column = index % m_columns;
            const int line = index / m_columns;
            const int x = column * (tileWidth + kTileGap);
            m_tiles.at(index)->setGeometry(rtl ? width() - x - tileWidth : x, line * (kTileHeight + kTileGap), tileWidth,
                                           kTileHeight);
        }
    }

private:
    int m_columns;
    QList<Tile*> m_tiles;
};

// A tap on a short text that is not on one of its links counts as a tap on
// the card: the label takes every release, so the check follows it.
class TapThrough : public QObject {
public:
    // The label is the parent, so the filter lives exactly as long as the text it watches.
    TapThrough(QLabel* label, std::function<void()> onTap) : QObject(label), m_onTap(std::move(onTap))
    {
        connect(label, &QLabel::linkActivated, this, [this] { m_linkHit = true; });
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            // A press on the text shown before never counts for the next.
            m_pressed = false;
            return false;
        }
        // The press is noted and still passed on, since the label needs it to recognise a click on
        // a link.
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            return false;
        }
        // Lets through releases without a left press on this text, and those that arrive while an
        // earlier one is still being handled.
        if (event->type() != QEvent::MouseButtonRelease || m_handling || !m_pressed)
            return false;
        m_pressed = false;
        auto* label = static_cast<QWidget*>(watched);
        const bool inside = label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        m_linkHit = false;
        m_handling = true;
        // Hands the release to the label at once, so that linkActivated has set m_linkHit before
        // it is read below. Calling event() directly does not pass the event filters again.
        watched->event(event);
        m_handling = false;
        if (inside && !m_linkHit && m_onTap)
            m_onTap();
        // The label has had this release already; returning true keeps Qt from delivering it a
        // second time.
        return true;
    }

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
    bool m_linkHit = false;
    bool m_handling = false;
};

QToolButton* actionButton(const QString& icon, const QString& text, const QColor& colour, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(assets::icon(icon, colour));
    button->setIconSize(QSize(22, 22));
    // Without a text the button keeps its default style and shows the icon alone.
    if (!text.isEmpty()) {
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

} // namespace post_card

using namespace post_card;

PostCard::PostCard(Post_Provider* provider, int row, std::shared_ptr<ReportChoices> choices, QWidget* parent)
    : QWidget(parent)
    , m_provider(provider)
    , m_row(row)
    , m_choices(choices ? std::move(choices) : std::make_shared<ReportChoices>())
    , m_built(provider ? provider->itemAt(row) : Json())
    , m_postId(postIdOf(m_built))
{
    setObjectName(QStringLiteral("postCard"));
    setCursor(Qt::PointingHandCursor);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 6);
    m_card = new Card(this);
    outer->addWidget(m_card);
    m_column = new QVBoxLayout(m_card);
    m_column->setContentsMargins(12, 12, 12, 8);
    m_column->setSpacing(8);

    // The row's pieces (header, text, hashtags, pictures) go above the
    // actions, which every row has.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(16);
    m_like = new LikeButton(QStringLiteral("favorite"), QStringLiteral("favorite_border"), 24, m_card);
    m_like->setObjectName(QStringLiteral("postLike"));
    m_like->setCountText([](int count) { return post::likeCounterText(count); });
    m_like->setOnTap([this](bool liked) { return onLikeTap(liked); });
    // The handler reads m_postId when it runs, so after bind() it opens the likes of the post now
    // shown. The comments button below works the same way.
    connect(m_like, &LikeButton::longPressed, this, [this] {
        push(screens::make(QStringLiteral("LikesShowUsers"), {{QStringLiteral("id"), m_postId},
                                                              {QStringLiteral("type"), QStringLiteral("Post")},
                                                              {QStringLiteral("likeType"), QStringLiteral("like")}}));
    });
    actions->addWidget(m_like);

    // Made without an icon, because its grey depends on where the card is shown; fill() sets the
    // icon once it has the colour.
    m_comments = actionButton(QString(), QStringLiteral("0"), QColor(), m_card);
    m_comments->setObjectName(QStringLiteral("postComments"));
    connect(m_comments, &QToolButton::clicked, this, [this] {
        push(screens::make(QStringLiteral("Comments"), {{QStringLiteral("id"), m_postId},
                                                        {QStringLiteral("type"), QStringLiteral("Post")},
                                                        {QStringLiteral("author"), json::field(m_built, "user", QString())}}));
    });
    actions->addWidget(m_comments);

    // Disabled: a tap on it reaches the card.
    m_share = actionButton(QString(), QString(), QColor(), m_card);
    m_share->setObjectName(QStringLiteral("postShare"));
    m_share->setEnabled(false);
    m_share->setAttribute(Qt::WA_TransparentForMouseEvents);
    actions->addWidget(m_share);
    actions->addStretch(1);
    m_column->addLayout(actions);
    fill();
}

void PostCard::bind(int row)
{
    // A like still on its way has captured the old number, so its answer will find that this card
    // shows something else and leave the heart alone.
    ++m_binding;
    m_row = row;
    m_built = m_provider ? m_provider->itemAt(row) : Json();
    m_postId = postIdOf(m_built);
    // The new row can be liked at once, even while the request for the former row is running.
    m_likePending = false;
    // A press begun on the former row must not open the details of the new one on release.
    m_pressed = false;
    fill();
    // Measured at once, as a new card would be: no size kept by a layout
    // from the row shown before counts.
    for (QWidget* child : findChildren<QWidget*>())
        child->updateGeometry();
    for (QLayout* layout : findChildren<QLayout*>())
        layout->invalidate();
    updateGeometry();
}

// Swaps the widget behind a member pointer, which is passed by reference. A null replacement just
// clears it. The new piece is not put into the layout here; fill() does that for the whole column.
void PostCard::setPiece(QWidget*& piece, QWidget* replacement)
{
    // The same widget must be left alone, or it would be deleted while the member still points to
    // it.
    if (piece == replacement)
        return;
    if (piece) {
        m_column->removeWidget(piece);
        // An open menu is a window of its own, so hiding the piece would leave it on the screen.
        for (QMenu* menu : piece->findChildren<QMenu*>())
            menu->close();
        // It may be in the middle of its own event (a deletion from its menu).
        piece->hide();
        piece->deleteLater();
    }
    piece = replacement;
}

void PostCard::fill()
{
    // The theme's grey of wherever the card is shown: it may be built before
    // it joins the themed page, and the theme may have changed since the
    // last row.
    const QColor grey = greyOf(parentWidget() ? parentWidget() : this);
    // The icons are made again only when the colour has changed, which spares the work on most
    // calls as rows come and go.
    if (grey != m_grey) {
        m_grey = grey;
        m_like->setColors(grey, QColor());
        m_comments->setIcon(assets::icon(QStringLiteral("chat_bubble"), grey));
        m_share->setIcon(assets::icon(QStringLiteral("share"), grey));
    }
    // Takes the pieces out of the layout without hiding or deleting them. They go back in below in
    // a fixed order, whichever of them were kept or replaced.
    for (QWidget* piece : {m_header, static_cast<QWidget*>(m_shortText), static_cast<QWidget*>(m_longText), m_tags, m_grid}) {
        if (piece)
            m_column->removeWidget(piece);
    }
    QList<QWidget*> pieces;

    // 1. The header.
    if (m_header)
        static_cast<PostHeader*>(m_header)->setRow(m_built);
    else
        m_header = buildPostUpBar(m_built, m_choices, m_card);
    pieces.append(m_header);

    // 2. The text.
    const QString text = json::field(m_built, "post_title", QString());
    const bool arabic = isArabic(text);
    // Once made, both text widgets are kept: the one not needed is hidden and left out of the
    // layout, so a card that switches between short and long texts does not build them again.
    if (post::isShortText(text)) {
        if (!m_shortText) {
            m_shortText = new QLabel(m_card);
            m_shortText->setObjectName(QStringLiteral("postShortText"));
            m_shortText->setTextFormat(Qt::RichText);
            m_shortText->setOpenExternalLinks(false);
            m_shortText->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
            m_shortText->setWordWrap(true);
            connect(m_shortText, &QLabel::linkActivated, this, [](const QString& link) {
                if (!openExternalLink(link))
                    qWarning().noquote() << QStringLiteral("Could not launch ") + link;
            });
            // Made together with the label, so the filter is installed once however often the card
            // is bound.
            new TapThrough(m_shortText, [this] { openDetails(); });
        }
        m_shortText->setText(post::linkifyShortText(text, kLinkBlue));
        m_shortText->setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        // AlignAbsolute is needed because Qt otherwise mirrors left and right in a right-to-left
        // widget, which would send Arabic text to the left edge.
        m_shortText->setAlignment(Qt::AlignAbsolute | Qt::AlignTop | (arabic ? Qt::AlignRight : Qt::AlignLeft));
        pieces.append(m_shortText);
        if (m_longText)
            m_longText->hide();
    } else {
        // Whether a long text is open is kept in the provider by row, so it is still known when
        // the row comes back in another card.
        const bool expanded = m_provider && m_provider->isSelected(m_row);
        if (!m_longText) {
            // The provider may be destroyed before the text is, so the callback checks for it. It
            // reads m_row when it runs and so marks the row the card shows at that moment.
            QPointer<Post_Provider> held(m_provider);
            m_longText = new ExpandableText(text, expanded, [this, held](bool open) {
                if (held)
                    held->setSelected(m_row, open);
            }, m_card);
        } else {
            m_longText->setText(text, expanded);
        }
        pieces.append(m_longText);
        if (m_shortText)
            m_shortText->hide();
    }

    // 3. The hashtags; the same tags keep their chips.
    const QStringList tags = post::hashtags(m_built);
    if (!m_tags || tags != m_tagNames) {
        m_tagNames = tags;
        const auto openHashtag = [this](const QString& tag) {
            push(screens::make(QStringLiteral("Hashtag"),
                               {{QStringLiteral("tag"), tag}, {QStringLiteral("type"), QStringLiteral("Post")}}));
        };
        setPiece(m_tags, postpieces::hashtagChips(tags, QStringLiteral("postHashtags"), QStringLiteral("postHashtag"),
                                                  m_card, openHashtag));
    }
    if (m_tags)
        pieces.append(m_tags);

    // 4. The pictures; the same pictures keep their grid.
    const QStringList images = post::images(m_built);
    const QString base = post::imageBase(m_built);
    // The base comes first in the compared list because the tiles' tap handlers have captured it
    // for the gallery: a different base needs a new grid.
    QStringList urls{base};
    for (const QString& image : images)
        urls.append(post::imageUrl(m_built, image));
    if (!m_grid || urls != m_gridUrls) {
        m_gridUrls = urls;
        // A post without pictures gives a null grid here, which removes the one of the former row.
        setPiece(m_grid, buildGrid(images, base));
    }
    if (m_grid)
        pieces.append(m_grid);

    // The old pieces have left the layout, so indices from 0 put these above the row of actions,
    // which moves down to stay last.
    for (int index = 0; index < pieces.size(); ++index) {
        m_column->insertWidget(index, pieces.at(index));
        pieces.at(index)->show();
    }
    // The keyboard goes through the pieces in their order, then the actions.
    QList<QWidget*> order;
    for (QWidget* piece : std::as_const(pieces)) {
        // The piece itself comes before its children, and widgets the Tab key cannot reach are
        // left out.
        if (piece->focusPolicy() & Qt::TabFocus)
            order.append(piece);
        for (QWidget* child : piece->findChildren<QWidget*>()) {
            if (child->focusPolicy() & Qt::TabFocus)
                order.append(child);
        }
    }
    order << m_comments << m_share;
    // Each call sets one widget right after another, so the pairs are linked from front to back to
    // form a single chain.
    for (qsizetype index = 1; index < order.size(); ++index)
        QWidget::setTabOrder(order.at(index - 1), order.at(index));

    // 5. The actions.
    m_like->showAfresh(post::isLiked(m_built), post::likeCount(m_built));
    m_comments->setText(count_text::shownCount(m_built, "total_comments"));
    m_comments->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

// Returns null when there is nothing to show. The grid must not ask for more tiles than there are
// images, as the loop takes one image for each tile.
QWidget* PostCard::buildGrid(const QStringList& images, const QString& base)
{
    const post::Grid grid = post::gridFor(int(images.size()));
    if (grid.tiles <= 0)
        return nullptr;
    auto* area = new TileArea(grid, m_card);
    // Holds the whole list of images, not just those with a tile, so the gallery can show them all
    // from the tapped index on.
    Json files = Json::array();
    for (const QString& image : images)
        files.push_back(json::toStd(image));
    for (int index = 0; index < grid.tiles; ++index) {
        // Only the tile at index 5 gets the rest count; with fewer tiles it stays 0 and each tile
        // opens the gallery. A tile with a count opens the post's details instead.
        const int more = index == kMaxTiles - 1 ? grid.more : 0;
        std::function<void()> onTap;
        if (more > 0) {
            onTap = [this] { openDetails(); };
        } else {
            // Files, index and base are captured by value, so a grid kept for another row with the
            // same pictures still opens the right ones.
            onTap = [this, files, index, base] {
                if (Navigator* navigator = Navigator::of(this))
                    navigator->pushMade([files, index, base]() -> QWidget* {
                        return new GalleryPhotosWidget(files, index, QStringLiteral("Post"), QStringLiteral("img"), base);
                    });
            };
        }
        auto* tile = new Tile(post::imageUrl(m_built, images.at(index)), more, std::move(onTap), area);
        tile->setProperty("tileIndex", index);
        area->addTile(tile);
    }
    return area;
}

PostCard::~PostCard() = default;

// Prefers the provider's row, which carries later changes such as a like. If that index now holds
// another post, or there is no provider, the copy made at binding is used.
Json PostCard::currentRow() const
{
    if (m_provider) {
        Json row = m_provider->itemAt(m_row);
        if (postIdOf(row) == m_postId)
            return row;
    }
    return m_built;
}

// Returns the state the heart is to show. While an answer is awaited, or without a provider, that
// is the state it already has, so quick repeated taps send one request.
bool PostCard::onLikeTap(bool liked)
{
    if (m_likePending || !m_provider)
        return liked;
    const Json row = currentRow();
    // The row decides between adding and withdrawing, not the heart: for a row not yet liked, a
    // like is sent, the user's id goes into the row and true is returned.
    const bool rowLiked = post::isLiked(row);
    const Json* like = json::member(row, "like");
    // Copied before setLike() below overwrites it, so a refusal can put back exactly what was
    // there. A row without the member gives a null value.
    const Json previousLike = like ? *like : Json();
    const int previousCount = m_like->count();
    QPointer<PostCard> self(this);
    QPointer<Post_Provider> provider(m_provider);
    const int at = m_row;
    const QString postId = m_postId;
    const quint64 binding = m_binding;
    // The provider carries the request, so it ends even when the card leaves
    // the screen; the card only shows its outcome.
    const bool sent = post::sendPostLike(
        postId, json::field(row, "user", QString()), rowLiked, post::LikeSender::Feed, m_provider,
        [self, provider, at, postId, binding, liked, previousLike, previousCount](bool accepted) {
            // The card may show another row by now: that row's heart stays.
            const bool same = self && self->m_binding == binding;
            // Cleared on acceptance as well as refusal, but only for the same binding: after
            // bind() the flag belongs to the new row and perhaps to its own request.
            if (same)
                self->m_likePending = false;
            if (accepted)
                return;
            // Not taken by the server: the row and the heart go back.
            if (provider && postIdOf(provider->itemAt(at)) == postId)
                provider->setLike(at, previousLike);
            // Back to the heart and count from before the tap. Nothing needs doing on acceptance,
            // since both were changed when the request went out.
            if (same)
                self->m_like->setState(liked, previousCount);
        });
    // False means that nobody is signed in and nothing was sent, so row and heart stay as they are
    // and the callback will not run.
    if (!sent) {
        showMessage(loginFirstText(), this);
        return liked;
    }
    // Relies on the answer arriving after sendPostLike() has returned, because the callback is
    // what clears this flag.
    m_likePending = true;
    // Changes the provider only if the index still holds this post; after a shift in the list it
    // would mark someone else's. A null value withdraws the like.
    if (postIdOf(m_provider->itemAt(m_row)) == m_postId)
        m_provider->setLike(m_row, rowLiked ? Json() : Json(json::toStd(session().userLoginId)));
    return !rowLiked;
}

void PostCard::openDetails()
{
    const Json row = currentRow();
    // Without a provider or a usable row there is nothing to open.
    if (!row.is_object())
        return;
    const std::shared_ptr<ReportChoices> choices = m_choices;
    // The header builder captures the row and the shared choices instead of the card, so the
    // details page does not depend on the card living on or keeping its row.
    push(new Posts_Details(Posts_Details::argsFor(row, [row, choices](QWidget* parent) -> QWidget* {
        return buildPostUpBar(row, choices, parent);
    })));
}

// Takes over the page. A null page is ignored, and without a navigator the page is deleted here,
// because nothing else would own it.
void PostCard::push(QWidget* page)
{
    if (!page)
        return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        delete page;
        return;
    }
    navigator->push(SlideRightRoute(page));
}

void PostCard::mousePressEvent(QMouseEvent* event)
{
    // Assigned on every press, so one with another button also cancels an earlier left press.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PostCard::mouseReleaseEvent(QMouseEvent* event)
{
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // The press is used up and the event accepted before the details open, so nothing is left
    // pending on the card when the new page covers it.
    m_pressed = false;
    event->accept();
    if (tapped)
        openDetails();
}
