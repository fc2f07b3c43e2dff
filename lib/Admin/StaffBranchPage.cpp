#include "Admin/StaffBranchPage.h"

#include "Model/SessionValues.h"
#include "Services/FailureWords.h"
#include "Services/AppServices.h"
#include "Services/Data/SessionRestore.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Json.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace staff_branch_page {

const QString kBranchPath = QStringLiteral("API/Admin_kw/Branch/staff_branch");

constexpr int kAvatarSize = 56;
constexpr int kAvatarIconSize = 30;
constexpr int kEmptyIconSize = 72;
constexpr int kUpdatingBarHeight = 3;
constexpr int kColumnMaxWidth = 640;

enum StateIndex { Loading = 0, Empty = 1, Shown = 2, Failed = 3 };

// A value of the answer as a text, or nothing when it is absent or null.
std::optional<QString> optionalText(const Json& row, std::string_view key)
{
    const Json* value = json::member(row, key);
    if (!value || value->is_null())
        return std::nullopt;
    return json::textOf(*value);
}

struct ListAnswer {
    std::optional<StaffBranchPage::Staff> staff;
    QList<StaffBranchPage::Branch> branches;
    // The drop-down's items: each branch's name as far as it shows, and its id.
    QList<std::pair<QString, QVariant>> choices;
    // The account's branch among them (the first of its id), -1 for none.
    int current = -1;
};

// The "list" answer's account and branches; nothing when they are not of
// its shape (an account that is not a map, branches that are not a list of
// maps). It reads its argument only: a long list is read off the window's
// thread.
std::optional<ListAnswer> readList(const Json& body)
{
    ListAnswer answer;
    if (const Json* staff = json::member(body, "staff"); staff && !staff->is_null()) {
        if (!json::isRow(*staff))
            return std::nullopt;
        answer.staff = StaffBranchPage::Staff{optionalText(*staff, "name"), optionalText(*staff, "type"),
                                              optionalText(*staff, "branch")};
    }
    if (const Json* branches = json::member(body, "branches"); branches && !branches->is_null()) {
        if (!branches->is_array())
            return std::nullopt;
        for (const Json& branch : *branches) {
            if (!json::isRow(branch))
                return std::nullopt;
            answer.branches.append({json::field(branch, "id"), optionalText(branch, "name").value_or(QString())});
        }
    }
    answer.choices.reserve(answer.branches.size());
    for (const StaffBranchPage::Branch& branch : std::as_const(answer.branches)) {
        if (answer.current < 0 && answer.staff && answer.staff->branch == branch.id)
            answer.current = int(answer.choices.size());
        answer.choices.append({shownText(branch.name), branch.id});
    }
    return answer;
}

// A plain-text label that wraps, for names and messages of any length.
QLabel* wrappingLabel(const QString& text, const QString& objectName, int pixels, QFont::Weight weight,
                      QWidget* parent)
{
    QLabel* label = styledLabel(text, objectName, pixels, weight, parent);
    label->setWordWrap(true);
    return label;
}

QPixmap avatarPixmap(const ThemeData& theme, qreal ratio)
{
    QPixmap pixmap(QSize(kAvatarSize, kAvatarSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.scheme->primaryContainer);
    painter.drawEllipse(QRectF(0, 0, kAvatarSize, kAvatarSize));
    const QPixmap icon =
        assets::iconPixmap(QStringLiteral("person"), theme.scheme->onPrimaryContainer, kAvatarIconSize, ratio);
    const int offset = (kAvatarSize - kAvatarIconSize) / 2;
    painter.drawPixmap(QRect(offset, offset, kAvatarIconSize, kAvatarIconSize), icon);
    return pixmap;
}

} // namespace staff_branch_page

StaffBranchPage::StaffBranchPage(Scheduler* /*scheduler*/, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("staffBranchPage"));
    // The page's texts exist only in Arabic.
    setLayoutDirection(Qt::RightToLeft);
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(titleText(), this);
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_states->setObjectName(QStringLiteral("branchStates"));
    m_frame->body()->addWidget(m_states, 1);

    m_loadingView = new QWidget(m_states);
    m_loadingView->setObjectName(QStringLiteral("branchLoading"));
    auto* loadingColumn = new QVBoxLayout(m_loadingView);
    loadingColumn->addWidget(new ProgressRing(36, m_loadingView), 0, Qt::AlignCenter);
    m_states->addWidget(m_loadingView);

    m_emptyView = buildEmptyState();
    m_states->addWidget(m_emptyView);

    // The account under the line that marks it when a later read failed.
    auto* shownPage = new QWidget(m_states);
    shownPage->setObjectName(QStringLiteral("branchShown"));
    auto* shownColumn = new QVBoxLayout(shownPage);
    shownColumn->setContentsMargins(0, 0, 0, 0);
    shownColumn->setSpacing(0);
    m_notice = new RefreshNotice([this] { return m_failed && !m_loading && m_staff.has_value(); },
                                 [this] { loadStaff(); }, shownPage);
    shownColumn->addWidget(m_notice);
    m_area = design::contentScrollArea(shownPage, QStringLiteral("branchList"));
    shownColumn->addWidget(m_area, 1);
    auto* content = new QWidget(m_area);
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    auto* columnHolder = new QWidget(content);
    columnHolder->setMaximumWidth(staff_branch_page::kColumnMaxWidth);
    auto* column = new QVBoxLayout(columnHolder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceL);
    buildStaffCard(columnHolder, column);
    buildBranchSelector(columnHolder, column);
    column->addStretch(1);
    centring->addWidget(columnHolder, 1);
    m_area->setWidget(content);
    m_states->addWidget(shownPage);
    m_failure = makeFailureView(m_states, QStringLiteral("branchFailure"), [this] { loadStaff(); });
    m_states->addWidget(m_failure);

    m_refresh = new PullToRefresh(m_area, [this](std::function<void()> done) { loadStaff(std::move(done)); });

    applyTheme();
    rebuild();
    loadStaff();
}

StaffBranchPage::~StaffBranchPage()
{
    // A long list of branches is freed off the window's thread as the page closes.
    net::freeAside(std::move(m_branches));
    net::freeAside(std::move(m_choices));
}

void StaffBranchPage::buildStaffCard(QWidget* parent, QVBoxLayout* column)
{
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("branchStaffCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    row->setSpacing(tokens.spaceL);
    m_avatar = new QLabel(card);
    m_avatar->setObjectName(QStringLiteral("branchStaffAvatar"));
    m_avatar->setFixedSize(staff_branch_page::kAvatarSize, staff_branch_page::kAvatarSize);
    row->addWidget(m_avatar, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(tokens.spaceXs);
    m_name = staff_branch_page::wrappingLabel(QString(), QStringLiteral("branchStaffName"), tokens.textTitle,
                                              QFont::Bold, card);
    m_type = staff_branch_page::wrappingLabel(QString(), QStringLiteral("branchStaffType"), tokens.textBody,
                                              QFont::Normal, card);
    m_currentBranch = staff_branch_page::wrappingLabel(QString(), QStringLiteral("branchCurrentBranch"),
                                                       tokens.textBody, QFont::Normal, card);
    texts->addWidget(m_name);
    texts->addWidget(m_type);
    texts->addWidget(m_currentBranch);
    row->addLayout(texts, 1);
    column->addWidget(card);
}

void StaffBranchPage::buildBranchSelector(QWidget* parent, QVBoxLayout* column)
{
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("branchSelectorCard"));
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    inner->setSpacing(tokens.spaceM);
    auto* title = staff_branch_page::wrappingLabel(chooseBranchText(), QStringLiteral("branchChooseTitle"),
                                                   tokens.textLabel, QFont::Bold, card);
    inner->addWidget(title);

    m_updatingBar = new QProgressBar(card);
    m_updatingBar->setObjectName(QStringLiteral("branchUpdatingBar"));
    m_updatingBar->setRange(0, 0);
    m_updatingBar->setTextVisible(false);
    m_updatingBar->setFixedHeight(staff_branch_page::kUpdatingBarHeight);
    m_updatingBar->hide();
    inner->addWidget(m_updatingBar);

    m_branchChoice = new DropDown(card);
    m_branchChoice->setObjectName(QStringLiteral("branchChoice"));
    // Every choice moves the account, the one already shown included.
    connect(m_branchChoice, &QComboBox::activated, this, [this](int index) {
        chooseBranch(m_branchChoice->itemData(index).toString());
    });
    inner->addWidget(m_branchChoice);
    column->addWidget(card);
}

QWidget* StaffBranchPage::buildEmptyState()
{
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* view = new QWidget(m_states);
    view->setObjectName(QStringLiteral("branchEmpty"));
    auto* column = new QVBoxLayout(view);
    column->setSpacing(tokens.spaceL);
    column->addStretch(1);
    m_emptyIcon = new QLabel(view);
    m_emptyIcon->setObjectName(QStringLiteral("branchEmptyIcon"));
    m_emptyIcon->setFixedSize(staff_branch_page::kEmptyIconSize, staff_branch_page::kEmptyIconSize);
    column->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    auto* text = staff_branch_page::wrappingLabel(noStaffText(), QStringLiteral("branchEmptyText"), tokens.textLabel,
                                                  QFont::Normal, view);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* retry = new AppButton(AppButton::Outlined, retryText(), view);
    retry->setObjectName(QStringLiteral("branchRetryButton"));
    retry->setIconName(QStringLiteral("refresh"));
    UnsavedChangesGuard::reloadOnPress(retry, [this] { loadStaff(); });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

void StaffBranchPage::loadStaff()
{
    loadStaff({});
}

void StaffBranchPage::loadStaff(std::function<void()> done)
{
    m_loading = true;
    rebuild();
    const FormBody form{{QStringLiteral("action"), QStringLiteral("list")},
                        {QStringLiteral("code"), session().seasonCodeText()}};
    // Bound to the page: no answer reaches a page that has gone. The
    // answer's own "status" says whether it is the list, whatever the
    // status of the reply.
    net::ReadRequest request;
    request.url = net::apiAddress(staff_branch_page::kBranchPath);
    request.form = form;
    request.shape = net::Shape::Object;
    request.anyStatus = true;
    // The account and the branches are read beside the parse, off the
    // window's thread for a long list.
    request.prepare = [](const Json& value) -> std::any { return staff_branch_page::readList(value); };
    net::read(this, std::move(request), [this, done = std::move(done)](net::ReadAnswer& answer) {
        // What was shown before stays through a failure, marked as not
        // refreshed; with nothing shown the failure shows with its retry.
        m_failed = true;
        const Json* status = answer.rows() ? json::member(answer.value, "status") : nullptr;
        const Json* message = answer.rows() ? json::member(answer.value, "message") : nullptr;
        // A "message" that is not a text makes the answer unreadable.
        const bool readable = answer.rows() && (!message || message->is_null() || message->is_string());
        const bool listed = readable && status && status->is_string() && status->get<std::string>() == "success";
        QString told;
        if (listed) {
            using List = std::optional<staff_branch_page::ListAnswer>;
            List* made = answer.preparedAs<List>();
            if (List list = made ? std::move(*made) : staff_branch_page::readList(answer.value)) {
                m_staff = std::move(list->staff);
                // What is replaced goes off the window's thread.
                net::freeAside(std::exchange(m_branches, std::move(list->branches)));
                net::freeAside(std::exchange(m_choices, std::move(list->choices)));
                m_currentChoice = list->current;
                m_choicesShown = false;
                m_failed = false;
            } else {
                told = failure_words::userWords(200);
            }
        } else if (readable) {
            told = message && message->is_string() ? json::textOf(*message) : unknownErrorText();
        } else {
            // In the reader's words (a 401 ended the session), or an answer
            // that could not be read.
            told = answer.failed() ? answer.failure : failure_words::userWords(200);
        }
        if (m_failed) {
            showMessage(told, this);
            m_failure->showFailure(told);
        }
        m_loading = false;
        rebuild();
        if (done)
            done();
        emit loadFinished();
    });
}

void StaffBranchPage::updateBranch(qint64 branchId)
{
    m_updating = true;
    rebuild();
    const FormBody form{{QStringLiteral("action"), QStringLiteral("update_branch")},
                        {QStringLiteral("branch_id"), QString::number(branchId)},
                        {QStringLiteral("code"), session().seasonCodeText()}};
    auto finish = [this] {
        m_updating = false;
        rebuild();
        emit updateFinished();
    };
    const QString url = net::apiAddress(staff_branch_page::kBranchPath);
    // Not tied to the page: once it is gone the application tells the outcome.
    QPointer<StaffBranchPage> self(this);
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::DecodeFirstStatusField,
                        [this, self, finish, branchId](const net::AdminAnswer& answer) {
        // The session follows the account into its new branch, and every
        // provider is told, before anything of it shows (also when the page
        // has been left meanwhile).
        if (answer.succeeded())
            moveSessionToBranch(QString::number(branchId));
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        // Not said by the server's own word: a failure, an unknown outcome,
        // or the session's end (a 401).
        if (answer.outcome != net::AnswerOutcome::Success && answer.outcome != net::AnswerOutcome::Refused) {
            showMessage(net::failureText(answer, QString(), updateFailedText()), this);
            finish();
            return;
        }
        // The server's word, or an empty bar when it has none.
        showMessage(std::optional<QString>(answer.message.value_or(QString())), this);
        if (answer.succeeded()) {
            // The choice is stored: leaving loses nothing.
            if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(this))
                guard->markClean();
            // The new branch shows once the account has been read again.
            loadStaff(finish);
            return;
        }
        finish();
    });
}

void StaffBranchPage::chooseBranch(const QString& value)
{
    bool whole = false;
    const qint64 branchId = value.toLongLong(&whole);
    if (!whole) {
        // Such an id cannot be sent as the whole number the server expects.
        showMessage(updateFailedText(), this);
        return;
    }
    updateBranch(branchId);
}

QString StaffBranchPage::branchName(const QString& branch) const
{
    for (const Branch& candidate : m_branches) {
        if (candidate.id == branch)
            return candidate.name;
    }
    return noneText();
}

void StaffBranchPage::rebuild()
{
    if (m_loading)
        m_states->setCurrentIndex(staff_branch_page::Loading);
    else if (m_staff)
        m_states->setCurrentIndex(staff_branch_page::Shown);
    else if (m_failed)
        m_states->setCurrentIndex(staff_branch_page::Failed);
    else
        m_states->setCurrentIndex(staff_branch_page::Empty);
    m_notice->refresh();
    fillContent();
}

void StaffBranchPage::fillContent()
{
    const Staff staff = m_staff.value_or(Staff{});
    // Cut before layout: a name of megabytes would hold the window for seconds.
    setPlainText(m_name, staff.name.value_or(QString()));
    m_type->setText(typePrefix() + bidi::isolate(shownText(staff.type.value_or(noneText()))));
    m_currentBranch->setText(currentBranchPrefix()
                             + bidi::isolate(shownText(staff.branch ? branchName(*staff.branch) : noneText())));

    // The list is refilled without reporting a choice, once for each list
    // read (thousands of branches are not made again at every state).
    const QSignalBlocker quiet(m_branchChoice);
    if (!m_choicesShown) {
        m_branchChoice->replaceItems(m_choices);
        m_choicesShown = true;
    }
    m_branchChoice->setCurrentIndex(m_currentChoice);
    m_branchChoice->setEnabled(!m_updating);
    m_updatingBar->setVisible(m_updating);
}

void StaffBranchPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyTheme();
}

void StaffBranchPage::applyTheme()
{
    // Palette changes can arrive while the page is still being built.
    if (!m_currentBranch)
        return;
    const ThemeData& theme = AppScope::themeOf(this);
    const qreal ratio = devicePixelRatioF();
    m_avatar->setPixmap(staff_branch_page::avatarPixmap(theme, ratio));
    m_emptyIcon->setPixmap(
        assets::iconPixmap(QStringLiteral("person"), theme.scheme->outline, staff_branch_page::kEmptyIconSize, ratio));
    QPalette branchPalette = m_currentBranch->palette();
    branchPalette.setColor(QPalette::WindowText, theme.scheme->primary);
    m_currentBranch->setPalette(branchPalette);
    QPalette barPalette = m_updatingBar->palette();
    barPalette.setColor(QPalette::Highlight, theme.scheme->primary);
    barPalette.setColor(QPalette::Base, theme.scheme->surfaceVariant);
    m_updatingBar->setPalette(barPalette);
}

void registerStaffBranchPage()
{
    screens::registerScreen(QStringLiteral("StaffBranchPage"),
                            [](const QVariantMap&) -> QWidget* { return new StaffBranchPage; });
}
