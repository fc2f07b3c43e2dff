/*
 * Shows finished PDF bytes in a scrolling view above a bar with print, save and paper choices. The
 * constructor loads the bytes through a buffer, builds view and bar, and listens for the document
 * to become Ready; the first page's size then picks paper and orientation. Printing and saving
 * both pass on the same unchanged bytes, and the two boxes are themselves the store of the chosen
 * paper, read back when a print layout is needed. The colours are set apart from the building,
 * because the widget may join its window, and so its theme, only later.
 */
#include "Widget/Admin/ShowPDF.h"

#include "Services/Download/DownloadNaming.h"
#include "Services/Pdf/PdfKit.h"
#include "Services/Pdf/PdfWidgets.h"
#include "Services/Platform/PrintService.h"
#include "Services/Platform/SaveFilePicker.h"
#include "Services/SnackBar_Message.h"
#include "Services/Viewer/ViewerChrome.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/ToolTipPlacement.h"
#include "UI/Navigator.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "localization/Languages.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QAbstractScrollArea>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The colour goes into both the icon and the style sheet. restyle() replaces both, so the one
// given here holds only until its first run at the end of the constructor.
QToolButton* barButton(const QString& icon, const QString& text, const QString& toolTip, const QString& objectName,
                       const QColor& color, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(assets::icon(icon, color));
    button->setIconSize(QSize(24, 24));
    button->setText(text);
    button->setToolTip(toolTip);
    // Under the bar, not over the neighbouring button.
    design::placeToolTip(button, design::ToolTipSide::Below);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(viewers::barButtonStyle(color));
    return button;
}

} // namespace

ShowPDF::ShowPDF(const QByteArray& pdf, const QString& fileName, QWidget* parent)
    : QWidget(parent)
    , m_pdf(pdf)
    , m_fileName(fileName)
{
    setObjectName(QStringLiteral("showPdf"));
    setAutoFillBackground(true);
    // The labels and tool tips are chosen once from these texts, while the theme is looked up
    // again by each restyle().
    const Languages& texts = AppScope::textsOf(parent ? parent : this);
    const ThemeData& theme = AppScope::themeOf(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ViewerAppBar(texts.choose(QStringLiteral("Print"), QStringLiteral("طباعة")), 56, this, this));

    // The caller's bytes as they are: no second layout.
    m_buffer.setData(m_pdf);
    // QBuffer does not take new data while it is open, so the bytes go in first. It is a member,
    // so the device handed to load() outlives the constructor.
    m_buffer.open(QIODevice::ReadOnly);
    m_document = pdfwidgets::createDocument(this);
    m_document->load(&m_buffer);

    m_view = pdfwidgets::createView(this);
    m_view->widget()->setObjectName(QStringLiteral("previewView"));
    m_view->setDocument(m_document);
    // With Custom the view goes by the zoom factor, which is what zoomBy() multiplies; a
    // fit-to-width mode would ignore it.
    m_view->setZoomMode(pdf::View::Zoom::Custom);
    m_view->setZoomFactor(1.0);  // the pages at their own size
    m_view->setPageSpacing(16);
    m_view->setDocumentMargins(QMargins(16, 16, 16, 16));
    // A scroll area receives its wheel events on the viewport, so the filter for Ctrl+wheel sits
    // there and not on the view itself.
    m_view->widget()->viewport()->installEventFilter(this);
    column->addWidget(m_view->widget(), 1);

    // The action bar along the bottom edge, in the theme's primary colour.
    auto* bar = new QWidget(this);
    m_bar = bar;
    bar->setObjectName(QStringLiteral("previewActionBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    const QColor onPrimary = theme.scheme ? theme.scheme->onPrimary : QColor(Qt::white);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    // Where the system cannot print, no button is made and m_printButton stays null; restyle() and
    // users of printButton() have to allow for that.
    if (printService().canPrint()) {
        m_printButton = barButton(QStringLiteral("print"), texts.choose(QStringLiteral("Print"), QStringLiteral("طباعة")),
                                  texts.choose(QStringLiteral("Print"), QStringLiteral("طباعة")),
                                  QStringLiteral("printButton"), onPrimary, bar);
        connect(m_printButton, &QToolButton::clicked, this, &ShowPDF::print);
        row->addWidget(m_printButton);
    }
    // No share sheet on this platform: a copy the user can pass on instead.
    m_saveButton = barButton(QStringLiteral("save"), texts.choose(QStringLiteral("Save a copy"), QStringLiteral("حفظ نسخة")),
                             texts.choose(QStringLiteral("Sharing is not available on this system; save a copy to share it."),
                                          QStringLiteral("المشاركة غير متاحة على هذا النظام؛ احفظ نسخة لمشاركتها.")),
                             QStringLiteral("saveCopyButton"), onPrimary, bar);
    connect(m_saveButton, &QToolButton::clicked, this, &ShowPDF::saveCopy);
    row->addWidget(m_saveButton);
    row->addStretch(1);

    m_format = new QComboBox(bar);
    m_format->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_format->setObjectName(QStringLiteral("pageFormatBox"));
    // Each item carries its enum value as data, and the getters and setters go by that value, not
    // by position. The document's own size can therefore be inserted at the top later without
    // upsetting them.
    m_format->addItem(pageformats::label(pageformats::PageFormat::A4), int(pageformats::PageFormat::A4));
    m_format->addItem(pageformats::label(pageformats::PageFormat::Letter), int(pageformats::PageFormat::Letter));
    // Holds only until the document's first page is known; takePaperFromDocument() then puts that
    // page's paper in its place.
    setPageFormat(pageformats::systemDefault());
    row->addWidget(m_format);
    m_orientation = new QComboBox(bar);
    m_orientation->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_orientation->setObjectName(QStringLiteral("orientationBox"));
    m_orientation->addItem(texts.choose(QStringLiteral("Portrait"), QStringLiteral("عمودي")), int(QPageLayout::Portrait));
    m_orientation->addItem(texts.choose(QStringLiteral("Landscape"), QStringLiteral("أفقي")), int(QPageLayout::Landscape));
    row->addWidget(m_orientation);
    column->addWidget(bar);

    QPointer<ShowPDF> self(this);
    m_document->setStatusListener([self](pdf::Document::Status) {
        if (self)
            self->takePaperFromDocument();
    });
    // load() ran before the listener was set, so a document that was Ready at once has reported to
    // nobody. Asking here catches that case, and if it is too early the call returns without
    // effect and the listener does the work.
    takePaperFromDocument();
    restyle();
}

// Reads the theme afresh and recolours bar, buttons and page surround. It needs m_bar, m_view and
// the save button to exist, so the constructor calls it last. A theme without a scheme gets a
// fixed teal with white as the starting text colour.
void ShowPDF::restyle()
{
    const ThemeData& theme = AppScope::themeOf(this);
    const QColor primary = theme.scheme ? theme.scheme->primary : QColor(0x00, 0x69, 0x6b);
    const QColor onPrimary = design::onColor(primary, theme.scheme ? theme.scheme->onPrimary : QColor(Qt::white));
    // The choices are part of the bar: its colours, an outline, no stock box.
    // Their open lists are the theme's lists, not the bar's colours.
    const QPalette list = AppScope::paletteFor(theme);
    // The background is tied to the bar's object name so that the children do not take it too. The
    // multi-argument arg() fills all six places in one pass, and %2 serves for text and outline
    // alike.
    m_bar->setStyleSheet(QStringLiteral("#previewActionBar { background: %1; } QLabel, QToolButton { color: %2; }"
                                        "#previewActionBar QComboBox { color: %2; background: transparent;"
                                        " border: 1px solid %2; border-radius: 6px; padding: 3px 10px; }"
                                        "#previewActionBar QComboBox QAbstractItemView { color: %3; background: %4;"
                                        " selection-color: %5; selection-background-color: %6; }")
                             .arg(primary.name(), onPrimary.name(), list.color(QPalette::Text).name(),
                                  list.color(QPalette::Base).name(), list.color(QPalette::HighlightedText).name(),
                                  list.color(QPalette::Highlight).name()));
    for (QToolButton* button : {m_printButton, m_saveButton}) {
        if (!button)
            continue;
        // The icon is made in a given colour, so a new theme needs a new icon, not just a new
        // style sheet.
        button->setIcon(assets::icon(button == m_printButton ? QStringLiteral("print") : QStringLiteral("save"), onPrimary));
        button->setStyleSheet(viewers::barButtonStyle(onPrimary));
    }
    // The pages on the page background of the theme.
    QPalette around = m_view->widget()->palette();
    // QPdfView fills the area around its pages with the palette's Dark role, so the page
    // background has to be set there.
    around.setColor(QPalette::Dark, theme.pageBackground.isValid() ? theme.pageBackground : QColor(Qt::lightGray));
    m_view->widget()->setPalette(around);
}

// A new parent or a show can bring the widget under another theme, so both pass restyle() to
// AppScope::follow. The base class goes first and its answer is returned unchanged.
bool ShowPDF::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { restyle(); });
    return handled;
}

// May be called on every status report but takes effect once: after the first success
// m_documentPage is no longer empty, so a later report cannot overwrite what the user has chosen
// since. Only the first page is measured, whatever the sizes of the others.
void ShowPDF::takePaperFromDocument()
{
    if (!m_documentPage.isEmpty() || m_document->status() != pdf::Document::Status::Ready || m_document->pageCount() < 1)
        return;
    m_documentPage = m_document->pagePointSize(0);
    // An empty size leaves m_documentPage empty as well, so the earlier choice stands and the next
    // report tries again.
    if (m_documentPage.isEmpty())
        return;
    const std::optional<pageformats::PageFormat> standard = pageformats::standardFormatOf(m_documentPage);
    if (standard) {
        setPageFormat(*standard);
    } else {
        // "80 mm" keeps its order in the right-to-left bar (not "mm 80").
        m_format->insertItem(0, bidi::isolateLtr(pageformats::paperLabel(m_documentPage)),
                             int(pageformats::PageFormat::Document));
        setPageFormat(pageformats::PageFormat::Document);
    }
    // A page of 842 by 595 points gives Landscape, one of 595 by 842 Portrait; a square page
    // counts as Portrait.
    setOrientation(m_documentPage.width() > m_documentPage.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
}

ShowPDF::~ShowPDF()
{
    // The document goes after this object; what it says then is for nobody.
    m_document->setStatusListener({});
    // The view lets go of the document while both still exist, so it is not left pointing at one
    // that is deleted before it.
    m_view->setDocument(nullptr);
}

pageformats::PageFormat ShowPDF::pageFormat() const
{
    return pageformats::PageFormat(m_format->currentData().toInt());
}

// findData() gives -1 for a format the box does not hold, which clears the selection, and
// pageFormat() then reads 0. PageFormat::Document may therefore be set only after
// takePaperFromDocument() has added its item.
void ShowPDF::setPageFormat(pageformats::PageFormat format)
{
    m_format->setCurrentIndex(m_format->findData(int(format)));
}

QPageLayout::Orientation ShowPDF::orientation() const
{
    return QPageLayout::Orientation(m_orientation->currentData().toInt());
}

void ShowPDF::setOrientation(QPageLayout::Orientation orientation)
{
    m_orientation->setCurrentIndex(m_orientation->findData(int(orientation)));
}

// For the document's own paper the size comes from the measured first page, and the orientation is
// set afterwards so that the box has the last word.
QPageLayout ShowPDF::printLayout() const
{
    if (pageFormat() == pageformats::PageFormat::Document) {
        QPageLayout own = pageformats::documentLayout(m_documentPage);
        own.setOrientation(orientation());
        return own;
    }
    return pageformats::layout(pageFormat(), orientation());
}

void ShowPDF::print()
{
    QPointer<ShowPDF> self(this);
    // The callback can come after the preview is closed, hence the guarded pointer. When nothing
    // was printed it ends without a message.
    printService().printPdf(this, m_pdf, m_fileName, printLayout(), [self](bool printed) {
        if (!printed || !self)
            return;
        showMessage(AppScope::textsOf(self).choose(QStringLiteral("Sent to the printer"), QStringLiteral("تم الإرسال إلى الطابعة")),
                    self);
    });
}

void ShowPDF::saveCopy()
{
    const Languages& texts = AppScope::textsOf(this);
    QString name = downloadnaming::safeFileName(m_fileName);
    if (name.isEmpty())
        name = QStringLiteral("document.pdf");
    const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
    QPointer<ShowPDF> self(this);
    saveFilePicker().chooseSavePath(
        this, texts.choose(QStringLiteral("Sharing is not available on this system; save a copy to pass on"),
                           QStringLiteral("المشاركة غير متاحة على هذا النظام؛ احفظ نسخة لمشاركتها")),
        suggested, {QStringLiteral("PDF (*.pdf)")}, [self](std::optional<QString> path) {
            // Without a path nothing is written and no message appears.
            if (!path || !self)
                return;
            QSaveFile file(*path);
            // QSaveFile writes to a temporary file that exists only from open() on, so the
            // permissions can be set no earlier than this.
            bool ok = file.open(QIODevice::WriteOnly);
            // Narrowed before the copy is renamed into place: a file of
            // passwords is never readable by others, not even for a moment.
            if (ok && self->m_holdsSecrets)
                ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // A short write counts as a failure and skips commit(). QSaveFile then discards its
            // temporary file, and whatever stood at the path before stays as it was.
            ok = ok && file.write(self->m_pdf) == self->m_pdf.size() && file.commit();
            // Looked up again, because the callback may run after saveCopy() has returned and
            // holds nothing but self.
            const Languages& texts = AppScope::textsOf(self);
            showMessage(ok ? texts.choose(QStringLiteral("Copy saved"), QStringLiteral("تم حفظ النسخة"))
                           : texts.choose(QStringLiteral("The copy could not be saved"), QStringLiteral("تعذر حفظ النسخة")),
                        self);
        });
}

void ShowPDF::zoomBy(qreal factor)
{
    // From 1.0 a step of 1.1 gives 1.1; from 7.5 it would give 8.25 and is held at 8.0.
    m_view->setZoomFactor(std::clamp(m_view->zoomFactor() * factor, 0.25, 8.0));
}

bool ShowPDF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->widget()->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // The direction of the turn decides, not its size. The two factors are reciprocal, so
            // a step in and a step out cancel, except where the limits in zoomBy() cut one short.
            zoomBy(wheel->angleDelta().y() > 0 ? 1.1 : 1 / 1.1);
            // Consumed here, or the view would scroll as well as zoom. A wheel turn without Ctrl
            // goes on to the view as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShowPDF::pushPrintout(Navigator& navigator, const QByteArray& pdf, const QString& fileName, const QString& savedPath)
{
    // The preview is made when the route's builder runs, so the arguments are captured by value:
    // the caller's references need not last that long.
    navigator.push(SlideRightRoute(
        [pdf, fileName, savedPath]() -> QWidget* {
            auto* preview = new ShowPDF(pdf, fileName);
            pdfkit::removeWith(preview, savedPath);
            return preview;
        },
        QStringLiteral("ShowPDF")));
}

bool ShowPDF::buildFor(QWidget* page, const pdfkit::Recipe& recipe, std::function<void(const pdfkit::PdfResult&)> done,
                       QWidget* pressed)
{
    // The pressed control may be deleted while the build runs, so it is held by a guarded pointer
    // and checked at each use. The page is captured plainly, which relies on buildAside() not
    // calling busy once the page is gone.
    const QPointer<QWidget> button(pressed);
    const auto busy = [page, button](bool on) {
        if (on)
            page->setCursor(Qt::BusyCursor);
        else
            page->unsetCursor();
        if (button)
            button->setEnabled(!on);
    };
    return pdfkit::buildAside(page, recipe, std::move(done), busy);
}
