#pragma once
// What the explore page shows besides its fixed parts: the news ticker, the
// latest announcements of each kind, the latest news and the latest events.
// Loaded once, and again only when the page asks for a refresh.

#include "Providers/CachedRead.h"
#include "Providers/ChangeNotifier.h"
#include "Services/Network/Json.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QList>
#include <QStringList>
#include <QPointer>

class Explore_Provider : public ChangeNotifier {
    Q_OBJECT
public:
    // Between two ticker titles.
    static QString tickerSeparator() { return QStringLiteral("        ,        "); }

    explicit Explore_Provider(QObject* parent = nullptr);

    bool needsLoad() const { return m_needsLoad; }
    // The explore page's pull to refresh sets it before getData.
    void setNeedsLoad(bool needsLoad) { m_needsLoad = needsLoad; }

    bool isTickerLoading() const { return m_isTickerLoading; }
    bool isAdsLoading() const { return m_isAdsLoading; }
    // The announcements could not be read and none are cached.
    bool hasAdsFailed() const { return m_adsFailed; }
    // Why the announcements' last read failed, in the reader's words.
    const QString& adsFailure() const { return m_adsFailure; }
    bool isNewsLoading() const { return m_isNewsLoading; }
    bool isEventsLoading() const { return m_isEventsLoading; }
    const QString& tickerText() const { return m_tickerText; }
    // The ticker's titles one by one (the screen isolates each).
    const QStringList& tickerTitles() const { return m_tickerTitles; }
    // A map of "homework", "all", "class", "student" (each a row or null);
    // null before the first answer.
    const Json& ads() const { return m_ads; }
    // Counts the announcement answers taken: the same count, the same
    // announcements (an answer of megabytes is never compared).
    quint64 adsRevision() const { return m_adsRevision; }
    const QList<Json>& exploreNews() const { return m_exploreNews; }
    const QList<Json>& exploreEvents() const { return m_exploreEvents; }

    QString tickerAddress() const;
    QString adsAddress() const;
    QString newsAddress() const;
    QString eventsAddress() const;

    // Starts the four reads while needsLoad is set. When they cannot be
    // started (no server address), tries again after 5 s.
    void getData();

    // Whether a read of the last start is still on its way (the server's
    // answer after a cached one included).
    bool isReading() const;

signals:
    // Every read of the last start has ended, answered or failed (the pull
    // to refresh ends then).
    void readsFinished();

private:
    // Another person signed in (SessionIdentity::changed).
    void onSessionChanged();
    // Reports the end of the start once stream was the last read running.
    void watchEnd(FetchStream* stream);

    bool m_needsLoad = true;
    bool m_isTickerLoading = true;
    bool m_isAdsLoading = true;
    bool m_adsFailed = false;
    QString m_adsFailure;
    bool m_isNewsLoading = true;
    bool m_isEventsLoading = true;
    QString m_tickerText;
    QStringList m_tickerTitles;
    Json m_ads;
    quint64 m_adsRevision = 0;
    QList<Json> m_exploreNews;
    QList<Json> m_exploreEvents;
    QPointer<FetchStream> m_tickerRead;
    QPointer<FetchStream> m_adsRead;
    QPointer<FetchStream> m_newsRead;
    QPointer<FetchStream> m_eventsRead;
    providers::StartRetry m_startRetry;
};
