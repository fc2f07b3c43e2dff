#pragma once
// One video of the school's server with its date, text and tags.

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class BestVideoPlayer;
class PageFrame;
class QLabel;

class VideosRunPlayer : public QWidget {
    Q_OBJECT
public:
    VideosRunPlayer(const QString& videoUrl, const QString& hashtag, const QString& description,
                    const QString& date, QWidget* parent = nullptr);

    // The tags of a hashtag text: none for "null" or empty, otherwise the
    // text split at ", ".
    static QStringList splitTags(const QString& hashtag);

    QString videoUrl() const { return m_videoUrl; }
    QString hashtag() const { return m_hashtag; }
    QString description() const { return m_description; }
    QString date() const { return m_date; }
    // From now on the date shows created's age, worked out again on the
    // shared tick (an invalid created leaves it as given).
    void followAge(const QDateTime& created);
    BestVideoPlayer* player() const { return m_player; }

protected:
    bool event(QEvent* event) override;

private:
    void openTag(const QString& tag);

    QString m_videoUrl;
    QString m_hashtag;
    QString m_description;
    QString m_date;
    QLabel* m_age = nullptr;
    QPointer<QObject> m_scope;
    PageFrame* m_frame = nullptr;
    BestVideoPlayer* m_player = nullptr;
};

// Registers "VideosRunPlayer" for the screens that open it by name.
void registerMediaScreens();
