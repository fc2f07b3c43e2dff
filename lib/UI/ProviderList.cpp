/*
 * Keeps one slot for each registration and fills it when its class is first looked up. A lookup
 * turns the class name into an index, builds the object through the registration's factory and
 * hooks its message signal to the sink. The registration table and the run's list are function
 * statics built on first use, and a list's slots line up with the table by index. The sink may be
 * set before or after providers exist; each one is connected once either way.
 */
#include "UI/ProviderList.h"

#include "Providers/Admin_AdsShow_Provider.h"
#include "Providers/Admin_AdsStaffShow_Provider.h"
#include "Providers/Admin_Class_Provider.h"
#include "Providers/Admin_ContactUs_Provider.h"
#include "Providers/Admin_Dashboard_Provider.h"
#include "Providers/Admin_Degree_Manage_Provider.h"
#include "Providers/Admin_Notifications_Provider.h"
#include "Providers/Admin_Notifications_Provider_NotSee.h"
#include "Providers/Admin_Notifications_Provider_Other.h"
#include "Providers/Admin_Notifications_Provider_See.h"
#include "Providers/Admin_Report_Manage_Provider.h"
#include "Providers/Admin_Season_Provider.h"
#include "Providers/Admin_Staff_Provider.h"
#include "Providers/Admin_Student_Post.h"
#include "Providers/Admin_Student_Provider.h"
#include "Providers/Admin_Unit_Manage_Provider.h"
#include "Providers/Admin_Users_Show_Provider.h"
#include "Providers/Admin_Video_Provider.h"
#include "Providers/Calender_Provider.h"
#include "Providers/ChatSearch_Provider.h"
#include "Providers/ChatStart_Provider.h"
#include "Providers/Chat_Provider.h"
#include "Providers/Comment_Provider.h"
#include "Providers/Comment_reply_Provider.h"
#include "Providers/Events_Provider.h"
#include "Providers/Explore_Provider.h"
#include "Providers/HashtagShow_Provider.h"
#include "Providers/Home_Provider.h"
#include "Providers/Library/Activities_Provider.h"
#include "Providers/Library/AdsShowAll_Provider.h"
#include "Providers/Library/AdsShowClass_Provider.h"
#include "Providers/Library/AdsShowHomework_Provider.h"
#include "Providers/Library/AdsShowSchedule_Provider.h"
#include "Providers/Library/AdsShowStudent_Provider.h"
#include "Providers/Library/Note_Provider.h"
#include "Providers/Library/Unit_Admin_Provider.h"
#include "Providers/Library/Unit_Provider.h"
#include "Providers/Library/Degree_Provider.h"
#include "Providers/Library/Report_Provider.h"
#include "Providers/Library_Book_Provider.h"
#include "Providers/LikesShowUsers_Porvider.h"
#include "Providers/News_Provider.h"
#include "Providers/Notifications_Provider.h"
#include "Providers/Photos_Provider.h"
#include "Providers/Post_Provider.h"
#include "Providers/Profile_User_Post.h"
#include "Providers/Provider_Check_of_Update.h"
#include "Providers/Slider_Provider.h"
#include "Providers/Top_Student_Provider.h"
#include "Providers/User_Search_Provider.h"
#include "Providers/Video_Provider.h"
#include "Providers/Video_Tiktok_Provider.h"

#include <QDebug>

namespace {

// Takes the name from the Qt meta-object, the same source read() uses for its key. T needs its own
// Q_OBJECT macro, as className() would otherwise give the base class's name. The factory puts off
// new T() until lookup calls it.
template <class T>
ProviderList::Registration entry()
{
    return {QString::fromLatin1(T::staticMetaObject.className()), [] { return std::unique_ptr<QObject>(new T()); }};
}

// Held as a pointer so that takeDownRun can empty it and run can tell that none exists.
std::unique_ptr<ProviderList>& runList()
{
    static std::unique_ptr<ProviderList> list;
    return list;
}

} // namespace

const QList<ProviderList::Registration>& ProviderList::registrations()
{
    static const QList<Registration> list{
        entry<Admin_Report_Manage_Provider>(),
        entry<Admin_Degree_Manage_Provider>(),
        entry<Admin_ContactUs_Provider>(),
        entry<Admin_Users_Show_Provider>(),
        entry<Admin_Staff_Provider>(),
        entry<Admin_AdsShow_Provider>(),
        entry<Admin_AdsStaffShow_Provider>(),
        entry<Admin_Student_Provider>(),
        entry<Admin_Video_Provider>(),
        entry<Admin_Season_Provider>(),
        entry<Admin_Unit_Manage_Provider>(),
        entry<Admin_Class_Provider>(),
        entry<Admin_Notifications_Provider>(),
        entry<Admin_Notifications_Provider_See>(),
        entry<Admin_Notifications_Provider_NotSee>(),
        entry<Admin_Notifications_Provider_Other>(),
        entry<Admin_Dashboard_Provider>(),
        entry<Admin_Student_Post>(),
        entry<Slider_Provider>(),
        entry<Home_Provider>(),
        entry<LikesShowUsers_Porvider>(),
        entry<User_Search_Provider>(),
        entry<HashtagShow_Provider>(),
        entry<AdsShowAll_Provider>(),
        entry<AdsShowClass_Provider>(),
        entry<AdsShowSchedule_Provider>(),
        entry<AdsShowHomework_Provider>(),
        entry<AdsShowStudent_Provider>(),
        entry<Explore_Provider>(),
        entry<Notifications_Provider>(),
        entry<Video_Provider>(),
        entry<Video_Tiktok_Provider>(),
        entry<Photos_Provider>(),
        entry<Activities_Provider>(),
        entry<Library_Book_Provider>(),
        entry<News_Provider>(),
        entry<Events_Provider>(),
        entry<Note_Provider>(),
        entry<Degree_Provider>(),
        entry<Report_Provider>(),
        entry<Unit_Provider>(),
        entry<Unit_Admin_Provider>(),
        entry<Provider_Check_of_Update>(),
        entry<Calender_Provider>(),
        entry<Post_Provider>(),
        entry<Profile_User_Post>(),
        entry<Comment_Provider>(),
        entry<Comment_reply_Provider>(),
        entry<Chat_Provider>(),
        entry<ChatStart_Provider>(),
        entry<ChatSearch_Provider>(),
        // Registered twice: the inner registration shadows the outer one,
        // whose instance is therefore never made.
        entry<Top_Student_Provider>(),
        entry<Top_Student_Provider>(),
    };
    return list;
}

// One null slot for each registration. The vector is not resized afterwards, so a reference to a
// slot stays valid while a factory runs, even if that factory looks up another provider.
ProviderList::ProviderList() : m_instances(std::size_t(registrations().size())) {}

ProviderList::~ProviderList()
{
    // Reset by hand in reverse, since a vector does not promise the order in which its elements
    // are destroyed. This runs in the destructor body, while m_sink and m_sinkContext still live.
    for (auto it = m_instances.rbegin(); it != m_instances.rend(); ++it)
        it->reset();
}

qsizetype ProviderList::indexOf(const QString& className) const
{
    const QList<Registration>& list = registrations();
    // Searched from the back so that the inner of two registrations wins: Top_Student_Provider
    // sits at 51 and 52, and 52 is returned. The signed index lets the loop end at -1.
    for (qsizetype index = list.size() - 1; index >= 0; --index) {
        if (list.at(index).className == className)
            return index;
    }
    return -1;
}

bool ProviderList::isCreated(qsizetype index) const
{
    // The sign is tested before the cast, so the -1 that indexOf gives for an unknown class yields
    // false instead of a huge index.
    return index >= 0 && std::size_t(index) < m_instances.size() && m_instances[std::size_t(index)] != nullptr;
}

int ProviderList::createdCount() const
{
    int count = 0;
    for (const auto& instance : m_instances)
        count += instance ? 1 : 0;
    return count;
}

QObject* ProviderList::lookup(const QString& className, const QMetaObject* type)
{
    const qsizetype index = indexOf(className);
    // qFatal ends the program, so the slot access below has a valid index.
    if (index < 0)
        qFatal("%s is not in the provider list", qPrintable(className));
    std::unique_ptr<QObject>& slot = m_instances[std::size_t(index)];
    if (!slot) {
        const Registration& registration = registrations().at(index);
        if (!registration.create)
            qFatal("%s is registered but not built", qPrintable(className));
        slot = registration.create();
        // read() uses static_cast with no check of its own, so a debug build confirms the type
        // here.
        Q_ASSERT(slot->metaObject()->inherits(type));
        // Before the first setMessageSink this does nothing; that call then connects the providers
        // made so far.
        connectMessages(slot.get());
    }
    return slot.get();
}

void ProviderList::setMessageSink(std::function<void(const QString&)> sink)
{
    m_sink = std::move(sink);
    // The context object doubles as the mark that connections exist. Later calls only swap m_sink,
    // because connecting again would deliver each message twice.
    if (!m_sinkContext) {
        m_sinkContext = std::make_unique<QObject>();
        for (const auto& instance : m_instances) {
            if (instance)
                connectMessages(instance.get());
        }
    }
}

void ProviderList::connectMessages(QObject* provider)
{
    if (!m_sinkContext)
        return;
    // Reads m_sink when a message arrives, so a replaced sink takes effect at once and an empty
    // one drops the text. The connections end with m_sinkContext, a member of this list, so the
    // captured this does not dangle.
    auto forward = [this](const QString& text) {
        if (m_sink)
            m_sink(text);
    };
    // A provider that is neither type is left unconnected.
    if (auto* notifier = qobject_cast<ChangeNotifier*>(provider))
        QObject::connect(notifier, &ChangeNotifier::messageRequested, m_sinkContext.get(), forward);
    else if (auto* model = qobject_cast<JsonListModel*>(provider))
        QObject::connect(model, &JsonListModel::messageRequested, m_sinkContext.get(), forward);
}

ProviderList& ProviderList::run()
{
    std::unique_ptr<ProviderList>& list = runList();
    if (!list)
        list = std::make_unique<ProviderList>();
    return *list;
}

// Deletes the list and its providers, so references handed out by get and listen end here. A later
// run() starts with a fresh list that has no providers and no sink.
void ProviderList::takeDownRun()
{
    runList().reset();
}
