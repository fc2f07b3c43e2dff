/*
 * Shows a PDF from the file cache, and lets the user download it or save a copy. The constructor
 * builds the bar and a stack of three pages, then calls reload(), which fetches the file, loads it
 * into the one document the view is bound to, and lets setState() pick the page. The two actions
 * use different sources: download() fetches from the address again through DownloadingDialog,
 * while saveCopy() copies the cached file in m_localPath and so needs a finished fetch.
 */
#include "Services/Pdf/PDFviewerPro.h"

#include "Services/Download/DownloadNaming.h"
#include "Services/Download/FileCache.h"
#include "Services/Pdf/DownloadingDialog.h"
#include "Services/Pdf/PdfWidgets.h"
#include "Services/Platform/SaveFilePicker.h"
#include "Services/SnackBar_Message.h"
#include "Services/Viewer/ViewerChrome.h"
#include "UI/AppScope.h"
#include "UI/Theme/BidiText.h"
#include "UI/Assets.h"
#include "UI/Design/ThemedIcon.h"
#include "Widget/LottieWidget.h"
#include "localization/Languages.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QAbstractScrollArea>
#include <QPointer>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

PDFviewerPro::PDFviewerPro(const QString& title, const QString& url, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_url(url)
{
    setObjectName(QStringLiteral("pdfViewer"));
    setAutoFillBackground(true);
    const Languages& texts = AppScope::textsOf(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // App bar: the title, the download action and a menu with the share entry.
    m_bar = new ViewerAppBar(title, 56, this, this);
    // The colour at this moment only; the foregroundChanged handler below repeats the icons and
    // the style for later ones, so a new action on the bar has to be added there too.
    const QColor foreground = m_bar->foreground();
    auto* downloadButton = new QToolButton(m_bar);
    downloadButton->setObjectName(QStringLiteral("downloadButton"));
    downloadButton->setText(texts.download());
    downloadButton->setIcon(assets::icon(QStringLiteral("download"), foreground));
    downloadButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    downloadButton->setAutoRaise(true);
    downloadButton->setCursor(Qt::PointingHandCursor);
    downloadButton->setStyleSheet(viewers::barButtonStyle(foreground));
    connect(downloadButton, &QToolButton::clicked, this, &PDFviewerPro::download);
    m_bar->addAction(downloadButton);

    QToolButton* more = viewers::iconButton(QStringLiteral("more_vert"), foreground, 24,
                                            texts.choose(QStringLiteral("More"), QStringLiteral("المزيد")),
                                            QStringLiteral("menuButton"), m_bar);
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("pdfMenu"));
    // No share sheet here: the entry saves a copy the user can pass on.
    QAction* share = menu->addAction(texts.share() + QStringLiteral(" — ")
                                     + texts.choose(QStringLiteral("save a copy"), QStringLiteral("حفظ نسخة")));
    // The entry is drawn on the menu and not on the bar, so it takes its ink from the theme and is
    // left out of the foregroundChanged handler.
    design::setThemedIcon(share, menu, QStringLiteral("share"), design::iconInk);
    share->setObjectName(QStringLiteral("shareAction"));
    share->setData(QStringLiteral("share"));
    connect(share, &QAction::triggered, this, &PDFviewerPro::saveCopy);
    // setMenu() does not take ownership; the menu is deleted because it is a child of the button.
    more->setMenu(menu);
    // The button has no action of its own, so a press opens the menu at once.
    more->setPopupMode(QToolButton::InstantPopup);
    m_bar->addAction(more);
    // The bar takes the theme it is shown in: its actions follow its colour.
    connect(m_bar, &ViewerAppBar::foregroundChanged, this, [downloadButton, more](const QColor& color) {
        downloadButton->setIcon(assets::icon(QStringLiteral("download"), color));
        downloadButton->setStyleSheet(viewers::barButtonStyle(color));
        more->setIcon(assets::icon(QStringLiteral("more_vert"), color));
    });
    column->addWidget(m_bar);

    // Body: loading, the document, or what went wrong.
    m_body = new QStackedWidget(this);
    m_loading = new LottieWidget(QStringLiteral("assets/images/Animation/loading-dots-in-yellow.json"));
    auto* loadingPage = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    loadingColumn->addWidget(m_loading, 0, Qt::AlignCenter);
    m_body->addWidget(loadingPage);

    m_document = pdfwidgets::createDocument(this);
    m_view = pdfwidgets::createView(m_body);
    m_view->widget()->setObjectName(QStringLiteral("pdfView"));
    m_view->setZoomMode(pdf::View::Zoom::FitToWidth);
    // Bound once: reload() loads into this same document object, so the view needs no new binding
    // after a retry.
    m_view->setDocument(m_document);
    m_body->addWidget(m_view->widget());

    // Without PDF support every load ends on the failure page, so the text names the missing part
    // instead of blaming the document.
    const QString failure = pdfwidgets::available() ? texts.choose(QStringLiteral("The document could not be loaded."),
                                                                   QStringLiteral("تعذر تحميل الملف."))
                                                    : pdfwidgets::missingText(texts);
    m_body->addWidget(viewers::failurePage(texts, failure, this, [this] { reload(); }));
    column->addWidget(m_body, 1);

    // Comes last because reload() needs the stack, and its callback the document.
    reload();
}

PDFviewerPro::~PDFviewerPro() = default;

void PDFviewerPro::setState(State state)
{
    m_state = state;
    // The indexes follow the order in which the constructor adds the pages: loading, document,
    // failure.
    m_body->setCurrentIndex(state == State::Loading ? 0 : state == State::Viewing ? 1 : 2);
    emit stateChanged(state);
}

void PDFviewerPro::reload()
{
    setState(State::Loading);
    fileCache().getFile(m_url, this, [this](const QString& path, const QString& error) {
        if (path.isEmpty()) {
            qWarning().noquote() << "PDF not fetched:" << error;
            setState(State::Failed);
            return;
        }
        // Kept before the document is loaded: a file that was fetched but cannot be displayed ends
        // in Failed, yet saveCopy() can still copy it.
        m_localPath = path;
        if (!m_document->load(path)) {
            qWarning() << "PDF not readable";
            setState(State::Failed);
            return;
        }
        setState(State::Viewing);
    });
}

QString PDFviewerPro::savedMessage(const Languages& texts, const QString& path)
{
    // With no path the message is the first line alone, without an empty "Saved in:" line.
    if (path.isEmpty())
        return texts.downloadCompleted();
    // The user is told where to find the file; the path keeps its own order
    // inside an Arabic line.
    return texts.downloadCompleted() + QLatin1Char('\n') + texts.choose(QStringLiteral("Saved in: "), QStringLiteral("حُفظ في: "))
        + bidi::isolateLtr(QDir::toNativeSeparators(path));
}

void PDFviewerPro::download()
{
    // The callback has to exist before show() can return the dialog that knows the path, so both
    // share a string that is filled in afterwards. The callback reads it only when the dialog
    // closes. A dismissed dialog gives false and no message, even if its download goes on in the
    // background.
    auto target = std::make_shared<QString>();
    DownloadingDialog* dialog = DownloadingDialog::show(m_url, m_title, this, [this, target](bool saved) {
        if (saved)
            showMessage(savedMessage(AppScope::textsOf(this), *target), this);
    });
    // The target is chosen as the download starts, before any answer.
    *target = dialog->targetPath();
}

void PDFviewerPro::saveCopy()
{
    const Languages& texts = AppScope::textsOf(this);
    if (m_localPath.isEmpty()) {
        showMessage(texts.choose(QStringLiteral("The document is not loaded yet."), QStringLiteral("لم يتم تحميل الملف بعد.")), this);
        return;
    }
    // Trimmed before the extension is added, so a title of "Week 3 " is passed on as "Week 3.pdf"
    // and not "Week 3 .pdf".
    QString name = downloadnaming::safeFileName(m_title.trimmed() + QStringLiteral(".pdf"));
    if (name.isEmpty())
        name = QStringLiteral("document.pdf");
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
    const QString caption = texts.choose(QStringLiteral("Sharing is not available on this system; save a copy to pass on"),
                                         QStringLiteral("المشاركة غير متاحة على هذا النظام؛ احفظ نسخة لمشاركتها"));
    // Copied by value, so the source stays the file that was current when the user asked, even if
    // reload() changes m_localPath while the picker is open.
    const QString source = m_localPath;
    // The viewer may be closed while the picker is open; the pointer is then null, and the answer
    // is dropped without writing anything.
    QPointer<PDFviewerPro> self(this);
    saveFilePicker().chooseSavePath(this, caption, suggested, {QStringLiteral("PDF (*.pdf)")},
                                    [self, source](std::optional<QString> path) {
        if (!path || !self)
            return;
        QFile in(source);
        QSaveFile out(*path);
        // The chain stops at the first failure: the target is not opened unless the source is
        // readable, and commit() is reached only when every byte was written. QSaveFile writes to
        // a temporary file until commit(), so a failed copy leaves a file that already had this
        // name as it was.
        const bool ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)
            && out.write(in.readAll()) == in.size() && out.commit();
        const Languages& texts = AppScope::textsOf(self);
        showMessage(ok ? texts.choose(QStringLiteral("Copy saved"), QStringLiteral("تم حفظ النسخة"))
                       : texts.choose(QStringLiteral("The copy could not be saved"), QStringLiteral("تعذر حفظ النسخة")),
                    self);
    });
}
