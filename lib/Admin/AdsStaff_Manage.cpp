/*
 * Shows the uploaded staff files as a list of cards that can be filtered by class and by staff
 * member, and starts opening, editing, adding and deleting them. The filters live in the list's
 * provider: a choice is written there, the list is reloaded, and followProvider() copies the title
 * and filters back to the bar. Cards hold their own copy of a row and call back into the screen,
 * which checks permission again before an edit or a deletion. One deletion runs at a time, and
 * deletingChanged tells the cards. Staff names come from a second provider, and a counter discards
 * results that a newer list has overtaken.
 */
#include "Admin/AdsStaff_Manage.h"

#include "Admin/AdminAvatar.h"
#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/AdminSheet.h"
#include "Admin/Admin_Page.h"
#include "Admin/AdsDetailsSheet.h"
#include "Admin/DashboardStaff.h"
#include "Home/HomeRecords.h"
#include "Model/SessionValues.h"
#include "Providers/Admin_AdsStaffShow_Provider.h"
#include "Providers/Admin_Staff_Provider.h"
#include "Services/AppServices.h"
#include "Services/Data/convertSizefile.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/FloatingButton.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/BidiText.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/RelativeTime.h"
#include "library/AdsOpening.h"
#include "localization/Languages.h"
#include "utils/lookup_lists.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace staff_files_manage {

// The height callback gives this number for each row without looking at it, so whatever is added
// to a card has to fit inside it.
constexpr int kCardHeight = 206;
constexpr int kAvatarRadius = 24;
constexpr int kAddMargin = 16;
// The upper bound in filterWidthFor() and the width a selector starts with.
constexpr int kFilterWidth = 160;
const char* const kDots = "assets/images/Animation/loading-dots-in-yellow.json";
const QString kFolder = QStringLiteral("uploads/ads_staff/");

// More characters than one line of the widest card shows.
constexpr qsizetype kLineLimit = 300;

using admin_cards::ActionButton;
using admin_cards::textOf;

// No colour is set here. The card keeps these labels in m_secondary and applyTheme() colours them
// from there, so a new piece has to be appended to that list too.
QLabel* lineText(const QString& text, const QString& name, QWidget* parent)
{
    QLabel* label = styledLabel(text, name, 13, QFont::Normal, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// One row: the list line, the attachment line, the people line and the
// buttons.
class StaffFileCard : public Card {
public:
    // The buttons' slots run long after the reference passed in may have gone, so they read the
    // copy in m_row. They show the row as it was when the card was built; a reload is what brings
    // newer values.
    StaffFileCard(const Json& row, AdsStaff_Manage* screen, QWidget* parent) : Card(parent), m_row(row), m_screen(screen)
    {
        setObjectName(QStringLiteral("staffFileCard"));
        setProperty("adsId", textOf(row, "ads_id"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 4);
        column->setSpacing(4);

        auto* head = new admin_cards::TapRow(this);
        head->setObjectName(QStringLiteral("staffFileHead"));
        head->setCursor(Qt::PointingHandCursor);
        head->setFocusPolicy(Qt::TabFocus);
        auto* line = new QHBoxLayout(head);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        m_age = styledLabel(QString(), QStringLiteral("staffFileAge"), 12, QFont::Normal, head);
        // The age is worked out again from m_row whenever the label is refreshed. If no relative
        // time can be made of ads_date, its raw text is shown instead of an empty label.
        relative_time::follow(m_age, [this]() -> QString {
            const QString age = home::relativeTime(m_row, "ads_date");
            return age.isEmpty() ? textOf(m_row, "ads_date") : age;
        });
        m_age->setMaximumWidth(140);
        m_age->setAlignment(Qt::AlignCenter);
        line->addWidget(m_age);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Read and cut once: a card lays out one line of each.
        m_titleText = shownText(textOf(row, "ads_title"), kLineLimit);
        m_descriptionText = shownText(textOf(row, "ads_desc"), kLineLimit);
        m_title = styledLabel(m_titleText, QStringLiteral("staffFileTitle"), 16, QFont::Bold, head);
        m_description = styledLabel(m_descriptionText, QStringLiteral("staffFileDescription"), 13, QFont::Normal, head);
        // Latin titles too start where the card's reading starts.
        const Qt::Alignment start = Qt::AlignAbsolute
            | (parent && parent->layoutDirection() == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight);
        // AlignAbsolute stops Qt from mirroring left and right by the label's own direction, so
        // the side chosen from the parent's direction holds. Without a parent the right side is
        // taken.
        for (QLabel* label : {m_title, m_description}) {
            // A label without word wrap otherwise asks for the width of its whole text, and a long
            // title would push the card wider. With 1 the layout may shrink it and the eliding
            // below can work.
            label->setMinimumWidth(1);
            label->setAlignment(start | Qt::AlignVCenter);
            texts->addWidget(label);
        }
        line->addLayout(texts, 1);
        auto* avatar = new AdminAvatar(adsstaff::avatarPath(row), QString(), kAvatarRadius, head);
        avatar->setObjectName(QStringLiteral("staffFileAvatar"));
        line->addWidget(avatar);
        column->addWidget(head);
        connect(head, &admin_cards::TapRow::tapped, this, [this] { m_screen->showDetails(m_row); });

        column->addWidget(admin_cards::themeDivider(this, QStringLiteral("staffFileDivider")));
        const QStringList attachment = adsstaff::attachmentLine(row);
        const bool text = adsitem::fileType(row) == QLatin1String("text");
        auto* files = new QHBoxLayout;
        // For a text the line holds only "/" and the type.
        const QStringList names = text ? QStringList{QStringLiteral("staffFileSlash"), QStringLiteral("staffFileType")}
                                       : QStringList{QStringLiteral("staffFileDash"), QStringLiteral("staffFileSize"),
                                                     QStringLiteral("staffFileSlash"), QStringLiteral("staffFileType")};
        // Texts and object names are paired by position, so their order has to match
        // attachmentLine(). A video row gives four pieces: dash, video label, slash and type.
        // Testing both sizes keeps the index inside the shorter list.
        for (qsizetype i = 0; i < attachment.size() && i < names.size(); ++i) {
            QLabel* piece = lineText(attachment[i], names[i], this);
            m_secondary.append(piece);
            // One stretch before each piece and one after the last spread them evenly: four pieces
            // share the line with five equal gaps.
            files->addStretch(1);
            files->addWidget(piece);
        }
        files->addStretch(1);
        column->addLayout(files);

        auto* people = new QHBoxLayout;
        // The names may be Latin inside an Arabic line. Isolating them keeps their direction from
        // reordering the label and colon in front.
        const QList<QPair<QString, QString>> pieces{
            {QStringLiteral("الاستاذ: ") + bidi::isolate(shownText(textOf(row, "name"), kLineLimit)),
             QStringLiteral("staffFileTeacher")},
            {QStringLiteral("/"), QStringLiteral("staffFilePeopleSlash")},
            {QStringLiteral("الصف : ") + bidi::isolate(shownText(textOf(row, "class_title"), kLineLimit)),
             QStringLiteral("staffFileClass")}};
        for (const auto& [value, name] : pieces) {
            QLabel* piece = lineText(value, name, this);
            m_secondary.append(piece);
            people->addStretch(1);
            people->addWidget(piece);
        }
        people->addStretch(1);
        column->addLayout(people);

        auto* actions = new QHBoxLayout;
        actions->setSpacing(4);
        if (!text) {
            m_open = new ActionButton(QStringLiteral("open_in_new"), QStringLiteral("فتح"),
                                      QStringLiteral("staffFileOpenButton"), this);
            connect(m_open, &QToolButton::clicked, this, [this] { m_screen->openAttachment(m_row); });
        }
        m_view = new ActionButton(QStringLiteral("visibility"), QStringLiteral("عرض"), QStringLiteral("staffFileViewButton"),
                                  this);
        connect(m_view, &QToolButton::clicked, this, [this] { m_screen->showDetails(m_row); });
        m_edit = new ActionButton(QStringLiteral("edit"), QStringLiteral("تعديل"), QStringLiteral("staffFileEditButton"),
                                  this);
        // Permission is read once, while the card is built. The session can change afterwards,
        // which is why edit() tests it again; the delete button below works the same way with
        // ClassDelete().
        m_edit->setAllowed(adsstaff::canEdit(row));
        connect(m_edit, &QToolButton::clicked, this, [this] { m_screen->edit(m_row); });

        // Page 0 has to be the button and page 1 the dots, because showDeleting() selects them by
        // index.
        m_deleteSlot = new QStackedWidget(this);
        m_delete = new ActionButton(QStringLiteral("delete"), QStringLiteral("حذف"), QStringLiteral("staffFileDeleteButton"),
                                    m_deleteSlot);
        m_delete->setAllowed(adsstaff::canDelete(row));
        connect(m_delete, &QToolButton::clicked, this, [this] { m_screen->ClassDelete(m_row); });
        m_deleteSlot->addWidget(m_delete);
        auto* dots = new LottieWidget(QString::fromLatin1(kDots), m_deleteSlot);
        dots->setObjectName(QStringLiteral("staffFileDeletingDots"));
        dots->setFixedSize(90, 50);
        m_deleteSlot->addWidget(dots);
        m_deleteSlot->setFixedHeight(50);
        // The casts give the braced list one common type. The order here is the order of the
        // buttons in the row.
        for (QWidget* button : {static_cast<QWidget*>(m_open), static_cast<QWidget*>(m_view),
                                static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_deleteSlot)}) {
            if (!button)
                continue;
            actions->addStretch(1);
            actions->addWidget(button);
        }
        actions->addStretch(1);
        column->addLayout(actions);

        // The signal reports changes only, so a card built while a deletion is already running has
        // to ask for the current state first.
        showDeleting(screen->isDeleting());
        connect(screen, &AdsStaff_Manage::deletingChanged, this, [this](bool deleting) { showDeleting(deleting); });
        // One line each, cut to the width each label gets; the details sheet
        // shows them whole.
        admin_cards::fitToWidth(m_title, [this](int width) {
            return m_title->fontMetrics().elidedText(m_titleText, Qt::ElideRight, width);
        });
        admin_cards::fitToWidth(m_description, [this](int width) {
            return m_description->fontMetrics().elidedText(m_descriptionText, Qt::ElideRight, width);
        });
        // Comes after the widgets are built, because it uses the labels and all buttons but the
        // open one without testing them.
        applyTheme();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        // Setting colours can itself cause palette or style changes. m_theming keeps such a change
        // from starting applyTheme() again from within.
        if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && !m_theming)
            applyTheme();
    }

private:
    // The state belongs to the screen and not to one row, so the cards swap their delete buttons
    // for the dots together, whichever row is being deleted.
    void showDeleting(bool deleting)
    {
        m_deleteSlot->setCurrentIndex(deleting ? 1 : 0);
    }

    void applyTheme()
    {
        m_theming = true;
        const ThemeData& theme = AppScope::themeOf(this);
        const bool dark = theme.isDark();
        if (m_open)
            m_open->setColour(dark ? QColor(0x64, 0xB5, 0xF6) : QColor(0x15, 0x65, 0xC0));
        const admin_cards::ActionHues hues = admin_cards::actionHues(theme);
        m_view->setColour(hues.view);
        m_edit->setColour(hues.edit);
        m_delete->setColour(hues.remove);
        setTextColour(m_title, theme.scheme->onSurface);
        setTextColour(m_description, theme.scheme->onSurfaceVariant);
        setTextColour(m_age, theme.scheme->onSurfaceVariant);
        for (QLabel* piece : m_secondary)
            setTextColour(piece, theme.scheme->onSurface);
        m_theming = false;
    }

    Json m_row;
    // The full line before it is cut to the label's width. Eliding starts from this text and not
    // from the label's, so widening the window brings the hidden words back.
    QString m_titleText;
    QString m_descriptionText;
    AdsStaff_Manage* m_screen;
    QLabel* m_age = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
    // The pieces of the attachment and people lines, kept so that a theme change can recolour
    // them.
    QList<QLabel*> m_secondary;
    // Stays null on a row of type "text", which has no attachment to open; test it before use.
    ActionButton* m_open = nullptr;
    ActionButton* m_view = nullptr;
    ActionButton* m_edit = nullptr;
    QStackedWidget* m_deleteSlot = nullptr;
    ActionButton* m_delete = nullptr;
    bool m_theming = false;
};

// Shows value in selector; nothing chosen (the hint) when it is none or not
// among the entries.
void showFilter(DropDown* selector, const std::optional<QString>& value)
{
    // findData() gives -1 for an unknown value, the same index that means nothing chosen. A filter
    // set before its entry has been loaded therefore shows the hint until the entries arrive and
    // this runs again.
    const int index = value && !value->isEmpty() ? selector->findData(*value) : -1;
    if (selector->currentIndex() != index)
        selector->setCurrentIndex(index);
}

// The filters' width on a page that wide: their full width where the app bar
// has room, narrower on a narrow window so that the title keeps its place
// beside them (at 500 pixels the class filter went under the title).
int filterWidthFor(int pageWidth)
{
    constexpr int kTitleRoom = 300;  // the back button, the title and the bar's margins
    // Half of what the title leaves goes to each filter. A page of 500 gives (500 - 300) / 2 =
    // 100; a page of 400 gives 50, raised to 90; from 620 on the result is held at 160.
    return std::clamp((pageWidth - kTitleRoom) / 2, 90, kFilterWidth);
}

DropDown* filterSelector(const QString& name, const QString& hint, QWidget* parent)
{
    auto* selector = new DropDown(parent);
    selector->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    selector->setObjectName(name);
    selector->setPlaceholderText(hint);
    selector->setFont(withPixelSize(selector->font(), 13));
    // A starting value; resizeEvent() replaces it with the share that fits the page.
    selector->setFixedWidth(kFilterWidth);
    return selector;
}

// Builds the picker's entries as pairs of shown name and id. A row without an id is left out,
// since choosing it could not name a staff member to filter by. This may run on a worker thread,
// so it must not touch widgets or the screen's members.
Names staffNamesOf(const QList<Json>& rows)
{
    Names names;
    names.reserve(rows.size());
    for (const Json& row : rows) {
        const QString id = admin_cards::textOf(row, "id");
        if (!id.isEmpty())
            names.append({shownText(admin_cards::shownTextOf(row, "name")), id});
    }
    return names;
}

} // namespace staff_files_manage

namespace adsstaff {

// The uploader's login id is read from ads_data. An empty value is refused first; otherwise a row
// without an uploader would match a session whose login id is empty.
bool isOwnUpload(const Json& row)
{
    const QString uploader = admin_cards::textOf(row, "ads_data");
    return !uploader.isEmpty() && uploader == session().userLoginId;
}

bool canEdit(const Json& row)
{
    return isOwnUpload(row);
}

// Narrower than canEdit(): when adminState or ownerState is set in the session the answer is
// false, even for the person who uploaded the file.
bool canDelete(const Json& row)
{
    const SessionValues& values = session();
    return isOwnUpload(row) && !values.adminState && !values.ownerState;
}

// Returns the pieces in display order, two for a text and four otherwise; the card gives them
// object names by position, so a change here needs the same change there.
QStringList attachmentLine(const Json& row)
{
    const QString type = adsitem::fileType(row);
    if (type == QLatin1String("text"))
        return {QStringLiteral("/"), type};
    QString size;
    if (type == QLatin1String("youtube")) {
        size = QStringLiteral("ملف فيديو");
    } else {
        bool whole = false;
        // The whole text has to be a number. " 2048 " is trimmed and read as 2048 bytes, while "2
        // MB" leaves whole false and ends in the unknown size text, as do "0" and a negative
        // number.
        const qint64 bytes = admin_cards::textOf(row, "size").trimmed().toLongLong(&whole);
        // A size the server could not give (also one that is no number).
        size = whole && bytes > 0 ? convertSizeFile(bytes) : QStringLiteral("حجم الملف غير معروف");
    }
    return {QStringLiteral(" - "), size, QStringLiteral("/"), type};
}

// The stock picture stands in when no address can be formed. The word "null" sent as text is
// tested separately, because as a file name it would not count as empty.
QString avatarPath(const Json& row)
{
    const QString image = admin_cards::textOf(row, "image1");
    const QString path = net::fileAddress(QStringLiteral("uploads/staff/"), image);
    if (path.isEmpty() || image == QLatin1String("null"))
        return QStringLiteral("userprofile/img_avatar2.png");
    return path;
}

} // namespace adsstaff

AdsStaff_Manage::AdsStaff_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace staff_files_manage;
    setObjectName(QStringLiteral("adsStaffManage"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    Admin_AdsStaffShow_Provider& provider = ProviderList::get<Admin_AdsStaffShow_Provider>();
    m_provider = &provider;
    Admin_Staff_Provider& staff = ProviderList::get<Admin_Staff_Provider>();
    m_staff = &staff;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QString(), this);
    m_frame->setObjectName(QStringLiteral("adsStaffManageFrame"));
    outer->addWidget(m_frame);

    auto* filters = new QWidget(m_frame);
    filters->setObjectName(QStringLiteral("staffFileFilters"));
    auto* bar = new QHBoxLayout(filters);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(6);
    m_classSelector = filterSelector(QStringLiteral("staffFileClassFilter"), QStringLiteral("الصف"), filters);
    for (const LookupRow& row : classesList())
        m_classSelector->addItem(row.title, row.idText());
    // activated is emitted for a choice by the user, not for setCurrentIndex(). That lets
    // showFilter() set the selector without starting another reload. An entry without data clears
    // the class filter.
    connect(m_classSelector, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_classSelector->itemData(index);
        chooseClass(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    bar->addWidget(m_classSelector);
    m_slash = plainLabel(QStringLiteral("/"), filters);
    m_slash->setObjectName(QStringLiteral("staffFileFilterSlash"));
    bar->addWidget(m_slash);
    // Page 0 is the loading ring and page 1 the picker; followStaff(), showStaffNames() and
    // resizeEvent() rely on these indexes.
    m_staffGroup = new QStackedWidget(filters);
    m_staffGroup->setObjectName(QStringLiteral("staffFileStaffGroup"));
    auto* ringHolder = new QWidget(m_staffGroup);
    auto* ringLine = new QHBoxLayout(ringHolder);
    ringLine->setContentsMargins(0, 0, 0, 0);
    m_staffRing = new ProgressRing(20, ringHolder);
    m_staffRing->setObjectName(QStringLiteral("staffFileStaffLoading"));
    ringLine->addWidget(m_staffRing, 0, Qt::AlignCenter);
    m_staffGroup->addWidget(ringHolder);
    m_staffSelector = filterSelector(QStringLiteral("staffFileStaffFilter"), QStringLiteral("الاستاذ"), m_staffGroup);
    connect(m_staffSelector, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_staffSelector->itemData(index);
        chooseStaff(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    m_staffGroup->addWidget(m_staffSelector);
    bar->addWidget(m_staffGroup);
    m_clear = admin_cards::iconButton(filters, QStringLiteral("staffFileClearFilters"), 22);
    m_clear->setToolTip(QStringLiteral("مسح الفلتر"));
    design::setThemedIcon(m_clear, QStringLiteral("close"), design::barInk);
    connect(m_clear, &QToolButton::clicked, this, [this] { clearFilters(); });
    bar->addWidget(m_clear);
    m_frame->addAction(filters);

    QWidget* body = m_frame->bodyWidget();
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    AdminListScaffold::Cards cards;
    cards.height = [](const Json&, int) { return kCardHeight; };
    cards.make = [this](const Json& row, int, QWidget* parent) -> QWidget* {
        // The screen is handed over separately from the parent, since the card's parent is a
        // widget of the list and its slots call the screen.
        return new StaffFileCard(row, this, parent);
    };
    m_list = new AdminListScaffold(provider, std::move(cards), body);
    m_list->setObjectName(QStringLiteral("staffFileList"));
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setRoomBelow(AdminListScaffold::kFloatingButtonRoom);
    m_list->setEmptyText(AppScope::textsOf(this).noDataYet());
    m_frame->body()->addWidget(m_list, 1);
    connect(m_list, &AdminListScaffold::listChanged, this, [this] { followProvider(); });
    connect(&staff, &JsonListModel::changed, this, [this] { followStaff(); });

    m_add = new FloatingButton(QStringLiteral("add"), this);
    m_add->setObjectName(QStringLiteral("staffFileAddButton"));
    m_add->setToolTip(QStringLiteral("رفع ملف جديد"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { add(); });

    // The connections are made before the list opens, so a change reported while it opens is not
    // lost. The two calls after it cover providers that already hold data and may have nothing new
    // to report, including filters chosen earlier.
    m_list->open();
    followStaff();
    followProvider();
}

AdsStaff_Manage::~AdsStaff_Manage()
{
    // A sheet of this screen goes with it.
    if (m_sheet) {
        // Hidden at once so that it does not stay on view without its screen. deleteLater() leaves
        // the deletion to the event loop, so a sheet whose own handler is still running is not
        // destroyed under it.
        m_sheet->hide();
        m_sheet->deleteLater();
    }
}

// Copies one way, from the provider to the title and selectors, and can be repeated freely. It
// runs after list changes and after each filter choice, so the bar does not depend on the selector
// that was clicked.
void AdsStaff_Manage::followProvider()
{
    if (!m_provider)
        return;
    m_frame->setTitle(m_provider->countSoFar(
        QStringLiteral("أدارة الملفات : ") + bidi::isolateLtr(QString::number(m_provider->items().size())),
        AppScope::textsOf(this)));
    staff_files_manage::showFilter(m_classSelector, m_provider->classFilter());
    staff_files_manage::showFilter(m_staffSelector, m_provider->staffFilter());
}

void AdsStaff_Manage::followStaff()
{
    if (!m_staff)
        return;
    const bool loading = m_staff->isLoading();
    // The ring needs only a narrow slot, so the group shrinks to 32 while loading and takes the
    // filter width again afterwards.
    m_staffGroup->setFixedWidth(loading ? 32 : staff_files_manage::filterWidthFor(width()));
    // A later list's names replace any still being made.
    const int made = ++m_staffNamesMade;
    // The counter was raised before this return, so a new load also cancels names still being
    // made. If run 3 is working when loading starts, the counter becomes 4 and the result of run 3
    // is dropped when it arrives.
    if (loading) {
        m_staffGroup->setCurrentIndex(0);
        return;
    }
    const QList<Json> rows = m_staff->items();
    // A short list is converted right here, which spares it the delay of a worker thread.
    if (rows.size() < net::kFreeAsideRows) {
        showStaffNames(staff_files_manage::staffNamesOf(rows));
        return;
    }
    // The names of a long staff list are made off the window's thread; the
    // picker shows the names it held until then.
    auto* watcher = new QFutureWatcher<staff_files_manage::Names>(this);
    // Connected before setFuture() so that a very quick run cannot finish unnoticed. The screen is
    // both parent and context: if it is destroyed, the watcher and this slot go with it and no
    // result reaches a dead screen.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, made] {
        watcher->deleteLater();
        if (made == m_staffNamesMade)
            showStaffNames(watcher->result());
    });
    // The rows are captured by value. The worker reads its own list even if the provider changes
    // or the screen closes meanwhile.
    watcher->setFuture(QtConcurrent::run([rows] { return staff_files_manage::staffNamesOf(rows); }));
}

// The ring gives way to the picker here, once names exist, and not when loading ends. The filter
// is then shown again, because followProvider() may have run while its entry was still absent.
void AdsStaff_Manage::showStaffNames(const staff_files_manage::Names& names)
{
    m_staffGroup->setCurrentIndex(1);
    m_staffSelector->replaceItems(names);
    if (m_provider)
        staff_files_manage::showFilter(m_staffSelector, m_provider->staffFilter());
}

void AdsStaff_Manage::_refreshProducts()
{
    m_list->reload();
}

// The order matters: the provider must hold the new class before the reload asks for rows, and the
// bar is brought into line last. An empty optional removes the filter. chooseStaff() follows the
// same steps.
void AdsStaff_Manage::chooseClass(const std::optional<QString>& classId)
{
    if (!m_provider)
        return;
    m_provider->changeClass(classId);
    _refreshProducts();
    followProvider();
}

void AdsStaff_Manage::chooseStaff(const std::optional<QString>& staffId)
{
    if (!m_provider)
        return;
    m_provider->changeStaff(staffId);
    _refreshProducts();
    followProvider();
}

void AdsStaff_Manage::clearFilters()
{
    if (!m_provider)
        return;
    // Both filters are cleared before the single reload, so the list is not asked for with one of
    // them still set.
    m_provider->changeClass(std::nullopt);
    m_provider->changeStaff(std::nullopt);
    _refreshProducts();
    followProvider();
}

void AdsStaff_Manage::openAttachment(const Json& row)
{
    // The row decides what is opened; the uploads folder is passed as a full server address for
    // files that are stored there.
    adsitem::showTarget(this, adsitem::openTarget(row, net::apiAddress(staff_files_manage::kFolder)));
}

void AdsStaff_Manage::showDetails(const Json& row)
{
    using admin_cards::textOf;
    // The sheet gets the date as the server sent it, while the card shows the relative age where
    // it can.
    AdsStaffDetails(this, textOf(row, "ads_date"), textOf(row, "ads_title"), textOf(row, "ads_desc"));
}

void AdsStaff_Manage::edit(const Json& row)
{
    using admin_cards::textOf;
    // Repeats the test behind the button, whose state dates from when the card was built.
    if (!adsstaff::canEdit(row))
        return;
    // The values travel as text under the form's own keys: the row's ads_id becomes "id". The form
    // starts from the card's copy of the row.
    openAdminScreen(this, QStringLiteral("EditAdsStaff"), QStringLiteral("تعديل بيانات ألاعلان"),
                    {{QStringLiteral("id"), textOf(row, "ads_id")},
                     {QStringLiteral("title"), textOf(row, "ads_title")},
                     {QStringLiteral("description"), textOf(row, "ads_desc")}});
}

void AdsStaff_Manage::add()
{
    // The list stays as it is until it is reloaded.
    openAdminScreen(this, QStringLiteral("AdsStaffAdd"), QStringLiteral("رفع ملف"));
}

// Asks before deleting. It does nothing while a deletion runs, while a confirmation sheet is open
// or when the row may not be deleted. A sheet that has been closed does not block the next one.
// Confirming leads to AdsDelete_Code().
void AdsStaff_Manage::ClassDelete(const Json& row)
{
    using admin_cards::textOf;
    if (m_deleting || !adsstaff::canDelete(row) || (m_sheet && m_sheet->isOpen()))
        return;
    // Taken as strings now, because row refers to the card's copy and a reload can remove that
    // card before the user confirms.
    const QString id = textOf(row, "ads_id");
    // A row without "files" sends "img" empty.
    const QString files = textOf(row, "files");
    AdminSheet* sheet = admin_cards::deletionSheet(this, QStringLiteral("staffFileDeleteSheet"),
                                                   QStringLiteral("العنوان : ") + bidi::isolate(textOf(row, "ads_title")));
    // The sheet's request may run after the screen has gone. QPointer turns null then, and the
    // deletion is not started.
    QPointer<AdsStaff_Manage> self(this);
    // The sheet goes at once; the rows show the deletion running.
    sheet->setRequest([self, id, files](AdminSheet::Done done) {
        done(true);
        if (self)
            self->AdsDelete_Code(id, files);
    });
    // Remembered for the open sheet test above and for the destructor, which takes the sheet down
    // with the screen.
    m_sheet = sheet;
    sheet->open();
}

// Sends the deletion and reports its end through deleteFinished, on success, on failure and for an
// empty id alike. A call made while another deletion runs returns without that signal, so the
// running one still ends with a single signal.
void AdsStaff_Manage::AdsDelete_Code(const QString& id, const QString& files)
{
    if (m_deleting)
        return;
    const QString notDeleted = QStringLiteral("لم يتم حذف بنجاح");
    if (id.isEmpty()) {
        // A row the server sent without its id cannot be named to it.
        showMessage(notDeleted, this);
        emit deleteFinished();
        return;
    }
    // Set before the request leaves, so the buttons are replaced and further deletions refused
    // while the answer is awaited.
    setDeleting(true);
    const FormBody form{{QStringLiteral("ads_id"), id}, {QStringLiteral("img"), files}};
    QPointer<AdsStaff_Manage> self(this);
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/AdsStaff/Ads_Delete")), form, nullptr,
                        net::AnswerRule::Plain, [self, notDeleted](const net::AdminAnswer& answer) {
        // With the screen closed there is no list to reload or state to reset, but the user still
        // has to learn how the deletion ended.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        // The list is reloaded after a success only. The deleting state ends either way, so a
        // failed deletion can be tried again, and it ends before deleteFinished, so a listener
        // finds the screen ready for the next one.
        if (admin_cards::reportAnswer(answer, self, QStringLiteral("تم الحذف بنجاح"), notDeleted))
            self->_refreshProducts();
        self->setDeleting(false);
        emit self->deleteFinished();
    });
}

void AdsStaff_Manage::setDeleting(bool deleting)
{
    if (m_deleting == deleting)
        return;
    // Stored before the signal goes out, so a slot that looks at the state sees the new value. The
    // test above keeps repeated calls from signalling twice.
    m_deleting = deleting;
    emit deletingChanged(deleting);
}

// Qt sends ParentChange to the widget that was moved and not to its children. Show is handled as
// well, so that a screen whose ancestor was placed into a window later still finds its theme.
bool AdsStaff_Manage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

void AdsStaff_Manage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int filterWidth = staff_files_manage::filterWidthFor(width());
    m_classSelector->setFixedWidth(filterWidth);
    m_staffSelector->setFixedWidth(filterWidth);
    // While the ring is on view the group keeps the narrow width from followStaff(), which widens
    // it when loading ends.
    if (m_staffGroup->currentIndex() == 1)
        m_staffGroup->setFixedWidth(filterWidth);
    placeAddButton();
}

// The add button belongs to no layout and floats over the list, so it has to be placed by hand
// after each change of size.
void AdsStaff_Manage::placeAddButton()
{
    admin_cards::placeAtReadingEnd(m_add, this, staff_files_manage::kAddMargin);
}

// Runs when the followed scope reports a change. The empty text is set again because the scope
// supplies the wording as well as the colours, and the slash is a plain label that takes the app
// bar's colour here.
void AdsStaff_Manage::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    m_list->setEmptyText(AppScope::textsOf(this).noDataYet());
    setTextColour(m_slash, theme.appBarForeground);
}

// Returns the sheet so that a caller can keep hold of it; showDetails() has no need to and drops
// it.
StudentSheet* AdsStaffDetails(QWidget* context, const QString& date, const QString& title, const QString& description)
{
    return adsDetailsSheet(context, {{QStringLiteral("العنوان : "), title}, {QStringLiteral("تاريخ الاضافة : "), date}},
                           description);
}

// Ties the names to factories, so it has to run before a screen is opened by one of them. The
// factories ignore their arguments and return widgets without a parent, which the opener has to
// place.
void registerStaffFileScreens()
{
    screens::registerScreen(QStringLiteral("AdsStaff_Manage"),
                            [](const QVariantMap&) -> QWidget* { return new AdsStaff_Manage(); });
    screens::registerScreen(QStringLiteral("DashboardStaff"),
                            [](const QVariantMap&) -> QWidget* { return new DashboardStaff(); });
}
