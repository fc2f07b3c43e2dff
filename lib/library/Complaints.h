#pragma once
// The student area's third tab: the school's complaints procedure, a PDF
// that ships with the application, shown page under page, with two actions
// in its title bar: save a copy into a folder the user picks, and print.
// Open to everybody; nothing comes from the server.

#include "Services/Pdf/PdfBackend.h"

#include <QBuffer>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedWidget;
class QToolButton;

class Complaints : public QWidget {
    Q_OBJECT
public:
    // asset: the document's asset name ("assets/pdf/...").
    explicit Complaints(const QString& asset, QWidget* parent = nullptr);
    ~Complaints() override;

    // The fixed name of a saved copy; a picked folder decides only where.
    static QString copyFileName();

    const QString& asset() const { return m_asset; }
    // The Qt document and view (null without the PDF plug-in).
    QPdfDocument* document() const { return m_document->qtDocument(); }
    QPdfView* pdfView() const { return m_view->qtView(); }
    QToolButton* shareButton() const { return m_share; }
    QToolButton* printButton() const { return m_print; }

    // Save a copy: asks for a folder, writes the document there under
    // copyFileName() (replacing an earlier copy) and says so in a snack of
    // its own. A cancel writes nothing; a failure is only logged.
    void _sharePdf();
    // Print: the system's print dialog for the document.
    void _printPdf();

signals:
    // A copy was written to path.
    void copySaved(const QString& path);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relabel();
    void showSavedSnack();
    void placeSnack();
    void fitPageWidth();

    QString m_asset;
    QBuffer m_buffer;
    QPointer<QObject> m_scope;
    QWidget* m_bar = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_share = nullptr;
    QToolButton* m_print = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_failure = nullptr;
    pdf::Document* m_document = nullptr;
    pdf::View* m_view = nullptr;
    QPointer<QLabel> m_snack;
};

// Puts the screen in the screen registry as "Complaints" (asset), the name
// the student-area hub asks for.
void registerComplaintsScreen();
