/*
 * Builds the page of one activity: a header with its title and age, a heart in the title bar, and
 * its photos three to a row. A read started by getData fills m_photos, rebuildGrid turns them into
 * rows of picture names for LazyRows, and redraw picks the page of the stack from the waiting and
 * failure flags together with whether photos are held. Colours and the age text are set apart from
 * this, in retext, which event hands to the page's scope. A tap on a cell carries the photo's
 * place in m_photos to openGallery, which pushes the viewer.
 */
#include "library/Activities_details.h"

#include "Home/HomeRecords.h"
#include "Providers/CachedRead.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"
#include "Services/Video/LikeButton.h"
#include "Services/Viewer/GalleryPhotosWidget.h"
#include "UI/AnimationTiming.h"
#include "UI/AppScope.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/SlideRightRoute.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/RelativeTime.h"
#include "library/ActivityLike.h"
#include "library/Activities_likes.h"
#include "library/StudentAreaLook.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace activity_details {

constexpr int kCellHeight = 170;
constexpr int kColumns = 3;
constexpr int kLetterMs = 45;
constexpr int kHeaderRadius = 12;

const char* const kWaitingAnimation = "assets/images/Animation/photo-activities.json";

// The title typed out letter by letter, once; a tap shows it whole.
class TypedTitle : public QLabel {
    Q_OBJECT
public:
    // The layout direction and alignment follow the script of the title itself, not the language
    // of the app, and the header's time label copies both from here. The text is cut to
    // kPageTextLimit before it is stored, so the typing time is counted on the cut text.
    TypedTitle(const QString& text, QWidget* parent) : QLabel(parent), m_text(shownText(text, kPageTextLimit))
    {
        setObjectName(QStringLiteral("activityDetailsTitle"));
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        QFont bold = font();
        bold.setPointSize(12);
        bold.setWeight(QFont::Black);
        setFont(bold);
        const bool arabic = isArabic(text);
        setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        setAlignment(Qt::AlignTop | Qt::AlignJustify | (arabic ? Qt::AlignRight : Qt::AlignLeft));
        setProperty("rightToLeft", arabic);
        // The time grows with the length: 20 letters ask for 20 * 45 = 900 ms before scaling. A
        // result of zero or less sets the whole text at once and makes no animation, so m_typing
        // stays null.
        const int duration = animation::scaled(kLetterMs * int(m_text.size()));
        if (duration <= 0) {
            QLabel::setText(m_text);
            return;
        }
        m_typing = new QVariantAnimation(this);
        m_typing->setStartValue(0);
        m_typing->setEndValue(int(m_text.size()));
        m_typing->setDuration(duration);
        connect(m_typing, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { QLabel::setText(m_text.left(value.toInt())); });
        // The animation deletes itself once it stops, which is why m_typing is a QPointer: it
        // turns null by itself, and complete can also be called after the typing has ended.
        m_typing->start(QAbstractAnimation::DeleteWhenStopped);
    }

    void complete()
    {
        // Stopped before the whole text is set, or the next step of the animation would cut the
        // title back to the letters typed so far.
        if (m_typing)
            m_typing->stop();
        QLabel::setText(m_text);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        complete();
        QLabel::mouseReleaseEvent(event);
    }

private:
    QString m_text;
    QPointer<QVariantAnimation> m_typing;
};

// The header card behind the title and the age.
class HeaderCard : public QWidget {
public:
    using QWidget::QWidget;
    // Set from outside by retext, which also has to call update, as a change of a plain field
    // repaints nothing.
    QColor fill = Qt::white;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(3.5, 2.5, -3.5, -3.5);
        // The shadow is three faint rounded rectangles, the widest first, each moved one pixel
        // down. Near the card all three overlap and further out only the widest is left, so it
        // fades outward. The card is inset to leave room for it.
        for (int i = 3; i >= 1; --i) {
            QPainterPath shadow;
            shadow.addRoundedRect(card.adjusted(-i, 1 - i, i, 1 + i), kHeaderRadius + i, kHeaderRadius + i);
            painter.fillPath(shadow, QColor(0, 0, 0, 9));
        }
        QPainterPath path;
        path.addRoundedRect(card, kHeaderRadius, kHeaderRadius);
        painter.fillPath(path, fill);
    }
};

// One cell of the grid: a card holding the photo as a circle.
class PhotoCell : public QWidget {
    Q_OBJECT
public:
    // The index is the photo's place in the whole album, not in its row, and comes back unchanged
    // in tapped.
    PhotoCell(const QString& url, int index, QWidget* parent) : QWidget(parent), m_index(index)
    {
        setObjectName(QStringLiteral("activityPhotoCell"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kCellHeight);
        m_photo = buildCachedNetworkImage(url, this);
        m_photo->setObjectName(QStringLiteral("activityPhoto"));
        // Presses on the picture go through to the cell, so the whole card answers a tap and not
        // just the rim around the circle.
        m_photo->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    CachedNetworkImage* photo() const { return m_photo; }
    QColor fill = Qt::white;

signals:
    void tapped(int index);

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The circle leaves 12 pixels at each end of the cell's shorter side: a cell 200 wide and
        // 170 high gives a side of 146, placed at 27, 12 with a radius of 73. A cell less than 24
        // pixels wide gives 0 rather than a negative size.
        const int side = std::max(0, std::min(width(), height()) - 24);
        m_photo->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
        m_photo->setCornerRadius(side / 2.0);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 10, 10);
        painter.fillPath(path, fill);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A press dragged off the cell before release opens nothing: the cell still gets the
        // release event, but the point lies outside it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit tapped(m_index);
    }

private:
    int m_index;
    CachedNetworkImage* m_photo;
};

// Pushed with how to make the page again, so a language switch remakes it.
void push(QWidget* from, const SlideRightRoute::Builder& make)
{
    // Outside a navigator nothing is pushed and the tap has no effect.
    if (Navigator* navigator = Navigator::of(from))
        navigator->pushMade(make);
}

} // namespace activity_details

Activities_details::Activities_details(const QString& id, const QString& title, const QString& createdate, bool liked,
                                       const QString& likes, QWidget* parent)
    : QWidget(parent), m_id(id), m_createdate(createdate)
{
    // Its like state stays across a language switch: the page redoes its
    // time text itself (retext) instead of being made again.
    Navigator::setFollowsLanguage(this);
    using namespace activity_details;
    setObjectName(QStringLiteral("activitiesDetails"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(AppScope::textsOf(parent ? parent : this).pleaseWait(), this);
    m_frame->setObjectName(QStringLiteral("activitiesDetailsFrame"));
    outer->addWidget(m_frame);

    m_like = activity_like::makeButton(id, liked, likes, QStringLiteral("love"), m_frame);
    m_like->setObjectName(QStringLiteral("activityDetailsLikeButton"));
    // In the title bar, not on a card: its count reads on the bar.
    m_like->setProperty("onCard", false);
    m_like->setProperty("onAppBar", true);
    // The builder holds its own copy of the id, so the page of likers can be made again without
    // reading anything from this one.
    connect(m_like, &LikeButton::longPressed, this, [this] { push(this, [id = m_id]() -> QWidget* { return new Activities_likes(id); }); });
    m_frame->addAction(m_like);

    QVBoxLayout* body = m_frame->body();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    auto* header = new HeaderCard(m_frame->bodyWidget());
    // Kept as a plain QWidget because the header file does not know HeaderCard. As retext casts it
    // back, nothing but a HeaderCard may be put here.
    m_header = header;
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(20, 14, 20, 16);
    headerColumn->setSpacing(6);
    m_title = new TypedTitle(title, header);
    m_time = new QLabel(header);
    m_time->setObjectName(QStringLiteral("activityDetailsTime"));
    // The time stands on the same side as the title, which must therefore be made first.
    m_time->setLayoutDirection(m_title->layoutDirection());
    m_time->setAlignment(m_title->alignment() & ~Qt::AlignJustify);
    headerColumn->addWidget(m_title);
    headerColumn->addWidget(m_time);
    auto* headerRow = new QVBoxLayout;
    headerRow->setContentsMargins(8, 8, 8, 4);
    headerRow->addWidget(header);
    body->addLayout(headerRow);

    // For redraw these pages are numbers, so the order they are added in counts: 0 is the waiting
    // animation, 1 the list page with the notice and the grid, 2 the failure view.
    m_states = new QStackedWidget(m_frame->bodyWidget());
    body->addWidget(m_states, 1);

    auto* waiting = new QWidget(m_states);
    auto* waitingColumn = new QVBoxLayout(waiting);
    auto* animation = new LottieWidget(QString::fromLatin1(kWaitingAnimation), waiting);
    animation->setObjectName(QStringLiteral("activityDetailsWaiting"));
    waitingColumn->addWidget(animation, 0, Qt::AlignCenter);
    m_states->addWidget(waiting);

    m_area = design::contentScrollArea(m_states, QStringLiteral("activityPhotosArea"));
    m_grid = new QWidget(m_area);
    m_grid->setObjectName(QStringLiteral("activityPhotosGrid"));
    auto* gridColumn = new QVBoxLayout(m_grid);
    gridColumn->setContentsMargins(6, 4, 6, 10);
    gridColumn->setSpacing(0);
    m_empty = new QLabel(QStringLiteral("لم يتم رفع الصور بعد "), m_grid);
    m_empty->setObjectName(QStringLiteral("activityPhotosEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    QFont emptyFont = m_empty->font();
    emptyFont.setPointSize(13);
    m_empty->setFont(emptyFont);
    m_empty->setContentsMargins(0, 40, 0, 40);
    gridColumn->addWidget(m_empty);
    // Takes the height left over, so that a few rows stay at the top instead of spreading over the
    // viewport.
    gridColumn->addStretch(1);
    m_area->setWidget(m_grid);
    m_area->setWidgetResizable(true);
    // The grid's rows go before the empty text, made as the grid scrolls.
    m_rows = new LazyRows(m_area, gridColumn, 0, this);
    // Photos kept after a failed read say they may be out of date.
    auto* listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_notice = new RefreshNotice([this] { return m_refreshFailed && !m_photos.isEmpty(); }, [this] { getData(); },
                                 listPage);
    listColumn->addWidget(m_notice);
    // The area was made under the stack but not added to it as a page. It moves into the list page
    // so that the notice stands above it and does not scroll away with the photos.
    m_area->setParent(listPage);
    listColumn->addWidget(m_area, 1);
    m_states->addWidget(listPage);
    m_failure = makeFailureView(m_states, QStringLiteral("activityPhotosFailure"), [this] { getData(); });
    m_states->addWidget(m_failure);
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        getData();
        done();
    });

    // Comes last, because getData calls redraw at once and that uses the frame, the heart, the
    // stack and the notice.
    getData();
}

Activities_details::~Activities_details()
{
    // Many rows take long to free: they go off the window's thread.
    net::freeAside(std::move(m_photos));
}

QString Activities_details::photosAddress(const QString& id)
{
    return net::apiAddress(QStringLiteral("API/Admin_kw/Activities/Activities_Show_img.php?id=") + net::queryValue(id));
}

QString Activities_details::photoFolder(const QString& id)
{
    return net::folderAddress(net::apiAddress(QStringLiteral("uploads/activities_student/")), id);
}

QString Activities_details::shownTitle() const
{
    return m_title->text();
}

// The constructor, a pull, the notice and the failure view all start a read here. The flags are
// reset and shown first while m_photos is left alone, so photos already on the page stay until an
// answer replaces them.
void Activities_details::getData()
{
    m_waiting = true;
    m_failed = false;
    m_refreshFailed = false;
    redraw();
    // An answer that is not a list of photos is a failure, never "no photos".
    providers::cachedRows(
        this, m_stream, photosAddress(m_id),
        [this](QList<Json>&& rows) {
            m_waiting = false;
            m_failed = false;
            // The photos replaced go aside when many.
            net::freeAside(std::exchange(m_photos, std::move(rows)));
            // The grid is built from m_photos, so this comes after the exchange. It also settles
            // whether the empty text shows, before redraw brings the list page forward.
            rebuildGrid();
            redraw();
        },
        [this](const QString& words) {
            m_waiting = false;
            m_failed = true;
            // The words are handed over even when older photos are held; redraw then keeps the
            // list page, and the failure view appears only when there are no photos to show.
            m_failure->showFailure(words);
            redraw();
        },
        [this](const QString&) {
            // Only the notice is affected here: the waiting and failed flags keep their values,
            // and so do the photos.
            m_refreshFailed = true;
            redraw();
        });
}

// With no photos held, a running read gives page 0, a failed one page 2 and an answered one page
// 1, where the empty text stands. With photos held it is page 1 in all three cases, so a failed
// read does not take an album off the page.
void Activities_details::redraw()
{
    const Languages& texts = AppScope::textsOf(this);
    // The title and the heart follow m_waiting alone, so during a pull they change even though the
    // photos stay in place.
    m_frame->setTitle(m_waiting ? texts.pleaseWait() : texts.activityDetails());
    m_like->setVisible(!m_waiting);
    // Photos shown stay while they are read again.
    if (m_waiting && m_photos.isEmpty())
        m_states->setCurrentIndex(0);
    else
        m_states->setCurrentIndex(m_failed && m_photos.isEmpty() ? 2 : 1);
    if (m_notice)
        m_notice->refresh();
}

void Activities_details::rebuildGrid()
{
    using namespace activity_details;
    // Each row of the grid by the pictures it shows: a read whose rows are
    // those shown changes nothing on screen, a changed one keeps the place.
    QList<QStringList> lines;
    // Cuts the photos into rows of up to three names: seven photos give rows of 3, 3 and 1, and no
    // photos give no row at all. The inner bound keeps the last row from reading past the end.
    for (qsizetype first = 0; first < m_photos.size(); first += kColumns) {
        QStringList pictures;
        for (qsizetype index = first; index < std::min(first + kColumns, m_photos.size()); ++index)
            pictures.append(json::field(m_photos[index], "image1"));
        lines.append(pictures);
    }
    const QString base = photoFolder(m_id);
    // The maker can run when a row is scrolled to, long after this call has ended. It therefore
    // reads m_lines, not the local lines, and holds its own copy of the folder address.
    m_rows->show(m_lines, lines, [this, base](int row) -> QWidget* {
        // One row of the grid: its photos, and room for those a short last row lacks.
        auto* line = new QWidget(m_grid);
        line->setObjectName(QStringLiteral("activityPhotoRow"));
        auto* cells = new QHBoxLayout(line);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(0);
        // Read when the row is made, so a row made after a theme change has the new colour; the
        // rows already there get it from retext.
        const QColor fill = studentarea::coloursOf(AppScope::themeOf(this)).strip;
        const QStringList& pictures = m_lines.at(row);
        for (int column = 0; column < kColumns; ++column) {
            if (column >= pictures.size()) {
                // An empty place the size of a photo's, so its photos line up with those above.
                cells->addWidget(new QWidget(line), 1);
                continue;
            }
            // The index counts through the whole album: row 2, column 0 is 2 * 3 + 0 = 6, the
            // seventh photo, the same place openGallery uses in m_photos.
            auto* cell = new PhotoCell(net::fileAddress(base, pictures.at(column)), row * kColumns + column, line);
            cell->fill = fill;
            connect(cell, &PhotoCell::tapped, this, [this](int tapped) { openGallery(tapped); });
            cells->addWidget(cell, 1);
        }
        return line;
    });
    m_empty->setVisible(m_photos.isEmpty());
}

void Activities_details::openGallery(int index)
{
    // The album's rows are shared with the viewer, not copied.
    activity_details::push(this, [items = m_photos, index, base = photoFolder(m_id)]() -> QWidget* {
        // The viewer gets the same field and folder the cells used, so the index leads to the
        // picture that was tapped.
        return new GalleryPhotosWidget(items, index, QStringLiteral("activities"), QStringLiteral("image1"), base);
    });
}

void Activities_details::retext()
{
    const studentarea::Colours colours = studentarea::coloursOf(AppScope::themeOf(this));
    static_cast<activity_details::HeaderCard*>(m_header)->fill = colours.strip;
    m_header->update();
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, colours.title);
    m_title->setPalette(palette);
    // The title's palette is carried on with one colour changed, so the time and the empty text
    // share the muted colour.
    palette.setColor(QPalette::WindowText, colours.muted);
    m_time->setPalette(palette);
    m_empty->setPalette(palette);
    // What relative_time::follow takes is a record and the name of a field, so the lone date is
    // wrapped in an object of its own.
    Json row = Json::object();
    row["createdate"] = json::toStd(m_createdate);
    relative_time::follow(m_time, row, "createdate");
    QPalette page = m_area->viewport()->palette();
    page.setColor(QPalette::Window, colours.page);
    m_area->viewport()->setPalette(page);
    // The grid paints no background of its own, so the page colour of the viewport behind it shows
    // between the cards.
    m_grid->setAutoFillBackground(false);
    m_area->viewport()->setAutoFillBackground(true);
    // Finds only the cells made so far. Rows not yet scrolled to have no widgets and read the
    // colour when they are made.
    for (auto* cell : m_grid->findChildren<activity_details::PhotoCell*>()) {
        cell->fill = colours.strip;
        cell->update();
    }
    redraw();
}

bool Activities_details::event(QEvent* event)
{
    // The constructor sets neither the colours nor the age text; that is left to retext, handed
    // over below. The scope depends on where the page stands, so it is followed anew whenever the
    // page gets another parent or is shown.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { retext(); });
    return handled;
}

#include "Activities_details.moc"
