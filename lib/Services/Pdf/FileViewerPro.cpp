/*
 * Fetches a file through the file cache and offers to open it, on a stack of three pages:
 * progress, ready and failure. The constructor builds the pages and ends with reload(), which also
 * serves the failure page, so first fetch and retry take the same path. setState() keeps m_state,
 * the visible page and the stateChanged signal in step. openFile() works on the path the last
 * successful fetch left in m_localPath.
 */
#include "Services/Pdf/FileViewerPro.h"

#include "Services/Download/DownloadNaming.h"
#include "Services/Download/FileCache.h"
#include "Services/Platform/OpenPolicy.h"
#include "Services/Platform/UrlOpener.h"
#include "Services/SnackBar_Message.h"
#include "Services/Viewer/ViewerChrome.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "Widget/PlainLabel.h"
#include "localization/Languages.h"

#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

FileViewerPro::FileViewerPro(const QString& title, const QString& url, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_url(url)
{
    setObjectName(QStringLiteral("fileViewer"));
    setAutoFillBackground(true);
    const Languages& texts = AppScope::textsOf(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ViewerAppBar(title, 56, this, this));

    // The pages are added in the order Loading, Ready, Failed; setState() selects them by index,
    // so a new page or another order has to be matched there.
    m_body = new QStackedWidget(this);
    auto* loadingPage = new QWidget;
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    m_progress = new viewers::ProgressBox(downloadnaming::downloadingText(0), loadingPage);
    loadingColumn->addWidget(m_progress, 0, Qt::AlignCenter);
    m_body->addWidget(loadingPage);

    auto* readyPage = new QWidget;
    auto* ready = new QVBoxLayout(readyPage);
    ready->addStretch(1);
    auto* name = plainLabel(title, readyPage);
    name->setObjectName(QStringLiteral("fileTitleLabel"));
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    ready->addWidget(name);
    auto* done = new QLabel(QStringLiteral("تم التحميل بنجاح"), readyPage);
    done->setObjectName(QStringLiteral("doneLabel"));
    QFont bold = done->font();
    bold.setBold(true);
    done->setFont(bold);
    done->setAlignment(Qt::AlignCenter);
    ready->addWidget(done);
    auto* line = new QFrame(readyPage);
    line->setFrameShape(QFrame::HLine);
    ready->addWidget(line);
    auto* hint = new QLabel(QStringLiteral("اضغط لفتح الملف"), readyPage);
    hint->setAlignment(Qt::AlignCenter);
    ready->addWidget(hint);
    ready->addSpacing(10);
    auto* open = new QPushButton(assets::icon(QStringLiteral("open_in_new"), Qt::white), QStringLiteral("فتح الملف"), readyPage);
    open->setObjectName(QStringLiteral("openFileButton"));
    open->setProperty("buttonRole", QStringLiteral("raised"));
    open->setCursor(Qt::PointingHandCursor);
    connect(open, &QPushButton::clicked, this, &FileViewerPro::openFile);
    ready->addWidget(open, 0, Qt::AlignHCenter);
    ready->addStretch(1);
    m_body->addWidget(readyPage);

    // The failure text is chosen once, here; the reason reported by the cache goes to the log and
    // not to the user.
    m_body->addWidget(viewers::failurePage(texts, texts.choose(QStringLiteral("The file could not be downloaded."),
                                                               QStringLiteral("تعذر تحميل الملف.")),
                                           this, [this] { reload(); }));
    column->addWidget(m_body, 1);

    // Has to come last, since reload() uses m_progress and m_body. The first Loading is signalled
    // before anyone outside can have connected, so an owner should read state() instead of waiting
    // for that signal.
    reload();
}

QString FileViewerPro::progressText() const
{
    return m_progress->text();
}

void FileViewerPro::setState(State state)
{
    m_state = state;
    // Loading is page 0, Ready page 1, and whatever else page 2. The page is switched before the
    // signal, so listeners find the widget already in its new state.
    m_body->setCurrentIndex(state == State::Loading ? 0 : state == State::Ready ? 1 : 2);
    emit stateChanged(state);
}

void FileViewerPro::reload()
{
    // A retry would otherwise show the percentage at which the last attempt stopped.
    m_progress->setText(downloadnaming::downloadingText(0));
    setState(State::Loading);
    fileCache().getFile(m_url, this, [this](const QString& path, const QString& error) {
        // An empty path is how the cache reports failure; error then only serves the log.
        if (path.isEmpty()) {
            qWarning().noquote() << "Attachment not fetched:" << error;
            setState(State::Failed);
            return;
        }
        // Stored before the state changes, so that a listener to stateChanged can read localPath()
        // as soon as it hears Ready.
        m_localPath = path;
        setState(State::Ready);
    }, [this](qint64 received, qint64 total) {
        m_progress->setText(downloadnaming::downloadingText(downloadnaming::percent(received, total)));
    });
}

void FileViewerPro::openFile()
{
    // openFile() is public and can be called before a fetch has succeeded; there is no file to act
    // on then.
    if (m_localPath.isEmpty())
        return;
    // The policy decides from the local path, not from the title or the address. Only its
    // OpenWithAssociatedProgram answer starts a program; every other answer falls through to the
    // folder, so a new kind of action is not opened by accident. When no program takes an allowed
    // file, the user gets a message and the folder is not shown.
    if (openpolicy::actionForFile(m_localPath) == openpolicy::FileOpenAction::OpenWithAssociatedProgram) {
        if (!urlOpener().openFile(m_localPath))
            showMessage(AppScope::textsOf(this).choose(QStringLiteral("No program could open this file."),
                                                       QStringLiteral("لا يوجد برنامج لفتح هذا الملف.")), this);
        return;
    }
    urlOpener().showInFolder(m_localPath);
    showMessage(AppScope::textsOf(this).choose(
                    QStringLiteral("This kind of file is not opened from the application; it is shown in its folder. Open it only if you trust it."),
                    QStringLiteral("لا يُفتح هذا النوع من الملفات من التطبيق؛ تم عرضه في مجلده. افتحه فقط إذا كنت تثق به.")),
                this);
}
