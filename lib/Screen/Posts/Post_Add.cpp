/*
 * Page on which a new post is written and sent: a description, hashtags and pictures, held locally
 * until publishing. Publishing checks the description, opens each picture once as a test, sends
 * one multipart form and, when that succeeds, sends a push before the page closes. m_uploading
 * guards this path: it is set just before the form goes out and cleared on a failed answer or
 * after the push has answered. The network callbacks hold the page by QPointer and carry copies of
 * the values they need, since both requests go on after the page is closed.
 */
#include "Screen/Posts/Post_Add.h"

#include "Services/FailureWords.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "UI/Design/FormPieces.h"
#include "Model/PushRequest.h"
#include "Services/AppServices.h"
#include "Services/ArabicTextCheck.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Json.h"
#include "Services/Network/MultipartForm.h"
#include "Services/Network/Network.h"
#include "Services/Platform/FilePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Chip.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "Widget/FlowLayout.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/TextDirectionFollower.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <cmath>

namespace post_add {

constexpr int kMediaHeight = 355;
const char* const kUploadingAnimation = "assets/images/Animation/uploading.json";

QString failedText(const QString& reason)
{
    return QStringLiteral("لم يتم حفظ بنجاح\n ") + reason;
}

// The description's outlined box, drawn as the text fields' box so that the
// two fields of the page look alike.
class DescriptionBox final : public QWidget {
public:
    // Takes over edit as its child and strips its frame and background, so that the box painted
    // here shows behind the text. Because this widget also paints the hint, it has to repaint at
    // each text change.
    DescriptionBox(QPlainTextEdit* edit, const QString& hint, QWidget* parent)
        : QWidget(parent), m_edit(edit), m_hint(hint)
    {
        // The hint is only painted, so assistive tools learn of it from here.
        edit->setAccessibleDescription(hint);
        connect(edit, &QPlainTextEdit::textChanged, this, qOverload<>(&QWidget::update));
        const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(tokens.spaceS, tokens.spaceXs, tokens.spaceS, tokens.spaceXs);
        edit->setParent(this);
        edit->setFrameShape(QFrame::NoFrame);
        QPalette clear = edit->palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        edit->setPalette(clear);
        QFont font = edit->font();
        font.setPixelSize(tokens.textBody + 1);
        edit->setFont(font);
        // The outline depends on the edit's focus, whose changes reach this widget only through
        // the filter.
        edit->installEventFilter(this);
        layout->addWidget(edit);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawn one pixel inside the edges so that the outline is not clipped by the widget's
        // rectangle.
        design::paintFieldBox(painter, QRectF(rect()).adjusted(1, 1, -1, -1), theme, palette().color(QPalette::Base),
                              false, m_edit->hasFocus());
        // The hint in the text's direction.
        design::paintEditHint(painter, m_edit, m_hint, m_edit->layoutDirection());
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        // The event is only watched, not consumed: returning true here would keep the focus change
        // from the edit.
        return QWidget::eventFilter(watched, event);
    }

private:
    QPlainTextEdit* m_edit;
    QString m_hint;
};

} // namespace post_add

using namespace post_add;

Post_Add::Post_Add(const QString& author, QWidget* parent) : QWidget(parent), m_author(author)
{
    setObjectName(QStringLiteral("Post_Add"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("أضافة منشور جديد (مدير تطبيق)"), this);
    outer->addWidget(m_frame);

    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(m_frame->bodyWidget());
    scroll->setObjectName(QStringLiteral("postAddScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    design::useThinScrollBars(scroll);
    m_frame->body()->addWidget(scroll);

    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    column->setSpacing(tokens.spaceM);
    // Set after the content has its layout: a scroll area does not show a widget whose layout
    // comes later. The fields can still be added to that layout afterwards.
    scroll->setWidget(content);

    m_description = new QPlainTextEdit(content);
    m_description->setObjectName(QStringLiteral("postDescription"));
    // The text runs right to left while it is empty (the hint is Arabic) or holds an Arabic letter.
    followTextDirection(m_description);
    auto* descriptionBox = new DescriptionBox(m_description, QStringLiteral("وصف المنشور"), content);
    descriptionBox->setMinimumHeight(120);
    column->addWidget(descriptionBox);

    m_hashtagField = new TextField(content);
    m_hashtagField->setObjectName(QStringLiteral("postHashtagField"));
    m_hashtagField->setPlaceholderText(QStringLiteral("أدخل الهاشتاكات"));
    m_hashtagField->lineEdit()->setAccessibleName(QStringLiteral("أدخل الهاشتاكات"));
    column->addWidget(m_hashtagField);
    QLineEdit* hashtagEdit = m_hashtagField->lineEdit();
    // Blanks cannot be typed or pasted in: they are taken out as they come.
    connect(hashtagEdit, &QLineEdit::textChanged, this, [hashtagEdit](const QString& text) {
        QString kept;
        kept.reserve(text.size());
        // The position is worked out before the text is replaced, as setText moves the cursor to
        // the end. Each blank in front of the cursor takes one off: "a b c" pasted with the cursor
        // at 5 leaves "abc" and 3.
        int cursor = hashtagEdit->cursorPosition();
        for (int i = 0; i < text.size(); ++i) {
            if (text.at(i).isSpace()) {
                if (i < hashtagEdit->cursorPosition())
                    --cursor;
                continue;
            }
            kept.append(text.at(i));
        }
        // Nothing was taken out. This also ends the recursion, because setText below emits
        // textChanged again with the cleaned text.
        if (kept.size() == text.size())
            return;
        hashtagEdit->setText(kept);
        hashtagEdit->setCursorPosition(qMax(0, cursor));
    });
    connect(hashtagEdit, &QLineEdit::returnPressed, this, &Post_Add::_addHashtag);

    m_chips = new QWidget(content);
    m_chips->setObjectName(QStringLiteral("postHashtags"));
    new FlowLayout(m_chips, tokens.spaceS);
    column->addWidget(m_chips);

    auto* pick = new AppButton(AppButton::Outlined, QStringLiteral("رفع الصور"), content);
    pick->setObjectName(QStringLiteral("postPickImages"));
    pick->setIconName(QStringLiteral("photo_library"));
    connect(pick, &QAbstractButton::clicked, this, &Post_Add::_pickImages);
    column->addWidget(pick);

    m_progressBar = new QProgressBar(content);
    m_progressBar->setObjectName(QStringLiteral("postProgressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_progressBar->setVisible(false);
    column->addWidget(m_progressBar);
    m_progressText = new QLabel(content);
    m_progressText->setObjectName(QStringLiteral("postProgressText"));
    m_progressText->setAlignment(Qt::AlignCenter);
    m_progressText->setVisible(false);
    column->addWidget(m_progressText);

    m_media = new QStackedWidget(content);
    m_media->setObjectName(QStringLiteral("postMedia"));
    m_media->setFixedHeight(kMediaHeight);
    auto* animation = new LottieWidget(QString::fromLatin1(kUploadingAnimation), m_media);
    animation->setObjectName(QStringLiteral("postUploadingAnimation"));
    // Added first, so it is page 0 and the grid page 1; rebuildImages switches by these indexes.
    m_media->addWidget(animation);
    m_grid = new form_pieces::PictureGrid(QStringLiteral("postImageGrid"), QStringLiteral("postAddImage"),
                                         form_pieces::PictureGrid::Cells::Plain, m_media);
    m_media->addWidget(m_grid);
    column->addWidget(m_media);

    m_publish = new AppButton(AppButton::Filled, QStringLiteral("نشر الان"), content);
    m_publish->setObjectName(QStringLiteral("postPublish"));
    m_publish->setIconName(QStringLiteral("send"));
    connect(m_publish, &QAbstractButton::clicked, this, &Post_Add::_publish);
    column->addWidget(m_publish);
    m_ring = new ProgressRing(36, content);
    m_ring->setObjectName(QStringLiteral("postPublishing"));
    m_ring->setIndeterminate();
    m_ring->setVisible(false);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Needs m_grid and m_media, so it comes after both are made; with no pictures yet, it puts the
    // animation in front.
    rebuildImages();
}

Post_Add::~Post_Add() = default;

void Post_Add::_addHashtag()
{
    const QString tag = m_hashtagField->text();
    if (tag.isEmpty())
        return;
    // Repeats are kept, so a tag entered twice is sent twice and has two chips.
    m_hashtags.append(tag);
    m_hashtagField->setText(QString());
    rebuildChips();
    emit hashtagsChanged();
}

void Post_Add::_removeHashtag(const QString& tag)
{
    // Removes one equal tag, the first: from "a", "b", "a" a tap on either "a" leaves "b", "a". A
    // tag that is not in the list changes nothing and emits nothing.
    if (!m_hashtags.removeOne(tag))
        return;
    rebuildChips();
    emit hashtagsChanged();
}

void Post_Add::rebuildChips()
{
    QLayout* flow = m_chips->layout();
    // takeAt hands the item to the caller, who must delete it. Deleting the item does not delete
    // its widget, which is therefore dealt with first. The loop ends when the layout is empty.
    while (QLayoutItem* item = flow->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Gone from sight at once; deleted later, as a chip's own click
            // may have started this.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const QString& tag : std::as_const(m_hashtags)) {
        auto* chip = new Chip(buttonText(QStringLiteral("#") + tag), m_chips);
        chip->setObjectName(QStringLiteral("postHashtagChip"));
        chip->setChecked(true);
        chip->setLayoutDirection(isArabic(tag) ? Qt::RightToLeft : Qt::LeftToRight);
        // The chip goes with the list's first occurrence of its tag.
        connect(chip, &QAbstractButton::clicked, this, [this, tag] { _removeHashtag(tag); });
        flow->addWidget(chip);
    }
    m_chips->updateGeometry();
}

void Post_Add::_pickImages()
{
    FilePicker* picker = platform().filePicker();
    if (!picker)
        return;
    // The answer can come when the page is already gone; the callback then finds self null and
    // leaves.
    QPointer<Post_Add> self(this);
    picker->pickFiles(QStringLiteral("رفع الصور"),
                      {QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.heic)")},
                      [self](std::optional<QStringList> paths) {
        if (!self || !paths || paths->isEmpty())
            return;
        // A new choice replaces the pictures chosen before; a null or empty one has already
        // returned and left them as they were.
        self->m_images = *paths;
        self->rebuildImages();
        emit self->imagesChanged();
    });
}

void Post_Add::rebuildImages()
{
    m_grid->setPictures(m_images);
    m_media->setCurrentIndex(m_images.isEmpty() ? 0 : 1);
}

void Post_Add::setUploading(bool uploading)
{
    // Repeated calls with the same state emit no signal.
    if (m_uploading == uploading)
        return;
    m_uploading = uploading;
    m_progressBar->setVisible(uploading);
    m_progressText->setVisible(uploading);
    // Button and ring take turns, so a second tap has nothing to hit; _publish checks m_uploading
    // as well.
    m_publish->setVisible(!uploading);
    m_ring->setVisible(uploading);
    emit uploadingChanged(uploading);
}

void Post_Add::setProgress(qreal percent)
{
    m_progress = qBound<qreal>(0, percent, 100);
    // The signal carries the clamped value with its fraction, the bar and the text the rounded
    // one: 66.6 shows as 67.
    const int rounded = int(std::lround(m_progress));
    m_progressBar->setValue(rounded);
    m_progressText->setText(QString::number(rounded) + QStringLiteral("% / 100%"));
    emit progressChanged(m_progress);
}

void Post_Add::_publish()
{
    if (m_uploading)
        return;
    if (m_description->toPlainText().isEmpty()) {
        showMessage(QStringLiteral("ادخل الوصف اولاً"), this);
        return;
    }
    _uploadImages();
}

void Post_Add::_uploadImages()
{
    const QString title = m_description->toPlainText().trimmed();
    MultipartForm form;
    // The tags are joined with ", ", the separator post::hashtags splits at. The field takes
    // blanks out, so no tag can hold that separator itself; a lone comma within a tag stays.
    form.addText(QStringLiteral("user"), m_author)
        .addText(QStringLiteral("title"), title)
        .addText(QStringLiteral("hashtag"), m_hashtags.join(QStringLiteral(", ")))
        .addText(QStringLiteral("withImg"), m_images.isEmpty() ? QStringLiteral("false") : QStringLiteral("true"));

    // Every picture is opened before anything is sent: one that cannot be
    // read stops the post whole.
    const QMimeDatabase mimes;
    // The opening is only a test: the file closes at the end of each round and the form is given
    // the path. Leaving from here discards the form before the uploading state is set, so the
    // page's content stays as it was.
    for (int i = 0; i < m_images.size(); ++i) {
        QFile file(m_images.at(i));
        if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << net::logLine(QStringLiteral("POST"), net::apiAddress(QStringLiteral("API/Post/Post_Add")))
                                 << "not sent: a picture could not be read";
            // Which picture, by its name; why, in the user's words.
            showMessage(QString(failure_words::fileUnreadableWords() + QLatin1Char('\n')
                                + bidi::isolateLtr(QFileInfo(m_images.at(i)).fileName())),
                        this);
            return;
        }
        form.addFile(QStringLiteral("images[]"), m_images.at(i), QString::number(i + 1),
                     mimes.mimeTypeForFile(m_images.at(i)).name().toUtf8());
    }

    // Reset before the bar becomes visible, or it would show the end of an earlier try for a
    // moment.
    setProgress(0);
    setUploading(true);
    const QString url = net::apiAddress(QStringLiteral("API/Post/Post_Add"));
    QPointer<Post_Add> self(this);
    // Copied, because the callback below must not read members of a page that may be gone.
    const QString author = m_author;
    // No context: the post goes on when the page closes, and its push
    // follows a success even then.
    form.post(
        url, nullptr, net::AnswerRule::Plain,
        [self, title, author](const net::AdminAnswer& answer) {
            if (answer.succeeded()) {
                // The page stays in its uploading state until the push has answered; nothing on
                // this path brings the button back earlier.
                _sendPushThenClose(self, title, author);
                return;
            }
            // With the page gone there is no place on it for a message, so the outcome goes out as
            // a notice.
            if (!self) {
                write_notice::tell(answer);
                return;
            }
            switch (answer.outcome) {
            // A refusal without words shows nothing; the page just becomes usable again.
            case net::AnswerOutcome::Refused:
                // A refused post is not announced; the content stays for another try.
                if (answer.message && !answer.message->isEmpty())
                    showMessage(*answer.message, self);
                break;
            case net::AnswerOutcome::Unknown:
                showMessage(net::unknownText(answer), self);
                break;
            case net::AnswerOutcome::OtherStatus:
                showMessage(net::otherStatusText(answer, QStringLiteral("تاكد من الاتصال بالانترنيت")), self);
                break;
            case net::AnswerOutcome::Failure:
                // Answered (a map without its verdict), or not sent whole.
                showMessage(failedText(net::failureWords(answer)), self);
                break;
            case net::AnswerOutcome::Success:
                break;
            }
            // Reached when the post did not succeed and the page is still open: the typed content
            // is kept and the button returns for another try.
            self->setUploading(false);
        },
        [self](qint64 sent, qint64 total) {
            // A total of 0 or less gives no percentage and would spoil the division. 512 of 2048
            // bytes give 25.
            if (self && total > 0)
                self->setProgress(qreal(sent) / qreal(total) * 100.0);
        });
}

// Uses no members except through self, which may be null from the start or become null while the
// push is under way; title and author therefore come as arguments.
void Post_Add::_sendPushThenClose(QPointer<Post_Add> self, const QString& title, const QString& author)
{
    const SessionValues& values = session();
    PushRequest push;
    push.type = QStringLiteral("post");
    push.title = title;
    push.body = values.userLoginFullname + QStringLiteral(" ") + QStringLiteral("منشور جديد");
    push.user = author;
    push.data = QString();
    push.fromUser = author;
    push.withImg = false;
    push.code = values.seasonCodeText();
    push.order = PushRequest::KeyOrder::TitleFirst;
    // The page waits for the push; closing it does not cut the push off.
    push.send(nullptr, [self](const net::Reply&) {
        // The push's reply is not looked at: the post itself has already succeeded, so a failed
        // push still ends in the success message or notice.
        if (!self) {
            write_notice::tell(write_notice::Outcome::Done, net::apiAddress(QStringLiteral("API/Post/Post_Add")));
            return;
        }
        showMessage(QStringLiteral("تم نشر المنشور بنجاح"), self);
        self->setUploading(false);
        // Closing comes last, as the lines before it still use the page; without a navigator the
        // page stays open with its button back.
        if (Navigator* navigator = Navigator::of(self))
            navigator->pop();
    });
}

void registerPostScreens()
{
    screens::registerScreen(QStringLiteral("Post_Add"), [](const QVariantMap& arguments) -> QWidget* {
        // Made without a parent, so whoever opens it has to give it an owner; a missing "author"
        // becomes an empty text.
        return new Post_Add(arguments.value(QStringLiteral("author")).toString());
    });
}
