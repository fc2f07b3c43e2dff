/*
 * Shows a PDF asset under a title strip whose two buttons save a copy of it or print it. The
 * constructor loads the bytes into a buffer owned by the screen and shows either the pages or a
 * failure text. Saving and printing read the asset again and do not depend on whether the viewer
 * could open it. All texts and colours are set in relabel, which runs at the end of construction
 * and again through AppScope. Resizes and wheel turns of the page area pass through eventFilter,
 * which handles margins and zoom.
 */
#include "library/Complaints.h"

#include "Services/Pdf/PageFormats.h"
#include "Services/Pdf/PdfWidgets.h"
#include "Services/Platform/FolderPicker.h"
#include "Services/Platform/PrintService.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/ScreenRegistry.h"
#include "library/StudentAreaLook.h"
#include "localization/Languages.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QAbstractScrollArea>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace complaints_page {

constexpr int kBarHeight = 56;
// Pages wider than this read poorly on a wide window: the rest is margin.
constexpr int kMaxPageWidth = 800;
constexpr int kSnackMilliseconds = 4000;

// A failed save or print is reported here and nowhere on the screen.
void logFailure(const QString& what)
{
    qDebug().noquote() << QStringLiteral("Error: ") + what;
}

// Gives the button its size and behaviour but no icon or tooltip; those depend on theme and
// language and come from relabel.
QToolButton* barAction(const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(44, 44);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The strip under the hub's tabs: the title, the actions at its end and a
// hairline along its foot.
class TitleStrip : public QWidget {
public:
    using QWidget::QWidget;
    // Both colours are filled in by relabel, which the constructor calls before the strip can be
    // painted.
    QColor fill;
    QColor line;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), fill);
        painter.fillRect(QRect(0, height() - 1, width(), 1), line);
    }
};

} // namespace complaints_page

Complaints::Complaints(const QString& asset, QWidget* parent) : QWidget(parent), m_asset(asset)
{
    setObjectName(QStringLiteral("complaints"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new complaints_page::TitleStrip(this);
    m_bar = bar;
    m_bar->setObjectName(QStringLiteral("complaintsBar"));
    m_bar->setFixedHeight(complaints_page::kBarHeight);
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(20, 0, 12, 0);
    row->setSpacing(4);
    m_title = new QLabel(m_bar);
    m_title->setObjectName(QStringLiteral("complaintsTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPointSize(15);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    row->addWidget(m_title, 1);
    m_share = complaints_page::barAction(QStringLiteral("shareButton"), m_bar);
    connect(m_share, &QToolButton::clicked, this, &Complaints::_sharePdf);
    row->addWidget(m_share);
    m_print = complaints_page::barAction(QStringLiteral("printButton"), m_bar);
    connect(m_print, &QToolButton::clicked, this, &Complaints::_printPdf);
    row->addWidget(m_print);
    column->addWidget(m_bar);

    m_body = new QStackedWidget(this);
    m_document = pdfwidgets::createDocument(this);
    m_view = pdfwidgets::createView(m_body);
    QAbstractScrollArea* pages = m_view->widget();
    pages->setObjectName(QStringLiteral("complaintsView"));
    pages->setFrameShape(QFrame::NoFrame);
    m_view->setZoomMode(pdf::View::Zoom::FitToWidth);
    m_view->setPageSpacing(16);
    m_view->setDocument(m_document);
    design::useThinScrollBars(pages);
    // The filter sits on the viewport because that is the widget that receives the wheel turns and
    // whose width the page has to fit.
    pages->viewport()->installEventFilter(this);
    m_body->addWidget(pages);
    m_failure = new QLabel(m_body);
    m_failure->setObjectName(QStringLiteral("complaintsFailure"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_body->addWidget(m_failure);
    column->addWidget(m_body, 1);

    // The viewer reads from memory: the asset's bytes stay with the screen.
    m_buffer.setData(assets::read(m_asset));
    // QBuffer ignores setData while open, so the bytes go in first. The buffer must be open before
    // load and stay so while the document reads from it.
    m_buffer.open(QIODevice::ReadOnly);
    m_document->load(&m_buffer);
    // A document that opens but has no pages counts as a failure too. Otherwise the pages stay in
    // view, being the first widget added to the stack.
    if (m_document->status() != pdf::Document::Status::Ready || m_document->pageCount() == 0) {
        complaints_page::logFailure(QStringLiteral("the document %1 could not be opened").arg(m_asset));
        m_body->setCurrentWidget(m_failure);
    }
    // Has to come last: it touches the bar, both buttons, the failure label and the view.
    relabel();
}

Complaints::~Complaints()
{
    // Members such as m_buffer are destroyed before QWidget deletes its child widgets. Letting go
    // of the document here keeps the view from drawing out of a buffer that is gone.
    m_view->setDocument(nullptr);
}

QString Complaints::copyFileName()
{
    return QStringLiteral("velmora_Complaints_procedure_edited.pdf");
}

// Reads the bytes, lets the user pick a folder and writes the copy in the callback. The bytes are
// captured by value, and the screen through a QPointer because it may be closed before the answer
// comes.
void Complaints::_sharePdf()
{
    const QByteArray pdf = assets::read(m_asset);
    if (pdf.isEmpty()) {
        complaints_page::logFailure(QStringLiteral("the document %1 could not be read").arg(m_asset));
        return;
    }
    const Languages& texts = AppScope::textsOf(this);
    QPointer<Complaints> self(this);
    folderPicker().pickFolder(
        this, texts.choose(QStringLiteral("Choose a folder for the copy"), QStringLiteral("اختر مجلداً لحفظ النسخة")),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), [self, pdf](std::optional<QString> folder) {
            // No folder means the choice was cancelled, which is not an error and is not logged.
            if (!folder || !self)
                return;
            const QFileInfo where(*folder);
            if (folder->isEmpty() || !where.isDir()) {
                complaints_page::logFailure(QStringLiteral("%1 is not a folder").arg(*folder));
                return;
            }
            // The name is ours: the folder decides only where the copy goes.
            const QString path = QDir(where.absoluteFilePath()).filePath(copyFileName());
            QSaveFile file(path);
            // QSaveFile writes to a temporary file and puts it in place on commit. A short write
            // or a failed commit therefore leaves an earlier copy of the same name as it was.
            if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
                complaints_page::logFailure(QStringLiteral("%1: %2").arg(path, file.errorString()));
                return;
            }
            self->showSavedSnack();
            emit self->copySaved(path);
        });
}

void Complaints::_printPdf()
{
    const QByteArray pdf = assets::read(m_asset);
    if (pdf.isEmpty()) {
        complaints_page::logFailure(QStringLiteral("the document %1 could not be read").arg(m_asset));
        return;
    }
    // The print service's defaults: no job name of ours, the system's paper.
    printService().printPdf(this, pdf, QString(),
                            pageformats::layout(pageformats::systemDefault(), QPageLayout::Portrait), nullptr);
}

// Shows the confirmation over the page for four seconds. An earlier one is removed first, so
// repeated saves do not stack up.
void Complaints::showSavedSnack()
{
    if (m_snack)
        m_snack->deleteLater();
    auto* snack = new QLabel(QStringLiteral("تم الحفظ بنجاح"), this);
    m_snack = snack;
    snack->setObjectName(QStringLiteral("savedSnack"));
    snack->setAlignment(Qt::AlignCenter);
    QFont font = snack->font();
    font.setPointSize(11);
    snack->setFont(font);
    snack->setStyleSheet(QStringLiteral("QLabel#savedSnack { background: #323232; color: white;"
                                        " border-radius: 6px; padding: 12px 24px; }"));
    // The timer is a child of its own label and deletes that label, not whatever m_snack points
    // to. A replaced confirmation takes its timer with it and cannot cut the new one short.
    auto* timer = new QTimer(snack);
    timer->setObjectName(QStringLiteral("snackTimer"));
    timer->setSingleShot(true);
    timer->setInterval(complaints_page::kSnackMilliseconds);
    connect(timer, &QTimer::timeout, snack, &QObject::deleteLater);
    timer->start();
    placeSnack();
    snack->show();
    snack->raise();
}

// The label is in no layout, so it is placed by hand here, both when it is made and on each
// resize.
void Complaints::placeSnack()
{
    if (!m_snack)
        return;
    const QSize hint = m_snack->sizeHint();
    // At least 240 wide, but with 24 free on both sides. A hint of 180 on a screen 400 wide gives
    // min(240, 352) = 240 at x 80; on a screen 200 wide it gives 152 at x 24.
    const int width = std::min(std::max(hint.width(), 240), std::max(this->width() - 48, 0));
    m_snack->setGeometry((this->width() - width) / 2, height() - hint.height() - 24, width, hint.height());
}

void Complaints::fitPageWidth()
{
    // A fitted page keeps a readable width; the rest is even margin.
    const int side = std::max(16, (m_view->widget()->viewport()->width() - complaints_page::kMaxPageWidth) / 2);
    m_view->setDocumentMargins(QMargins(side, 16, side, 16));
}

void Complaints::relabel()
{
    const Languages& texts = AppScope::textsOf(this);
    const ThemeData& theme = AppScope::themeOf(this);
    const studentarea::Colours colours = studentarea::coloursOf(theme);
    // The cast relies on the constructor having made m_bar as a TitleStrip; another widget type
    // there would break it.
    auto* bar = static_cast<complaints_page::TitleStrip*>(m_bar);
    bar->fill = colours.strip;
    bar->line = colours.divider;
    m_title->setText(texts.complaints());
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, colours.title);
    m_title->setPalette(titlePalette);
    m_share->setIcon(assets::icon(QStringLiteral("share"), colours.selected));
    m_share->setToolTip(texts.choose(QStringLiteral("Save a copy"), QStringLiteral("حفظ نسخة")));
    m_print->setIcon(assets::icon(QStringLiteral("print"), colours.selected));
    m_print->setToolTip(texts.choose(QStringLiteral("Print"), QStringLiteral("طباعة")));
    // Set even while the label is hidden. The text tells apart a build that cannot show PDFs from
    // a document that did not open.
    m_failure->setText(pdfwidgets::available()
                           ? texts.choose(QStringLiteral("The document could not be opened."), QStringLiteral("تعذر فتح الملف."))
                           : pdfwidgets::missingText(texts));
    QPalette failurePalette = m_failure->palette();
    failurePalette.setColor(QPalette::WindowText, colours.muted);
    m_failure->setPalette(failurePalette);
    QAbstractScrollArea* pages = m_view->widget();
    QPalette viewPalette = pages->palette();
    // Three roles get the same colour, so the area around the pages blends into the screen
    // whichever of them the viewer paints with.
    viewPalette.setColor(QPalette::Dark, colours.page);
    viewPalette.setColor(QPalette::Window, colours.page);
    viewPalette.setColor(QPalette::Base, colours.page);
    pages->setPalette(viewPalette);
    pages->viewport()->setPalette(viewPalette);
    bar->update();
    update();
}

bool Complaints::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { relabel(); });
    return handled;
}

bool Complaints::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->widget()->viewport()) {
        // The margins follow the width just in the fitted mode; after a manual zoom they keep the
        // fixed 16 set below.
        if (event->type() == QEvent::Resize && m_view->zoomMode() == pdf::View::Zoom::FitToWidth)
            fitPageWidth();
        if (event->type() == QEvent::Wheel) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                // The two factors are inverses, so one step up and one step down lead back to the
                // same zoom.
                const qreal factor = wheel->angleDelta().y() > 0 ? 1.1 : 1 / 1.1;
                const qreal current = m_view->zoomFactor();
                m_view->setZoomMode(pdf::View::Zoom::Custom);
                m_view->setDocumentMargins(QMargins(16, 16, 16, 16));
                // Held between 0.25 and 6: from 5.8 a step up would give 6.38 and is cut to 6.
                m_view->setZoomFactor(std::clamp(current * factor, 0.25, 6.0));
                // Taking the event stops the page from scrolling during a zoom. A wheel turn
                // without Ctrl goes on to the viewer.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Complaints::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), studentarea::coloursOf(AppScope::themeOf(this)).page);
}

void Complaints::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The confirmation would otherwise keep its old place when the window changes size.
    placeSnack();
}

// Makes the screen reachable by name. Each opening builds a new one without a parent, and a
// missing asset argument becomes an empty string.
void registerComplaintsScreen()
{
    screens::registerScreen(QStringLiteral("Complaints"), [](const QVariantMap& arguments) -> QWidget* {
        return new Complaints(arguments.value(QStringLiteral("asset")).toString());
    });
}
