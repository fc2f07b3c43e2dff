/*
 * Shows the login sessions of staff or students as cards and lets an administrator end or delete a
 * staff session. The provider holds the rows and the kind shown; the list asks this page for card
 * heights and cards, and the cards send their row back through signals. A press on a button opens
 * a confirmation sheet, the confirmed sheet calls sendChange, and a successful answer reloads the
 * list. m_busy blocks new sheets while a change is on its way. Details are built from the card's
 * row alone, without a request.
 */
#include "Admin/Season_Manage.h"

#include "Admin/AdminAvatar.h"
#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Home/HomeRecords.h"
#include "Providers/Admin_Season_Provider.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "Widget/OverlayDialog.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace season_manage {

const QString kStaffFolder = QStringLiteral("uploads/staff/");
const QString kStudentFolder = QStringLiteral("uploads/Student/");

constexpr int kAvatarRadius = 20;
constexpr int kDetailsAvatarRadius = 90;
constexpr int kTileHeight = 64;
constexpr int kInfoHeight = 34;
constexpr int kButtonsHeight = 42;
// The card's padding, its dividers and the shadow room of Card.
constexpr int kCardChrome = 22;
// The list is told these heights before it has a card, so they must match what SessionCard lays
// out: 64 + 34 + 22 = 120 for a student and 42 more, 162, for staff. A new line in the card needs
// its height added here.
constexpr int kStudentCardHeight = kTileHeight + kInfoHeight + kCardChrome;
constexpr int kStaffCardHeight = kStudentCardHeight + kButtonsHeight;
constexpr int kStaffDetailsHeight = 450;
constexpr int kStudentDetailsHeight = 490;
constexpr int kDetailsWidth = 360;

// The statuses and buttons keep their usual hues; the dark theme takes
// lighter shades of them so they stay readable.
struct Hues {
    // allowed and refused colour the subtitle by the session's state; refused also colours the end
    // button, and deleteForGood the delete button.
    QColor allowed, refused, deleteForGood;
};

Hues designedHuesOf(const ThemeData& theme)
{
    if (theme.isDark())
        return {QColor(0x64, 0xB5, 0xF6), QColor(0xEF, 0x53, 0x50), QColor(0xCE, 0x93, 0xD8)};
    return {QColor(0x19, 0x76, 0xD2), QColor(0xD3, 0x2F, 0x2F), QColor(0x7B, 0x1F, 0xA2)};
}

// The hues, each deepened (lightened over the dark page) only as far as text
// on the cards needs; a little above the rule, so that the anti-aliased
// strokes of small text still reach it.
Hues huesOf(const ThemeData& theme)
{
    Hues hues = designedHuesOf(theme);
    // Runs over pointers, so each adjusted colour is written back into hues before it is returned.
    for (QColor* hue : {&hues.allowed, &hues.refused, &hues.deleteForGood})
        *hue = design::readableOn(*hue, theme.cardColor, theme.pageBackground, 4.8);
    return hues;
}

bool isAllowed(const Json& row)
{
    // The comparison is exact and case-sensitive: "True" is allowed, while "true", "1" or any
    // other text counts as refused.
    return json::field(row, "state") == QLatin1String("True");
}

// For texts put on labels and titles; ids, image names and the state are read with json::field
// instead, as they are compared or sent and not displayed.
QString text(const Json& row, std::string_view key)
{
    return home::displayText(row, key);
}

AdminAvatar* avatarOf(const Json& row, bool staff, int radius, QWidget* parent)
{
    // The image name alone does not tell where the picture lies; staff and student pictures have
    // separate folders, so a wrong staff flag looks in the wrong one.
    auto* avatar = new AdminAvatar(json::field(row, "image1"), staff ? kStaffFolder : kStudentFolder, radius, parent);
    avatar->setObjectName(QStringLiteral("sessionAvatar"));
    return avatar;
}

// The list row on top of a card: a tap opens the session's details.
class SessionTile : public admin_cards::TapRow {
    Q_OBJECT
public:
    explicit SessionTile(QWidget* parent) : TapRow(parent)
    {
        setObjectName(QStringLiteral("sessionTile"));
        setCursor(Qt::PointingHandCursor);
        // Reached with the Tab key but not focused by a press, so tapping a row does not move the
        // keyboard focus to it.
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(kTileHeight);
    }
};

// One session: who, its state and age, its last activity and system and, for
// staff sessions, the delete and end buttons.
class SessionCard : public Card {
    Q_OBJECT
public:
    // Builds the card once for one row and keeps that row in m_row for the signals and for
    // applyTheme. Colours, button icons and the two ages are left out while building; applyTheme
    // adds them at the end and again after a theme change.
    SessionCard(const Json& row, bool staff, QWidget* parent) : Card(parent), m_row(row)
    {
        setObjectName(QStringLiteral("sessionCard"));
        setProperty("sessionId", json::field(row, "id"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 2, 8, 4);
        column->setSpacing(0);

        auto* tile = new SessionTile(this);
        auto* tileRow = new QHBoxLayout(tile);
        tileRow->setContentsMargins(8, 0, 8, 0);
        tileRow->setSpacing(12);
        tileRow->addWidget(avatarOf(row, staff, kAvatarRadius, tile));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // A student's name and class are isolated from each other, so a Latin user name beside an
        // Arabic class cannot change places with it across the slash. The staff title is a single
        // text and needs none of this.
        m_title = plainLabel(staff ? text(row, "username")
                                   : bidi::isolate(text(row, "username")) + QStringLiteral(" / ")
                                         + bidi::isolate(text(row, "class")),
                             tile);
        m_title->setObjectName(QStringLiteral("sessionTitle"));
        QFont titleFont = m_title->font();
        titleFont.setBold(true);
        m_title->setFont(titleFont);
        // Staff rows spell out the state; student rows show the student's name here and tell the
        // state by colour only.
        const QString subtitle = staff ? (isAllowed(row) ? QStringLiteral("الحالة : مسموح له")
                                                         : QStringLiteral("الحالة : غير مسموح"))
                                       : text(row, "stud_name");
        m_subtitle = plainLabel(subtitle, tile);
        m_subtitle->setObjectName(QStringLiteral("sessionSubtitle"));
        // Both lines start at the list's reading side, Latin user names too.
        for (QLabel* label : {m_title, m_subtitle})
            label->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
        // The equal stretches above and below keep the two lines in the middle of the fixed tile
        // height.
        texts->addStretch(1);
        texts->addWidget(m_title);
        texts->addWidget(m_subtitle);
        texts->addStretch(1);
        // The texts take the spare width, which pushes the date to the far end of the row.
        tileRow->addLayout(texts, 1);
        // Created empty; applyTheme hands it to relative_time::follow together with the row.
        m_date = new QLabel(tile);
        m_date->setObjectName(QStringLiteral("sessionDate"));
        tileRow->addWidget(m_date);
        // The card opens nothing itself: it passes its row on, and the page decides what to show.
        connect(tile, &SessionTile::tapped, this, [this] { emit detailsRequested(m_row); });
        column->addWidget(tile);

        // Kept in m_lines as well as in the layout, because applyTheme has to repaint the dividers
        // when the theme changes.
        m_lines << admin_cards::divider(this, QStringLiteral("sessionDivider"));
        column->addWidget(m_lines.last());

        // Spread evenly: space before, between and after the five texts.
        auto* info = new QWidget(this);
        info->setFixedHeight(kInfoHeight);
        auto* infoRow = new QHBoxLayout(info);
        infoRow->setContentsMargins(0, 0, 0, 0);
        m_lastActive = new QLabel(info);
        m_lastActive->setObjectName(QStringLiteral("sessionLastActive"));
        const QList<QLabel*> parts{m_lastActive, plainLabel(QStringLiteral("اخر نشاط :"), info),
                                   plainLabel(QStringLiteral("/"), info), plainLabel(text(row, "os"), info),
                                   plainLabel(QStringLiteral("نظام :"), info)};
        // Index 3 is the system's text in the list above; a label inserted before it would shift
        // the name to another label.
        parts[3]->setObjectName(QStringLiteral("sessionOs"));
        infoRow->addStretch(1);
        for (QLabel* part : parts) {
            infoRow->addWidget(part);
            infoRow->addStretch(1);
        }
        column->addWidget(info);

        auto* shortLine = new QHBoxLayout;
        shortLine->setContentsMargins(60, 0, 60, 0);
        m_lines << admin_cards::divider(this, QStringLiteral("sessionShortDivider"));
        shortLine->addWidget(m_lines.last());
        column->addLayout(shortLine);

        // Student cards have no buttons, so m_delete and m_end stay null there, which is why the
        // student height leaves out kButtonsHeight.
        if (staff) {
            auto* buttons = new QWidget(this);
            buttons->setFixedHeight(kButtonsHeight);
            auto* buttonRow = new QHBoxLayout(buttons);
            buttonRow->setContentsMargins(0, 2, 0, 2);
            // The labels keep the blanks they are written with.
            m_delete = textButton(QStringLiteral("حذف نهائي "), QStringLiteral("sessionDeleteButton"), buttons);
            m_end = textButton(QStringLiteral("  أنهاء الجلسة "), QStringLiteral("sessionEndButton"), buttons);
            // Only asks: the request goes out after the page's sheet has been confirmed.
            connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_row); });
            connect(m_end, &QToolButton::clicked, this, [this] { emit endRequested(m_row); });
            buttonRow->addStretch(1);
            buttonRow->addWidget(m_delete);
            buttonRow->addStretch(1);
            buttonRow->addWidget(m_end);
            buttonRow->addStretch(1);
            column->addWidget(buttons);
        }
        // Takes up any leftover height, so the rows keep their sizes and stay together at the top.
        column->addStretch(1);
        // changeEvent only answers later changes, so the first colours, icons and ages have to be
        // set here.
        applyTheme();
    }

    // Null on a student card, as is endButton().
    QToolButton* deleteButton() const { return m_delete; }
    QToolButton* endButton() const { return m_end; }

signals:
    void detailsRequested(const Json& row);
    void endRequested(const Json& row);
    void deleteRequested(const Json& row);

protected:
    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        // A language change runs applyTheme too, because it passes both ages to
        // relative_time::follow again.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
            applyTheme();
    }

private:
    // Leaves out the icon, since its colour depends on the theme; applyTheme sets it.
    QToolButton* textButton(const QString& label, const QString& objectName, QWidget* parent)
    {
        auto* button = new QToolButton(parent);
        button->setObjectName(objectName);
        button->setText(label);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(20, 20));
        return button;
    }

    void applyTheme()
    {
        if (m_theming)
            return;
        // Setting palettes below sends palette changes back here.
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        const Hues hues = huesOf(theme);
        // The state's colour applies to both kinds of card, so the name of a student who is not
        // allowed in appears in the refused hue.
        setTextColour(m_subtitle, isAllowed(m_row) ? hues.allowed : hues.refused,
                      {QPalette::WindowText, QPalette::ButtonText});
        for (QWidget* line : m_lines)
            admin_cards::paintDivider(line, theme.scheme->outlineVariant);
        relative_time::follow(m_date, m_row, "date");
        relative_time::follow(m_lastActive, m_row, "lastActive");
        // Both buttons are created together, so testing one of them covers the other.
        if (m_delete) {
            setTextColour(m_delete, hues.deleteForGood, {QPalette::WindowText, QPalette::ButtonText});
            m_delete->setIcon(assets::icon(QStringLiteral("close"), hues.deleteForGood));
            setTextColour(m_end, hues.refused, {QPalette::WindowText, QPalette::ButtonText});
            m_end->setIcon(assets::icon(QStringLiteral("delete"), hues.refused));
        }
        m_theming = false;
    }

    // The session as it was when the card was made; the three signals carry it, so the page works
    // on what the user saw.
    Json m_row;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_date = nullptr;
    QLabel* m_lastActive = nullptr;
    QList<QWidget*> m_lines;
    QToolButton* m_delete = nullptr;
    QToolButton* m_end = nullptr;
    bool m_theming = false;
};


} // namespace season_manage

// Sets up the frame, the kind button and the list, then opens the list. Opening comes last, after
// the card callbacks and listChanged are connected, so that the first rows already find them.
// Theme colours are not applied here, as the page may not have a parent yet; event() sees to them.
Season_Manage::Season_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace season_manage;
    setObjectName(QStringLiteral("seasonManage"));
    Admin_Season_Provider& provider = ProviderList::get<Admin_Season_Provider>();
    m_provider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The title stays empty until retitle() fills in the kind and the count.
    m_frame = new PageFrame(QString(), this);
    m_frame->setObjectName(QStringLiteral("seasonManageFrame"));
    outer->addWidget(m_frame);

    m_kind = admin_cards::iconButton(m_frame, QStringLiteral("seasonKindButton"), 24);
    connect(m_kind, &QToolButton::clicked, this, [this] { switchKind(); });
    m_frame->addAction(m_kind);

    // The line sits right under the app bar, across the whole page.
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);
    m_line = admin_cards::divider(m_frame->bodyWidget(), QStringLiteral("seasonManageLine"));
    m_frame->body()->addWidget(m_line);

    AdminListScaffold::Cards cards;
    // Both callbacks ask showsStaff() when they are called and not once at the start, so one list
    // serves both kinds. Height and card must come from the same answer, or a card would get the
    // other kind's space.
    cards.height = [this](const Json&, int) { return showsStaff() ? kStaffCardHeight : kStudentCardHeight; };
    cards.make = [this](const Json& row, int, QWidget* parent) -> QWidget* {
        auto* card = new SessionCard(row, showsStaff(), parent);
        connect(card, &SessionCard::detailsRequested, this, [this](const Json& shown) { showDetails(shown); });
        // The student field only feeds the sheet's text; the id alone names the session in the
        // request.
        connect(card, &SessionCard::endRequested, this, [this](const Json& shown) {
            SeasonKill(json::field(shown, "student"), json::field(shown, "id"));
        });
        connect(card, &SessionCard::deleteRequested, this, [this](const Json& shown) {
            SeasonDelete(json::field(shown, "student"), json::field(shown, "id"));
        });
        return card;
    };
    m_list = new AdminListScaffold(provider, std::move(cards), m_frame->bodyWidget());
    // Every text of the list is Arabic.
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setEmptyText(QStringLiteral("لاتوجد جلسات حتى الان !"));
    m_frame->body()->addWidget(m_list, 1);
    // Keeps the count in the title in step with the list, also after the reload that follows a
    // change.
    connect(m_list, &AdminListScaffold::listChanged, this, [this] { retitle(); });

    m_list->open();
    retitle();
}

Season_Manage::~Season_Manage()
{
    // A sheet of this screen goes with it; its request's answer has nobody
    // to go to.
    if (m_sheet) {
        // Hidden at once, so it does not outlast the page on screen; deleteLater leaves the
        // deletion itself to the event loop.
        m_sheet->hide();
        m_sheet->deleteLater();
    }
}

bool Season_Manage::showsStaff() const
{
    // The kind is kept by the provider and not by the page. Without a provider the answer is
    // false, that is students.
    return m_provider && m_provider->showStaff();
}

void Season_Manage::retitle()
{
    // The number is isolated as left-to-right text so that the digits and the brackets keep their
    // places in the Arabic title. Twelve staff sessions end the title in "(12)"; without a
    // provider it shows 0.
    const QString count = bidi::isolateLtr(QString::number(m_provider ? m_provider->items().size() : 0));
    m_frame->setTitle((showsStaff() ? QStringLiteral("أدارة جلسات الدخول : ألمدير (")
                                    : QStringLiteral("أدارة جلسات الدخول : الطلاب ("))
                      + count + QStringLiteral(")"));
}

void Season_Manage::refreshProducts()
{
    // The title needs no call here, since listChanged runs retitle().
    m_list->reload();
}

void Season_Manage::switchKind()
{
    if (!m_provider)
        return;
    // Flipped before the list is touched, because the height and card callbacks read this flag.
    m_provider->setShowStaff(!m_provider->showStaff());
    // Reloading first puts the loading view up and drops the cards of the
    // other kind before any card is made in the new look.
    m_list->reload();
    m_list->rebuildCards();
    // Changes the wording to the new kind at once; the count follows when the list reports its
    // change.
    retitle();
}

// Opens the confirmation for ending a session; nothing is sent until the user confirms.
void Season_Manage::SeasonKill(const QString& student, const QString& id)
{
    openSheet(Change::End, student, id);
}

void Season_Manage::SeasonDelete(const QString& student, const QString& id)
{
    openSheet(Change::Delete, student, id);
}

void Season_Manage::openSheet(Change change, const QString& student, const QString& id)
{
    // sendChange raises the flag when a request starts and lowers it with the answer, so no second
    // change can be prepared in between.
    if (m_busy)
        return;
    auto* sheet = new AdminSheet(this);
    sheet->setLayoutDirection(Qt::RightToLeft);
    sheet->setTitle(change == Change::End ? QStringLiteral("هل انت متاكد من أنهاء جلسة ومنع المستخدم من الدخول")
                                          : QStringLiteral("هل انت متاكد من حذف جلسة نهائياً من المستخدم"));
    // The name is isolated, so a Latin user name does not disturb the Arabic words before it.
    sheet->setText(QStringLiteral("أسم المستخدم : ") + bidi::isolate(student));
    sheet->setConfirm(QStringLiteral("حذف الان"), QStringLiteral("delete"), QColor(0xE5, 0x39, 0x35));
    sheet->setBusyText(QStringLiteral("جاري ألانهاء...."));
    // Runs when the sheet starts its request, long after openSheet has returned. change and id are
    // therefore captured by value; id is a reference to the caller's text and could be gone by
    // then.
    sheet->setRequest([this, change, id](AdminSheet::Done done) {
        if (change == Change::End)
            KillSeason_Code(id, std::move(done));
        else
            DeleteSeason_Code(id, std::move(done));
    });
    // Remembered so that the destructor can take an open sheet down with the page.
    m_sheet = sheet;
    sheet->open();
}

void Season_Manage::KillSeason_Code(const QString& id, AdminSheet::Done done)
{
    sendChange(Change::End, id, std::move(done));
}

void Season_Manage::DeleteSeason_Code(const QString& id, AdminSheet::Done done)
{
    sendChange(Change::Delete, id, std::move(done));
}

// Sends one change and settles everything that hangs on its answer. Both kinds post only the id
// and differ in the address and the success text. done tells the sheet whether it may close: true
// after a change that reportAnswer accepts, false otherwise, in which case the list is not
// reloaded either.
void Season_Manage::sendChange(Change change, const QString& id, AdminSheet::Done done)
{
    m_busy = true;
    const QString path = change == Change::End ? QStringLiteral("API/Admin_kw/Season/Season_Kill")
                                               : QStringLiteral("API/Admin_kw/Season/Season_Delete");
    // The answer can arrive after the page has been closed, so the callback holds the page in a
    // QPointer. With the page gone it hands the answer to write_notice::tell and touches nothing
    // else.
    net::postFormAnswer(
        net::apiAddress(path), FormBody{{QStringLiteral("id"), id}}, nullptr, net::AnswerRule::Plain,
        [self = QPointer<Season_Manage>(this), change, done](const net::AdminAnswer& answer) {
            if (!self) {
                write_notice::tell(answer);
                return;
            }
            const bool closeSheet = admin_cards::reportAnswer(
                answer, self,
                change == Change::End ? QStringLiteral("تم ألانهاء بنجاح") : QStringLiteral("تم الحذف بنجاح"),
                QStringLiteral("لم يتم حذف بنجاح"));
            // Fetches the list anew instead of removing the card here, so the cards show what the
            // server holds after the change.
            if (closeSheet)
                self->refreshProducts();
            // Lowered before done and changeFinished run, so whatever they set off can open a new
            // sheet. This is reached after success and failure alike; a missed reset would block
            // both buttons for as long as the page lives.
            self->m_busy = false;
            // An empty callback is allowed; calling it would throw.
            if (done)
                done(closeSheet);
            // Comes last, when the flag is down and the sheet has its result, and also after a
            // failed change.
            emit self->changeFinished();
        });
}

// Builds the dialog from the row it is given, so it shows the session as the card knew it. The
// kind is read once into staff, which then picks the title, the picture folder, the height and the
// list of values together.
void Season_Manage::showDetails(const Json& row)
{
    using namespace season_manage;
    const bool staff = showsStaff();
    auto* dialog = new OverlayDialog(this);
    dialog->setObjectName(QStringLiteral("sessionDetails"));
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setTitle(staff ? text(row, "username") : text(row, "stud_name"));

    auto* area = design::contentScrollArea(nullptr, QStringLiteral("sessionDetailsArea"));
    // The size is fixed by kind, as students have eight values and staff six; content that needs
    // more height scrolls.
    area->setFixedSize(kDetailsWidth, staff ? kStaffDetailsHeight : kStudentDetailsHeight);
    auto* content = new QWidget(area);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const ThemeData& theme = AppScope::themeOf(this);
    // Captures by reference, which is fine only because it is called within this function and
    // never stored.
    auto addDivider = [&] {
        QWidget* line = admin_cards::divider(content, QStringLiteral("sessionDetailsDivider"));
        admin_cards::paintDivider(line, theme.scheme->outlineVariant);
        column->addWidget(line);
    };
    column->addWidget(avatarOf(row, staff, kDetailsAvatarRadius, content), 0, Qt::AlignHCenter);
    addDivider();
    // The last activity's age is left empty here and followed below.
    const QStringList values = staff
        ? QStringList{text(row, "username"), text(row, "os"), QString(), text(row, "code"), text(row, "ip"),
                      text(row, "version")}
        : QStringList{text(row, "stud_name"), text(row, "username"), text(row, "class"), text(row, "os"), QString(),
                      text(row, "code"), text(row, "ip"), text(row, "version")};
    // The place of the empty text in each list above: third for staff (index 2), fifth for
    // students (index 4). A value added before it must move this number, or the age would
    // overwrite another value.
    const qsizetype lastActiveAt = staff ? 2 : 4;
    for (qsizetype at = 0; at < values.size(); ++at) {
        const QString& value = values.at(at);
        QLabel* label = plainLabel(value, content);
        if (at == lastActiveAt)
            relative_time::follow(label, row, "lastActive");
        label->setObjectName(QStringLiteral("sessionDetailsValue"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // Lets the user select and copy values such as the code or the IP address.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
        addDivider();
    }
    column->addStretch(1);
    // Handed over after the layout is filled, since a QScrollArea expects the layout of its widget
    // to be in place by then.
    area->setWidget(content);
    dialog->setContent(area);
    dialog->open();
}

// registerSeasonManage creates the page without a parent, so the theme it belongs to is only known
// once it is placed or shown. Following the scope on both events catches either order; the base
// class handles the event first.
bool Season_Manage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

// Colours only what the page itself owns, the kind button's icon and the line under the app bar;
// the cards react to palette changes on their own.
void Season_Manage::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    m_kind->setIcon(assets::icon(QStringLiteral("list"), theme.appBarForeground));
    admin_cards::paintDivider(m_line, theme.scheme->primary);
}

// Makes the page available by name. The factory ignores its arguments and returns a new page
// without a parent, so whoever asks for it has to place it and take ownership.
void registerSeasonManage()
{
    screens::registerScreen(QStringLiteral("Season_Manage"),
                            [](const QVariantMap&) -> QWidget* { return new Season_Manage(); });
}

#include "Season_Manage.moc"
