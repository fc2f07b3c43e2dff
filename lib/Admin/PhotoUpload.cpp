#include "Admin/PhotoUpload.h"

#include "Admin/ActivitiesAdd.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Widget/PlainLabel.h"

#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace photo_upload_detail {

// The side a picture is decoded at to tell whether it is one.
constexpr int kProbeSide = 64;
constexpr int kTextGap = 20;

} // namespace photo_upload_detail

namespace photo_upload {

void pickPictures(QWidget* context, const QString& title, std::function<void(const QStringList& paths)> chosen)
{
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    QPointer<QWidget> guard(context);
    picker->pickFiles(title, activity_form::imageFilters(),
                      [guard, chosen = std::move(chosen)](std::optional<QStringList> paths) {
        if (!guard || !paths || paths->isEmpty())
            return;
        chosen(*paths);
    });
}

bool decodesAsPicture(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > photo_upload_detail::kProbeSide || size.height() > photo_upload_detail::kProbeSide))
        reader.setScaledSize(size.scaled(photo_upload_detail::kProbeSide, photo_upload_detail::kProbeSide,
                                         Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return !reader.read().isNull();
}

std::optional<QString> firstUndecodable(const QStringList& paths)
{
    const auto found = std::find_if(paths.cbegin(), paths.cend(), [](const QString& path) { return !decodesAsPicture(path); });
    if (found == paths.cend())
        return std::nullopt;
    return *found;
}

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
    m_percentage = 0;
    m_bar->setValue(0);
    m_text->setText(MultipartForm::progressText(0, 1));
    show();
}

void UploadProgress::report(qint64 sent, qint64 total)
{
    if (total <= 0)
        return;
    m_percentage = std::clamp(qreal(sent) / qreal(total) * 100.0, 0.0, 100.0);
    m_bar->setValue(MultipartForm::progressPercent(sent, total));
    m_text->setText(MultipartForm::progressText(sent, total));
}

void UploadProgress::finish()
{
    hide();
}

} // namespace photo_upload
