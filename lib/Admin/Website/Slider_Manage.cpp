/*
 * Shows the pictures an administrator has chosen as round tiles and sends them to the server as
 * one multipart form that takes the place of the slider's current set. The list of chosen paths
 * drives the view: each rebuild recreates the tiles, switches between the grid and a line of text,
 * and updates the count label. That label gives the number of chosen pictures, or the number of
 * live slides while none is chosen. An upload reports back through a guarded pointer, so its
 * result is still judged and told after the screen has closed.
 */
#include "Admin/Website/Slider_Manage.h"

#include "Admin/AdminCards.h"
#include "Admin/PhotoUpload.h"
#include "Providers/ProviderQuery.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/Json.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/SnackBar_Message.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/BidiText.h"
#include "UI/Assets.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace slider_manage {

constexpr int kMaxFormWidth = 720;
constexpr int kFrameMargin = 5;
constexpr int kBorder = 1;
// The margin and border are counted on both sides, so a tile is 2 * (5 + 1) = 12 pixels wider than
// its picture. paintEvent takes the same 6 pixels off each edge, which leaves the picture exactly
// kPictureSide wide.
constexpr int kTileSide = Slider_Manage::kPictureSide + 2 * (kFrameMargin + kBorder);
// Half of this is the button's corner radius (13), which makes the square button a circle.
constexpr int kClearSide = 26;
// Used for both the animation and the stack that holds it, so swapping the button for the dots
// does not move the layout.
constexpr int kDotsHeight = 70;
// The empty grid's line of text.
constexpr int kEmptyHeight = 40;
const char* const kLoadingAnimation = "assets/images/Animation/loading-dots-in-yellow.json";
const QString kSliderPath = QStringLiteral("API/Admin_kw/Slider/Slider");

// A chosen picture cropped to a circle inside a round black frame, with a
// clear button at the cell's reading start.
class SliderTile final : public QWidget {
public:
    // Decodes the file once, already reduced to about the size it is painted at, so a large photo
    // is not held in memory at full resolution.
    SliderTile(const QString& path, QWidget* parent) : QWidget(parent)
    {
        setProperty("path", path);
        setToolTip(QFileInfo(path).fileName());
        setFixedSize(kTileSide, kTileSide);
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // Read before decoding, since the reduced size has to be set before read(). It is the size
        // before any rotation stored in the file, which does no harm here: the target is a square,
        // so the shorter side fills it either way round.
        const QSize full = reader.size();
        // Twice the side, for high-density screens.
        const int side = 2 * Slider_Manage::kPictureSide;
        // A format that cannot tell its size up front is decoded at full size instead.
        if (full.isValid())
            reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatioByExpanding));
        // Null when the file cannot be decoded; paintEvent then fills the circle with a plain
        // palette colour.
        m_image = reader.read();

        m_clear = new QToolButton(this);
        m_clear->setObjectName(QStringLiteral("sliderImageClear"));
        m_clear->setToolTip(QStringLiteral("إزالة"));
        m_clear->setAutoRaise(true);
        m_clear->setCursor(Qt::PointingHandCursor);
        m_clear->setIconSize(QSize(16, 16));
        m_clear->setIcon(assets::icon(QStringLiteral("close"), Qt::white));
        // Hover: red accent at 40 %; pressed: white at 70 %.
        m_clear->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0, 0, 0, 140); border-radius: %1px; }"
                                              "QToolButton:hover { background: rgba(255, 82, 82, 102); }"
                                              "QToolButton:pressed { background: rgba(255, 255, 255, 178); }")
                                   .arg(kClearSide / 2));
        m_clear->setFixedSize(kClearSide, kClearSide);
    }

    QToolButton* clearButton() const { return m_clear; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The reading start is the right edge in a right-to-left layout, so x is the width less
        // the button's 26 pixels there, and 0 otherwise.
        m_clear->move(isRightToLeft() ? width() - kClearSide : 0, 0);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Half a pixel in on each side, so the one-pixel ring falls wholly inside the widget and
        // is not cut at its edges.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QRectF picture = QRectF(rect()).adjusted(kBorder + kFrameMargin, kBorder + kFrameMargin,
                                                       -(kBorder + kFrameMargin), -(kBorder + kFrameMargin));
        // The clip must be gone before the ring is drawn: the ring lies outside the picture's
        // circle and would be clipped away.
        painter.save();
        QPainterPath clip;
        clip.addEllipse(picture);
        painter.setClipPath(clip);
        if (m_image.isNull()) {
            painter.fillRect(picture, palette().mid());
        } else {
            // The middle of the picture, square.
            QRect source(QPoint(0, 0), QSize(1, 1).scaled(m_image.size(), Qt::KeepAspectRatio));
            // The source is the largest square that fits the picture, moved to its middle. A 300 x
            // 200 picture gives a 200 x 200 square over columns 50 to 249, so only the left and
            // right edges are lost.
            source.moveCenter(m_image.rect().center());
            painter.drawImage(picture, m_image, source);
        }
        painter.restore();
        painter.setPen(QPen(Qt::black, kBorder));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(frame);
    }

private:
    QImage m_image;
    QToolButton* m_clear = nullptr;
};

// The chosen pictures in five columns, scrolling when they take more rows
// than the grid's height.
class SliderGrid final : public QScrollArea {
public:
    // Asked for by a picture's clear button, with the picture's index.
    std::function<void(int index)> removeRequested;

    explicit SliderGrid(QWidget* parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("sliderImageArea"));
        // Lets the inner widget follow the viewport's width, which the evenly stretched columns
        // then share.
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        design::useThinScrollBars(this);
        m_grid = new QWidget(this);
        m_grid->setObjectName(QStringLiteral("sliderImageGrid"));
        auto* layout = new QGridLayout(m_grid);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        for (int column = 0; column < Slider_Manage::kColumns; ++column)
            layout->setColumnStretch(column, 1);
        setWidget(m_grid);
    }

    // Replaces all tiles instead of patching them, because each clear button carries its picture's
    // index and removing one picture shifts those after it.
    void setPictures(const QStringList& paths)
    {
        auto* layout = static_cast<QGridLayout*>(m_grid->layout());
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                // Deleted later: a cell's own clear button may have started this.
                widget->hide();
                widget->deleteLater();
            }
            // takeAt hands over the layout item but not its widget, so the two are released
            // separately.
            delete item;
        }
        // QGridLayout keeps its rows and their stretch after the items are gone. Without this
        // reset, the filler row of a longer earlier list would still take a share of the free
        // height.
        for (int row = 0; row < layout->rowCount(); ++row)
            layout->setRowStretch(row, 0);
        for (int index = 0; index < paths.size(); ++index) {
            auto* tile = new SliderTile(paths.at(index), m_grid);
            tile->setObjectName(QStringLiteral("sliderImageTile"));
            tile->setProperty("position", index + 1);
            // The index is captured by value and holds until the next setPictures, which makes new
            // tiles with new indexes.
            connect(tile->clearButton(), &QToolButton::clicked, this, [this, index] {
                if (removeRequested)
                    removeRequested(index);
            });
            // Fills row by row: with five columns, index 7 lands in row 1, column 2.
            layout->addWidget(tile, index / Slider_Manage::kColumns, index % Slider_Manage::kColumns, Qt::AlignCenter);
        }
        // The first row after the tiles takes the spare height, so a short list stays at the top.
        // Seven pictures in five columns give (7 + 4) / 5 = 2: rows 0 and 1 hold tiles and row 2
        // stretches.
        layout->setRowStretch(int((paths.size() + Slider_Manage::kColumns - 1) / Slider_Manage::kColumns), 1);
    }

private:
    QWidget* m_grid = nullptr;
};

// An absent count and a count of zero read differently: the first shows an ellipsis, the second
// "0".
QString countText(std::optional<qsizetype> count)
{
    // Unknown until the live slides are read.
    return QStringLiteral("أجمالي الصور : ") + bidi::isolateLtr(count ? QString::number(*count) : QStringLiteral("…"));
}

} // namespace slider_manage

// Sorts a reply into three ends, not two, because a write whose result is unclear must not be
// reported as one that changed nothing. Unknown is asked about first, so it cannot fall through to
// Failed.
Slider_Manage::Outcome Slider_Manage::outcomeOf(const net::Reply& reply)
{
    const net::AdminAnswer status = net::readAnswer(reply, net::AnswerRule::StatusOnly);
    if (status.outcome == net::AnswerOutcome::Unknown)
        return Outcome::Unknown;
    if (!status.succeeded())
        return Outcome::Failed;
    // The answer must be JSON; nothing in it is read. A 2xx the app cannot
    // read was taken by the server, which may have replaced the slides.
    return reply.json() ? Outcome::Saved : Outcome::Unknown;
}

// Builds the widgets from top to bottom and fills them last, since rebuildImages uses the grid,
// the media stack and the count label.
Slider_Manage::Slider_Manage(QWidget* parent) : PictureUploadScreen(QStringLiteral("رفع الصور"), parent)
{
    using namespace slider_manage;
    setObjectName(QStringLiteral("sliderManage"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أدارة صور السلايدر"), this);
    m_frame->setObjectName(QStringLiteral("sliderManageFrame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, QStringLiteral("sliderManageArea"), kMaxFormWidth, 12);

    form.column->addWidget(admin_cards::themeDivider(form.form, QStringLiteral("sliderDivider")));
    m_pick = new AppButton(AppButton::Text, QStringLiteral("رفع الصور"), form.form);
    m_pick->setObjectName(QStringLiteral("sliderPickImages"));
    m_pick->setIconName(QStringLiteral("upload"));
    m_pick->setKeepsCase(true);
    connect(m_pick, &AppButton::clicked, this, [this] { pickImages(); });
    form.column->addWidget(m_pick, 0, Qt::AlignCenter);
    form.column->addWidget(admin_cards::themeDivider(form.form, QStringLiteral("sliderDivider")));

    m_progress = new photo_upload::UploadProgress(QStringLiteral("sliderUploadProgress"),
                                                  QStringLiteral("sliderUploadProgressText"), form.form);
    form.column->addWidget(m_progress);

    m_count = plainLabel(countText(std::nullopt), form.form);
    m_count->setObjectName(QStringLiteral("sliderImageCount"));
    form.column->addWidget(m_count);

    // The order of the pages matters: rebuildImages picks page 0 for the empty text and page 1 for
    // the grid.
    m_media = new QStackedWidget(form.form);
    m_media->setObjectName(QStringLiteral("sliderImagesMedia"));
    auto* empty = new QWidget(m_media);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    QLabel* emptyText = plainLabel(QStringLiteral("ستظهر الصور التي ترفعها هنا"), empty);
    emptyText->setObjectName(QStringLiteral("sliderImagesEmpty"));
    emptyText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    emptyColumn->addWidget(emptyText, 0, Qt::AlignTop);
    m_media->addWidget(empty);
    m_grid = new SliderGrid(m_media);
    m_grid->removeRequested = [this](int index) { removeImage(index); };
    m_media->addWidget(m_grid);
    form.column->addWidget(m_media);

    form.column->addWidget(admin_cards::themeDivider(form.form, QStringLiteral("sliderDivider")));
    // Page 0 holds the upload button and page 1 the loading dots, both in the same fixed height.
    m_actions = new QStackedWidget(form.form);
    auto* idle = new QWidget(m_actions);
    auto* idleRow = new QHBoxLayout(idle);
    idleRow->setContentsMargins(0, 0, 0, 0);
    m_uploadButton = new AppButton(AppButton::Filled, QStringLiteral("تحديث صور السلايدر"), idle);
    m_uploadButton->setObjectName(QStringLiteral("sliderUploadButton"));
    m_uploadButton->setIconName(QStringLiteral("upload"));
    m_uploadButton->setKeepsCase(true);
    connect(m_uploadButton, &AppButton::clicked, this, [this] { upload(); });
    idleRow->addWidget(m_uploadButton, 0, Qt::AlignCenter);
    m_actions->addWidget(idle);
    auto* dots = new LottieWidget(QString::fromLatin1(kLoadingAnimation), m_actions);
    dots->setObjectName(QStringLiteral("sliderSavingView"));
    dots->setFixedHeight(kDotsHeight);
    m_savingView = dots;
    m_actions->addWidget(dots);
    m_actions->setFixedHeight(kDotsHeight);
    form.column->addWidget(m_actions);
    form.column->addStretch(1);

    rebuildImages();
    loadLiveCount();
}

// Checks everything before the form is built: an upload under way is left alone, and an empty list
// or an undecodable file ends with a message and nothing sent.
void Slider_Manage::upload()
{
    if (m_uploading)
        return;
    if (m_images.isEmpty()) {
        showMessage(QStringLiteral("اختر الصور اولا"), this);
        return;
    }
    const QString failure = QStringLiteral("لم يتم حفظ بنجاح");
    // Only pictures go to the slider.
    if (photo_upload::firstUndecodable(m_images)) {
        qWarning() << "Slider not sent: a chosen file is not a picture";
        showMessage(failure, this);
        return;
    }
    // Parts "1", "2", ...: no extension, so no other content type.
    MultipartForm form;
    form.addSeasonCode();
    for (int i = 0; i < m_images.size(); ++i)
        form.addFile(QStringLiteral("images[]"), m_images.at(i), QString::number(i + 1),
                     QByteArrayLiteral("application/octet-stream"));
    // Comes before send, so that the reply's setUploading(false) is the later of the two even if
    // the reply arrives during the call.
    setUploading(true);
    const QString url = net::apiAddress(slider_manage::kSliderPath);
    // A form that was not sent has been logged already.
    auto sent = std::make_shared<bool>(false);
    // Becomes null once the screen is destroyed; the callbacks below may outlive it and must test
    // it before touching a member.
    QPointer<Slider_Manage> self(this);
    // No context: closing the screen does not cut the upload short.
    const QObject* request = form.send(
        url, nullptr,
        [self, url, sent, failure](const net::Reply& reply) {
            const Outcome outcome = outcomeOf(reply);
            // The flag is shared because the callback is made before send returns and sets it. It
            // stays false for a form that never left, which keeps that failure from being logged
            // twice.
            if (outcome != Outcome::Saved && *sent)
                net::logFailure(QStringLiteral("POST"), url, reply.status,
                                outcome == Outcome::Unknown ? QStringLiteral("outcome unknown") : reply.errorString);
            // A 2xx that could not be read may have replaced the slides.
            net::judgeWrite(outcome == Outcome::Saved     ? net::WriteEnd::Done
                            : outcome == Outcome::Unknown ? net::WriteEnd::Unknown
                                                          : net::WriteEnd::Failed,
                            reply.answered());
            // With the screen gone there is no widget to show a message on, so the result goes
            // through write_notice and no member is touched.
            if (!self) {
                write_notice::tell(outcome == Outcome::Saved     ? write_notice::Outcome::Done
                                   : outcome == Outcome::Unknown ? write_notice::Outcome::Unknown
                                                                 : write_notice::Outcome::Failed,
                                   url, reply.answered());
                return;
            }
            if (outcome == Outcome::Saved) {
                // The chosen set replaced the slider's.
                self->m_liveCount = int(self->m_images.size());
                showMessage(QStringLiteral("تم تعديل الصور بنجاح"), self);
            } else {
                showMessage(outcome == Outcome::Unknown ? net::unknownText(url, reply.answered()) : failure, self);
            }
            // Ends the uploading state before the signal, so a listener already finds the screen
            // ready for another upload.
            self->setUploading(false);
            emit self->uploadFinished();
        },
        [self](qint64 sentBytes, qint64 total) {
            // Progress can still arrive after the screen has closed, and is then dropped.
            if (self)
                self->m_progress->report(sentBytes, total);
        });
    *sent = request != nullptr;
}

// Asks for the slides now live, for this season's code, just to count them. The label keeps its
// ellipsis until the answer is in.
void Slider_Manage::loadLiveCount()
{
    const QString url = net::apiAddress(QStringLiteral("API/Slider.php?code=") + providers::seasonCode());
    net::ReadRequest request;
    request.url = url;
    // Asks for the slides without the cache, as an older stored list could give a count that no
    // longer holds.
    request.cached = false;
    net::read(this, std::move(request), [this](net::ReadAnswer& answer) {
        // The count stays unknown; what went wrong is told.
        if (answer.failed()) {
            showMessage(answer.failure, this);
            return;
        }
        // An empty answer is a known count of zero, unlike a failed read, which leaves the count
        // unset.
        m_liveCount = answer.empty() ? 0 : int(answer.value.size());
        showCount();
    });
}

// Chosen pictures take precedence over the live count: with 5 live slides and 3 chosen pictures it
// shows 3, and 5 again once the choice is emptied.
void Slider_Manage::showCount()
{
    using slider_manage::countText;
    m_count->setText(m_images.isEmpty() ? countText(m_liveCount ? std::optional<qsizetype>(*m_liveCount) : std::nullopt)
                                        : countText(m_images.size()));
}

// Brings the whole view in line with m_images; run it after each change to that list, or the
// tiles' indexes no longer match it.
void Slider_Manage::rebuildImages()
{
    m_grid->setPictures(m_images);
    const bool empty = m_images.isEmpty();
    m_media->setCurrentIndex(empty ? 0 : 1);
    // The height is fixed in both states: a single line of text when empty, otherwise the grid's
    // own height, within which further rows scroll.
    m_media->setFixedHeight(empty ? slider_manage::kEmptyHeight : kGridHeight);
    showCount();
    // Emitted last, so listeners find the grid and the count already up to date.
    emit imagesChanged();
}
