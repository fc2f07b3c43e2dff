#include "Admin/Activities_Images.h"

#include "Admin/ActivitiesAdd.h"
#include "Admin/AdminCards.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThinScrollBars.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace activities_images {

constexpr int kMaxFormWidth = 640;
constexpr int kTileHeight = 112;
constexpr int kThumbSide = 240;
constexpr int kClearSide = 28;
const char* const kUploadingAnimation = "assets/images/Animation/uploading.json";
const QString kUpdatePath = QStringLiteral("API/Admin_kw/Activities/Activities_image_Update");

// A chosen picture cropped to fill its tile, with a clear button over its
// corner.
class ImageTile final : public QWidget {
public:
    ImageTile(const QString& path, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("activityImageTile"));
        setProperty("path", path);
        setToolTip(QFileInfo(path).fileName());
        setFixedHeight(kTileHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        if (full.isValid())
            reader.setScaledSize(full.scaled(kThumbSide, kThumbSide, Qt::KeepAspectRatioByExpanding));
        m_image = reader.read();

        m_clear = new QToolButton(this);
        m_clear->setObjectName(QStringLiteral("activityImageClear"));
        m_clear->setToolTip(QStringLiteral("إزالة"));
        m_clear->setAutoRaise(true);
        m_clear->setCursor(Qt::PointingHandCursor);
        m_clear->setIconSize(QSize(18, 18));
        m_clear->setIcon(assets::icon(QStringLiteral("close"), Qt::white));
        m_clear->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0, 0, 0, 140); border-radius: %1px; }")
                                   .arg(kClearSide / 2));
        m_clear->setFixedSize(kClearSide, kClearSide);
    }

    QToolButton* clearButton() const { return m_clear; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // At the tile's reading start.
        const int x = isRightToLeft() ? width() - kClearSide - 4 : 4;
        m_clear->move(x, 4);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (m_image.isNull()) {
            painter.fillRect(rect(), palette().mid());
            return;
        }
        // The middle of the picture in the tile's proportions.
        QRect source(QPoint(0, 0), size().scaled(m_image.size(), Qt::KeepAspectRatio));
        source.moveCenter(m_image.rect().center());
        painter.drawImage(rect(), m_image, source);
    }

private:
    QImage m_image;
    QToolButton* m_clear = nullptr;
};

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

    m_progressBar = new QProgressBar(form.form);
    m_progressBar->setObjectName(QStringLiteral("activityUploadProgress"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_progressBar->hide();
    form.column->addWidget(m_progressBar);
    m_progressText = plainLabel(QString(), form.form);
    m_progressText->setObjectName(QStringLiteral("activityUploadProgressText"));
    m_progressText->setAlignment(Qt::AlignCenter);
    m_progressText->hide();
    form.column->addWidget(m_progressText);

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
    auto* gridScroll = new QScrollArea(m_media);
    gridScroll->setWidgetResizable(true);
    gridScroll->setFrameShape(QFrame::NoFrame);
    design::useThinScrollBars(gridScroll);
    m_grid = new QWidget(gridScroll);
    m_grid->setObjectName(QStringLiteral("activityImageGrid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(4);
    for (int column = 0; column < kColumns; ++column)
        m_gridLayout->setColumnStretch(column, 1);
    gridScroll->setWidget(m_grid);
    m_media->addWidget(gridScroll);
    form.column->addWidget(m_media);

    m_actions = new QStackedWidget(form.form);
    m_uploadButton = new AppButton(AppButton::Text, QStringLiteral("تحديث الصور ألأن"), m_actions);
    m_uploadButton->setObjectName(QStringLiteral("activityUploadButton"));
    m_uploadButton->setIconName(QStringLiteral("update"));
    m_uploadButton->setKeepsCase(true);
    connect(m_uploadButton, &AppButton::clicked, this, [this] { upload(); });
    auto* idle = new QWidget(m_actions);
    auto* idleRow = new QHBoxLayout(idle);
    idleRow->setContentsMargins(0, 0, 0, 0);
    idleRow->addWidget(m_uploadButton, 0, Qt::AlignCenter);
    m_actions->addWidget(idle);
    m_savingView = new QWidget(m_actions);
    m_savingView->setObjectName(QStringLiteral("activitySavingView"));
    auto* saving = new QHBoxLayout(m_savingView);
    saving->setContentsMargins(0, 0, 0, 0);
    saving->addStretch(1);
    auto* dots = new LottieWidget(QString::fromLatin1(activity_form::kSavingAnimation), m_savingView);
    dots->setFixedSize(90, 44);
    saving->addWidget(dots);
    saving->addWidget(plainLabel(QStringLiteral("جاري الحفظ...."), m_savingView));
    saving->addStretch(1);
    m_actions->addWidget(m_savingView);
    m_actions->setFixedHeight(56);
    form.column->addWidget(m_actions);
    form.column->addStretch(1);

    rebuildImages();
}

void Activities_Images::pickImages()
{
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    QPointer<Activities_Images> self(this);
    picker->pickFiles(QStringLiteral("رفع صورة"), activity_form::imageFilters(),
                      [self](std::optional<QStringList> paths) {
        // A cancelled or empty choice keeps the pictures chosen before.
        if (!self || !paths || paths->isEmpty())
            return;
        self->m_images = *paths;
        self->rebuildImages();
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
    m_progress = 0;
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
            if (!self || total <= 0)
                return;
            self->m_progress = qreal(sent) / qreal(total) * 100.0;
            self->m_progressBar->setValue(MultipartForm::progressPercent(sent, total));
            self->m_progressText->setText(MultipartForm::progressText(sent, total));
        });
}

void Activities_Images::setUploading(bool uploading)
{
    m_uploading = uploading;
    if (uploading) {
        m_progressBar->setValue(0);
        m_progressText->setText(MultipartForm::progressText(0, 1));
    }
    m_progressBar->setVisible(uploading);
    m_progressText->setVisible(uploading);
    m_actions->setCurrentWidget(uploading ? m_savingView : m_actions->widget(0));
}

void Activities_Images::rebuildImages()
{
    using activities_images::ImageTile;
    while (QLayoutItem* item = m_gridLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Gone from sight at once; deleted later, as a tile's own clear
            // button may have started this.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (int row = 0; row < m_gridLayout->rowCount(); ++row)
        m_gridLayout->setRowStretch(row, 0);
    for (int index = 0; index < m_images.size(); ++index) {
        auto* tile = new ImageTile(m_images.at(index), m_grid);
        tile->setProperty("position", index + 1);
        connect(tile->clearButton(), &QToolButton::clicked, this, [this, index] { removeImage(index); });
        m_gridLayout->addWidget(tile, index / kColumns, index % kColumns);
    }
    m_gridLayout->setRowStretch(int((m_images.size() + kColumns - 1) / kColumns), 1);
    const bool empty = m_images.isEmpty();
    m_media->setCurrentIndex(empty ? 0 : 1);
    m_media->setFixedHeight(empty ? kEmptyHeight : kGridHeight);
    emit imagesChanged();
}
