#pragma once
// The students who viewed one announcement. The list is read when the screen
// opens. A read that fails shows the failure with a retry (or, over viewers
// read before, a line saying they were not refreshed) and is also tried again
// 3 s later for as long as the screen is there (the retry goes with it); only
// the answer of the latest read counts. A tap on a student opens their
// profile.

#include "Services/Network/Json.h"

#include <QList>
#include <QString>
#include <QWidget>

class PageFrame;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class RefreshNotice;
class StateView;

class Ads_Views : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 3000;

    Ads_Views(const QString& announcementId, const QString& viewCount, QWidget* parent = nullptr);

    // Reads the viewers; on a failure, again after kRetryMs on the shell's
    // scheduler unless another read has started meanwhile.
    void Get_Data();
    // What the retry buttons do: a read that shows its loading over no rows.
    void retry();

    // The picture of a viewer: the default avatar when "image1" is "null".
    static QString avatarUrl(const Json& viewer);

    QString id() const { return m_id; }
    bool isLoading() const { return m_loading; }
    // The last read failed (viewers read before stay shown).
    bool hasFailed() const { return m_failed; }
    const QList<Json>& viewers() const { return m_viewers; }
    PageFrame* frame() const { return m_frame; }
    QLabel* emptyLabel() const;
    StateView* emptyView() const { return m_empty; }
    QWidget* loadingView() const { return m_loadingView; }
    StateView* failureView() const { return m_failure; }
    RefreshNotice* refreshNotice() const { return m_notice; }
    // The rows shown, one per viewer.
    QList<QWidget*> rows() const;

signals:
    // A read ended (a list, an empty answer or a failure that will be retried);
    // an answer overtaken by a later read ends nothing.
    void readFinished();

private:
    void redraw();
    void rebuildRows();
    void openProfile(const Json& viewer);

    QString m_id;
    bool m_loading = true;
    bool m_failed = false;
    quint64 m_generation = 0;
    QList<Json> m_viewers;
    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loadingView = nullptr;
    StateView* m_empty = nullptr;
    StateView* m_failure = nullptr;
    QWidget* m_listPage = nullptr;
    RefreshNotice* m_notice = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listColumn = nullptr;
};
