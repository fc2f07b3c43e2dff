/*
 * Collects a gallery title and picture files and uploads them as one multipart form. Picked files
 * that decode replace m_files, and rebuildFiles() shows them; add() checks the input and
 * AddPhotos_Code() sends it. Whether the form was sent or held back, the outcome goes through one
 * finish callback, which ends the uploading state. An upload may outlast the screen, so its
 * callbacks hold guarded pointers instead of relying on the screen.
 */
#include "Admin/Website/Photos_Add.h"

#include "Admin/AdminCards.h"
#include "Admin/PhotoUpload.h"
#include "Admin/Website/Photos_Manage.h"
#include "Services/FailureWords.h"
#include "Services/Messages/SendLatch.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/FormPieces.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "UI/ProviderList.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace photos_add_screen {

constexpr int kMaxFormWidth = 640;
constexpr int kSavingDotsHeight = 120;
const char* const kEmptyAnimation = "assets/images/Animation/uploading.json";
const QString kAddPath = QStringLiteral("API/Admin_kw/Photos/Photos_Add");

} // namespace photos_add_screen

Photos_Add::Photos_Add(QWidget* parent) : QWidget(parent)
{
    using namespace photos_add_screen;
    setObjectName(QStringLiteral("photosAdd"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أضافة صور جديدة"), this);
    m_frame->setObjectName(QStringLiteral("photosAddFrame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, QStringLiteral("photosAddArea"), kMaxFormWidth, 12);

    form.column->addWidget(admin_cards::themeDivider(form.form, QStringLiteral("photosAddTopDivider")));
    m_gallery = new TextField(form.form);
    m_gallery->setObjectName(QStringLiteral("photosAddGallery"));
    m_gallery->setLeadingIcon(QStringLiteral("text_fields"));
    m_gallery->setPlaceholderText(QStringLiteral("عنوان مجلد الصور"));
    form.column->addWidget(m_gallery);

    m_progress = new photo_upload::UploadProgress(QStringLiteral("photosAddProgress"),
                                                  QStringLiteral("photosAddProgressText"), form.form);
    form.column->addWidget(m_progress);

    form.column->addWidget(admin_cards::themeDivider(form.form, QStringLiteral("photosAddPickDivider")));
    m_pick = new AppButton(AppButton::Outlined, QStringLiteral("رفع صورة"), form.form);
    m_pick->setObjectName(QStringLiteral("photosAddPick"));
    m_pick->setIconName(QStringLiteral("upload"));
    m_pick->setKeepsCase(true);
    connect(m_pick, &AppButton::clicked, this, &Photos_Add::_pickImages);
    form.column->addWidget(m_pick);
    form.column->addWidget(admin_cards::themeDivider(form.form, QStringLiteral("photosAddGridDivider")));

    m_media = new QStackedWidget(form.form);
    m_media->setObjectName(QStringLiteral("photosAddMedia"));
    auto* animation = new LottieWidget(QString::fromLatin1(kEmptyAnimation), m_media);
    animation->setObjectName(QStringLiteral("photosAddEmpty"));
    // The animation must be added before the grid: rebuildFiles() selects them by index, 0 for no
    // files and 1 for some.
    m_media->addWidget(animation);
    m_grid = new form_pieces::PictureGrid(QStringLiteral("photosAddGrid"), QStringLiteral("photosAddTile"),
                                         form_pieces::PictureGrid::Cells::Plain, m_media);
    m_grid->setRemovable(QStringLiteral("photosAddClear"));
    // The index refers to m_files, which the grid was given in the same order.
    connect(m_grid, &form_pieces::PictureGrid::removeRequested, this, &Photos_Add::removeFile);
    m_media->addWidget(m_grid);
    form.column->addWidget(m_media);

    const activity_form::ActionStack action = photo_upload::tealSavingActions(
        QStringLiteral("أضافة ألأن"), QStringLiteral("photosAddButton"), QStringLiteral("photosAddSavingView"),
        kSavingDotsHeight, form.form);
    m_actions = action.stack;
    m_addButton = action.button;
    m_savingView = action.savingView;
    connect(m_addButton, &AppButton::clicked, this, &Photos_Add::add);
    form.column->addWidget(m_actions);
    form.column->addStretch(1);

    // Both calls need the widgets built above. They bring the screen to its starting state: no
    // files, no upload, the button showing.
    rebuildFiles();
    setUploading(false);
}

QStringList Photos_Add::imageFilters()
{
    // Each suffix is listed in small and in capital letters, for dialogs that match names by case;
    // a mixed form such as ".Jpg" is not listed.
    return {QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.PNG *.JPG *.JPEG *.BMP *.GIF *.WEBP)")};
}

qreal Photos_Add::percentage() const
{
    return m_progress->percentage();
}

QProgressBar* Photos_Add::progressBar() const
{
    return m_progress->bar();
}

QLabel* Photos_Add::progressLabel() const
{
    return m_progress->text();
}

QString Photos_Add::galleryText() const
{
    return m_gallery->text();
}

void Photos_Add::setGalleryText(const QString& text)
{
    m_gallery->setText(text);
}

void Photos_Add::_pickImages()
{
    // A cancelled or empty choice keeps the files chosen before.
    photo_upload::pickPictures(this, QStringLiteral("رفع صورة"), imageFilters(), [this](const QStringList& paths) {
        QStringList pictures;
        for (const QString& path : paths) {
            // Judged by content, not by suffix: of five chosen paths, two of which do not decode,
            // the other three are kept without a message.
            if (photo_upload::decodesAsPicture(path))
                pictures.append(path);
        }
        // Also reached when files were chosen but none of them decodes; the earlier files stay
        // then too.
        if (pictures.isEmpty()) {
            showMessage(QStringLiteral("أختر الصور اولاً"), this);
            return;
        }
        // A new choice replaces the earlier one and is not added to it.
        m_files = pictures;
        rebuildFiles();
        // Tells the latch that the content is new, so a button held after a successful upload can
        // be used again.
        SendLatch::noteChange(this);
    });
}

void Photos_Add::removeFile(int index)
{
    // Valid positions run from 0 to size - 1; with three files, index 3 is ignored.
    if (index < 0 || index >= m_files.size())
        return;
    m_files.removeAt(index);
    rebuildFiles();
    SendLatch::noteChange(this);
}

void Photos_Add::add()
{
    // Comes before the input checks, so a second click during an upload does nothing and shows no
    // message.
    if (m_uploading)
        return;
    // A title of spaces alone counts as empty; the upload sends the title trimmed in the same way.
    if (m_gallery->text().trimmed().isEmpty()) {
        showMessage(QStringLiteral("أدخل عنوان مجلد الصور اولاً"), this);
        return;
    }
    if (m_files.isEmpty()) {
        showMessage(QStringLiteral("أختر الصور اولاً"), this);
        return;
    }
    // From here on the title is not blank and at least one file is chosen; AddPhotos_Code() does
    // not check either again.
    AddPhotos_Code();
}

void Photos_Add::AddPhotos_Code()
{
    // Set before the files are tested, so that both ways out below end with finish() clearing it.
    setUploading(true);
    // A file changed or gone since it was chosen is not sent as a picture.
    const bool allDecode = !photo_upload::firstUndecodable(m_files);
    QPointer<Photos_Add> self(this);
    // The galleries' list reloads when this screen closes, which may be
    // before the photos are stored: then the stored upload reloads it.
    QPointer<Photos_Provider> provider = &ProviderList::get<Photos_Provider>();
    // Captures guarded pointers by value and nothing of this object, so it can run after the
    // screen is destroyed.
    auto finish = [self, provider](const net::AdminAnswer& answer) {
        if (!self) {
            // Only a stored upload changes the galleries, so a failure leaves the list alone; the
            // notice is given in both cases.
            if (answer.succeeded())
                Photos_Manage::reread(provider);
            write_notice::tell(answer);
            return;
        }
        const bool added = admin_cards::reportAnswer(answer, self, QStringLiteral("تم اضافة الصور بنجاح"),
                                                     QStringLiteral("لم يتم حفظ بنجاح"));
        self->setUploading(false);
        // Uploaded: the same photos are not sent again until something changes.
        if (added)
            SendLatch::hold(self, self->addButton());
        // Sent after success and failure alike, once the uploading state has been cleared.
        emit self->uploadFinished();
    };
    if (!allDecode) {
        qWarning().noquote() << net::logLine(QStringLiteral("POST"), net::apiAddress(photos_add_screen::kAddPath))
                             << "not sent: a file is not a picture";
        // A locally made answer lets finish() report the unreadable file and reset the screen just
        // as it does for an answer from the server.
        net::AdminAnswer unsent;
        unsent.message = failure_words::fileUnreadableWords();
        // Queued, so the outcome arrives after this method has returned, as a network answer
        // would. With the screen as context, Qt drops the call if the screen is destroyed first.
        QMetaObject::invokeMethod(this, [finish, unsent] { finish(unsent); }, Qt::QueuedConnection);
        return;
    }
    MultipartForm form;
    form.addSeasonCode()
        .addText(QStringLiteral("gallery"), m_gallery->text().trimmed())
        .addNumberedFiles(m_files);
    // The upload goes on when the screen closes; only its display goes with it.
    form.post(net::apiAddress(photos_add_screen::kAddPath), nullptr, net::AnswerRule::Multipart, finish,
              [self](qint64 sent, qint64 total) {
        // Progress has nowhere to go without the screen and is skipped, while the upload itself
        // continues.
        if (self)
            self->showProgress(sent, total);
    });
}

void Photos_Add::showProgress(qint64 sent, qint64 total)
{
    m_progress->report(sent, total);
}

void Photos_Add::setUploading(bool uploading)
{
    m_uploading = uploading;
    // Every upload starts from 0.
    if (uploading)
        m_progress->start();
    else
        m_progress->finish();
    // Page 0 of the stack is the one shown whenever no upload runs.
    m_actions->setCurrentWidget(uploading ? m_savingView : m_actions->widget(0));
    // The height changes together with the page: 120 + 32 = 152 pixels for the saving view, 56
    // otherwise.
    m_actions->setFixedHeight(uploading ? photos_add_screen::kSavingDotsHeight + 32 : 56);
}

void Photos_Add::rebuildFiles()
{
    // The grid gets the complete list each time, so its positions keep matching m_files after a
    // removal.
    m_grid->setPictures(m_files);
    const bool empty = m_files.isEmpty();
    m_media->setCurrentIndex(empty ? 0 : 1);
    // The animation and the grid need different heights, so the height is switched along with the
    // page.
    m_media->setFixedHeight(empty ? kEmptyHeight : kGridHeight);
    // Sent last, when the grid and the page already show the new files.
    emit filesChanged();
}
