#pragma once
// The hosted video an announcement links to, with its title, text and age:
// the title bar carries the title and, at its end, how long ago the
// announcement was made; below, the player, the title and the text, both
// right to left whatever their language. The part under the bar scrolls.

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

class PageFrame;
class QLabel;
class QScrollArea;
class youtubeVideoPlayer;
namespace ads_player { class TextBlock; }

class AdsPlayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPlayerHeight = 230;

    AdsPlayer(const QString& title, const QString& description, const QString& link, const QDateTime& date,
              QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString description() const { return m_description; }
    QString link() const { return m_link; }
    QDateTime date() const { return m_date; }
    // The relative time in the title bar; empty for a date that is not one.
    QString timeText() const;

    PageFrame* frame() const { return m_frame; }
    youtubeVideoPlayer* player() const { return m_player; }

protected:
    bool event(QEvent* event) override;

private:
    void retext();
    void restyle();

    QString m_title;
    QString m_description;
    QString m_link;
    QDateTime m_date;
    PageFrame* m_frame = nullptr;
    QLabel* m_time = nullptr;
    QScrollArea* m_area = nullptr;
    youtubeVideoPlayer* m_player = nullptr;
    ads_player::TextBlock* m_titleBlock = nullptr;
    ads_player::TextBlock* m_descriptionBlock = nullptr;
    QPointer<QObject> m_scope;
};
