#include "Admin/Website/Photos_Add.h"

#include "Admin/AdminCards.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/FormPieces.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/TextField.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace photos_add_screen {

constexpr int kMaxFormWidth = 640;
constexpr int kProgressGap = 20;
constexpr int kSavingDotsHeight = 120;
constexpr int kAddTextPixels = 18;
// A picture is decoded this small to tell whether it decodes at all.
constexpr int kProbeSide = 32;
const QColor kTeal(0x00, 0x96, 0x88);
const char* const kEmptyAnimation = "assets/images/Animation/uploading.json";
const char* const kDotsAnimation = "assets/images/Animation/loading-dots-in-yellow.json";
const QString kAddPath = QStringLiteral("API/Admin_kw/Photos/Photos_Add");

} // namespace photos_add_screen

Photos_Add::Photos_Add(QWidget* parent) : QWidget(parent)
{
    using namespace photos_add_screen;
    setObjectName(QStringLiteral("photosAdd"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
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

    m_progressBar = new QProgressBar(form.form);
    m_progressBar->setObjectName(QStringLiteral("photosAddProgress"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_progressBar->hide();
    form.column->addWidget(m_progressBar);
    m_progressGap = new QWidget(form.form);
    m_progressGap->setFixedHeight(kProgressGap - form.column->spacing());
    m_progressGap->hide();
    form.column->addWidget(m_progressGap);
    m_progressText = plainLabel(QString(), form.form);
    m_progressText->setObjectName(QStringLiteral("photosAddProgressText"));
    m_progressText->setAlignment(Qt::AlignCenter);
    m_progressText->hide();
    form.column->addWidget(m_progressText);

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
    m_media->addWidget(animation);
    m_grid = new form_pieces::PictureGrid(QStringLiteral("photosAddGrid"), QStringLiteral("photosAddTile"),
                                         form_pieces::PictureGrid::Cells::Plain, m_media);
    m_grid->setRemovable(QStringLiteral("photosAddClear"));
    connect(m_grid, &form_pieces::PictureGrid::removeRequested, this, &Photos_Add::removeFile);
    m_media->addWidget(m_grid);
    form.column->addWidget(m_media);

    m_actions = new QStackedWidget(form.form);
    auto* idle = new QWidget(m_actions);
    auto* idleRow = new QHBoxLayout(idle);
    idleRow->setContentsMargins(0, 0, 0, 0);
    m_addButton = new AppButton(AppButton::Filled, QStringLiteral("أضافة ألأن"), idle);
    m_addButton->setObjectName(QStringLiteral("photosAddButton"));
    m_addButton->setAccent(kTeal);
    m_addButton->setKeepsCase(true);
    m_addButton->setFont(withPixelSize(m_addButton->font(), kAddTextPixels, QFont::DemiBold));
    connect(m_addButton, &AppButton::clicked, this, &Photos_Add::add);
    idleRow->addWidget(m_addButton, 0, Qt::AlignCenter);
    m_actions->addWidget(idle);
    m_savingView = new QWidget(m_actions);
    m_savingView->setObjectName(QStringLiteral("photosAddSavingView"));
    auto* savingColumn = new QVBoxLayout(m_savingView);
    savingColumn->setContentsMargins(0, 0, 0, 0);
    auto* dots = new LottieWidget(QString::fromLatin1(kDotsAnimation), m_savingView);
    dots->setFixedHeight(kSavingDotsHeight);
    savingColumn->addWidget(dots);
    savingColumn->addWidget(plainLabel(QStringLiteral("جاري الحفظ...."), m_savingView), 0, Qt::AlignHCenter);
    m_actions->addWidget(m_savingView);
    form.column->addWidget(m_actions);
    form.column->addStretch(1);

    rebuildFiles();
    setUploading(false);
}

QStringList Photos_Add::imageFilters()
{
    return {QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.PNG *.JPG *.JPEG *.BMP *.GIF *.WEBP)")};
}

bool Photos_Add::decodes(const QString& path)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return false;
    // Decoding a small copy reads the whole stream without holding it large.
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size.scaled(photos_add_screen::kProbeSide, photos_add_screen::kProbeSide,
                                         Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return !reader.read().isNull();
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
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    QPointer<Photos_Add> self(this);
    picker->pickFiles(QStringLiteral("رفع صورة"), imageFilters(), [self](std::optional<QStringList> paths) {
        // A cancelled or empty choice keeps the files chosen before.
        if (!self || !paths || paths->isEmpty())
            return;
        QStringList pictures;
        for (const QString& path : std::as_const(*paths)) {
            if (decodes(path))
                pictures.append(path);
        }
        if (pictures.isEmpty()) {
            showMessage(QStringLiteral("أختر الصور اولاً"), self);
            return;
        }
        self->m_files = pictures;
        self->rebuildFiles();
    });
}

void Photos_Add::removeFile(int index)
{
    if (index < 0 || index >= m_files.size())
        return;
    m_files.removeAt(index);
    rebuildFiles();
}

void Photos_Add::add()
{
    if (m_uploading)
        return;
    if (m_gallery->text().trimmed().isEmpty()) {
        showMessage(QStringLiteral("أدخل عنوان مجلد الصور اولاً"), this);
        return;
    }
    if (m_files.isEmpty()) {
        showMessage(QStringLiteral("أختر الصور اولاً"), this);
        return;
    }
    AddPhotos_Code();
}

void Photos_Add::AddPhotos_Code()
{
    setUploading(true);
    // A file changed or gone since it was chosen is not sent as a picture.
    const bool allDecode = std::all_of(m_files.cbegin(), m_files.cend(), [](const QString& path) { return decodes(path); });
    QPointer<Photos_Add> self(this);
    auto finish = [self](const net::AdminAnswer& answer) {
        if (!self)
            return;
        admin_cards::reportAnswer(answer, self, QStringLiteral("تم اضافة الصور بنجاح"),
                                  QStringLiteral("لم يتم حفظ بنجاح"));
        self->setUploading(false);
        emit self->uploadFinished();
    };
    if (!allDecode) {
        qWarning().noquote() << net::logLine(QStringLiteral("POST"), net::apiAddress(photos_add_screen::kAddPath))
                             << "not sent: a file is not a picture";
        QMetaObject::invokeMethod(this, [finish] { finish(net::AdminAnswer{}); }, Qt::QueuedConnection);
        return;
    }
    MultipartForm form;
    form.addSeasonCode()
        .addText(QStringLiteral("gallery"), m_gallery->text().trimmed())
        .addNumberedFiles(m_files);
    form.post(net::apiAddress(photos_add_screen::kAddPath), this, net::AnswerRule::Multipart, finish,
              [self](qint64 sent, qint64 total) {
        if (self)
            self->showProgress(sent, total);
    });
}

void Photos_Add::showProgress(qint64 sent, qint64 total)
{
    if (total <= 0)
        return;
    m_percentage = std::clamp(qreal(sent) / qreal(total) * 100.0, 0.0, 100.0);
    m_progressBar->setValue(MultipartForm::progressPercent(sent, total));
    m_progressText->setText(MultipartForm::progressText(sent, total));
}

void Photos_Add::setUploading(bool uploading)
{
    m_uploading = uploading;
    if (uploading) {
        // Every upload starts from 0.
        m_percentage = 0;
        m_progressBar->setValue(0);
        m_progressText->setText(MultipartForm::progressText(0, 1));
    }
    m_progressBar->setVisible(uploading);
    m_progressGap->setVisible(uploading);
    m_progressText->setVisible(uploading);
    m_actions->setCurrentWidget(uploading ? m_savingView : m_actions->widget(0));
    m_actions->setFixedHeight(uploading ? photos_add_screen::kSavingDotsHeight + 32 : 56);
}

void Photos_Add::rebuildFiles()
{
    m_grid->setPictures(m_files);
    const bool empty = m_files.isEmpty();
    m_media->setCurrentIndex(empty ? 0 : 1);
    m_media->setFixedHeight(empty ? kEmptyHeight : kGridHeight);
    emit filesChanged();
}
