#pragma once
// Printed login cards: A4 sheets of four cards per page, each with the
// person's name, user name, password and class (or staff type) and a QR code
// that signs the person in. The document is built in memory and shown in the
// print preview; it reaches a file only where the user saves a copy.

#include "Services/Network/Json.h"
#include "Services/Pdf/PdfKit.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QToolButton;
class QWidget;

namespace logincards {

enum class CardKind { Student, Staff };

inline constexpr int kCardsPerPage = 4;
// The file name the preview prints and saves under.
inline constexpr char kPreviewFileName[] = "studentCardQr.pdf";

// What one card shows, read from a list row.
struct CardContent {
    QString name;
    QString username;
    QString password;    // decrypted
    QString detailLine;  // the class title, or the raw staff type
    bool female = false; // chooses the avatar
    QByteArray payload;  // the QR code's text (UTF-8)
};

CardContent cardContent(const Json& row, CardKind kind);

// The printout's recipe (pdfkit::buildAside): fonts, pictures and settings
// read here, the cards painted wherever it runs.
pdfkit::Recipe cardsRecipe(const QList<Json>& rows, CardKind kind);
// The whole printout of rows, four cards a page in row order, made at once;
// none when the fonts or pictures cannot be loaded or the document cannot be
// written.
std::optional<QByteArray> buildCardsPdf(const QList<Json>& rows, CardKind kind);

// Builds the student cards for rows off the window's thread
// (ShowPDF::buildFor) and pushes the print preview on context's navigator.
// Empty rows, a failed build or a page left meanwhile open nothing.
void printTableCard(const QList<Json>& rows, QWidget* context);
// The same for staff rows.
void printTableCardStaff(const QList<Json>& rows, QWidget* context);

// The print button of the student list: a click prints the cards of rows
// (a message instead when there are none).
QToolButton* buildPopupMenuButton(const QList<Json>& rows, QWidget* context);
// The print button of the staff list.
QToolButton* buildPopupMenuButtonStaff(const QList<Json>& rows, QWidget* context);

} // namespace logincards
