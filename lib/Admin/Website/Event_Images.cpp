#include "Admin/Website/Event_Images.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/AdminCards.h"
#include "Admin/PhotoUpload.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/FormPieces.h"
#include "UI/Design/PageFrame.h"
#include "Widget/LottieWidget.h"

#include <QCheckBox>
#include <QDebug>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace event_images {

constexpr int kMaxFormWidth = 640;
const char* const kUploadingAnimation = "assets/images/Animation/uploading.json";
const QString kUpdatePath = QStringLiteral("API/Admin_kw/Event/Event_image_Update");
const QString kFailure = QStringLiteral("لم يتم حفظ بنجاح");

} // namespace event_images

Event_Images::Event_Images(const QString& id, QWidget* parent) : QWidget(parent), m_id(id)
{
    using namespace event_images;
    setObjectName(QStringLiteral("eventImages"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أضافة صور الحدث"), this);
    m_frame->setObjectName(QStringLiteral("eventImagesFrame"));
    outer->addWidget(m_frame);
    const admin_cards::CentredForm form =
        admin_cards::centredForm(m_frame, QStringLiteral("eventImagesArea"), kMaxFormWidth, 12);

    m_deleteBox = new QCheckBox(QStringLiteral("حذف الصور السابقة"), form.form);
    m_deleteBox->setObjectName(QStringLiteral("eventDeleteEarlier"));
    connect(m_deleteBox, &QCheckBox::toggled, this, [this](bool checked) { m_deleteEarlier = checked; });
    form.column->addWidget(m_deleteBox);

    m_progress = new photo_upload::UploadProgress(QStringLiteral("eventUploadProgress"),
                                                  QStringLiteral("eventUploadProgressText"), form.form);
    form.column->addWidget(m_progress);

    form.column->addWidget(admin_cards::themeDivider(form.form, QStringLiteral("eventPickDivider")));
    m_pick = new AppButton(AppButton::Text, QStringLiteral("رفع صورة"), form.form);
    m_pick->setObjectName(QStringLiteral("eventPickImages"));
    m_pick->setIconName(QStringLiteral("upload"));
    m_pick->setKeepsCase(true);
    connect(m_pick, &AppButton::clicked, this, [this] { pickImages(); });
    form.column->addWidget(m_pick, 0, Qt::AlignCenter);
    form.column->addWidget(admin_cards::themeDivider(form.form, QStringLiteral("eventPickDivider")));

    m_media = new QStackedWidget(form.form);
    m_media->setObjectName(QStringLiteral("eventImagesMedia"));
    auto* animation = new LottieWidget(QString::fromLatin1(kUploadingAnimation), m_media);
    animation->setObjectName(QStringLiteral("eventImagesEmpty"));
    m_media->addWidget(animation);
    m_grid = new form_pieces::PictureGrid(QStringLiteral("eventImageGrid"), QStringLiteral("eventImageTile"),
                                         form_pieces::PictureGrid::Cells::Plain, m_media);
    m_grid->setRemovable(QStringLiteral("eventImageClear"));
    connect(m_grid, &form_pieces::PictureGrid::removeRequested, this, &Event_Images::removeImage);
    m_media->addWidget(m_grid);
    form.column->addWidget(m_media);

    const activity_form::ActionStack action = activity_form::actionStack(
        QStringLiteral("تحديث الصور ألأن"), QStringLiteral("eventUploadButton"), QStringLiteral("update"), form.form);
    m_actions = action.stack;
    m_uploadButton = action.button;
    m_savingView = action.savingView;
    connect(m_uploadButton, &AppButton::clicked, this, [this] { upload(); });
    form.column->addWidget(m_actions);
    form.column->addStretch(1);

    rebuildImages();
}

qreal Event_Images::progress() const
{
    return m_progress->percentage();
}

QWidget* Event_Images::progressView() const
{
    return m_progress;
}

QProgressBar* Event_Images::progressBar() const
{
    return m_progress->bar();
}

QLabel* Event_Images::progressLabel() const
{
    return m_progress->text();
}

void Event_Images::pickImages()
{
    photo_upload::pickPictures(this, QStringLiteral("رفع صورة"), [this](const QStringList& paths) {
        m_images = paths;
        rebuildImages();
    });
}

void Event_Images::removeImage(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_images.removeAt(index);
    rebuildImages();
}

void Event_Images::upload()
{
    if (m_uploading)
        return;
    if (m_images.isEmpty()) {
        showMessage(QStringLiteral("أختر الصور اولاً"), this);
        return;
    }
    // Only pictures go to the event's photos.
    if (photo_upload::firstUndecodable(m_images)) {
        qWarning() << "Event_image_Update not sent: a chosen file is not a picture";
        showMessage(event_images::kFailure, this);
        return;
    }
    MultipartForm form;
    form.addText(QStringLiteral("id"), m_id)
        .addText(QStringLiteral("deleteIMG"), m_deleteEarlier ? QStringLiteral("true") : QStringLiteral("false"))
        .addNumberedFiles(m_images);
    setUploading(true);
    // No context: closing the screen does not cut the upload short.
    QPointer<Event_Images> self(this);
    form.post(
        net::apiAddress(event_images::kUpdatePath), nullptr, net::AnswerRule::Multipart,
        [self](const net::AdminAnswer& answer) {
            if (!self)
                return;
            admin_cards::reportAnswer(answer, self, QStringLiteral("تم اضافة الصور بنجاح"), event_images::kFailure);
            self->setUploading(false);
            emit self->uploadFinished();
        },
        [self](qint64 sent, qint64 total) {
            if (self)
                self->m_progress->report(sent, total);
        });
}

void Event_Images::setUploading(bool uploading)
{
    m_uploading = uploading;
    if (uploading)
        m_progress->start();
    else
        m_progress->finish();
    m_actions->setCurrentWidget(uploading ? m_savingView : m_actions->widget(0));
}

void Event_Images::rebuildImages()
{
    m_grid->setPictures(m_images);
    const bool empty = m_images.isEmpty();
    m_media->setCurrentIndex(empty ? 0 : 1);
    m_media->setFixedHeight(empty ? kEmptyHeight : kGridHeight);
    emit imagesChanged();
}
