/*
 * Shows the videos as a scrolling column of 16:9 posters with each video's text under its poster,
 * or a loading, empty or failure page in its place. The rows belong to a Video_Provider taken from
 * ProviderList; its notices run refresh(), which picks the page to show and syncs the column. The
 * column works out every entry's place from its index and two heights, so entries need not exist
 * to be measured. A tap or key on a poster travels as a signal through the column to the page,
 * which pushes a player route. The provider holds one scroll controller at a time, so the page
 * claims it when built and again when shown, and closes the paging only while no other controller
 * has taken its place.
 */
#include "Home/Videos.h"

#include "Home/HomeRecords.h"
#include "Home/TikTok.h"
#include "Home/VideosRunPlayer.h"
#include "Providers/ScrollController.h"
#include "Providers/Video_Provider.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"
#include "Services/Video/BestVideoPlayer.h"
#include "UI/AppScope.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/ListFooter.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "Widget/ScrollBarAdaptor.h"
#include "Widget/VirtualColumn.h"
#include "Widget/TapTracker.h"
#include "localization/Languages.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace videos_page {

// The list keeps to a readable width in wide windows.
constexpr int kMaxListWidth = 720;
constexpr int kSideMargin = 12;
constexpr int kTopGap = 8;
constexpr int kBottomGap = 88;  // room for the floating button under the last card
// Counted inside posterHeight() and taken off again in entryGeometry(), so it is the empty strip
// between a poster and the text below it.
constexpr int kPosterGap = 4;
// The card's shadow room (3) and outline (1) on each side of the picture.
constexpr int kPosterFrame = 8;
// Inside the text entry: 8 around its card, then the card's own padding.
constexpr int kTextOuter = 8;
// The top and bottom padding is 2 less than this. The layout in TextEntry and the sum in
// fixedHeight() both use that smaller value and have to change together.
constexpr int kTextInner = 12;
constexpr int kDescriptionPixels = 12;
constexpr int kTimePixels = 11;
constexpr int kTimeGap = 6;
constexpr int kFabSize = FloatingButton::kSize;
constexpr int kFabMargin = 16;

const char* const kLoadingAnimation = "assets/images/Animation/video.json";

// The dots are added to every description, short ones too. An empty description stays empty, so a
// card never shows dots alone.
QString descriptionLine(const Json& row)
{
    const QString description = home::displayText(row, "description");
    return description.isEmpty() ? QString() : description + QStringLiteral("...");
}

QFont pixelFont(const QFont& base, int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// At most two lines of text, the second cut with an ellipsis.
class TwoLineText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    explicit TwoLineText(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("videoDescription"));
        // The text takes no mouse events itself; they go to the widget under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QString text() const { return m_text; }
    Qt::LayoutDirection direction() const { return m_direction; }
    // Only a repaint is asked for, not a new layout: the owner fixes the height with heightFor(),
    // so the text's length never changes the widget's size.
    void setText(const QString& text, Qt::LayoutDirection direction)
    {
        // Two lines never need more than a label shows: the rest is not laid out.
        m_text = shownText(text);
        m_direction = direction;
        setProperty("rightToLeft", direction == Qt::RightToLeft);
        update();
    }

    // Two line spacings and 2 pixels to spare: a spacing of 15 gives 32. The font has to be set
    // before this is used for a fixed height.
    static int heightFor(const QFont& font) { return 2 * QFontMetrics(font).lineSpacing() + 2; }

protected:
    // Lays the whole text out on each paint, because only the number of lines at the current width
    // tells whether the second one must be cut.
    void paintEvent(QPaintEvent*) override
    {
        if (m_text.isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(AppScope::themeOf(this).scheme->onSurface);
        QTextOption option(m_direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        option.setTextDirection(m_direction);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QTextLayout layout(m_text, font());
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        int lines = 0;
        // Each line needs its width before the next is created, since the next starts where this
        // one ended. An invalid line means the text is used up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            line.setPosition(QPointF(0, y));
            y += line.height();
            ++lines;
        }
        layout.endLayout();
        const int shown = std::min(lines, 2);
        for (int i = 0; i < shown; ++i) {
            const QTextLine line = layout.lineAt(i);
            if (i == 1 && lines > 2) {
                // The rest of the text on the last line, cut.
                const QString rest = m_text.mid(line.textStart()).simplified();
                // The rest was simplified first, so line breaks inside it became spaces and it can
                // stand on a single line.
                const QString elided = QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width());
                QTextLayout last(elided, font());
                last.setTextOption(option);
                last.beginLayout();
                QTextLine only = last.createLine();
                only.setLineWidth(width());
                // Takes the y of the line it replaces. Positions are held by the lines themselves,
                // which is why every draw call passes the origin.
                only.setPosition(QPointF(0, line.y()));
                last.endLayout();
                only.draw(&painter, QPointF(0, 0));
            } else {
                line.draw(&painter, QPointF(0, 0));
            }
        }
    }

private:
    QString m_text;
    Qt::LayoutDirection m_direction = Qt::LeftToRight;
};

// A video's poster in a raised card, 16:9. A tap opens the video.
class PosterEntry : public Card {
    Q_OBJECT
public:
    // Keeps its own copy of the row, which the column later compares with the provider's to see
    // whether this card is out of date.
    PosterEntry(const Json& row, int index, QWidget* parent) : Card(parent), m_row(row), m_index(index)
    {
        setObjectName(QStringLiteral("videoPosterEntry"));
        setProperty("row", index);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        const QString poster = home::textForm(row, "poster");
        setProperty("videoId", home::displayText(row, "id"));
        if (poster == QLatin1String("null")) {
            // No still of its own: the school's logo, drawn by the card itself.
            m_drawsLogo = true;
            setProperty("posterUrl", QString());
        } else {
            const QString url = net::fileAddress(net::apiAddress(QStringLiteral("uploads/VideoPoster/")), poster);
            setProperty("posterUrl", url);
            m_picture = buildCachedNetworkImage(url, this);
            m_picture->setObjectName(QStringLiteral("videoPoster"));
            m_picture->setPlaceholderAsset(schoolLogoAsset());
            // The picture lies inside the card's edge, so its corners are rounded 2 pixels less
            // than the card's.
            m_picture->setCornerRadius(AppScope::themeOf(parent).cardCornerRadius - 2);
            // Presses on the picture have to reach the card, which does the tap tracking.
            m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }

    const Json& row() const { return m_row; }
    int index() const { return m_index; }
    // The constructor either makes a picture or sets m_drawsLogo, never both, so a missing picture
    // means the logo is drawn.
    bool showsLogo() const { return !m_picture; }
    // One pixel inside the contents, to leave the outline visible. The network picture and the
    // drawn logo share this area.
    QRect pictureRect() const { return contentsRect().adjusted(1, 1, -1, -1); }

signals:
    void openRequested(int index);

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        Card::resizeEvent(event);
        if (m_picture)
            m_picture->setGeometry(pictureRect());
    }

    // The card's own ground comes first, then the logo, then the focus frame, so that neither is
    // painted over by the card.
    void paintEvent(QPaintEvent* event) override
    {
        Card::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_drawsLogo) {
            const QRectF area = pictureRect();
            // Six tenths of the picture area on each side, centred: an area of 300 by 170 gives a
            // logo box of 180 by 102.
            QRectF box(QPointF(), area.size() * 0.6);
            box.moveCenter(area.center());
            drawSchoolLogo(painter, box, devicePixelRatioF());
        }
        if (hasFocus()) {
            const qreal radius = AppScope::themeOf(this).cardCornerRadius;
            painter.setPen(QPen(AppScope::themeOf(this).scheme->primary, 2));
            painter.drawRoundedRect(QRectF(contentsRect()).adjusted(1, 1, -1, -1), radius, radius);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_tap.press(event, rect())) {
            event->accept();
            return;
        }
        Card::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The tracker needs both the press and the release to judge a tap, so both handlers pass
        // their events to it before the base class sees them.
        if (m_tap.release(event, rect())) {
            emit openRequested(m_index);
            return;
        }
        Card::mouseReleaseEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // The keyboard's way to the same signal as a tap; the Tab focus policy set in the
        // constructor lets the card receive keys.
        if (TapTracker::opensOnKey(event)) {
            emit openRequested(m_index);
            return;
        }
        Card::keyPressEvent(event);
    }

private:
    Json m_row;
    int m_index;
    CachedNetworkImage* m_picture = nullptr;
    bool m_drawsLogo = false;
    TapTracker m_tap;
};

// The text of the video above, between two posters: its description cut to
// two lines and its age under it.
class TextEntry : public QWidget {
    Q_OBJECT
public:
    // The text's direction comes from the description itself, not from the interface language, so
    // an Arabic description reads from the right in an English interface. The age line takes the
    // same direction.
    TextEntry(const Json& row, int index, QWidget* parent) : QWidget(parent), m_row(row)
    {
        setObjectName(QStringLiteral("videoTextEntry"));
        setProperty("row", index);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(kTextOuter, kTextOuter, kTextOuter, kTextOuter);
        auto* card = new Card(this);
        outer->addWidget(card);
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(kTextInner, kTextInner - 2, kTextInner, kTextInner - 2);
        column->setSpacing(kTimeGap);

        const QString description = descriptionLine(row);
        const Qt::LayoutDirection direction = isArabic(description) ? Qt::RightToLeft : Qt::LeftToRight;
        m_description = new TwoLineText(card);
        m_description->setFont(pixelFont(font(), kDescriptionPixels));
        // Read from the label's font after it was set, so it matches the description's share of
        // fixedHeight().
        m_description->setFixedHeight(TwoLineText::heightFor(m_description->font()));
        m_description->setText(description, direction);
        column->addWidget(m_description);

        m_time = new QLabel(card);
        // The age follows the clock: a card kept from an earlier read would
        // show the age it had then.
        relative_time::follow(m_time, row, "date");
        m_time->setObjectName(QStringLiteral("videoTime"));
        m_time->setFont(pixelFont(font(), kTimePixels));
        m_time->setLayoutDirection(direction);
        // Under the description's first letter, whatever the interface language.
        m_time->setAlignment((direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute
                             | Qt::AlignVCenter);
        // Fixed to the same font height that fixedHeight() adds for the age, so the layout fills
        // the entry exactly.
        m_time->setFixedHeight(QFontMetrics(m_time->font()).height());
        const auto& scheme = *AppScope::themeOf(parent).scheme;
        QPalette palette = m_time->palette();
        palette.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
        m_time->setPalette(palette);
        column->addWidget(m_time);
    }

    const Json& row() const { return m_row; }
    QString description() const { return m_description->text(); }
    QString time() const { return m_time->text(); }

    // The height of a text entry without making one; it must mirror the constructor's margins and
    // spacing. The outer margin gives 16, the card's shadow room 6, the padding 20 and the gap 6,
    // together 48. With a line spacing of 15 and an age line of 14 the total is 48 + 32 + 14 = 94.
    static int fixedHeight(const QFont& base)
    {
        return 2 * kTextOuter + 2 * 3 + 2 * (kTextInner - 2)
            + TwoLineText::heightFor(pixelFont(base, kDescriptionPixels)) + kTimeGap
            + QFontMetrics(pixelFont(base, kTimePixels)).height();
    }

private:
    Json m_row;
    TwoLineText* m_description;
    QLabel* m_time;
};

// The list's content: poster and text entries at computed places; only the
// entries in and near the viewport exist, so a long list stays light. Entry
// 2 * row is the row's poster, entry 2 * row + 1 its text.
class VideoColumn : public VirtualColumn {
    Q_OBJECT
public:
    // The page syncs it on each notice of the provider.
    VideoColumn(Video_Provider& provider, QScrollArea* area)
        : VirtualColumn(provider, area, Follow::Nothing), m_provider(&provider)
    {
        setObjectName(QStringLiteral("videoColumn"));
        // One height serves all text entries, whatever their description, because the text is
        // limited to two lines. This is what lets places be computed by multiplication.
        m_textHeight = TextEntry::fixedHeight(font());
    }

signals:
    void openRequested(int row);

protected:
    // The last video has a poster but no text entry: three rows give five entries, and no rows
    // give 0 rather than -1.
    int entryCount() const override { return std::max(0, 2 * count() - 1); }

    // Whole pairs around the viewport, one more on each side.
    std::pair<int, int> entriesWithin(int top, int bottom) const override
    {
        // Keeps the divisions below from ever dividing by zero.
        const int pair = std::max(1, pairHeight());
        // With pairs of 506, a viewport from 1020 to 1820 gives (2 - 1) * 2 = 2 and (3 + 1) * 2 +
        // 1 = 9. The result is not held to the existing entries: at the top of the list the first
        // number is -2.
        return {((top - kTopGap) / pair - 1) * 2, ((bottom - kTopGap) / pair + 1) * 2 + 1};
    }

    // A column 1000 wide holds a list of 720 starting at x 140. Its posterHeight() is 400 + 8 + 4
    // = 412, of which the card gets 408 and the gap the rest.
    QRect entryGeometry(int entry, const QWidget*) const override
    {
        const int width = listWidth();
        const int height = entry % 2 ? m_textHeight : posterHeight() - kPosterGap;
        return {(this->width() - width) / 2, entryTop(entry), width, height};
    }

    // Halving the entry gives the row for both kinds, so a text entry shows the video of the
    // poster above it. Poster signals are passed on, so the page connects once to the column and
    // not to each card.
    QWidget* makeEntry(int entry) override
    {
        const int row = entry / 2;
        const Json& data = m_provider->items()[row];
        if (entry % 2)
            return new TextEntry(data, row, this);
        auto* poster = new PosterEntry(data, row, this);
        connect(poster, &PosterEntry::openRequested, this, &VideoColumn::openRequested);
        return poster;
    }

    // Compares whole records, so any changed field makes the entry stale. The casts rely on
    // makeEntry() giving even entries a poster and odd ones a text.
    bool isStale(int entry, const QWidget* widget) const override
    {
        const Json& row = m_provider->items()[entry / 2];
        if (entry % 2)
            return row != static_cast<const TextEntry*>(widget)->row();
        return row != static_cast<const PosterEntry*>(widget)->row();
    }

    // Three rows with posters of 412 and texts of 94 need 8 + 1236 + 188 + 88 = 1520. An empty
    // list keeps only the two margins, 96.
    int contentHeight() const override
    {
        const int n = count();
        const int content = n == 0 ? 0 : n * posterHeight() + (n - 1) * m_textHeight;
        return kTopGap + content + kBottomGap;
    }

private:
    // A width of 1000 is capped at 720, 400 gives 376, and anything under 24 gives 0 instead of a
    // negative width.
    int listWidth() const { return std::min(kMaxListWidth, std::max(0, width() - 2 * kSideMargin)); }
    // The card's picture is 16:9 inside its shadow room and outline.
    int posterHeight() const { return (listWidth() - kPosterFrame) * 9 / 16 + kPosterFrame + kPosterGap; }
    int pairHeight() const { return posterHeight() + m_textHeight; }
    // A provider that is gone counts as no rows, so entryCount() drops to 0 and no entry is left
    // to read from it.
    int count() const { return m_provider ? int(m_provider->items().size()) : 0; }
    // Whole pairs above, then the poster of its own pair for a text: with pairs of 506 and posters
    // of 412, entry 3 starts at 8 + 506 + 412 = 926.
    int entryTop(int entry) const { return kTopGap + (entry / 2) * pairHeight() + (entry % 2 ? posterHeight() : 0); }

    QPointer<Video_Provider> m_provider;
    int m_textHeight = 0;
};

} // namespace videos_page


// The same order as the column's entries, as a plain list: 3 gives poster 0, text 0, poster 1,
// text 1, poster 2. Zero or fewer rows give an empty list.
QList<Videos::Entry> Videos::entriesFor(int rows)
{
    QList<Entry> entries;
    for (int row = 0; row < rows; ++row) {
        if (row > 0)
            entries.append({Entry::Kind::Text, row - 1});
        entries.append({Entry::Kind::Poster, row});
    }
    return entries;
}

Videos::Videos(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("videos"));
    Video_Provider& provider = ProviderList::get<Video_Provider>();
    m_provider = &provider;
    // Connected before the load is asked for, so a reset that comes during that call is counted
    // too. It lets refresh() tell an empty answer from no answer yet.
    connect(&provider, &QAbstractItemModel::modelReset, this, [this] { m_answered = true; });
    provider.firstLoad();
    m_controller = new ScrollController(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Pages are added in the order loading, empty, list, failure. refresh() and state() cast
    // between State and the page index, so the enum and this order must agree.
    m_states = new QStackedWidget(this);
    outer->addWidget(m_states);

    auto* loadingPage = new QWidget(m_states);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_loading = new LottieWidget(QString::fromLatin1(videos_page::kLoadingAnimation), loadingPage);
    m_loading->setObjectName(QStringLiteral("videosLoading"));
    m_loading->setFixedSize(200, 200);
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_states->addWidget(loadingPage);

    // The same Arabic text in every interface language.
    m_empty = new QLabel(QStringLiteral("لا توجد بيانات فيديو"), m_states);
    m_empty->setObjectName(QStringLiteral("videosEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(videos_page::pixelFont(font(), 16));
    m_states->addWidget(m_empty);

    auto* listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_area = design::contentScrollArea(listPage, QStringLiteral("videosListArea"));
    m_column = new videos_page::VideoColumn(provider, m_area);
    m_area->setWidget(m_column);
    // Has to follow setWidget(), which turns the widget's background filling on.
    m_column->setAutoFillBackground(false);
    listColumn->addWidget(m_area, 1);
    m_footer = new ListFooter(provider, listColumn);
    m_states->addWidget(listPage);
    m_states->addWidget(makeFailureView(m_states, QStringLiteral("videosFailure"), [this] { reload(); },
                                        [&provider] { return provider.loadError(); }));
    // Inserted at place 0 to sit above the list, although the scroll area was added to the layout
    // earlier.
    listColumn->insertWidget(0, new RefreshNotice(provider, [this] { reload(); }, listPage));

    // The controller is tied to the scroll area first, and then the provider and the footer are
    // given that same controller.
    ScrollBarAdaptor::attach(m_area, m_controller);
    provider.setController(m_controller);
    m_footer->followMoves(m_controller);

    connect(m_column, &videos_page::VideoColumn::openRequested, this, [this](int row) {
        // The list may have become shorter or the provider gone by the time the signal is handled;
        // such a tap does nothing.
        if (!m_provider || row >= m_provider->items().size())
            return;
        // Made from the row on every build: its time follows a language switch.
        const Json data = m_provider->items()[row];
        if (Navigator* navigator = Navigator::of(this)) {
            // The builder captures the record by value, not the row number, so a later build still
            // opens this video after the list has changed.
            navigator->push(SlideRightRoute([data]() -> QWidget* {
                auto* player = new VideosRunPlayer(
                    net::fileAddress(net::apiAddress(QStringLiteral("Video/")), home::textForm(data, "video")),
                    home::textForm(data, "hashtag"), home::displayText(data, "description"),
                    home::relativeTime(data, "date"));
                // A date that cannot be parsed is passed as an invalid QDateTime.
                player->followAge(home::parseDate(home::displayText(data, "date")).value_or(QDateTime()));
                return player;
            }, QStringLiteral("VideosRunPlayer")));
        }
    });

    // A child of the page outside its layout, so it floats over whichever state is shown and
    // placeFab() has to position it.
    m_fab = new FloatingButton(QStringLiteral("videocam"), this);
    m_fab->setObjectName(QStringLiteral("videosShortVideosButton"));
    connect(m_fab, &QAbstractButton::clicked, this, &Videos::openShortVideos);

    ProviderList::listen<Video_Provider>(this, [this] { refresh(); });
    // Sets the first state from what the provider holds now. It comes last because it uses the
    // column, the footer and the button.
    refresh();
}

// If another page has put its own controller on the provider, the paging is left to that page. The
// controller is a child of this page and is still alive here, as children are deleted after this
// body.
Videos::~Videos()
{
    // The paging is reset only while this page holds the provider.
    if (m_provider && (!m_provider->controller() || m_provider->controller() == m_controller))
        m_provider->close();
}

Videos::State Videos::state() const
{
    return State(m_states->currentIndex());
}

void Videos::reload()
{
    if (m_provider)
        m_provider->reloadInPlace();
}

// The order of the tests matters: a failed read shows the failure page even if rows are held, and
// a running first load shows the animation even over an empty list. An empty list with no load
// running is Loading before the first model reset and Empty after it.
void Videos::refresh()
{
    if (!m_provider)
        return;
    const bool empty = m_provider->items().isEmpty();
    if (m_provider->listState() == ListState::Failed)
        m_states->setCurrentIndex(int(State::Failure));
    else if (m_provider->isFirstLoadRunning() || (empty && !m_answered))
        m_states->setCurrentIndex(int(State::Loading));
    else
        m_states->setCurrentIndex(int(empty ? State::Empty : State::List));
    // The column is made to follow nothing by itself, so without this call it would keep the
    // entries of the earlier rows.
    m_column->sync();
    m_footer->refresh();
    placeFab();
}

void Videos::openShortVideos()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute([]() -> QWidget* { return new TikTok(true); }, QStringLiteral("TikTok")));
}

void Videos::placeFab()
{
    // The button sits at the right edge, or at the left in a right-to-left layout, with the same
    // margin from the side and the bottom.
    const int x = layoutDirection() == Qt::RightToLeft ? videos_page::kFabMargin : width() - videos_page::kFabMargin - videos_page::kFabSize;
    m_fab->move(x, height() - videos_page::kFabMargin - videos_page::kFabSize);
    m_fab->raise();
}

bool Videos::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
        // The texts depend on the scope around the page, which can differ under a new parent, so
        // it is looked up on both events.
        AppScope::follow(this, m_scope, [this] {
            m_fab->setToolTip(AppScope::textsOf(this).videos());
            m_fab->setAccessibleName(AppScope::textsOf(this).videos());
            update();
        });
        break;
    // A change of direction moves the button to the other side without any resize, so it needs its
    // own case.
    case QEvent::LayoutDirectionChange:
        placeFab();
        break;
    default:
        break;
    }
    return handled;
}

void Videos::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeFab();
}

// On a first show the constructor has already set this page's controller, so the block below is
// skipped unless another page has taken the provider over.
void Videos::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeFab();
    // Shown again after a list of the same kind above it went: paging follows
    // this list again.
    if (m_provider && m_provider->controller() != m_controller) {
        // Set before the load is asked for, so that the load runs with this page's controller in
        // place.
        m_provider->setController(m_controller);
        if (m_provider->isFirstLoadRunning())
            m_provider->firstLoad();
    }
}

#include "Videos.moc"
