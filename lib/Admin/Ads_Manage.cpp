/*
 * Builds a screen that lists announcements as cards and carries out what a card's buttons ask. The
 * list scaffold loads rows through the shared provider, and each change it reports comes back
 * through followProvider, which brings the count chip and the class selector in line with the
 * provider. Choosing or clearing a class writes the filter to the provider first and then reloads
 * the list. A deletion goes from the confirmation sheet to the post and on to its answer, with
 * m_deleting held in between so that a second one cannot start. The last function makes this
 * screen and the pages around it reachable by name.
 */
#include "Admin/Ads_Manage.h"

#include "Admin/AdCard.h"
#include "Admin/AdminCards.h"
#include "Admin/AdminListScaffold.h"
#include "Admin/Admin_Page.h"
#include "Admin/AdsDetailsSheet.h"
#include "Admin/Ads_Views.h"
#include "Admin/EditAds.h"
#include "Model/PushRequest.h"
#include "Providers/Admin_AdsShow_Provider.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/PlainLabel.h"
#include "library/AdsOpening.h"
#include "localization/Languages.h"
#include "utils/lookup_lists.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace ads_manage {

constexpr int kAddMargin = 16;
constexpr int kEmptyIcon = 56;
const QString kNotDeleted = QStringLiteral("لم يتم حذف بنجاح");

// The row's text as sent back to the server: missing or null reads "null".
QString sent(const Json& row, std::string_view key)
{
    return json::field(row, key);
}

// Whether the row names its attachment: a "files" text that is not empty.
std::optional<QString> filesOf(const Json& row)
{
    const Json* files = json::member(row, "files");
    // A number passes this test and goes on as text. Null, an object or an array counts as no
    // attachment.
    if (!files || files->is_null() || files->is_structured())
        return std::nullopt;
    const QString text = json::textOf(*files);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Every one of keys is in the row.
bool hasAll(const Json& row, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const Json* value = json::member(row, key);
        // A key that is there but null counts as lacking, while an empty text passes.
        if (!value || value->is_null())
            return false;
    }
    return true;
}

} // namespace ads_manage

Ads_Manage::Ads_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace ads_manage;
    setObjectName(QStringLiteral("adsManage"));
    // The screen's texts are Arabic.
    setLayoutDirection(Qt::RightToLeft);
    Admin_AdsShow_Provider& provider = ProviderList::get<Admin_AdsShow_Provider>();
    // The provider is owned elsewhere and may go before the screen, so it is held in a QPointer
    // and tested before each later use.
    m_provider = &provider;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("إدارة الإعلانات"), this);
    m_frame->setObjectName(QStringLiteral("adsManageFrame"));
    outer->addWidget(m_frame);
    // The campaign sign stands before the title.
    m_campaign = new QLabel(m_frame->appBar());
    m_campaign->setObjectName(QStringLiteral("adsManageIcon"));
    m_campaign->setFixedSize(26, 26);
    // The title's own index is used, so the sign takes its place and pushes it one on: a title at
    // 1 moves to 2. With another kind of layout the sign is not inserted.
    if (auto* bar = qobject_cast<QHBoxLayout*>(m_frame->appBar()->layout()))
        bar->insertWidget(bar->indexOf(m_frame->titleLabel()), m_campaign);
    m_count = styledLabel(QString(), QStringLiteral("adsCountChip"), 13, QFont::Bold, m_frame);
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setContentsMargins(12, 3, 12, 4);
    m_count->setMinimumWidth(36);
    m_count->setFixedHeight(28);
    m_frame->addAction(m_count);

    QWidget* body = m_frame->bodyWidget();
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_frame->body()->setSpacing(0);

    const admin_cards::FilterBar filters = admin_cards::filterBar(m_frame, QStringLiteral("adsFilterBar"));
    m_filterBar = filters.card;
    m_filterIcon = filters.icon;
    QHBoxLayout* bar = filters.row;
    m_classSelector = new DropDown(m_filterBar);
    m_classSelector->setProperty("unsavedIgnore", true);  // a way of looking, not work to keep
    m_classSelector->setObjectName(QStringLiteral("adsClassFilter"));
    m_classSelector->setPlaceholderText(QStringLiteral("كل الصفوف"));
    for (const LookupRow& row : classesList())
        m_classSelector->addItem(row.title, row.idText());
    // Index -1 selects no class and leaves the placeholder showing, until followProvider puts in a
    // filter that the provider already holds.
    m_classSelector->setCurrentIndex(-1);
    // activated comes from the user's choice and not from setCurrentIndex, so followProvider can
    // move the selector without starting another reload.
    connect(m_classSelector, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_classSelector->itemData(index);
        if (value.isValid())
            chooseClass(value.toString());
    });
    bar->addWidget(m_classSelector, 1);
    m_clear = admin_cards::iconButton(m_filterBar, QStringLiteral("adsClearFilter"), 22);
    m_clear->setToolTip(QStringLiteral("مسح الفلتر"));
    m_clear->setAccessibleName(QStringLiteral("مسح الفلتر"));
    connect(m_clear, &QToolButton::clicked, this, [this] { clearClass(); });
    bar->addWidget(m_clear);

    AdminListScaffold::Cards cards;
    // Every card is as high: the list measures without making them.
    cards.height = [](const Json&, int) { return AdCard::kHeight; };
    cards.make = [this](const Json& row, int, QWidget* parent) -> QWidget* {
        AdCard::Actions actions;
        // One copy of the row for all the card's actions: a row may run to megabytes.
        const auto held = std::make_shared<const Json>(row);
        // Each action holds a share of the row, so the row lives as long as one of them does, even
        // when the provider's list has been replaced since.
        actions.open = [this, held] { _openAttachment(*held); };
        actions.details = [this, held] { showDetails(*held); };
        actions.edit = [this, held] { edit(*held); };
        actions.remove = [this, held] { ClassDelete(*held); };
        actions.views = [this, held] { showViews(*held); };
        return new AdCard(row, m_deleting, std::move(actions), parent);
    };
    m_list = new AdminListScaffold(provider, std::move(cards), body);
    m_list->setObjectName(QStringLiteral("adsList"));
    m_list->setLayoutDirection(Qt::RightToLeft);
    m_list->setRoomBelow(AdminListScaffold::kFloatingButtonRoom);
    m_frame->body()->addWidget(m_list, 1);
    connect(m_list, &AdminListScaffold::listChanged, this, [this] { followProvider(); });

    // The inbox sign sits in the empty line's top margin, above its text.
    QLabel* empty = m_list->emptyLabel();
    // 56 for the icon and 12 for the gap make a top margin of 68, so the text begins below the
    // icon that placeEmptyIcon puts at height 0.
    empty->setContentsMargins(0, kEmptyIcon + 12, 0, 0);
    m_emptyIcon = new QLabel(empty);
    m_emptyIcon->setObjectName(QStringLiteral("adsEmptyIcon"));
    m_emptyIcon->setFixedSize(kEmptyIcon, kEmptyIcon);
    // The icon is in no layout; watching the label's resizes is what keeps it centred.
    empty->installEventFilter(this);

    // The button is a child of the screen but in no layout. Made after the frame, it is stacked
    // above it and floats over the list, and resizeEvent puts it in its place.
    m_add = new AppButton(AppButton::Filled, QStringLiteral("اعلان جديد"), this);
    m_add->setObjectName(QStringLiteral("adsAddButton"));
    m_add->setIconName(QStringLiteral("add"));
    m_add->setKeepsCase(true);
    m_add->setFixedHeight(48);
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QAbstractButton::clicked, this, [this] { add(); });

    // Opened last, because a reported change runs followProvider, which needs the count chip and
    // the selector. The direct call after it shows the count and filter the provider already
    // holds, even if opening reports nothing.
    m_list->open();
    followProvider();
}

Ads_Manage::~Ads_Manage()
{
    // A sheet of this screen goes with it.
    if (m_sheet)
        m_sheet->dismiss();
}

void Ads_Manage::followProvider()
{
    // Data flows one way here, from the provider to the widgets, so this can run after any list
    // change without setting off another.
    if (!m_provider)
        return;
    // The count is of the rows held so far, so it grows as further pages arrive. Its digits are
    // isolated as left-to-right to keep their order inside the right-to-left text.
    m_count->setText(m_provider->countSoFar(bidi::isolateLtr(QString::number(m_provider->items().size())),
                                            AppScope::textsOf(this)));
    const std::optional<QString>& cls = m_provider->classFilter();
    // findData gives -1 for a class the selector does not list, the same index as for no filter.
    // Both then show the placeholder, while the provider keeps its filter.
    const int index = cls ? m_classSelector->findData(*cls) : -1;
    if (m_classSelector->currentIndex() != index)
        m_classSelector->setCurrentIndex(index);
}

void Ads_Manage::_refreshProducts()
{
    m_list->reload();
}

void Ads_Manage::chooseClass(const std::optional<QString>& classId)
{
    if (!m_provider)
        return;
    // The filter must be in the provider before the reload, or the first page would be asked for
    // with the old one. followProvider then shows the choice at once, without waiting for the list
    // to report.
    m_provider->changeClass(classId);
    m_list->reload();
    followProvider();
}

void Ads_Manage::clearClass()
{
    // Clearing takes the same path as choosing, so the selector goes back to -1 and the list is
    // read again without a class.
    chooseClass(std::nullopt);
}

void Ads_Manage::add()
{
    openAdminScreen(this, QStringLiteral("AdsAdd"), QStringLiteral("اعلان جديد"),
                    {{QStringLiteral("openMode"), QStringLiteral("all")},
                     {QStringLiteral("targetStudentId"), QString()},
                     {QStringLiteral("targetStudentName"), QString()}});
}

void Ads_Manage::_openAttachment(const Json& row)
{
    adsitem::showTarget(this, adsitem::openTarget(row, net::apiAddress(QStringLiteral("uploads/ads/"))));
}

void Ads_Manage::showDetails(const Json& row)
{
    // A row that lacks one of the four shows nothing.
    if (!ads_manage::hasAll(row, {"ads_date", "ads_title", "ads_type", "ads_desc"}))
        return;
    AdsDetails(this, json::field(row, "ads_date"), json::field(row, "ads_title"), json::field(row, "ads_type"),
               json::field(row, "ads_desc"));
}

void Ads_Manage::edit(const Json& row)
{
    if (Navigator* navigator = Navigator::of(this)) {
        // The closure owns a copy of the row, so the page can be built after the card that asked
        // for it has gone.
        navigator->push(SlideRightRoute([row]() -> QWidget* {
            return new EditAds(ads_manage::sent(row, "ads_id"), admin_cards::textOf(row, "ads_title"),
                               admin_cards::textOf(row, "ads_desc"));
        }, QStringLiteral("EditAds")));
    }
}

void Ads_Manage::showViews(const Json& row)
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(SlideRightRoute([row]() -> QWidget* {
            return new Ads_Views(ads_manage::sent(row, "ads_id"), ads_manage::sent(row, "total_views"));
        }, QStringLiteral("Ads_Views")));
}

void Ads_Manage::ClassDelete(const Json& row)
{
    using ads_manage::sent;
    // One sheet at a time. A second press would otherwise put another sheet in m_sheet, and the
    // destructor could no longer dismiss the first.
    if (m_deleting || (m_sheet && m_sheet->isOpen()))
        return;
    // The values are copied out now, since the row need not outlive this call while the sheet
    // stays open. Title, type, description and audience go along because withdrawing the push
    // needs them after the record is deleted.
    const QString id = sent(row, "ads_id");
    const QString title = sent(row, "ads_title");
    const QString type = sent(row, "ads_type");
    const QString description = sent(row, "ads_desc");
    const QString audience = sent(row, "ads_data");
    const std::optional<QString> files = ads_manage::filesOf(row);
    // The sheet's callback can come when the screen has gone; self is then null and nothing is
    // posted.
    QPointer<Ads_Manage> self(this);
    auto* sheet = new ConfirmDeleteSheet(this, title, [self, id, title, type, description, audience, files] {
        // Started without waiting; the sheet closes at once.
        if (self)
            self->AdsDelete_Code(id, title, type, description, audience, files);
    });
    m_sheet = sheet;
    sheet->open();
}

void Ads_Manage::AdsDelete_Code(const QString& id, const QString& title, const QString& type,
                                const QString& description, const QString& audience,
                                const std::optional<QString>& files)
{
    // Tested again here, because this method can also be called without the sheet and a deletion
    // may have started since the sheet opened.
    if (m_deleting)
        return;
    setDeleting(true);
    FormBody form;
    form.add(QStringLiteral("ads_id"), id);
    // For a row without a file the img field is left out altogether, not sent empty or as "null".
    if (files)
        form.add(QStringLiteral("img"), *files);
    QPointer<Ads_Manage> self(this);
    // The deletion and the withdrawal of its push run to their end when the
    // screen closes first; only the display goes with it.
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Ads/Ads_Delete")), form, nullptr,
                        net::AnswerRule::Plain,
                        [self, id, title, type, description, audience](const net::AdminAnswer& answer) {
        // The withdrawal stands before the test of self and uses a static method, so it also
        // happens when the screen has closed. Below that test, a closed screen would leave the
        // push in place.
        if (answer.succeeded())
            DeleteNotification(id, type, description, audience, title);
        // With the screen gone the result is still told to the user, and the return keeps the
        // lines below from touching a destroyed object.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        // After a failed deletion the list keeps its rows and place; the message below is all that
        // changes.
        if (answer.succeeded())
            self->m_list->reload();
        admin_cards::reportAnswer(answer, self, QStringLiteral("تم الحذف بنجاح"), ads_manage::kNotDeleted);
        // Reset on success and failure alike, or the screen would refuse further deletions. It
        // comes before the signal, so a listener finds isDeleting() false.
        self->setDeleting(false);
        emit self->deleteFinished();
    });
}

void Ads_Manage::DeleteNotification(const QString& id, const QString& type, const QString& description,
                                    const QString& audience, const QString& title)
{
    // Nobody waits for the withdrawal; its failure leaves the list as it is.
    PushRequest::adsWithdrawal(id, type, description, audience, title).withdraw(nullptr);
}

void Ads_Manage::setDeleting(bool deleting)
{
    // An unchanged flag returns early and spares making the cards again.
    if (m_deleting == deleting)
        return;
    m_deleting = deleting;
    // Every card shows the flag: the cards are made again with it.
    m_list->rebuildCards();
}

bool Ads_Manage::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The screen can be made without a parent, as registerAdsManage does, so the theme is hooked
    // up when it gets a parent or is shown, not in the constructor. The base class handles the
    // event first.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTheme(); });
    return handled;
}

bool Ads_Manage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list->emptyLabel() && event->type() == QEvent::Resize)
        placeEmptyIcon();
    // The resize is only observed: the base class returns false, so the label still receives it.
    return QWidget::eventFilter(watched, event);
}

void Ads_Manage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

void Ads_Manage::placeAddButton()
{
    // The width is what the text asks for, but at least 140: a hint of 120 gives 140, one of 180
    // gives 180. The height is the 48 fixed in the constructor.
    const QSize size(qMax(m_add->sizeHint().width(), 140), m_add->height());
    admin_cards::placeAtReadingEnd(m_add, this, size, ads_manage::kAddMargin);
}

void Ads_Manage::placeEmptyIcon()
{
    const QLabel* empty = m_list->emptyLabel();
    // In a label 300 wide the icon, 56 wide, goes to (300 - 56) / 2 = 122, flush with the top.
    m_emptyIcon->move((empty->width() - m_emptyIcon->width()) / 2, 0);
}

void Ads_Manage::applyTheme()
{
    // Pixmaps carry their colour and pixel ratio with them, so they are drawn anew here whenever
    // the theme is applied.
    const ThemeData& theme = AppScope::themeOf(this);
    const Languages& texts = AppScope::textsOf(this);
    m_list->setEmptyText(texts.noDataYet());
    setTextColour(m_list->emptyLabel(), theme.scheme->onSurfaceVariant);
    m_emptyIcon->setPixmap(
        assets::iconPixmap(QStringLiteral("inbox"), theme.scheme->onSurfaceVariant, ads_manage::kEmptyIcon, devicePixelRatioF()));
    placeEmptyIcon();
    // A theme may leave the app bar's foreground unset; the sign then takes the onSurface colour
    // instead of an invalid one.
    m_campaign->setPixmap(assets::iconPixmap(QStringLiteral("campaign"), theme.appBarForeground.isValid()
                                                                             ? theme.appBarForeground
                                                                             : theme.scheme->onSurface,
                                             26, devicePixelRatioF()));
    // HexArgb keeps the alpha in the colour's name. The plain form would drop it and paint the
    // chip opaque.
    m_count->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 12px; }")
                               .arg(admin_cards::withAlpha(theme.scheme->primary, theme.isDark() ? 0.3 : 0.14)
                                        .name(QColor::HexArgb)));
    setTextColour(m_count, theme.isDark() ? theme.scheme->onSurface : theme.scheme->primary);
    m_filterIcon->setPixmap(assets::iconPixmap(QStringLiteral("filter_alt"), theme.scheme->primary, 22, devicePixelRatioF()));
    m_clear->setIcon(assets::icon(QStringLiteral("filter_alt_off"), theme.isDark() ? QColor(0xFF, 0x8A, 0x80)
                                                                                  : QColor(0xD3, 0x2F, 0x2F)));
}

void AdsDetails(QWidget* context, const QString& date, const QString& title, const QString& type,
                const QString& description)
{
    adsDetailsSheet(context,
                    {{QStringLiteral("العنوان : "), title},
                     {QStringLiteral("النوع : "), type},
                     {QStringLiteral("تاريخ الاضافة : "), date}},
                    description);
}

void registerAdsManage()
{
    // The arguments are ignored: the screen needs none, since its filter comes from the provider.
    screens::registerScreen(QStringLiteral("Ads_Manage"), [](const QVariantMap&) -> QWidget* { return new Ads_Manage(); });
    // An argument that was not given reads as an empty text, so the page still opens. The
    // factories below capture this helper by value because they run after this function has
    // returned.
    auto text = [](const QVariantMap& arguments, const char* key) {
        return arguments.value(QString::fromLatin1(key)).toString();
    };
    screens::registerScreen(QStringLiteral("EditAds"), [text](const QVariantMap& arguments) -> QWidget* {
        return new EditAds(text(arguments, "id"), text(arguments, "title"), text(arguments, "description"));
    });
    screens::registerScreen(QStringLiteral("EditAdsStaff"), [text](const QVariantMap& arguments) -> QWidget* {
        return new EditAdsStaff(text(arguments, "id"), text(arguments, "title"), text(arguments, "description"));
    });
    screens::registerScreen(QStringLiteral("Ads_Views"), [text](const QVariantMap& arguments) -> QWidget* {
        return new Ads_Views(text(arguments, "id"), text(arguments, "viewCount"));
    });
}
