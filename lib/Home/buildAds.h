#pragma once
// The explore page's announcement blocks: one block per kind the answer
// holds (homework, to all, to the class, to the student), each leading to
// the announcements of its kind; a placeholder with a shine while loading and
// one empty card when there are none at all.

#include "Services/Network/Json.h"

#include <QPointer>
#include <QWidget>

class AppScope;

class AdsBlocks : public QWidget {
    Q_OBJECT
public:
    explicit AdsBlocks(QWidget* parent = nullptr);
    // Rebuilds the blocks when the flags or the answer changed. A failed
    // read with nothing to show is a failure with a retry, never "none".
    void setData(bool isAdsLoading, const Json& ads, bool failed = false);

signals:
    void retryRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    bool m_built = false;
    bool m_loading = false;
    bool m_failed = false;
    Json m_ads;
    QWidget* m_content = nullptr;
    QPointer<AppScope> m_scope;       // the scope followed
    QPointer<AppScope> m_builtScope;  // the scope the blocks were built in
    QMetaObject::Connection m_scopeChanged;
};

AdsBlocks* buildAds(bool isAdsLoading, const Json& ads, QWidget* parent = nullptr);
