// Feeds arbitrary bytes to every reader of server answers: the decoder and
// what is done with a decoded value (copy, dump, field reads), the row lists
// and the changes made to their rows, the providers' own handlers (the bytes
// are the cached answer under each provider's address), the sign-in answer
// and the response cache. A wrong answer is expected; a crash, a sanitizer
// report or a stack overflow is a finding.

#include "AnswerKeys.h"
#include "Providers/Admin_Class_Provider.h"
#include "Providers/Admin_Dashboard_Provider.h"
#include "Providers/Admin_Notifications_Provider.h"
#include "Providers/Calender_Provider.h"
#include "Providers/Explore_Provider.h"
#include "Providers/JsonListModel.h"
#include "Providers/LikeToggle.h"
#include "Providers/News_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Providers/Photos_Provider.h"
#include "Providers/Post_Provider.h"
#include "Providers/Slider_Provider.h"
#include "Providers/Top_Student_Provider.h"
#include "Services/AppServices.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"
#include "Services/Viewer/GalleryRules.h"
#include "login/LoginService.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The rows a provider holds, with the changes providers make to them.
class Rows : public JsonListModel {
public:
    using JsonListModel::appendItems;
    using JsonListModel::removeItemsIf;
    using JsonListModel::replaceItems;
    using JsonListModel::updateItem;
};

void readValue(const Json& value)
{
    const Json copy = value;
    (void)(copy == value);
    (void)json::dump(copy);
    (void)json::textOf(copy);
    for (const char* key : kAnswerKeys) {
        (void)json::field(value, key);
        if (const Json* member = json::member(value, key))
            (void)json::scalarText(*member);
    }
    (void)Notifications_Provider::totalOf(value);
    const QString base = QStringLiteral("fuzz://answers/uploads/");
    (void)gallery::photoUrls(value, QString::fromLatin1(gallery::kKindPost), QStringLiteral("img"), base);
    (void)gallery::photoUrls(value, QStringLiteral("slider"), QStringLiteral("img"), base);
}

void readRows(const Json& value)
{
    std::optional<QList<Json>> rows = jsonRows(value);
    if (!rows)
        return;
    Rows model;
    model.replaceItems(*rows);
    model.appendItems(std::move(*rows));
    for (qsizetype index = 0; index < model.size(); ++index) {
        (void)JsonListModel::rowId(model.items().at(index));
        (void)postIdOf(model.items().at(index));
        model.updateItem(index, [](Json& row) {
            toggleLikeRow(row, QStringLiteral("like"));
            toggleLikeRow(row, QStringLiteral("dislike"));
            json::setField(row, "poster", QStringLiteral("poster.jpg"));
        });
    }
    model.removeItemsIf([](const Json& row) { return JsonListModel::rowId(row) == QLatin1String("null"); });
}

void readSignIn(const QByteArray& bytes)
{
    for (int status : {200, 429}) {
        net::Reply reply;
        reply.status = status;
        reply.body = bytes;
        (void)signin::readLoginAnswer(signin::AccountType::Student, reply, QStringLiteral("device"));
        (void)signin::readLoginAnswer(signin::AccountType::Staff, reply, QStringLiteral("device"));
    }
}

// The whole-list provider starts reading when made, so its address is
// taken once from a provider made before any input.
QString classesAddress()
{
    static const QString address = Admin_Class_Provider().address();
    return address;
}

// The providers read the bytes as the cached answer of their addresses. The
// cached value reaches them on the first turn of the event loop, before the
// failure of their requests.
void readThroughProviders(const QByteArray& bytes)
{
    auto news = std::make_unique<News_Provider>();
    auto calendar = std::make_unique<Calender_Provider>();
    auto top = std::make_unique<Top_Student_Provider>();
    auto slider = std::make_unique<Slider_Provider>();
    auto dashboard = std::make_unique<Admin_Dashboard_Provider>();
    auto notifications = std::make_unique<Notifications_Provider>();
    auto totals = std::make_unique<Admin_Notifications_Provider>();
    auto explore = std::make_unique<Explore_Provider>();
    auto photos = std::make_unique<Photos_Provider>();

    const QString addresses[] = {
        news->address(0), calendar->address(), top->address(), slider->address(), dashboard->address(),
        Notifications_Provider::listAddress(QStringLiteral("school")),
        Notifications_Provider::countAddress(session().userLoginId, QStringLiteral("school")), totals->totalsAddress(),
        explore->tickerAddress(), explore->adsAddress(), explore->newsAddress(), explore->eventsAddress(),
        photos->galleriesAddress(), classesAddress(),
    };
    for (const QString& address : addresses)
        CacheHelper::writeRaw(address, bytes);

    news->firstLoad();
    calendar->Calender_Show_Data();
    top->Show_Data();
    slider->getData();
    dashboard->GetAllTotal();
    notifications->Notifications_Show_Data();
    notifications->GetTotalNotifi_School();
    totals->Notifications_Total();
    explore->getData();
    photos->getGallery();
    auto classes = std::make_unique<Admin_Class_Provider>();
    QCoreApplication::processEvents();

    slider->close();
    classes.reset();
    news.reset();
    calendar.reset();
    top.reset();
    slider.reset();
    dashboard.reset();
    notifications.reset();
    totals.reset();
    explore.reset();
    photos.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    // Every input is meant to be wrong; the readers' warnings would drown
    // the fuzzer's own output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QTemporaryDir store;
    CacheHelper::open(store.filePath(QStringLiteral("response-cache.sqlite")));
    AppSettings settings;
    // A valid address of a scheme the network access does not speak: every
    // request fails at once, without a connection, and only the cached
    // value reaches the providers.
    settings.apiBaseUrl = QStringLiteral("fuzz://answers/");
    services().setSettings(settings);
    session().seasonCode = QStringLiteral("25-26");
    session().loginState = true;
    session().userLoginId = QStringLiteral("1001");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<Json> value = json::parse(QByteArrayView(bytes))) {
        readValue(*value);
        readRows(*value);
    }
    readSignIn(bytes);
    // The cache read path: an entry that does not decode is dropped.
    const QString key = QStringLiteral("fuzz://answers/API/fuzz");
    CacheHelper::writeRaw(key, bytes);
    if (const std::optional<Json> cached = CacheHelper().read(key))
        readValue(*cached);
    readThroughProviders(bytes);
    return 0;
}
