#include "Admin/Pay/PaymentReceipt.h"

#include "Admin/LoginQrPayload.h"
#include "Admin/Pay/PaymentItem.h"
#include "Model/Payment.h"
#include "Services/AppServices.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Download/DownloadNaming.h"
#include "Services/Pdf/PdfKit.h"
#include "Services/SnackBar_Message.h"
#include "UI/Assets.h"
#include "UI/Navigator.h"
#include "UI/Theme/BidiText.h"
#include "Widget/Admin/ShowPDF.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace pay {

namespace payment_receipt {

constexpr qreal kContentWidth = kReceiptWidthPt - 2 * kReceiptMarginPt;

const QColor kLabelColour(0x61, 0x61, 0x61);
const QColor kCaptionColour(0x75, 0x75, 0x75);
const QColor kRuleColour(0xBD, 0xBD, 0xBD);
const QColor kTitleColour(0x0D, 0x47, 0xA1);
const QColor kBadgeColour(0x15, 0x65, 0xC0);
const QColor kLogoBorderColour(0xBB, 0xDE, 0xFB);

// Info line: label 9 pt, a 6 pt gap, value 10 pt (11 pt bold), 2 pt above and below.
constexpr qreal kLabelSize = 9;
constexpr qreal kValueSize = 10;
constexpr qreal kBoldValueSize = 11;
constexpr qreal kLabelGap = 6;
constexpr qreal kInfoPadding = 2;
// Divider: a 0.7 pt rule with 4 pt above and below.
constexpr qreal kRuleHeight = 0.7;
constexpr qreal kDividerSpace = 4;
constexpr qreal kLogoSide = 44;
constexpr qreal kLogoPadding = 4;
constexpr qreal kQrSide = 65;

QString classLabel() { return QStringLiteral("الصف"); }
QString yearLabel() { return QStringLiteral("السنة الدراسية"); }
QString methodLabel() { return QStringLiteral("طريقة الدفع"); }
QString dateLabel() { return QStringLiteral("التاريخ"); }
QString timeLabel() { return QStringLiteral("الوقت"); }

QString failureText(const QString& why)
{
    return QStringLiteral("تعذر إنشاء الوصل: ") + why;
}

// What the receipt needs from the window's thread: faces, logo and the
// settings and school details it prints.
struct Assets {
    QString regular;
    QString bold;
    QImage logo;
    QString creator;   // the application's title, in the document's details
    QString title;     // print header lines; unset ones are left out
    QString subtitle;
    QString address;
    QString phone;
};

std::optional<Assets> loadAssets()
{
    Assets loaded;
    loaded.regular = assets::registerFont(QStringLiteral("assets/fonts/Hacen Tunisia.ttf"));
    loaded.bold = assets::registerFont(QStringLiteral("assets/fonts/Hacen Tunisia Bold.ttf"));
    if (loaded.regular.isEmpty() || loaded.bold.isEmpty())
        return std::nullopt;
    const QImage logo = QImage::fromData(assets::read(QStringLiteral("assets/images/icon.png")));
    if (logo.isNull())
        return std::nullopt;
    // Cover fit into the square inside the padding, at three times the
    // printed size: sharp on paper, small in the document.
    const int pixels = int(3 * (kLogoSide - 2 * kLogoPadding));
    const int edge = std::min(logo.width(), logo.height());
    const QRect middle((logo.width() - edge) / 2, (logo.height() - edge) / 2, edge, edge);
    loaded.logo = logo.copy(middle)
                      .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
    loaded.creator = appSettings().displayTitle;
    loaded.title = appSettings().printHeaderTitle;
    loaded.subtitle = appSettings().printHeaderSubtitle;
    loaded.address = session().theAddress;
    loaded.phone = session().thePhone;
    return loaded;
}

struct TextStyle {
    qreal size = 9;
    bool bold = false;
    QColor colour = Qt::black;
};

// One page of elements stacked top to bottom across the content width. Each
// element is measured first, so that the page is exactly as tall as they are.
class ReceiptBuilder {
public:
    explicit ReceiptBuilder(Assets assets) : m_assets(std::move(assets)) {}

    void gap(qreal points)
    {
        add([points] { return points; }, [](QPainter&, const QRectF&) {});
    }

    void logo()
    {
        add([] { return kLogoSide; },
            [this](QPainter& painter, const QRectF& box) {
                const QRectF frame(box.center().x() - kLogoSide / 2, box.top(), kLogoSide, kLogoSide);
                const QRectF inner = frame.adjusted(kLogoPadding, kLogoPadding, -kLogoPadding, -kLogoPadding);
                painter.drawImage(inner, m_assets.logo);
                QPen border(kLogoBorderColour);
                border.setWidthF(1);
                painter.setPen(border);
                painter.setBrush(Qt::NoBrush);
                // The stroke lies inside the box.
                painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            });
    }

    // Centred text, wrapped when it is wider than the page.
    void centred(const QString& text, const TextStyle& style)
    {
        add([this, text, style] { return textHeight(text, font(style), kContentWidth); },
            [this, text, style](QPainter& painter, const QRectF& box) {
                drawText(painter, box, text, font(style), style.colour, Qt::AlignHCenter);
            });
    }

    void badge(const QString& text)
    {
        const TextStyle style{10, true, Qt::white};
        add([this, text, style] { return metrics(font(style)).height() + 2 * 3; },
            [this, text, style](QPainter& painter, const QRectF& box) {
                const QFont badgeFont = font(style);
                const qreal width = std::min(kContentWidth, metrics(badgeFont).horizontalAdvance(text) + 2 * 10);
                const QRectF pill(box.center().x() - width / 2, box.top(), width, box.height());
                painter.setPen(Qt::NoPen);
                painter.setBrush(kBadgeColour);
                painter.drawRoundedRect(pill, 4, 4);
                drawText(painter, pill.adjusted(0, 3, 0, -3), text, badgeFont, style.colour, Qt::AlignHCenter);
            });
    }

    void divider()
    {
        add([] { return 2 * kDividerSpace + kRuleHeight; },
            [](QPainter& painter, const QRectF& box) {
                painter.fillRect(QRectF(box.left(), box.top() + kDividerSpace, box.width(), kRuleHeight), kRuleColour);
            });
    }

    // The label at the start (right) edge, the value filling the rest of the
    // width aligned to the left edge; both aligned at their tops.
    void infoLine(const QString& label, const QString& value, bool bold = false)
    {
        const TextStyle labelStyle{kLabelSize, false, kLabelColour};
        const TextStyle valueStyle{bold ? kBoldValueSize : kValueSize, bold, Qt::black};
        // The label's width, measured once for both passes.
        const auto labelWidth = std::make_shared<qreal>(0);
        add(
            [this, label, value, labelStyle, valueStyle, labelWidth] {
                *labelWidth = this->labelWidth(label, labelStyle);
                const qreal valueWidth = kContentWidth - *labelWidth - kLabelGap;
                return 2 * kInfoPadding
                    + std::max(textHeight(label, font(labelStyle), *labelWidth),
                               textHeight(value, font(valueStyle), valueWidth));
            },
            [this, label, value, labelStyle, valueStyle, labelWidth](QPainter& painter, const QRectF& box) {
                const QRectF row = box.adjusted(0, kInfoPadding, 0, -kInfoPadding);
                drawText(painter, QRectF(row.right() - *labelWidth, row.top(), *labelWidth, row.height()), label,
                         font(labelStyle), labelStyle.colour, Qt::AlignRight);
                drawText(painter, QRectF(row.left(), row.top(), row.width() - *labelWidth - kLabelGap, row.height()),
                         value, font(valueStyle), valueStyle.colour, Qt::AlignLeft);
            });
    }

    // The QR symbol of text, black squares in a centred 65 pt square; false
    // when the text does not fit in any symbol.
    bool qr(const QString& text)
    {
        const loginqr::QrMatrix matrix = loginqr::encodeQr(text.toUtf8());
        if (matrix.isNull())
            return false;
        add([] { return kQrSide; },
            [matrix](QPainter& painter, const QRectF& box) {
                const QRectF area(box.center().x() - kQrSide / 2, box.top(), kQrSide, kQrSide);
                const qreal module = kQrSide / matrix.width;
                // One path of horizontal runs: no seams between neighbouring modules.
                QPainterPath dark;
                dark.setFillRule(Qt::WindingFill);
                for (int y = 0; y < matrix.width; ++y) {
                    int x = 0;
                    while (x < matrix.width) {
                        if (!matrix.dark(x, y)) {
                            ++x;
                            continue;
                        }
                        const int start = x;
                        while (x < matrix.width && matrix.dark(x, y))
                            ++x;
                        dark.addRect(QRectF(area.left() + start * module, area.top() + y * module,
                                            (x - start) * module, module));
                    }
                }
                painter.fillPath(dark, Qt::black);
            });
        return true;
    }

    // Room to sign: 18 pt, a rule, 3 pt, the caption.
    void signature(const QString& caption)
    {
        const TextStyle style{7, false, kCaptionColour};
        add([this, caption, style] { return 18 + kRuleHeight + 3 + textHeight(caption, font(style), kContentWidth); },
            [this, caption, style](QPainter& painter, const QRectF& box) {
                painter.fillRect(QRectF(box.left(), box.top() + 18, box.width(), kRuleHeight), kRuleColour);
                drawText(painter, box.adjusted(0, 18 + kRuleHeight + 3, 0, 0), caption, font(style), style.colour,
                         Qt::AlignHCenter);
            });
    }

    std::optional<QByteArray> pdf()
    {
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setResolution(72);  // one unit a point
            writer.setTitle(QStringLiteral("Payment receipt"));
            writer.setCreator(m_assets.creator);
            m_device = &writer;

            std::vector<qreal> heights;
            heights.reserve(m_elements.size());
            qreal content = 0;
            for (const Element& element : m_elements) {
                heights.push_back(element.height());
                content += heights.back();
            }
            // The writer keeps page sizes in whole points.
            const qreal pageHeight = std::ceil(content + 2 * kReceiptMarginPt);
            const QPageSize size(QSizeF(kReceiptWidthPt, pageHeight), QPageSize::Point, QStringLiteral("Receipt 80 mm"),
                                 QPageSize::ExactMatch);
            const qreal m = kReceiptMarginPt;
            if (!writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(m, m, m, m), QPageLayout::Point)))
                return std::nullopt;

            QPainter painter;
            if (!painter.begin(&writer))
                return std::nullopt;
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setLayoutDirection(Qt::RightToLeft);
            qreal y = 0;
            for (std::size_t i = 0; i < m_elements.size(); ++i) {
                m_elements[i].paint(painter, QRectF(0, y, kContentWidth, heights[i]));
                y += heights[i];
            }
            if (!painter.end())
                return std::nullopt;
            m_device = nullptr;
        }
        if (bytes.isEmpty())
            return std::nullopt;
        return exactWidth(bytes);
    }

private:
    struct Element {
        std::function<qreal()> height;
        std::function<void(QPainter&, const QRectF&)> paint;
    };

    void add(std::function<qreal()> height, std::function<void(QPainter&, const QRectF&)> paint)
    {
        m_elements.push_back({std::move(height), std::move(paint)});
    }

    QFont font(const TextStyle& style) const
    {
        QFont font(style.bold ? m_assets.bold : m_assets.regular);
        font.setPointSizeF(style.size);
        font.setBold(style.bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setStyleStrategy(QFont::PreferOutline);
        return font;
    }

    // Measured on the document, at its 72 dots per inch.
    QFontMetricsF metrics(const QFont& font) const { return QFontMetricsF(font, m_device); }

    qreal textHeight(const QString& text, const QFont& font, qreal width) const
    {
        const QFontMetricsF fm = metrics(font);
        // One line needs no trial layout.
        if (text.isEmpty() || (!text.contains(QLatin1Char('\n')) && fm.horizontalAdvance(text) <= width))
            return fm.height();
        return std::max(fm.height(), fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height());
    }

    // A label keeps its natural width, up to half the line.
    qreal labelWidth(const QString& label, const TextStyle& style) const
    {
        return std::min(kContentWidth / 2, std::ceil(metrics(font(style)).horizontalAdvance(label)) + 1);
    }

    // Arabic text runs right to left; numbers, dates and times keep their own
    // order ("2:07 PM").
    static void drawText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font,
                         const QColor& colour, Qt::Alignment alignment)
    {
        QTextOption option(alignment | Qt::AlignAbsolute | Qt::AlignTop);
        option.setTextDirection(isArabic(text) ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::WordWrap);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(box, text, option);
    }

    // The writer rounds the media box to whole points (227 for 226.77); the
    // receipt is exactly 80 mm wide, written in the same number of
    // characters so that every offset of the file stays valid.
    static QByteArray exactWidth(QByteArray bytes)
    {
        const QByteArray rounded = QByteArray::number(std::round(kReceiptWidthPt), 'f');
        const QByteArray exact = QByteArray::number(kReceiptWidthPt, 'f', int(rounded.size()) - 4);
        const QByteArray box = "/MediaBox [0 0 ";
        if (exact.size() != rounded.size())
            return bytes;
        for (qsizetype at = bytes.indexOf(box); at >= 0; at = bytes.indexOf(box, at + 1)) {
            const qsizetype number = at + box.size();
            if (bytes.mid(number, rounded.size() + 1) == rounded + ' ')
                bytes.replace(number, exact.size(), exact);
        }
        return bytes;
    }

    Assets m_assets;
    std::vector<Element> m_elements;
    const QPaintDevice* m_device = nullptr;
};

struct PrintHeader {
    QString title;
    QString subtitle;
};

// One line of the amount block; a divider when marked so.
struct AmountLine {
    QString label;
    QString value;
    bool bold = false;
    bool divider = false;
};

// What both layouts print from a row set. A detail that is none is not
// shared by every payment of the receipt: each payment's line carries its
// own instead.
struct ReceiptFacts {
    QString badge;
    QString student;
    std::optional<QString> className;
    std::optional<QString> year;
    QList<AmountLine> lines;  // between the class block and the method
    std::optional<QString> method;
    std::optional<QString> date;
    std::optional<QString> time;
    QString qrText;
    QString numberCaption;
};

// The receipt laid out and painted (on any thread).
pdfkit::PdfResult paper(const ReceiptFacts& facts, const Assets& assets)
{
    const auto fail = [](const QString& why) { return pdfkit::PdfResult{{}, why, 0}; };
    ReceiptBuilder page(assets);
    page.logo();
    page.gap(6);
    // An unset print header leaves its line out.
    const QString& title = assets.title;
    const QString& subtitle = assets.subtitle;
    if (!title.trimmed().isEmpty())
        page.centred(title, {13, true, kTitleColour});
    if (!subtitle.trimmed().isEmpty())
        page.centred(QStringLiteral("قسم الحسابات ") + subtitle, {9, false, kLabelColour});
    page.gap(4);
    page.badge(facts.badge);
    page.divider();
    // A name or class mixing scripts ("Sara (سارة) - A/B") in its own order,
    // as the screen shows it, not the Arabic line's.
    page.infoLine(QStringLiteral("اسم الطالب"), bidi::isolate(facts.student), true);
    if (facts.className)
        page.infoLine(classLabel(), bidi::isolate(*facts.className));
    if (facts.year)
        page.infoLine(yearLabel(), *facts.year);
    page.divider();
    for (const AmountLine& line : facts.lines) {
        if (line.divider)
            page.divider();
        else
            page.infoLine(line.label, line.value, line.bold);
    }
    if (facts.method)
        page.infoLine(methodLabel(), *facts.method);
    if (facts.date)
        page.infoLine(dateLabel(), *facts.date);
    if (facts.time)
        page.infoLine(timeLabel(), *facts.time);
    page.divider();
    if (!page.qr(facts.qrText))
        return fail(QStringLiteral("تعذر إنشاء رمز QR للوصل"));
    page.gap(3);
    page.centred(facts.numberCaption, {8, false, kCaptionColour});
    page.divider();
    page.centred(assets.address, {8, false, kLabelColour});
    // The phone keeps its own order ("+964 770 …"), not the line's.
    page.centred(QStringLiteral("هاتف: ") + bidi::isolateLtr(assets.phone), {8, false, kLabelColour});
    page.gap(10);
    page.signature(QStringLiteral("التوقيع والختم"));
    page.gap(6);
    page.centred(QStringLiteral("شكراً لكم"), {9, false, kCaptionColour});

    std::optional<QByteArray> pdf = page.pdf();
    if (!pdf)
        return fail(QStringLiteral("تعذر كتابة ملف الوصل"));
    return {*pdf, {}, 1};
}

// The receipt of facts: the assets read here, the paper made wherever it
// runs; nothing thrown while it is made leaves it.
pdfkit::Recipe recipe(const ReceiptFacts& facts)
{
    const std::optional<Assets> assets = loadAssets();
    if (!assets)
        return {{}, QStringLiteral("تعذر تحميل خطوط الوصل أو صورته")};
    return {[facts, assets = *assets]() -> pdfkit::PdfResult {
                try {
                    return paper(facts, assets);
                } catch (const std::exception&) {
                }
                return {{}, QStringLiteral("تعذر إنشاء الوصل"), 0};
            },
            {}};
}

// The row's date as the receipt prints it: "dd/MM/yyyy" and the time in
// hours and minutes of a twelve-hour clock, in Latin digits as every number
// of the receipt, followed by the Arabic mark of the half-day ("2:07 م").
struct PrintedTime {
    QString date;
    QString time;
};
std::optional<PrintedTime> printedTime(const Payment& payment)
{
    const std::optional<QDateTime> when = payment.time();
    if (!when || !when->isValid())
        return std::nullopt;
    const QTime clock = when->time();
    const int hour = clock.hour() % 12 == 0 ? 12 : clock.hour() % 12;
    return PrintedTime{when->toString(QStringLiteral("dd/MM/yyyy")),
                       QStringLiteral("%1:%2 %3")
                           .arg(hour)
                           .arg(clock.minute(), 2, 10, QLatin1Char('0'))
                           .arg(clock.hour() < 12 ? QStringLiteral("ص") : QStringLiteral("م"))};
}

bool setDateAndTime(ReceiptFacts& facts, const Payment& payment)
{
    const std::optional<PrintedTime> when = printedTime(payment);
    if (!when)
        return false;
    facts.date = when->date;
    facts.time = when->time;
    return true;
}

// One detail of every row of a combined receipt: the shared value when all
// rows agree, none when they differ.
std::optional<QString> shared(const QStringList& values)
{
    for (const QString& value : values) {
        if (value != values.constFirst())
            return std::nullopt;
    }
    return values.constFirst();
}

pdfkit::Recipe guarded(const std::function<pdfkit::Recipe()>& work)
{
    // Nothing thrown while preparing may reach the event loop.
    try {
        return work();
    } catch (const std::exception&) {
    }
    return {{}, QStringLiteral("تعذر إنشاء الوصل")};
}

// The bytes of a receipt made at once, or none with the reason in error.
std::optional<QByteArray> madeNow(const pdfkit::Recipe& recipe, QString* error)
{
    const pdfkit::PdfResult pdf = recipe.run();
    if (pdf.ok())
        return pdf.pdf;
    if (error)
        *error = pdf.error;
    return std::nullopt;
}

// Builds the receipt aside (ShowPDF::buildFor), then writes it to the
// private printout folder and opens the preview over from; a message when
// it cannot. done is told whether the preview opened.
bool print(QWidget* from, const pdfkit::Recipe& recipe, const QString& fileName, const QString& suggestedName,
           pdfkit::Shown done, QWidget* pressed)
{
    return ShowPDF::buildFor(from, recipe, [from, fileName, suggestedName, done](const pdfkit::PdfResult& pdf) {
        const auto failed = [from, done](const QString& why) {
            showMessage(failureText(why), from);
            if (done)
                done(false, why);
        };
        if (!pdf.ok())
            return failed(pdf.error);
        // A page left while the receipt was made shows nothing.
        if (!from->isVisible()) {
            if (done)
                done(false, {});
            return;
        }
        // Owner-only, and gone with the preview: a receipt names a student.
        const QString safeName = downloadnaming::safeFileName(fileName);
        const pdfkit::SavedFile saved =
            safeName.isEmpty() ? pdfkit::SavedFile{{}, fileName} : pdfkit::savePrintout(pdf.pdf, safeName);
        if (!saved.ok())
            return failed(QStringLiteral("تعذر كتابة ملف الوصل"));
        Navigator* navigator = Navigator::of(from);
        if (!navigator) {
            QFile::remove(saved.path);
            return failed(QStringLiteral("لا يمكن فتح المعاينة"));
        }
        ShowPDF::pushPrintout(*navigator, pdf.pdf, suggestedName, saved.path);
        if (done)
            done(true, {});
    }, pressed);
}

} // namespace payment_receipt

QString ReceiptQrText(const QStringList& payIds)
{
    return payIds.join(QLatin1Char(','));
}

pdfkit::Recipe singleReceiptRecipe(const Payment& payment)
{
    return payment_receipt::guarded([&payment]() -> pdfkit::Recipe {
            const auto fail = [](const QString& why) { return pdfkit::Recipe{{}, why}; };
            payment_receipt::ReceiptFacts facts;
            facts.badge = QStringLiteral("إيصال دفع");
            facts.student = payment.student();
            facts.className = payment.className();
            // The payment's own year; the configured one only when it has none.
            const QString year = payment.year().trimmed();
            facts.year = year.isEmpty() ? appSettings().academicYear : year;
            if (!payment.amount)
                return fail(unreadableAmountText(payment.id));
            facts.lines << payment_receipt::AmountLine{QStringLiteral("المبلغ"),
                                                       moneyText(*payment.amount, payment.currency()), true};
            facts.lines << payment_receipt::AmountLine{QStringLiteral("كتابتاً"), amountInWords(*payment.amount)};
            facts.method = payment.method();
            if (!payment_receipt::setDateAndTime(facts, payment))
                return fail(QStringLiteral("تاريخ الدفعة غير صالح"));
            facts.qrText = ReceiptQrText({payment.id});
            facts.numberCaption = QStringLiteral("رقم الوصل: ") + bidi::isolateLtr(payment.id);
            return payment_receipt::recipe(facts);
        });
}

std::optional<QByteArray> singleReceiptPdf(const Payment& payment, QString* error)
{
    return payment_receipt::madeNow(singleReceiptRecipe(payment), error);
}

std::optional<QByteArray> singleReceiptPdf(const Json& row, QString* error)
{
    return singleReceiptPdf(Payment::of(row), error);
}

pdfkit::Recipe combinedPaymentsRecipe(const QList<Payment>& payments, const QString& studentId)
{
    return payment_receipt::guarded([&payments, &studentId]() -> pdfkit::Recipe {
            const auto fail = [](const QString& why) { return pdfkit::Recipe{{}, why}; };
            // Rows of two students or currencies, or an amount that does not
            // read, make no receipt, whoever the caller is.
            if (const std::optional<QString> refusal = combinedRefusal(rowsOf(payments), studentId))
                return fail(*refusal);
            const Payment& first = payments.first();
            payment_receipt::ReceiptFacts facts;
            facts.badge = QStringLiteral("إيصال دفع مجمّع");
            facts.student = first.student();
            // Class, year, method, date and time print once when every
            // payment has the same; otherwise under each payment its own.
            QStringList classes, years, methods, dates, times;
            for (const Payment& payment : payments) {
                const std::optional<payment_receipt::PrintedTime> when = payment_receipt::printedTime(payment);
                if (!when)
                    return fail(QStringLiteral("تاريخ الدفعة رقم ") + bidi::isolate(payment.id)
                                + QStringLiteral(" غير صالح"));
                classes << payment.className();
                years << payment.year();
                methods << payment.method();
                dates << when->date;
                times << when->time;
            }
            facts.className = payment_receipt::shared(classes);
            facts.year = payment_receipt::shared(years);
            facts.method = payment_receipt::shared(methods);
            facts.date = payment_receipt::shared(dates);
            facts.time = payment_receipt::shared(times);
            const bool ownDetails = !facts.className || !facts.year || !facts.method || !facts.date || !facts.time;
            Money total;
            QStringList ids;
            for (qsizetype i = 0; i < payments.size(); ++i) {
                const Payment& payment = payments.at(i);
                if (!payment.amount)
                    return fail(unreadableAmountText(payment.id));
                using payment_receipt::AmountLine;
                if (ownDetails && i > 0)
                    facts.lines << AmountLine{{}, {}, false, true};
                facts.lines << AmountLine{payment.feeLabel(), moneyText(*payment.amount, payment.currency())};
                if (!facts.className)
                    facts.lines << AmountLine{payment_receipt::classLabel(), classes.at(i)};
                if (!facts.year)
                    facts.lines << AmountLine{payment_receipt::yearLabel(), years.at(i)};
                if (!facts.method)
                    facts.lines << AmountLine{payment_receipt::methodLabel(), methods.at(i)};
                if (!facts.date)
                    facts.lines << AmountLine{payment_receipt::dateLabel(), dates.at(i)};
                if (!facts.time)
                    facts.lines << AmountLine{payment_receipt::timeLabel(), times.at(i)};
                total += *payment.amount;
                ids << payment.id;
            }
            facts.lines << payment_receipt::AmountLine{{}, {}, false, true};
            facts.lines << payment_receipt::AmountLine{QStringLiteral("الإجمالي"), moneyText(total, first.currency()), true};
            facts.lines << payment_receipt::AmountLine{QStringLiteral("كتابتاً"), amountInWords(total)};
            facts.qrText = ReceiptQrText(ids);
            facts.numberCaption = QStringLiteral("أرقام الوصولات: ") + bidi::isolateLtr(facts.qrText);
            return payment_receipt::recipe(facts);
        });
}

std::optional<QByteArray> combinedPaymentsPdf(const QList<Payment>& payments, QString* error,
                                             const QString& studentId)
{
    return payment_receipt::madeNow(combinedPaymentsRecipe(payments, studentId), error);
}

std::optional<QByteArray> combinedReceiptPdf(const QList<Json>& rows, QString* error, const QString& studentId)
{
    return combinedPaymentsPdf(paymentsOf(rows), error, studentId);
}

bool printSingleReceipt(QWidget* from, const Payment& payment, pdfkit::Shown done, QWidget* pressed)
{
    return payment_receipt::print(from, singleReceiptRecipe(payment), QStringLiteral("pay_") + payment.student() + QStringLiteral(".pdf"),
                                  payment.student() + QStringLiteral(".pdf"), std::move(done), pressed);
}

bool printSingleReceipt(QWidget* from, const Json& row)
{
    return printSingleReceipt(from, Payment::of(row));
}

bool printCombinedPayments(QWidget* from, const QList<Payment>& payments, const QString& studentId, QWidget* pressed)
{
    const QString student = payments.isEmpty() ? QString() : payments.first().student();
    return payment_receipt::print(from, combinedPaymentsRecipe(payments, studentId),
                                  QStringLiteral("pay_multi_") + student + QStringLiteral(".pdf"),
                                  student + QStringLiteral("_multi.pdf"), {}, pressed);
}

bool printCombinedReceipt(QWidget* from, const QList<Json>& rows, const QString& studentId)
{
    return printCombinedPayments(from, paymentsOf(rows), studentId);
}

} // namespace pay
