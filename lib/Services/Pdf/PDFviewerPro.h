#pragma once
// The PDF viewer of grade files, weekly reports, teaching units and PDF
// announcements: fetches the document at its address through the local
// file cache, shows it, downloads it into the documents folder with the
// download dialog, and saves a copy where the user chooses (this platform
// has no share sheet).

#include "Services/Pdf/PdfBackend.h"

#include <QString>
#include <QWidget>

class Languages;
class LottieWidget;
class QPdfDocument;
class QPdfView;
class QStackedWidget;
class QToolButton;
class ViewerAppBar;

class PDFviewerPro : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Viewing, Failed };

    PDFviewerPro(const QString& title, const QString& url, QWidget* parent = nullptr);
    ~PDFviewerPro() override;

    State state() const { return m_state; }
    const QString& title() const { return m_title; }
    const QString& url() const { return m_url; }
    // The cached copy, once it is there.
    const QString& localPath() const { return m_localPath; }
    // The Qt document and view (null without the PDF plug-in).
    QPdfDocument* document() const { return m_document->qtDocument(); }
    QPdfView* pdfView() const { return m_view->qtView(); }

    // The download action: the download dialog, then "downloadCompleted".
    void download();
    // What a finished download says: done, and the file's place on disk.
    static QString savedMessage(const Languages& texts, const QString& path);
    // The share entry: a copy of the document where the user chooses.
    void saveCopy();
    // Fetches the document again after a failure.
    void reload();

signals:
    void stateChanged(PDFviewerPro::State state);

private:
    void setState(State state);

    QString m_title;
    QString m_url;
    QString m_localPath;
    State m_state = State::Loading;
    ViewerAppBar* m_bar;
    QStackedWidget* m_body;
    LottieWidget* m_loading;
    pdf::Document* m_document;
    pdf::View* m_view;
};
