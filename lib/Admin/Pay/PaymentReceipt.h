#pragma once
// The 80 mm payment receipts: the single receipt of one payment and the
// combined receipt of several payments of one student. Both are one page
// 226.77 pt wide (80 mm) and as tall as their content, drawn right to left
// with the embedded Arabic font pair, and carry a QR code with the receipt
// number or numbers, which the receipt check reads back.
//
// A receipt is built in memory; printing writes a copy to the temporary
// folder and opens the print preview over the calling screen.

#include "Model/Payment.h"
#include "Services/Network/Json.h"
#include "Services/Pdf/PdfKit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace pay {

// The page width of a receipt in points: 80 mm at 72 points an inch.
inline constexpr double kReceiptWidthPt = 226.7716535433071;
// The margin on all four sides, in points.
inline constexpr double kReceiptMarginPt = 8.0;

// The QR text of a receipt: the receipt numbers joined by "," (one number
// alone has no comma).
QString ReceiptQrText(const QStringList& payIds);

// The 80 mm receipt PDF of one payment / of several payments of one student;
// none (with why) when it cannot be built: no rows, rows of more than one
// student or currency, an amount that is not a number (naming the payment),
// a date that does not parse, a missing font or picture.
//
// The single receipt prints the payment's own "year" (the configured
// academic year only when the row has none); the combined one prints the
// student, one line per row and their total. Every amount is printed exact
// (Money::exactGroupedText: "100.5", "150,000" for "150000.00"), the total is
// the exact sum of the lines printed above it, and the amount in words is
// that of the amount printed (pay::amountInWords). Its class, year, method, date and time print
// once when every row has the same, and otherwise under each row its own:
// no receipt states a detail one of its payments did not have. studentId:
// the student the rows were read for, empty when not one (combinedRefusal).
// The payments' records are what prints; the overloads of rows read each
// row into its record first.
// The recipes (pdfkit::buildAside) carry the reason a receipt is refused.
pdfkit::Recipe singleReceiptRecipe(const Payment& payment);
pdfkit::Recipe combinedPaymentsRecipe(const QList<Payment>& payments, const QString& studentId = {});
std::optional<QByteArray> singleReceiptPdf(const Payment& payment, QString* error = nullptr);
std::optional<QByteArray> singleReceiptPdf(const Json& row, QString* error = nullptr);
std::optional<QByteArray> combinedPaymentsPdf(const QList<Payment>& payments, QString* error = nullptr,
                                             const QString& studentId = {});
std::optional<QByteArray> combinedReceiptPdf(const QList<Json>& rows, QString* error = nullptr,
                                             const QString& studentId = {});

// Builds the receipt off the window's thread (ShowPDF::buildFor), writes it
// to the private printout folder ("pay_" / "pay_multi_" + safe student name
// + ".pdf"; removed when the preview goes) and opens the print preview
// ShowPDF over from; a message when it cannot. done is told whether the
// preview opened; nothing runs once from is gone. false when nothing is
// built aside (refused at once, with its message, or a receipt of from still
// being built). pressed (the print button, when given) is disabled while it
// builds.
bool printSingleReceipt(QWidget* from, const Payment& payment, pdfkit::Shown done = {}, QWidget* pressed = nullptr);
bool printSingleReceipt(QWidget* from, const Json& row);
bool printCombinedPayments(QWidget* from, const QList<Payment>& payments, const QString& studentId = {},
                           QWidget* pressed = nullptr);
bool printCombinedReceipt(QWidget* from, const QList<Json>& rows, const QString& studentId = {});

} // namespace pay
