#include "Services/Viewer/saveImageToDevice.h"

#include "Services/SnackBar_Message.h"
#include "Services/Viewer/ImageSaving.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

void saveImageToDevice(const QString& url, QWidget* context)
{
    QPointer<QWidget> screen(context);
    imagesaving::downloadImage(url, nullptr, [screen](const imagesaving::Outcome& outcome) {
        QString message;
        switch (outcome.result) {
        case imagesaving::Result::DownloadFailed:
            qDebug().noquote() << QStringLiteral("حدث خطأ أثناء تحميل الصورة: ") + outcome.error;
            message = QStringLiteral("حدث خطأ أثناء تحميل الصورة");
            break;
        case imagesaving::Result::WriteFailed:
            qDebug().noquote() << QStringLiteral("حدث خطأ أثناء حفظ الصورة: ") + outcome.error;
            message = QStringLiteral("حدث خطأ أثناء حفظ الصورة");
            break;
        case imagesaving::Result::Saved:
            message = QStringLiteral("تم حفظ الصورة بنجاح");
            break;
        }
        if (screen)
            showMessage(message, screen);
    });
}
