#include "Admin/Activities_Images.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/AdminCards.h"
#include "Admin/PhotoUpload.h"
#include "UI/Design/FormPieces.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "Widget/LottieWidget.h"

#include <QCheckBox>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace activities_images {

constexpr int kMaxFormWidth = 640;
const char* const kUploadingAnimation = "assets/images/Animation/uploading.json";
const QString kUpdatePath = QStringLiteral("API/Admin_kw/Activities/Activities_image_Update");

} // namespace activities_images

Activities_Images::Activities_Images(const QString& id, QWidget* parent) : QWidget(parent), m_id(id)
{
    using namespace activities_images;
    setObjectName(QStringLiteral("activitiesImages"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أضافة صور الفعالية"), this);
    m_frame->setObjectName(QStringLiteral("activitiesImagesFrame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, QStringLiteral("activitiesImagesArea"), kMaxFormWidth, 12);

    m_deleteBox = new QCheckBox(QStringLiteral("حذف الصور السابقة"), form.form);
    m_deleteBox->setObjectName(QStringLiteral("activityDeleteEarlier"));
    m_deleteBox->setChecked(false);
    connect(m_deleteBox, &QCheckBox::toggled, this, [this](bool checked) { m_deleteEarlier = checked; });
    form.column->addWidget(m_deleteBox);

    m_progress = new photo_upload::UploadProgress(QStringLiteral("activityUploadProgress"),
                                                  QStringLiteral("activityUploadProgressText"), form.form);
    form.column->addWidget(m_progress);

    m_pick = new AppButton(AppButton::Outlined, QStringLiteral("رفع صورة"), form.form);
    m_pick->setObjectName(QStringLiteral("activityPickImages"));
    m_pick->setIconName(QStringLiteral("upload"));
    m_pick->setKeepsCase(true);
    connect(m_pick, &AppButton::clicked, this, [this] { pickImages(); });
    form.column->addWidget(m_pick);

    m_media = new QStackedWidget(form.form);
    m_media->setObjectName(QStringLiteral("activityImagesMedia"));
    auto* animation = new LottieWidget(QString::fromLatin1(kUploadingAnimation), m_media);
    animation->setObjectName(QStringLiteral("activityImagesEmpty"));
    m_media->addWidget(animation);
    m_grid = new form_pieces::PictureGrid(QStringLiteral("activityImageGrid"), QStringLiteral("activityImageTile"),
                                         form_pieces::PictureGrid::Cells::Plain, m_media);
    m_grid->setRemovable(QStringLiteral("activityImageClear"));
    connect(m_grid, &form_pieces::PictureGrid::removeRequested, this, &Activities_Images::removeImage);
    m_media->addWidget(m_grid);
    form.column->addWidget(m_media);

    const activity_form::ActionStack action = activity_form::actionStack(
        QStringLiteral("تحديث الصور ألأن"), QStringLiteral("activityUploadButton"), QStringLiteral("update"), form.form);
    m_actions = action.stack;
    m_uploadButton = action.button;
    m_savingView = action.savingView;
    connect(m_uploadButton, &AppButton::clicked, this, [this] { upload(); });
    form.column->addWidget(m_actions);
    form.column->addStretch(1);

    rebuildImages();
}

qreal Activities_Images::progress() const
{
    return m_progress->percentage();
}

QProgressBar* Activities_Images::progressBar() const
{
    return m_progress->bar();
}

QLabel* Activities_Images::progressLabel() const
{
    return m_progress->text();
}

void Activities_Images::pickImages()
{
    photo_upload::pickPictures(this, QStringLiteral("رفع صورة"), [this](const QStringList& paths) {
        m_images = paths;
        rebuildImages();
    });
}

void Activities_Images::removeImage(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_images.removeAt(index);
    rebuildImages();
}

void Activities_Images::upload()
{
    if (m_uploading)
        return;
    if (m_images.isEmpty()) {
        showMessage(QStringLiteral("أختر الصور اولاً"), this);
        return;
    }
    MultipartForm form;
    form.addText(QStringLiteral("id"), m_id)
        .addText(QStringLiteral("deleteIMG"), m_deleteEarlier ? QStringLiteral("true") : QStringLiteral("false"))
        .addNumberedFiles(m_images);
    setUploading(true);
    QPointer<Activities_Images> self(this);
    form.post(
        net::apiAddress(activities_images::kUpdatePath), this, net::AnswerRule::Multipart,
        [self](const net::AdminAnswer& answer) {
            if (!self)
                return;
            admin_cards::reportAnswer(answer, self, QStringLiteral("تم اضافة الصور بنجاح"),
                                      QStringLiteral("لم يتم حفظ بنجاح"));
            self->setUploading(false);
            emit self->uploadFinished();
        },
        [self](qint64 sent, qint64 total) {
            if (self)
                self->m_progress->report(sent, total);
        });
}

void Activities_Images::setUploading(bool uploading)
{
    m_uploading = uploading;
    if (uploading)
        m_progress->start();
    else
        m_progress->finish();
    m_actions->setCurrentWidget(uploading ? m_savingView : m_actions->widget(0));
}

void Activities_Images::rebuildImages()
{
    m_grid->setPictures(m_images);
    const bool empty = m_images.isEmpty();
    m_media->setCurrentIndex(empty ? 0 : 1);
    m_media->setFixedHeight(empty ? kEmptyHeight : kGridHeight);
    emit imagesChanged();
}
