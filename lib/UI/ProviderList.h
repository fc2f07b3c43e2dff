#pragma once
// The application's one registry of shared list state: a fixed, ordered list
// of provider registrations, one class each. A provider is created the first
// time its class is looked up and then lives until the list is taken down
// (the end of the run). Where a class is registered twice, the later (inner)
// registration is the one every lookup finds.
//
//   News_Provider& news = ProviderList::get<News_Provider>();          // not listening
//   ProviderList::listen<News_Provider>(screen, [screen] { ... });    // rebuild on change

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ProviderList {
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;
    struct Registration {
        QString className;
        Factory create;  // null while the class is not part of this build yet
    };

    // The registrations in list order (outermost first).
    static const QList<Registration>& registrations();

    ProviderList();
    ~ProviderList();  // disposes the created providers, innermost first
    ProviderList(const ProviderList&) = delete;
    ProviderList& operator=(const ProviderList&) = delete;

    // The instance of the innermost registration of T, created on first use.
    template <class T>
    T& read()
    {
        return *static_cast<T*>(lookup(QString::fromLatin1(T::staticMetaObject.className()), &T::staticMetaObject));
    }
    // read(), and onChange runs whenever the provider notifies, while context
    // lives.
    template <class T, class F>
    T& watch(QObject* context, F onChange)
    {
        T& provider = read<T>();
        QObject::connect(&provider, &T::changed, context, std::move(onChange));
        return provider;
    }

    // Whether the registration at index (0-based, list order) holds its
    // instance; the index of the registration a lookup of className reaches.
    bool isCreated(qsizetype index) const;
    qsizetype indexOf(const QString& className) const;
    int createdCount() const;

    // Where the providers' messages go (the shell forwards them to
    // showMessage). Applies to providers created afterwards as well.
    void setMessageSink(std::function<void(const QString&)> sink);

    // The run's list: made on first use, taken down at the end of the run.
    static ProviderList& run();
    static void takeDownRun();
    template <class T>
    static T& get()
    {
        return run().read<T>();
    }
    template <class T, class F>
    static T& listen(QObject* context, F onChange)
    {
        return run().watch<T>(context, std::move(onChange));
    }

private:
    QObject* lookup(const QString& className, const QMetaObject* type);
    void connectMessages(QObject* provider);

    std::vector<std::unique_ptr<QObject>> m_instances;  // by registration index
    std::function<void(const QString&)> m_sink;
    std::unique_ptr<QObject> m_sinkContext;
};
