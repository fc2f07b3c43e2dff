/*
 * Lets the user choose pictures and sends them to the server as one multipart form.
 * PictureUploadScreen keeps the chosen paths, the uploading state and the progress display, while
 * PhotoSetScreen builds the widgets and does the posting. Picking and removing both go through
 * chooseImages, which tells the unsaved-changes guard, stores the new list and redraws. An upload
 * runs from setUploading(true) through progress reports to finishUpload, and its callbacks hold
 * guarded pointers because the screen may close before the answer comes.
 */
#include "Admin/PhotoUpload.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/AdminCards.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/FormPieces.h"
#include "UI/Design/PageFrame.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace photo_upload_detail {

// The side a picture is decoded at to tell whether it is one.
constexpr int kProbeSide = 64;
constexpr int kTextGap = 20;
constexpr int kMaxFormWidth = 640;
const char* const kUploadingAnimation = "assets/images/Animation/uploading.json";
const char* const kDotsAnimation = "assets/images/Animation/loading-dots-in-yellow.json";
const QColor kTeal(0x00, 0x96, 0x88);
constexpr int kActionTextPixels = 18;

} // namespace photo_upload_detail

namespace photo_upload {

// Uses the activity form's image filters and leaves the rest to the overload below.
void pickPictures(QWidget* context, const QString& title, std::function<void(const QStringList& paths)> chosen)
{
    pickPictures(context, title, activity_form::imageFilters(), std::move(chosen));
}

void pickPictures(QWidget* context, const QString& title, const QStringList& filters,
                  std::function<void(const QStringList& paths)> chosen)
{
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    // The picker answers through a callback, by which time the context widget may be gone. The
    // guard then drops the answer, so chosen may safely capture that widget.
    QPointer<QWidget> guard(context);
    picker->pickFiles(title, filters, [guard, chosen = std::move(chosen)](std::optional<QStringList> paths) {
        // A cancelled or empty pick never reaches chosen, so an earlier selection stays as it was.
        if (!guard || !paths || paths->isEmpty())
            return;
        chosen(*paths);
    });
}

// Tests the content by really decoding it, since a file name or a readable header does not prove
// that the pixel data can be read. Reading at a small size keeps the test cheap for large photos.
bool decodesAsPicture(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // Scaling is asked for only when the header gives a size above the probe side. 4000x3000 is
    // read at 64x48; 4000x20 would come to 64x0, which expandedTo lifts to 64x1 so that a very
    // flat picture is not taken for a broken one. Without a known size the picture is read in
    // full.
    if (size.isValid() && (size.width() > photo_upload_detail::kProbeSide || size.height() > photo_upload_detail::kProbeSide))
        reader.setScaledSize(size.scaled(photo_upload_detail::kProbeSide, photo_upload_detail::kProbeSide,
                                         Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return !reader.read().isNull();
}

// Stops at the first file that fails, so later ones are not decoded. An empty list gives no value,
// the same as a list of good pictures.
std::optional<QString> firstUndecodable(const QStringList& paths)
{
    const auto found = std::find_if(paths.cbegin(), paths.cend(), [](const QString& path) { return !decodesAsPicture(path); });
    if (found == paths.cend())
        return std::nullopt;
    return *found;
}

// Starts hidden; start shows it and finish hides it again. The 0 of 1 given to progressText stands
// for an upload that has not begun and avoids a total of zero.
UploadProgress::UploadProgress(const QString& barName, const QString& textName, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(photo_upload_detail::kTextGap);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(barName);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    column->addWidget(m_bar);
    m_text = plainLabel(MultipartForm::progressText(0, 1), this);
    m_text->setObjectName(textName);
    m_text->setAlignment(Qt::AlignCenter);
    // "38% / 100%" reads left to right on an Arabic page too.
    m_text->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(m_text);
    hide();
}

void UploadProgress::start()
{
    // Everything is reset before showing, so a second upload does not open with the figures of the
    // first.
    m_percentage = 0;
    m_bar->setValue(0);
    m_text->setText(MultipartForm::progressText(0, 1));
    show();
}

void UploadProgress::report(qint64 sent, qint64 total)
{
    // Network progress can arrive with a total of zero or an unknown one. Such a report is
    // skipped, which avoids dividing by zero and leaves the last figures standing.
    if (total <= 0)
        return;
    // Keeps the exact fraction for percentage(), while the bar and the text take theirs from
    // MultipartForm. 500 of 2000 bytes gives 25.0, and the clamp holds a count beyond the total at
    // 100.
    m_percentage = std::clamp(qreal(sent) / qreal(total) * 100.0, 0.0, 100.0);
    m_bar->setValue(MultipartForm::progressPercent(sent, total));
    m_text->setText(MultipartForm::progressText(sent, total));
}

void UploadProgress::finish()
{
    hide();
}

// Builds two pages in one stack: the button first, then the dots with the saving text. The order
// matters, because setUploading returns to page 0 when the upload ends. The stack belongs to
// parent, and the returned struct only points into it.
activity_form::ActionStack tealSavingActions(const QString& text, const QString& buttonName, const QString& savingName,
                                             int dotsHeight, QWidget* parent)
{
    activity_form::ActionStack action;
    action.stack = new QStackedWidget(parent);
    auto* idle = new QWidget(action.stack);
    auto* idleRow = new QHBoxLayout(idle);
    idleRow->setContentsMargins(0, 0, 0, 0);
    action.button = new AppButton(AppButton::Filled, text, idle);
    action.button->setObjectName(buttonName);
    action.button->setAccent(photo_upload_detail::kTeal);
    action.button->setKeepsCase(true);
    action.button->setFont(
        withPixelSize(action.button->font(), photo_upload_detail::kActionTextPixels, QFont::DemiBold));
    idleRow->addWidget(action.button, 0, Qt::AlignCenter);
    action.stack->addWidget(idle);
    action.savingView = new QWidget(action.stack);
    action.savingView->setObjectName(savingName);
    auto* savingColumn = new QVBoxLayout(action.savingView);
    savingColumn->setContentsMargins(0, 0, 0, 0);
    auto* dots = new LottieWidget(QString::fromLatin1(photo_upload_detail::kDotsAnimation), action.savingView);
    dots->setFixedHeight(dotsHeight);
    savingColumn->addWidget(dots);
    savingColumn->addWidget(plainLabel(QStringLiteral("جاري الحفظ...."), action.savingView), 0, Qt::AlignHCenter);
    action.stack->addWidget(action.savingView);
    return action;
}

// Stores the title alone. A derived screen must create m_progress, m_actions and m_savingView
// before the progress accessors or setUploading are used.
PictureUploadScreen::PictureUploadScreen(const QString& pickTitle, QWidget* parent)
    : QWidget(parent), m_pickTitle(pickTitle)
{
}

qreal PictureUploadScreen::progress() const
{
    return m_progress->percentage();
}

QProgressBar* PictureUploadScreen::progressBar() const
{
    return m_progress->bar();
}

QLabel* PictureUploadScreen::progressLabel() const
{
    return m_progress->text();
}

void PictureUploadScreen::pickImages()
{
    // Capturing this is sound because the screen is also the context, so pickPictures drops the
    // answer once it is gone. A new pick replaces the earlier list and does not add to it.
    pickPictures(this, m_pickTitle, [this](const QStringList& paths) { chooseImages(paths); });
}

void PictureUploadScreen::removeImage(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    // Works on a copy so that chooseImages still sees the old list in m_images and can hand both
    // versions to the guard. An index outside the list changes nothing.
    QStringList left = m_images;
    left.removeAt(index);
    chooseImages(left);
}

void PictureUploadScreen::chooseImages(const QStringList& paths)
{
    // The pictures picked are the user's work until they are uploaded.
    UnsavedChangesGuard* guard = UnsavedChangesGuard::of(this);
    if (!guard)
        guard = UnsavedChangesGuard::ensure(this);
    // Must come before the assignment below, because the guard is given the earlier list together
    // with the new one.
    guard->noteChoice(QStringLiteral("pictures"), m_images, paths);
    m_images = paths;
    rebuildImages();
}

// Switches the flag, the progress display and the action page together, so they cannot disagree.
// Page 0 of m_actions has to be the one with the button.
void PictureUploadScreen::setUploading(bool uploading)
{
    m_uploading = uploading;
    if (uploading)
        m_progress->start();
    else
        m_progress->finish();
    m_actions->setCurrentWidget(uploading ? m_savingView : m_actions->widget(0));
}

void PictureUploadScreen::finishUpload()
{
    // The idle state is restored before the signal, so a listener finds the screen ready for
    // another upload.
    setUploading(false);
    emit uploadFinished();
}

// The returned function may be called after the screen has closed; it then does nothing.
std::function<void(qint64 sent, qint64 total)> PictureUploadScreen::progressReporter()
{
    QPointer<PictureUploadScreen> self(this);
    return [self](qint64 sent, qint64 total) {
        if (self)
            self->m_progress->report(sent, total);
    };
}

PhotoSetScreen::PhotoSetScreen(const PhotoSetLook& look, const QString& id, QWidget* parent)
    : PictureUploadScreen(QStringLiteral("رفع صورة"), parent), m_look(look), m_id(id)
{
    // The name helper refers to the prefix in the member m_look, not in the constructor's
    // argument. It joins prefix and part, so a prefix "news" with "UploadButton" names the widget
    // "newsUploadButton".
    const QString& prefix = m_look.prefix;
    auto name = [&prefix](const char* part) -> QString { return prefix + QLatin1String(part); };
    setObjectName(m_look.screenName);
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(m_look.title, this);
    m_frame->setObjectName(m_look.screenName + QStringLiteral("Frame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form = admin_cards::centredForm(
        m_frame, m_look.screenName + QStringLiteral("Area"), photo_upload_detail::kMaxFormWidth, 12);

    m_deleteBox = new QCheckBox(QStringLiteral("حذف الصور السابقة"), form.form);
    m_deleteBox->setObjectName(name("DeleteEarlier"));
    m_deleteBox->setChecked(false);
    // Mirrors the box into m_deleteEarlier, which upload reads when it fills the form.
    connect(m_deleteBox, &QCheckBox::toggled, this, [this](bool checked) { m_deleteEarlier = checked; });
    form.column->addWidget(m_deleteBox);

    m_progress = new UploadProgress(name("UploadProgress"), name("UploadProgressText"), form.form);
    form.column->addWidget(m_progress);

    // With textPick the button is a centred text button between two dividers; otherwise it is an
    // outlined one laid out without them.
    if (m_look.textPick)
        form.column->addWidget(admin_cards::themeDivider(form.form, name("PickDivider")));
    m_pick = new AppButton(m_look.textPick ? AppButton::Text : AppButton::Outlined, QStringLiteral("رفع صورة"), form.form);
    m_pick->setObjectName(name("PickImages"));
    m_pick->setIconName(QStringLiteral("upload"));
    m_pick->setKeepsCase(true);
    connect(m_pick, &AppButton::clicked, this, [this] { pickImages(); });
    if (m_look.textPick) {
        form.column->addWidget(m_pick, 0, Qt::AlignCenter);
        form.column->addWidget(admin_cards::themeDivider(form.form, name("PickDivider")));
    } else {
        form.column->addWidget(m_pick);
    }

    m_media = new QStackedWidget(form.form);
    m_media->setObjectName(name("ImagesMedia"));
    auto* animation = new LottieWidget(QString::fromLatin1(photo_upload_detail::kUploadingAnimation), m_media);
    animation->setObjectName(name("ImagesEmpty"));
    // The animation is added first and the grid second; rebuildImages selects them by the indexes
    // 0 and 1.
    m_media->addWidget(animation);
    m_grid = new form_pieces::PictureGrid(name("ImageGrid"), name("ImageTile"), form_pieces::PictureGrid::Cells::Plain,
                                         m_media);
    m_grid->setRemovable(name("ImageClear"));
    // A tile's clear button ends in removeImage, which redraws the grid through rebuildImages, so
    // the grid does not have to change its own list.
    connect(m_grid, &form_pieces::PictureGrid::removeRequested, this, &PhotoSetScreen::removeImage);
    m_media->addWidget(m_grid);
    form.column->addWidget(m_media);

    const activity_form::ActionStack action = activity_form::actionStack(
        QStringLiteral("تحديث الصور ألأن"), name("UploadButton"), QStringLiteral("update"), form.form);
    m_actions = action.stack;
    m_uploadButton = action.button;
    m_savingView = action.savingView;
    connect(m_uploadButton, &AppButton::clicked, this, [this] { upload(); });
    form.column->addWidget(m_actions);
    form.column->addStretch(1);

    // Runs last because it needs both the grid and the media stack. It brings the screen to its
    // empty state.
    rebuildImages();
}

// Checks in order that no upload is running, that there are pictures and, where the look demands
// it, that each file decodes. Nothing is sent and the state does not change unless all of these
// pass.
void PhotoSetScreen::upload()
{
    if (m_uploading)
        return;
    if (m_images.isEmpty()) {
        showMessage(QStringLiteral("أختر الصور اولاً"), this);
        return;
    }
    const QString failure = QStringLiteral("لم يتم حفظ بنجاح");
    if (m_look.picturesOnly && firstUndecodable(m_images)) {
        // Logs just the last segment of the path: "a/b/update" is written as "update".
        qWarning().noquote() << m_look.updatePath.section(QLatin1Char('/'), -1)
                             << "not sent: a chosen file is not a picture";
        showMessage(failure, this);
        return;
    }
    // The delete choice travels as the text "true" or "false" beside the id, and the pictures
    // follow in the order they were chosen.
    MultipartForm form;
    form.addText(QStringLiteral("id"), m_id)
        .addText(QStringLiteral("deleteIMG"), m_deleteEarlier ? QStringLiteral("true") : QStringLiteral("false"))
        .addNumberedFiles(m_images);
    // Set before posting, so the progress is reset before the first report and a second click is
    // turned away by the check at the top.
    setUploading(true);
    QPointer<PhotoSetScreen> self(this);
    // The upload goes on when the screen closes; its outcome is then told by
    // the application.
    form.post(
        net::apiAddress(m_look.updatePath), nullptr, net::AnswerRule::Multipart,
        [self, failure](const net::AdminAnswer& answer) {
            // With the screen gone there is nothing to update, so the answer goes to write_notice
            // and the rest is skipped.
            if (!self) {
                write_notice::tell(answer);
                return;
            }
            admin_cards::reportAnswer(answer, self, QStringLiteral("تم اضافة الصور بنجاح"), failure);
            // Runs whether the answer was a success or a failure, so the button comes back and the
            // user can try again.
            self->finishUpload();
        },
        progressReporter());
}

// Called by chooseImages after each change of the list and once by the constructor.
void PhotoSetScreen::rebuildImages()
{
    m_grid->setPictures(m_images);
    const bool empty = m_images.isEmpty();
    m_media->setCurrentIndex(empty ? 0 : 1);
    // A stacked widget takes its size hint from its largest page, not the visible one, so the
    // height is fixed to suit the page shown.
    m_media->setFixedHeight(empty ? kEmptyHeight : kGridHeight);
    emit imagesChanged();
}

} // namespace photo_upload
