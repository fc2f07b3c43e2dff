/*
 * Turns a QR text into an opened payment screen. Camera and picture are two ways in that meet in
 * qr_check: it splits the text into receipt numbers, hands several to the combined screen and asks
 * the server about a single one. The busy state spans the work from decoding or checking to the
 * answer, and the paths through decodePicture and qr_check close with finish, which frees the
 * buttons and emits checkFinished. Callbacks that may come back after the screen is gone hold it
 * through a QPointer.
 */
#include "Admin/Pay/PayCheck.h"

#include "Admin/Admin_Page.h"
#include "Admin/Pay/QRScannerScreen.h"
#include "Model/Payment.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Json.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/Qr/QrPlugin.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/DesignTokens.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace pay_check_screen {

const QString kCheckPath = QStringLiteral("API/Admin_kw/Pay/payCheck");
constexpr int kCameraLabelPixels = 20;
constexpr int kPictureLabelPixels = 18;
constexpr int kButtonGap = 16;
constexpr int kProgressGap = 20;
constexpr int kColumnMaxWidth = 520;

// font() gives a read-only reference, so a copy is changed and set back; family and weight stay as
// they were.
void setLabelPixels(QWidget* widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

} // namespace pay_check_screen

// One entry in the file dialog's "Name (*.a *.b)" form. It goes by file ending only: a listed file
// may still fail to decode and then ends in unreadableImageText().
QStringList PayCheck::imageFilters()
{
    return {QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)")};
}

// " 12, 15 " gives "12" and "15"; "12,,15" and "12," are refused for their empty part. An empty
// text splits into one empty part and is refused too, so a returned list has at least one number,
// which qr_check relies on for first(). Numbers stay text: leading zeros survive and no length
// overflows. Duplicates are kept, so "5,5" counts as two.
std::optional<QStringList> PayCheck::receiptNumbers(const QString& text)
{
    // ASCII digits only: a sign, a decimal point or Arabic-Indic digits make the whole text
    // invalid.
    static const QRegularExpression kNumber(QStringLiteral("^[0-9]+$"));
    QStringList numbers;
    for (const QString& part : text.trimmed().split(QLatin1Char(','))) {
        const QString number = part.trimmed();
        if (!kNumber.match(number).hasMatch())
            return std::nullopt;
        numbers.append(number);
    }
    return numbers;
}

PayCheck::PayCheck(QWidget* parent) : QWidget(parent)
{
    using namespace pay_check_screen;
    setObjectName(QStringLiteral("PayCheck"));
    setLayoutDirection(Qt::RightToLeft);
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(titleText(), this);
    outer->addWidget(m_frame);

    auto* holder = new QWidget(m_frame->bodyWidget());
    holder->setMaximumWidth(kColumnMaxWidth);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    column->setSpacing(0);

    m_cameraButton = new AppButton(AppButton::Filled, cameraText(), holder);
    m_cameraButton->setObjectName(QStringLiteral("scanWithCameraButton"));
    m_cameraButton->setIconName(QStringLiteral("qr_code_scanner"));
    m_cameraButton->setKeepsCase(true);
    setLabelPixels(m_cameraButton, kCameraLabelPixels);
    connect(m_cameraButton, &QPushButton::clicked, this, &PayCheck::openScanner);
    column->addWidget(m_cameraButton);
    column->addSpacing(kButtonGap);

    m_pictureButton = new AppButton(AppButton::Outlined, pictureText(), holder);
    m_pictureButton->setObjectName(QStringLiteral("readFromPictureButton"));
    m_pictureButton->setIconName(QStringLiteral("image_search"));
    m_pictureButton->setKeepsCase(true);
    setLabelPixels(m_pictureButton, kPictureLabelPixels);
    connect(m_pictureButton, &QPushButton::clicked, this, &PayCheck::pickAndDecodeQrImage);
    column->addWidget(m_pictureButton);

    m_progressBox = new QWidget(holder);
    m_progressBox->setObjectName(QStringLiteral("checkProgress"));
    auto* progressLine = new QVBoxLayout(m_progressBox);
    progressLine->setContentsMargins(0, kProgressGap, 0, 0);
    m_progress = new ProgressRing(36, m_progressBox);
    m_progress->setIndeterminate();
    progressLine->addWidget(m_progress, 0, Qt::AlignHCenter);
    m_progressBox->hide();
    column->addWidget(m_progressBox);

    // The holder takes two of four shares, up to its maximum width. With 1200 pixels to share, its
    // half would be 600, so it stops at 520 and each side gets 340.
    auto* centring = new QHBoxLayout;
    centring->addStretch(1);
    centring->addWidget(holder, 2);
    centring->addStretch(1);
    m_frame->body()->addStretch(1);
    m_frame->body()->addLayout(centring);
    m_frame->body()->addStretch(1);
}

PayCheck::~PayCheck() = default;

// Switches the flag, both buttons and the ring together; change m_busy only here, or the buttons
// and isBusy() drift apart.
void PayCheck::setBusy(bool busy)
{
    m_busy = busy;
    m_cameraButton->setEnabled(!busy);
    m_pictureButton->setEnabled(!busy);
    m_progressBox->setVisible(busy);
}

// The state is cleared before the signal, so a listener finds isBusy() false and may start the
// next check at once.
void PayCheck::finish()
{
    setBusy(false);
    emit checkFinished();
}

void PayCheck::openScanner()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // Without a reader the camera would show codes it never reads.
    if (!qrplugin::available()) {
        showMessage(qrplugin::missingText(AppScope::textsOf(this)), this);
        return;
    }
    // The source is made before the screen, so a computer without a camera gets a message here and
    // no empty scanner page is pushed.
    std::unique_ptr<QrFrameSource> source = qrscan::makeSource();
    if (!source) {
        showMessage(noCameraText(), this);
        return;
    }
    // The scanner lives in the navigator, apart from this widget, so its callback must test
    // whether PayCheck still exists.
    QPointer<PayCheck> self(this);
    auto* scanner = new QRScannerScreen(
        [self](const QString& text) {
            if (!self)
                return;
            // The scanner is popped before the check: qr_check can push the combined screen at
            // once, and a later pop would take that one off instead. An empty text only closes the
            // scanner.
            if (Navigator* owner = Navigator::of(self))
                owner->pop();
            if (!text.isEmpty())
                self->qr_check(text, Origin::Camera);
        },
        std::move(source));
    // The scanner holds the camera and shows no text that depends on the
    // language: a switch keeps it rather than opening the camera twice.
    Navigator::setFollowsLanguage(scanner);
    SlideRightRoute route(scanner);
    route.name = QStringLiteral("QRScannerScreen");
    navigator->push(route);
}

// Does nothing without a file picker or while a check is running. The busy state begins in
// decodePicture, not while the dialog is open.
void PayCheck::pickAndDecodeQrImage()
{
    FilePicker* picker = platform().filePicker();
    if (!picker || m_busy)
        return;
    // Said before a picture is asked for that cannot be read.
    if (!qrplugin::available()) {
        showMessage(qrplugin::missingText(AppScope::textsOf(this)), this);
        return;
    }
    QPointer<PayCheck> self(this);
    picker->pickFile(pictureText(), imageFilters(), [self](std::optional<QString> path) {
        // A cancelled dialog leaves the screen as it was.
        if (!self || !path || path->isEmpty())
            return;
        self->decodePicture(*path);
    });
}

// Three failures are told apart: a file that does not open or decode, a picture without a code,
// and a code with an empty text. On success the screen stays busy and qr_check takes over the duty
// to call finish.
void PayCheck::decodePicture(const QString& path)
{
    setBusy(true);
    QFile file(path);
    // The picture format is detected from the bytes, so a PNG saved with a .jpg ending still
    // loads. A file that fails to open gives a null image and shares the next branch.
    const QImage image = file.open(QIODevice::ReadOnly) ? QImage::fromData(file.readAll()) : QImage();
    if (image.isNull()) {
        showMessage(unreadableImageText(), this);
        finish();
        return;
    }
    const qrscan::Decoded decoded = qrscan::decode(image);
    if (!decoded.found) {
        qDebug().noquote() << "QR image decode error: " + decoded.error;
        showMessage(noCodeText(), this);
        finish();
        return;
    }
    if (decoded.text.isEmpty()) {
        showMessage(invalidCodeText(), this);
        finish();
        return;
    }
    qr_check(decoded.text, Origin::Picture);
}

void PayCheck::qr_check(const QString& text, Origin origin)
{
    using namespace pay_check_screen;
    // Already set on the picture path, but the camera path arrives here idle.
    setBusy(true);
    const std::optional<QStringList> numbers = receiptNumbers(text);
    if (!numbers) {
        showMessage(invalidCodeText(), this);
        finish();
        return;
    }
    // "12,15" goes on as the list "12", "15" without a request from here, so the check counts as
    // finished once the screen is asked for, not when its payments are loaded.
    if (numbers->size() > 1) {
        // The combined screen loads the payments itself.
        openAdminScreen(this, QStringLiteral("PayDetailsMultiple"), QStringLiteral("وصل دفع مجمّع"),
                        {{QStringLiteral("payIds"), *numbers}});
        finish();
        return;
    }
    // The number is sent as it was read, together with the season code the session holds at this
    // moment.
    const FormBody form{{QStringLiteral("payId"), numbers->first()},
                        {QStringLiteral("code"), session().seasonCodeText()}};
    net::ReadRequest request;
    request.url = net::apiAddress(kCheckPath);
    request.form = form;
    // null is the server's "no such payment", as an empty list is. A row
    // without its number or with an amount that does not read is no payment
    // to show: the answer is a failure, never "no such payment".
    request.unwrap = [](Json&& answer) {
        return pay::paymentRows(answer.is_null() ? Json::array() : std::move(answer));
    };
    // The origin matters in one branch only, the answer that is not JSON; the other outcomes are
    // reported alike for camera and picture.
    net::read(this, std::move(request), [this, origin](net::ReadAnswer& answer) {
        if (answer.rows()) {
            openAdminScreen(this, QStringLiteral("PayDetails"), QStringLiteral("تفاصيل الدفع"),
                            {{QStringLiteral("paymentJson"), screens::rowValue(std::move(answer.value.front()))}});
        } else if (answer.empty()) {
            // No payment of that number.
            showMessage(unknownText(), this);
        } else if (answer.problem == net::ReadProblem::NotJson) {
            // A broken answer reads as an unreadable code on the picture
            // path; the camera path has already closed and says nothing.
            if (origin == Origin::Picture)
                showMessage(noCodeText(), this);
        } else {
            // In the reader's words: an answer that is not a list of
            // payments is a failure, never "no such payment"; a 401 ended the
            // session.
            showMessage(answer.failure, this);
        }
        // Reached from every branch, the silent one included; without it the buttons would stay
        // disabled after the answer.
        finish();
    });
}

// Has to run before the screen can be opened by this name; each opening gets a new PayCheck, and
// the arguments are ignored.
void registerPayCheck()
{
    screens::registerScreen(QStringLiteral("PayCheck"), [](const QVariantMap&) -> QWidget* { return new PayCheck; });
}
