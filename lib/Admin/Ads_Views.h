#pragma once
// The students who viewed one announcement. The list is read once when the
// screen opens; a read that fails is tried again 3 s later for as long as the
// screen is there (the retry goes with it). A tap on a student opens their
// profile.

#include "Services/Network/Json.h"

#include <QList>
#include <QString>
#include <QWidget>

class PageFrame;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

class Ads_Views : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 3000;

    Ads_Views(const QString& announcementId, const QString& viewCount, QWidget* parent = nullptr);

    // Reads the viewers; on a failure, again after kRetryMs on the shell's
    // scheduler.
    void Get_Data();

    // The picture of a viewer: the default avatar when "image1" is "null".
    static QString avatarUrl(const Json& viewer);

    QString id() const { return m_id; }
    bool isLoading() const { return m_loading; }
    const QList<Json>& viewers() const { return m_viewers; }
    PageFrame* frame() const { return m_frame; }
    QLabel* emptyLabel() const { return m_empty; }
    QWidget* loadingView() const { return m_loadingView; }
    // The rows shown, one per viewer.
    QList<QWidget*> rows() const;

signals:
    // A read ended (a list, an empty answer or a failure that will be retried).
    void readFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void redraw();
    void openProfile(const Json& viewer);
    void applyTheme();

    QString m_id;
    bool m_loading = true;
    QList<Json> m_viewers;
    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loadingView = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
};
