/*
 * Shows what carries one hashtag as a scrolling list, either of post cards or of video rows, as
 * the page's type decides. Each page writes its tag and type into a provider obtained from
 * ProviderList, and can later tell whether that provider still holds its query. A row of JSON goes
 * through buildRow to one of two builders, whose cards keep copies of what a tap needs. Taps lead
 * to the post's details, the picture gallery, the video player or another hashtag page. The
 * file-local helpers draw the author line, which the details page reuses, and the picture tiles.
 */
#include "Screen/Social/Hashtag.h"

#include "Home/HomeRecords.h"
#include "Providers/HashtagShow_Provider.h"
#include "Screen/Posts/PostItem.h"
#include "Screen/Posts/PostPieces.h"
#include "Screen/Posts/Posts_Details.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"
#include "Services/Platform/UrlOpener.h"
#include "Services/Video/BestVideoPlayer.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/PageFrame.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace hashtag_screen {

constexpr int kAvatarSize = 44;
// An upper limit: buildPostRow makes tiles lower when the rows have to share a smaller area.
constexpr int kTileHeight = 150;
constexpr int kTileGap = 4;
// Marks the one tile, at index 5, that may carry the "+n" count; how many tiles a post gets is
// decided by post::gridFor.
constexpr int kMaxTiles = 6;
constexpr int kPosterWidth = 128;
constexpr int kPosterHeight = 72;
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kLinkBlue(0x1E, 0x88, 0xE5);

// A theme without a scheme gives plain Qt::gray, so callers need no null check of their own.
QColor greyOf(const QWidget* context)
{
    const ThemeData& theme = AppScope::themeOf(context);
    return theme.scheme ? theme.scheme->onSurfaceVariant : QColor(Qt::gray);
}

// One picture of the grid; a tap reports it and stays off the card.
class Tile : public QWidget {
public:
    // With more at 0 the tile is a plain picture with a light shade towards the bottom; above 0 it
    // also shows the count. The tile and its children belong to the parent through Qt's ownership.
    Tile(const QString& url, int more, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("hashtagTile"));
        setCursor(Qt::PointingHandCursor);
        auto* stack = new QGridLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        auto* image = buildCachedNetworkImage(url, this);
        // Under the "+n" count the whole picture is dimmed, so the count reads
        // on any photo.
        if (more > 0)
            image->setOverlayGradient({{0.0, QColor(0, 0, 0, 120)}, {1.0, QColor(0, 0, 0, 170)}});
        else
            image->setOverlayGradient({{0.0, QColor(0, 0, 0, 0)}, {1.0, QColor(0, 0, 0, 90)}});
        stack->addWidget(image, 0, 0);
        if (more > 0) {
            QLabel* count = plainLabel(QStringLiteral("+") + QString::number(more), this);
            count->setObjectName(QStringLiteral("hashtagMore"));
            count->setAlignment(Qt::AlignCenter);
            QFont font = count->font();
            font.setBold(true);
            font.setPixelSize(22);
            count->setFont(font);
            QPalette palette = count->palette();
            palette.setColor(QPalette::WindowText, kAmber);
            count->setPalette(palette);
            // The same cell as the picture, so the two overlap. The label is created after the
            // image and therefore stacks above it; creating it earlier would hide the count.
            stack->addWidget(count, 0, 0);
        }
    }

protected:
    // Accepting the press, whatever the button, stops it from travelling up to the card, which
    // would otherwise take it as a tap on the whole post.
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A tap needs a left press that began here and a release still inside the tile, so
        // dragging off the picture cancels it.
        const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        // Cleared before the callback runs; the callback is the last step, so nothing of the tile
        // is used after it has opened another page.
        m_pressed = false;
        event->accept();
        if (tap && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

// The author line of a hashtag row: like the feed's header without its menu.
QWidget* authorLine(const Json& row, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("hashtagAuthor"));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    CachedNetworkImage* avatar = buildCachedNetworkImage(post::avatarUrl(row), line);
    avatar->setObjectName(QStringLiteral("hashtagAvatar"));
    avatar->setFixedSize(kAvatarSize, kAvatarSize);
    // Half the side, 22 for a side of 44, turns the square into a circle.
    avatar->setCornerRadius(kAvatarSize / 2.0);
    layout->addWidget(avatar, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    const QString fullName = json::field(row, "fullname", QString());
    // A user name that reads as the text "null" counts as none, and the line then shows the full
    // name alone without the slash and handle.
    const QString userName = json::field(row, "username");
    // The name in its own direction, the handle one left-to-right unit: "@school"
    // never reads "loohcs@" in a right-to-left line.
    QLabel* name = plainLabel(userName == QLatin1String("null")
                                  ? bidi::isolate(fullName)
                                  : bidi::isolate(fullName) + QStringLiteral("/ ") + bidi::isolateLtr(QLatin1Char('@') + userName),
                              line);
    name->setObjectName(QStringLiteral("hashtagName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    column->addWidget(name);
    // A copy of the name's palette: recolouring it for the time and edit labels leaves the name in
    // its normal colour.
    QPalette grey = name->palette();
    grey.setColor(QPalette::WindowText, greyOf(parent ? parent : line));
    // Starts empty; its text is left to relative_time::follow, which gets the row and the field
    // holding the post's time.
    QLabel* time = plainLabel(QString(), line);
    relative_time::follow(time, row, "post_date");
    time->setObjectName(QStringLiteral("hashtagTime"));
    time->setPalette(grey);
    column->addWidget(time);
    // The stamp as one unit: its date stays before its time.
    if (const std::optional<QString> stamp = post::shownEditStamp(row)) {
        QLabel* edited = plainLabel(*stamp, line);
        edited->setObjectName(QStringLiteral("hashtagEdited"));
        edited->setPalette(grey);
        column->addWidget(edited);
    }
    layout->addLayout(column, 1);
    return line;
}

} // namespace hashtag_screen

// start() comes last because m_tag and m_type, which applyQuery and buildRow read, are set only
// after the base constructor has finished.
Hashtag::Hashtag(const QString& tag, const QString& type, QWidget* parent)
    : SocialListPage(ProviderList::get<HashtagShow_Provider>(), QStringLiteral("هاشتاك : #") + tag,
                     QStringLiteral("assets/images/Animation/hashtag.json"), QStringLiteral("ليس هناك منشورات متضمنة"),
                     parent)
    , m_provider(ProviderList::get<HashtagShow_Provider>())
    , m_tag(tag)
    , m_type(type)
{
    setObjectName(QStringLiteral("hashtag"));
    frame()->titleLabel()->setLayoutDirection(Qt::RightToLeft);
    // A tag containing markup characters is shown literally instead of being read as rich text.
    frame()->titleLabel()->setTextFormat(Qt::PlainText);
    start();
}

// The index is a position in the rows passed in, and one outside them gives nullptr. buildPostRow
// passes the provider's items, so its index has to match the row's place in that list.
QWidget* Hashtag::buildPostUpBar(const QList<Json>& rows, int index, QWidget* parent)
{
    if (index < 0 || index >= rows.size())
        return nullptr;
    return hashtag_screen::authorLine(rows.at(index), parent);
}

// Returns an empty string for a row without a poster, which buildVideoRow takes as the sign to
// draw the school logo.
QString Hashtag::videoPosterUrl(const Json& row)
{
    const QString poster = json::field(row, "poster");
    if (poster == QLatin1String("null"))
        return {};
    return net::fileAddress(net::apiAddress(QStringLiteral("uploads/VideoPoster/")), poster);
}

// A hashtag page opened from a chip gets its provider by the same ProviderList call and writes its
// own tag there, so the query has to be set again before this page relies on it.
void Hashtag::applyQuery()
{
    m_provider.setHashtag(m_tag);
    m_provider.setType(m_type);
}

bool Hashtag::holdsOwnQuery() const
{
    // Both parts must match: the same tag listed as "Post" and as "Video" is two different
    // queries.
    return m_provider.hashtag() == m_tag && m_provider.type() == m_type;
}

QWidget* Hashtag::buildRow(const Json& row, int index, QWidget* parent)
{
    // Anything but a JSON object makes no row, so the builders below can read fields by name.
    if (!row.is_object())
        return nullptr;
    // Only the exact type "Video" gives video rows; every other value, such as the "Post" passed
    // by the chips, gives post cards.
    if (m_type == QLatin1String("Video"))
        return buildVideoRow(row, parent);
    return buildPostRow(row, index, parent);
}

void Hashtag::openDetails(const Json& row)
{
    // The row is captured by copy, so the details page can build the same author line whenever it
    // asks, whatever has become of the list meanwhile.
    push(new Posts_Details(Posts_Details::argsFor(row, [row](QWidget* parent) -> QWidget* {
        return hashtag_screen::authorLine(row, parent);
    })));
}

QWidget* Hashtag::buildPostRow(const Json& row, int index, QWidget* parent)
{
    using namespace hashtag_screen;
    // The card keeps its own copy of the row, so a tap opens the post it shows even if the
    // provider's items have changed since.
    auto* card = new SocialRowCard([this, row] { openDetails(row); }, parent);
    card->setObjectName(QStringLiteral("hashtagPost"));
    card->setProperty("postId", json::field(row, "post_id", QString()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 8);
    column->setSpacing(8);

    // 1. The author line.
    column->addWidget(buildPostUpBar(m_provider.items(), index, card));

    // 2. The text: short texts with their links, long ones plain.
    const QString text = json::field(row, "post_title", QString());
    if (post::isShortText(text)) {
        // The text's own script sets direction and alignment, independent of the direction of the
        // page around it.
        const bool arabic = isArabic(text);
        auto* label = new QLabel(card);
        label->setObjectName(QStringLiteral("hashtagShortText"));
        label->setTextFormat(Qt::RichText);
        label->setText(post::linkifyShortText(text, kLinkBlue));
        // QLabel emits linkActivated only while it does not open links itself; switching this on
        // would bypass the handler below.
        label->setOpenExternalLinks(false);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setWordWrap(true);
        label->setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        // Without AlignAbsolute Qt mirrors left and right in a right-to-left label, and Arabic
        // text would end up on the left.
        label->setAlignment(Qt::AlignAbsolute | Qt::AlignTop | (arabic ? Qt::AlignRight : Qt::AlignLeft));
        connect(label, &QLabel::linkActivated, this, [](const QString& link) {
            if (!openExternalLink(link))
                qWarning().noquote() << QStringLiteral("Could not launch ") + link;
        });
        column->addWidget(label);
    } else {
        // The text is set as plain text here, so addresses in a long post are not clickable in the
        // list.
        QLabel* label = plainLabel(text, card);
        label->setObjectName(QStringLiteral("hashtagText"));
        label->setWordWrap(true);
        column->addWidget(label);
    }

    // 3. The hashtags, each opening a hashtag page of its own.
    if (QWidget* chips = postpieces::hashtagChips(post::hashtags(row), QStringLiteral("hashtagChips"),
                                                  QStringLiteral("hashtagChip"), card,
                                                  [this](const QString& tag) {
        // The navigator is looked up at the press, not when the card is built; with none found the
        // press does nothing.
        if (Navigator* navigator = Navigator::of(this))
            navigator->pushMade([tag]() -> QWidget* { return new Hashtag(tag, QStringLiteral("Post")); });
    }))
        column->addWidget(chips);

    // 4. The pictures: up to six tiles; the sixth says how many more there are.
    const QStringList images = post::images(row);
    const post::Grid grid = post::gridFor(int(images.size()));
    if (grid.tiles > 0) {
        auto* area = new QWidget(card);
        area->setObjectName(QStringLiteral("hashtagPictures"));
        area->setFixedHeight(grid.areaHeight);
        auto* tiles = new QGridLayout(area);
        tiles->setContentsMargins(0, 0, 0, 0);
        tiles->setSpacing(kTileGap);
        // Division rounded up, so a part-filled last row counts: 5 tiles in 2 columns give (5 + 2
        // - 1) / 2 = 3 rows.
        const int rows = (grid.tiles + grid.columns - 1) / grid.columns;
        // The gaps are taken off before the height is shared out. An area of 304 with 2 rows gives
        // (304 - 4) / 2 = 150, while 3 rows give (304 - 8) / 3 = 98.
        const int tileHeight = std::min(kTileHeight, (grid.areaHeight - kTileGap * (rows - 1)) / rows);
        // Holds every picture of the post, not just those with a tile, in the same order, so a
        // tile's index is also its place in the gallery.
        Json files = Json::array();
        for (const QString& image : images)
            files.push_back(json::toStd(image));
        const QString base = post::imageBase(row);
        for (int at = 0; at < grid.tiles; ++at) {
            // Only the sixth tile can show a count; in a smaller grid grid.more is ignored and
            // each tile opens the gallery.
            const int more = at == kMaxTiles - 1 ? grid.more : 0;
            std::function<void()> onTap;
            if (more > 0)
                onTap = [this, row] { openDetails(row); };
            else
                onTap = [this, files, at, base] {
                    if (Navigator* navigator = Navigator::of(this))
                        navigator->pushMade([files, at, base]() -> QWidget* {
                            return new GalleryPhotosWidget(files, at, QStringLiteral("Post"), QStringLiteral("img"), base);
                        });
                };
            auto* tile = new Tile(post::imageUrl(row, images.at(at)), more, std::move(onTap), area);
            tile->setProperty("tileIndex", at);
            tile->setFixedHeight(tileHeight);
            // Fills row by row: with 3 columns, index 5 lands in row 1, column 2.
            tiles->addWidget(tile, at / grid.columns, at % grid.columns);
        }
        column->addWidget(area);
    }
    return card;
}

QWidget* Hashtag::buildVideoRow(const Json& row, QWidget* parent)
{
    using namespace hashtag_screen;
    const QString video = net::fileAddress(net::apiAddress(QStringLiteral("Video/")), json::field(row, "video", QString()));
    // Worked out once while the row is built, so the label below and the player's arguments carry
    // the same wording.
    const QString age = home::relativeTime(row, "date");
    const QVariantMap arguments{{QStringLiteral("video"), video},
                                {QStringLiteral("hashtag"), json::field(row, "hashtag")},
                                {QStringLiteral("description"), json::field(row, "description", QString())},
                                {QStringLiteral("date"), age},
                                {QStringLiteral("created"), home::displayText(row, "date")}};
    auto* card = new SocialRowCard([this, arguments] {
        // Nothing opens while the player is not part of the build.
        if (screens::has(QStringLiteral("VideosRunPlayer")))
            push(screens::make(QStringLiteral("VideosRunPlayer"), arguments));
    }, parent);
    card->setObjectName(QStringLiteral("hashtagVideo"));
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(8, 8, 8, 8);
    line->setSpacing(10);
    const QString posterUrl = videoPosterUrl(row);
    QWidget* poster = nullptr;
    if (posterUrl.isEmpty()) {
        auto* logo = new QLabel(card);
        // Decoded at the poster's size, not whole.
        const QSizeF box(kPosterWidth, kPosterHeight);
        const QPixmap picture = assets::pixmap(schoolLogoAsset(), box, card->devicePixelRatioF());
        // If the logo cannot be loaded the label stays blank, but the fixed size set below keeps
        // its place in the row.
        if (!picture.isNull())
            logo->setPixmap(picture);
        logo->setAlignment(Qt::AlignCenter);
        poster = logo;
    } else {
        auto* image = buildCachedNetworkImage(posterUrl, card);
        image->setPlaceholderAsset(schoolLogoAsset());
        image->setCornerRadius(6);
        poster = image;
    }
    // Name and size are set after the branches meet, so logo and poster take the same space and
    // the texts line up from row to row.
    poster->setObjectName(QStringLiteral("hashtagPoster"));
    poster->setFixedSize(kPosterWidth, kPosterHeight);
    line->addWidget(poster, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel* description = plainLabel(json::field(row, "description", QString()), card);
    description->setObjectName(QStringLiteral("hashtagDescription"));
    description->setWordWrap(true);
    texts->addWidget(description);
    QLabel* time = plainLabel(age, card);
    time->setObjectName(QStringLiteral("hashtagVideoTime"));
    QPalette grey = time->palette();
    grey.setColor(QPalette::WindowText, greyOf(parent ? parent : card));
    time->setPalette(grey);
    texts->addWidget(time);
    // Takes up the spare height, keeping description and time together at the top beside the
    // poster.
    texts->addStretch(1);
    line->addLayout(texts, 1);
    return card;
}
