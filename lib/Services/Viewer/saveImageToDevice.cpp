/*
 * Starts a download that ends in a saved file and reports the result: failures go to the debug
 * log, and the user gets a message in the viewer's language if the viewer still exists.
 */
#include "Services/Viewer/saveImageToDevice.h"

#include "Services/SnackBar_Message.h"
#include "Services/Viewer/ImageSaving.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

void saveImageToDevice(const QString& url, QWidget* context)
{
    // Becomes null when the widget is destroyed, which can happen before the callback runs.
    QPointer<QWidget> screen(context);
    imagesaving::downloadImage(url, nullptr, [screen](const imagesaving::Outcome& outcome) {
        if (outcome.result == imagesaving::Result::DownloadFailed)
            qDebug().noquote() << QStringLiteral("حدث خطأ أثناء تحميل الصورة: ") + outcome.error;
        else if (outcome.result == imagesaving::Result::WriteFailed)
            qDebug().noquote() << QStringLiteral("حدث خطأ أثناء حفظ الصورة: ") + outcome.error;
        // Checked after the logging, so a failure is logged even when the viewer has gone; from
        // here on the widget is needed, for its texts and to show the message.
        if (!screen)
            return;
        // Said in the language of the viewer it was asked from.
        const Languages& texts = AppScope::textsOf(screen);
        QString message;
        switch (outcome.result) {
        case imagesaving::Result::DownloadFailed:
            message = texts.choose(QStringLiteral("The picture could not be downloaded."),
                                   QStringLiteral("حدث خطأ أثناء تحميل الصورة"));
            break;
        case imagesaving::Result::WriteFailed:
            message = texts.choose(QStringLiteral("The picture could not be saved."),
                                   QStringLiteral("حدث خطأ أثناء حفظ الصورة"));
            break;
        case imagesaving::Result::Saved:
            message = texts.choose(QStringLiteral("The picture was saved."), QStringLiteral("تم حفظ الصورة بنجاح"));
            break;
        }
        showMessage(message, screen);
    });
}
