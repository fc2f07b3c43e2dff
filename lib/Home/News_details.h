#pragma once
// One news item on a page of its own: the picture blurred behind, the picture
// itself, a card with the headline and both texts, and the item's comments.
// Everything shown is handed in; only the comments load.

#include "Services/Network/Json.h"

#include <QImage>
#include <QPixmap>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

class CachedNetworkImage;
class PageFrame;
class QScrollArea;
namespace news_details {
class Backdrop;
class TextBlock;
} // namespace news_details

class News_details : public QWidget {
    Q_OBJECT
public:
    News_details(const QString& id, const QString& title, const QString& descriptionEn, const QString& descriptionAr,
                 const QString& timeAgo, const QString& imageUrl, QWidget* parent = nullptr);
    ~News_details() override;

    static constexpr int kCommentsHeight = 433;

    // Pushes the details of a news row from context (a list card or the
    // carousel) with the picture flight from picture when given.
    static void open(QWidget* context, const Json& row, QWidget* picture = nullptr);

    QString newsId() const { return m_id; }
    QString title() const { return m_title; }
    QString descriptionEn() const { return m_descriptionEn; }
    QString descriptionAr() const { return m_descriptionAr; }
    QString timeAgo() const { return m_timeAgo; }
    // From now on the time chip shows created's age, worked out again on
    // the shared tick (an invalid created leaves the chip as it is).
    void followAge(const QDateTime& created);
    QString imageUrl() const { return m_imageUrl; }
    // The box holding the item's comments.
    QWidget* commentsBox() const { return m_commentsBox; }
    // The picture block (the flight's end; a tap opens the viewer).
    QWidget* picture() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retext();
    void openViewer();
    void scheduleFrost();
    void frost();
    void startEntrance();

    QString m_id;
    QString m_title;
    QString m_descriptionEn;
    QString m_descriptionAr;
    QString m_timeAgo;
    QString m_imageUrl;
    QDateTime m_created;

    QPointer<QObject> m_scope;
    PageFrame* m_frame = nullptr;
    news_details::Backdrop* m_backdrop = nullptr;
    QScrollArea* m_area = nullptr;
    QWidget* m_column = nullptr;
    CachedNetworkImage* m_picture = nullptr;
    news_details::TextBlock* m_headline = nullptr;
    news_details::TextBlock* m_english = nullptr;
    news_details::TextBlock* m_arabic = nullptr;
    QWidget* m_commentsBox = nullptr;
    QPixmap m_barFrost;
    bool m_frostPending = false;
    bool m_entered = false;
};
