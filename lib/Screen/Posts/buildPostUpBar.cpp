/*
 * Draws the header of a post and carries out its one menu entry, either a deletion or a report.
 * PostHeader::setRow picks the entry from the row and stores "delete" or "report" in the action.
 * triggerMenuAction reads that word back and opens either a confirmation that leads to
 * PostsDelete_Code or a sheet of reasons that leads to Report_Comment. Both requests are answered
 * later, so their callbacks hold widgets through QPointer and pass the answer to write_notice once
 * the widget is gone. The ticks of the sheet live in a ReportChoices shared by the headers that
 * were given the same one.
 */
#include "Screen/Posts/buildPostUpBar.h"

#include "Home/HomeRecords.h"
#include "Providers/Post_Provider.h"
#include "Screen/Posts/PostItem.h"
#include "Screen/Posts/PostPieces.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Theme/BidiText.h"
#include "Services/AppServices.h"
#include "Services/Messages/ConfirmationDialog.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/ProviderList.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "localization/Languages.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace post_up_bar {

// The name line with the full name in its own direction and the handle as
// one left-to-right unit, so "@school" reads the same in either language.
QString shownNameLine(const Json& row)
{
    const QString line = post::nameLine(row);
    // The last "/ @" is taken, so a full name that itself holds one stays whole. With "Sara/
    // @sara" at is 4: left(4) gives "Sara", and mid(6) starts at the "@", past the slash and the
    // space that are put back between the two isolated parts.
    const qsizetype at = line.lastIndexOf(QStringLiteral("/ @"));
    if (at < 0)
        return bidi::isolate(line);
    return bidi::isolate(line.left(at)) + QStringLiteral("/ ") + bidi::isolateLtr(line.mid(at + 2));
}


constexpr int kAvatarSize = 42;
constexpr int kSheetHeight = 400;
const QColor kVerifiedBlue(0x1D, 0x9B, 0xF0);

const QString& deletePath()
{
    static const QString path = QStringLiteral("API/Post/Post_Delete");
    return path;
}

const QString& reportPath()
{
    static const QString path = QStringLiteral("API/Post/Report/Post_Report");
    return path;
}

// The row's "img" as sent; empty for null or none.
QString imagesText(const Json& row)
{
    // A missing member, a null or a value that is not a string gives an empty text, which
    // PostsDelete_Code later sends as the word "Null".
    const Json* images = json::member(row, "img");
    return images && images->is_string() ? json::textOf(*images) : QString();
}

// One reason of the report sheet: a tick box with its title and explanation.
QCheckBox* addReason(QVBoxLayout* column, const QString& title, const QString& explanation, bool ticked,
                     const QString& objectName, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The tick box carries just the title; the explanation is a separate label, so it can wrap and
    // be grey without changing the box. The label's margin is 24 on both sides, which indents it
    // under the title in a right-to-left sheet as well as in a left-to-right one.
    auto* box = new QCheckBox(title, row);
    box->setObjectName(objectName);
    box->setChecked(ticked);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    QLabel* text = plainLabel(explanation, row);
    text->setWordWrap(true);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, postpieces::greyText(parent));
    text->setPalette(palette);
    text->setContentsMargins(24, 0, 24, 0);
    layout->addWidget(box);
    layout->addWidget(text);
    column->addWidget(row);
    return box;
}

// The report sheet of one post: three exclusive reasons kept in choices.
void openReportSheet(const QString& postId, const std::shared_ptr<ReportChoices>& choices, QWidget* context)
{
    // The handlers below run while the sheet is open, long after this function has returned. They
    // therefore capture the shared choices and the post id by value and take the sheet as their
    // context object, so the connections end with it.
    auto* sheet = new OverlayDialog(context);
    sheet->setObjectName(QStringLiteral("reportSheet"));
    sheet->setLayoutDirection(Qt::RightToLeft);

    auto* content = new QWidget(sheet);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* heading = new QWidget(content);
    auto* headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(heading);
    icon->setPixmap(assets::iconPixmap(QStringLiteral("report"), QColor(0xE5, 0x39, 0x35), 24, context->devicePixelRatioF()));
    QLabel* title = plainLabel(QStringLiteral("أختر توع الابلاغ"), heading);
    title->setObjectName(QStringLiteral("reportTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    headingRow->addWidget(icon);
    headingRow->addWidget(title, 1);
    column->addWidget(heading);

    QCheckBox* annoying = addReason(column, QStringLiteral("مزعج"), QStringLiteral("يحتوي المنشور على أزعاج لك"),
                                    choices->annoying, QStringLiteral("reportAnnoying"), content);
    QCheckBox* abuse = addReason(column, QStringLiteral("أساءة"), QStringLiteral("يحتوي المنشور على أساءة"), choices->abuse,
                                 QStringLiteral("reportAbuse"), content);
    QCheckBox* other = addReason(column, QStringLiteral("شي اخر"),
                                 QStringLiteral("يحتوي المنشور على شي غير موجود ضمن الخيارات اعلاه"), choices->other,
                                 QStringLiteral("reportOther"), content);
    column->addStretch(1);
    sheet->setContent(content);

    // Ticking one unticks the others; the choices follow the boxes at once so
    // they outlive the sheet.
    const QList<QCheckBox*> boxes{annoying, abuse, other};
    // Copies the three boxes into the choices as they stand. Holding the shared pointer by value
    // keeps the choices alive even if the header that opened the sheet is destroyed.
    const auto sync = [choices, annoying, abuse, other] {
        choices->annoying = annoying->isChecked();
        choices->abuse = abuse->isChecked();
        choices->other = other->isChecked();
    };
    for (QCheckBox* box : boxes) {
        // Unticking a box emits toggled again, but with on false, so that inner call goes straight
        // to sync and cannot loop. With annoying ticked, a tap on abuse unticks annoying, whose
        // own call stores abuse alone, and the outer sync then stores the same again. Unticking
        // the one ticked box leaves no reason chosen.
        QObject::connect(box, &QCheckBox::toggled, sheet, [box, boxes, sync](bool on) {
            if (on) {
                for (QCheckBox* otherBox : boxes) {
                    if (otherBox != box)
                        otherBox->setChecked(false);
                }
            }
            sync();
        });
    }

    AppButton* ok = sheet->addAction(QStringLiteral("موافق"), QStringLiteral("reportOk"), AppButton::Filled);
    AppButton* cancel = sheet->addAction(QStringLiteral("الغاء الأمر"), QStringLiteral("reportCancel"));
    QObject::connect(cancel, &QPushButton::clicked, sheet, &OverlayDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, sheet, [sheet, choices, postId] {
        // The reason is read before the choices are cleared below. With no box ticked it is empty
        // and the sheet stays open, so a report is not sent without a reason.
        const QString reportType = choices->reportType();
        if (reportType.isEmpty())
            return;
        // The sheet is passed as the context while it is still open, because Report_Comment and
        // showMessage look for their place on the screen from it; closing it comes last.
        if (session().loginState)
            Report_Comment(reportType, postId, sheet);
        else
            showMessage(QStringLiteral("سجل الدخول اولاً !"), sheet);
        // After OK the next sheet opens with nothing ticked, also when the user was not signed in.
        // Cancel does not come through here, so ticks made before a cancel are there again at the
        // next opening.
        choices->clear();
        sheet->done(OverlayDialog::Accepted);
    });
    sheet->card()->setMinimumHeight(kSheetHeight);
    sheet->open();
}

} // namespace post_up_bar

using namespace post_up_bar;

QString ReportChoices::reportType() const
{
    // The order of the tests settles the answer if several flags are set: annoying and other
    // together give "1". The sheet keeps the flags exclusive, but the struct itself does not.
    if (annoying)
        return QStringLiteral("1");
    if (abuse)
        return QStringLiteral("2");
    if (other)
        return QStringLiteral("3");
    return {};
}

// Builds the fixed parts empty and leaves their content to setRow, so a new header and a reused
// one are filled by the same code. Null choices are replaced by a private set, which lets the
// report sheet use m_choices without a check.
PostHeader::PostHeader(const Json& row, std::shared_ptr<ReportChoices> choices, QWidget* parent, PostHeaderUse use)
    : QWidget(parent)
    , m_choices(choices ? std::move(choices) : std::make_shared<ReportChoices>())
    , m_use(use)
{
    setObjectName(QStringLiteral("postHeader"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_avatar = buildCachedNetworkImage(post::avatarUrl(row), this);
    m_avatar->setObjectName(QStringLiteral("postAvatar"));
    m_avatar->setFixedSize(kAvatarSize, kAvatarSize);
    m_avatar->setCornerRadius(kAvatarSize / 2.0);
    m_avatar->setPlaceholderAsset(QStringLiteral("assets/images/icon.png"));
    layout->addWidget(m_avatar, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    m_nameRow = new QHBoxLayout;
    m_nameRow->setSpacing(4);
    m_name = plainLabel(QString(), this);
    m_name->setObjectName(QStringLiteral("postName"));
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_nameRow->addWidget(m_name);
    m_nameRow->addStretch(1);
    column->addLayout(m_nameRow);

    m_time = plainLabel(QString(), this);
    m_time->setObjectName(QStringLiteral("postTime"));
    column->addWidget(m_time);
    m_column = column;
    layout->addLayout(column, 1);

    m_action = new QAction(this);
    m_action->setObjectName(QStringLiteral("postMenuAction"));
    connect(m_action, &QAction::triggered, this, &PostHeader::triggerMenuAction);
    m_menuButton = postpieces::oneEntryMenu(m_action, QStringLiteral("more_vert"), design::mutedInk,
                                            QStringLiteral("postMenuButton"), this);
    layout->addWidget(m_menuButton, 0, Qt::AlignTop);
    // The time and the edit stamp are secondary, in the theme's grey.
    design::followTheme(this, [this](const ThemeData& theme) {
        // The two members are read again at each theme change, so an edit label made later by
        // setRow is included from then on. Until a row with an edit stamp arrives, m_edited is
        // null and is skipped.
        for (QLabel* label : {m_time, m_edited}) {
            if (!label)
                continue;
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, theme.scheme->onSurfaceVariant);
            label->setPalette(palette);
        }
    });
    // This has to come last: setRow uses the labels, the layouts, the action and the menu button
    // made above.
    setRow(row);
}

void PostHeader::setRow(const Json& row)
{
    // The id and the pictures are copied out of the row, since the menu may be used long after the
    // caller's row has changed or gone.
    m_postId = json::field(row, "post_id", QString());
    m_author = json::field(row, "user", QString());
    m_images = imagesText(row);
    // A menu of the post shown before closes.
    for (QMenu* menu : m_menuButton->findChildren<QMenu*>())
        menu->close();

    m_avatar->setUrl(post::avatarUrl(row));
    setPlainText(m_name, post_up_bar::shownNameLine(row));
    // The mark is made at the first row that needs it and afterwards just shown or hidden, so a
    // reused header does not keep the mark of an earlier post. Index 1 puts it between the name
    // and the stretch.
    const bool marked = m_use == PostHeaderUse::Feed && post::isSchoolAccount(row);
    if (marked && !m_mark) {
        m_mark = new QLabel(this);
        m_mark->setObjectName(QStringLiteral("postVerified"));
        m_mark->setPixmap(assets::iconPixmap(QStringLiteral("verified"), kVerifiedBlue, 16, devicePixelRatioF()));
        m_nameRow->insertWidget(1, m_mark);
    }
    if (m_mark)
        m_mark->setVisible(marked);

    relative_time::follow(m_time, row, "post_date");
    const std::optional<QString> stamp = post::shownEditStamp(row);
    if (stamp && !m_edited) {
        m_edited = plainLabel(QString(), this);
        m_edited->setObjectName(QStringLiteral("postEdited"));
        m_column->addWidget(m_edited);
    }
    if (m_edited) {
        m_edited->setText(stamp.value_or(QString()));
        // The theme callback may have run before this label existed, so it takes over the grey
        // that the time label already has.
        m_edited->setPalette(m_time->palette());
        m_edited->setVisible(stamp.has_value());
    }

    // The one entry is decided now, from the row as it was when shown.
    const bool deletes = m_use == PostHeaderUse::Moderation || post::isOwnPost(row);
    m_action->setText(deletes ? QStringLiteral("حذف") : QStringLiteral("أبلاغ"));
    // triggerMenuAction decides by this word and not by the visible text, so the two must be set
    // together from the same test.
    m_action->setData(deletes ? QStringLiteral("delete") : QStringLiteral("report"));
}

PostHeader::~PostHeader() = default;

void PostHeader::triggerMenuAction()
{
    const auto* action = findChild<QAction*>(QStringLiteral("postMenuAction"));
    if (!action)
        return;
    // Whatever is not "delete" is treated as a report, so a deletion needs the exact word.
    if (action->data().toString() != QLatin1String("delete")) {
        openReportSheet(m_postId, m_choices, this);
        return;
    }
    const Languages& texts = AppScope::textsOf(this);
    // The header may be given another row, or be destroyed, while the confirmation is open. The
    // copies make sure that the post deleted is the one the user was asked about.
    const QString postId = m_postId;
    const QString images = m_images;
    ConfirmationDialog::show(texts.confirmDeletion(), texts.confirmDeleteQuestion(), QStringLiteral("Delete"),
                             [postId, images](ConfirmationDialog* dialog) {
                                 // The dialog stays open until the server has answered. The user
                                 // may close it earlier, so the closing step checks that it still
                                 // exists.
                                 QPointer<ConfirmationDialog> held(dialog);
                                 PostsDelete_Code(postId, images, dialog, [held] {
                                     if (held)
                                         held->reject();
                                 });
                             },
                             this);
}

PostHeader* buildPostUpBar(const Json& row, std::shared_ptr<ReportChoices> choices, QWidget* parent, PostHeaderUse use)
{
    return new PostHeader(row, std::move(choices), parent, use);
}

void PostsDelete_Code(const QString& postId, const QString& images, QWidget* context, std::function<void()> done)
{
    FormBody form;
    form.add(QStringLiteral("post_id"), postId);
    form.add(QStringLiteral("user"), session().userLoginId);
    form.add(QStringLiteral("img"), images.isEmpty() ? QStringLiteral("Null") : images);
    const QString url = net::apiAddress(deletePath());
    QPointer<QWidget> where(context);
    // A null QPointer looks the same whether no context was given or the given one was destroyed.
    // This flag tells them apart: without a context the code goes on to the message and done,
    // while a destroyed one takes the branch through write_notice.
    const bool withContext = context != nullptr;
    // The deletion and the feed's rows go on when context closes first;
    // only the messages and done go with it.
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::Plain,
                        [postId, where, withContext, done = std::move(done)](const net::AdminAnswer& answer) {
        // The row is removed before the context is looked at, so the feed follows the deletion
        // even when the dialog has been closed.
        if (answer.succeeded())
            ProviderList::get<Post_Provider>().removePost(postId);
        if (withContext && !where) {
            // The page is gone: the application tells what became of the post.
            write_notice::tell(answer);
            return;
        }
        if (const QString text = postDeletionText(answer); !text.isEmpty())
            showMessage(text, where.data());
        // A refusal or a failure gets here too, so done must not be taken as a sign that the post
        // was deleted.
        if (done)
            done();
    });
}

QString postDeletionText(const net::AdminAnswer& answer)
{
    // An empty text means that the caller shows nothing; both deletion paths, the one above and
    // the one on the profile page, test for it. Failure and Unknown leave the switch and share the
    // wording below it.
    switch (answer.outcome) {
    case net::AnswerOutcome::Success:
        return QStringLiteral("تم الحذف المنشور بنجاح");
    case net::AnswerOutcome::Refused:
        return {};  // the server kept the post and said so
    case net::AnswerOutcome::OtherStatus:
        return net::otherStatusText(answer, QStringLiteral("تاكد من الاتصال بالانترنيت"));
    case net::AnswerOutcome::Failure:
    case net::AnswerOutcome::Unknown:
        break;
    }
    return net::failureText(answer, answer.url, QStringLiteral("لم يتم حذف بنجاح"));
}

void Report_Comment(const QString& reportType, const QString& postId, QWidget* context)
{
    FormBody form;
    form.add(QStringLiteral("report_type"), reportType);
    form.add(QStringLiteral("user"), session().userLoginId);
    form.add(QStringLiteral("data_id"), postId);
    form.add(QStringLiteral("type"), QStringLiteral("Post"));
    // The sheet closes at once: the answer belongs to the root app around it.
    QWidget* host = overlayHostFor(context);
    QPointer<QWidget> where(host);
    const QString url = net::apiAddress(reportPath());
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::StatusOnly, [where, withHost = host != nullptr](const net::AdminAnswer& answer) {
        // A null pointer with withHost set means that the host existed when the request was sent
        // and has gone since. If no host was found at the start, the answer is dropped without a
        // word.
        if (!where) {
            // The window it was sent from is gone: the application tells.
            if (withHost)
                write_notice::tell(answer);
            return;
        }
        if (answer.succeeded())
            showMessage(QStringLiteral("تم الابلاغ عن المنشور بنجاح ✔"), where.data());
        else if (answer.outcome == net::AnswerOutcome::Unknown)
            showMessage(net::unknownText(answer), where.data());
    });
}
