#pragma once
// Checks a printed payment receipt by its QR code, read with a camera or
// from a picture, and opens the payment or payments the receipt names.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppButton;
class PageFrame;
class ProgressRing;

class PayCheck : public QWidget {
    Q_OBJECT
public:
    // Where a text came from: the two paths report a failed check differently.
    enum class Origin { Picture, Camera };

    static QString titleText() { return QStringLiteral("تحقق من صحة وصل الدفع"); }
    static QString cameraText() { return QStringLiteral("تفعيل الكاميرا لقراءة الباركود"); }
    static QString pictureText() { return QStringLiteral("قراءة الباركود من صورة"); }
    static QString noCameraText() { return QStringLiteral("لم يتم العثور على كاميرا"); }
    static QString unreadableImageText() { return QStringLiteral("تعذر قراءة الصورة"); }
    static QString noCodeText() { return QStringLiteral("لم يتم العثور على باركود صالح بالصورة"); }
    static QString invalidCodeText() { return QStringLiteral("الباركود غير صالح"); }
    static QString unknownText() { return QStringLiteral("لم يتم التعرف على الهوية"); }
    // The open dialog's filter: the picture types a receipt may be saved as.
    static QStringList imageFilters();

    // The receipt numbers of a QR text: after trimming, one number or
    // numbers joined by "," (each trimmed, none empty). None for any other
    // text, which is never sent.
    static std::optional<QStringList> receiptNumbers(const QString& text);

    explicit PayCheck(QWidget* parent = nullptr);
    ~PayCheck() override;

    bool isBusy() const { return m_busy; }
    AppButton* cameraButton() const { return m_cameraButton; }
    AppButton* pictureButton() const { return m_pictureButton; }

    // Pushes the camera screen; its first text is checked.
    void openScanner();
    // Asks for a picture, reads its QR code and checks the text.
    void pickAndDecodeQrImage();
    // Checks one QR text: several numbers open the combined details, one
    // number is looked up and opens its details.
    void qr_check(const QString& text, Origin origin);

signals:
    // A picture was read or a check ended, whatever the outcome.
    void checkFinished();

private:
    void setBusy(bool busy);
    void decodePicture(const QString& path);
    void finish();

    PageFrame* m_frame = nullptr;
    AppButton* m_cameraButton = nullptr;
    AppButton* m_pictureButton = nullptr;
    QWidget* m_progressBox = nullptr;
    ProgressRing* m_progress = nullptr;
    bool m_busy = false;
};

void registerPayCheck();
