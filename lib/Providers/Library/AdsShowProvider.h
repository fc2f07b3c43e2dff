#pragma once
// The family of the student area's announcement lists: one server list,
// "API/Ads/Ads_Show.php", asked with a type ("All", "Class", "Student",
// "Schedule", "Homework"). A signed-in student asks for the rows meant for
// them ("login=true" with their id and class), an administrator or owner for
// every row of the type ("admin=true"); everybody else gets the public form
// of the member, or nothing. Failed reads are tried again every 3 s until
// the list is closed.

#include "Providers/PagedListProvider.h"

class AdsShowProvider : public PagedListProvider {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kRetryMs = 3000;

    const QString& type() const { return m_type; }
    QString address(int page) const override;

protected:
    // Where a student's class goes in the query, and whether further pages
    // carry it.
    enum class ClassPlace { AfterType, BeforeType, BeforeTypeFirstPageOnly };
    // What a guest, teacher or employee asks for.
    enum class PublicForm { PublicList, PublicListOfType, Nothing };

    AdsShowProvider(const QString& type, ClassPlace classPlace, PublicForm publicForm, QObject* parent);

    // The words that start the failure lines of the log.
    void setLogPrefixes(const QString& firstLoad, const QString& loadMore);

    void onFirstLoadError(const QString& error) override;
    void onFurtherPageError(const QString& error) override;

private:
    // The part after the season code, before the paging.
    QString audience(int page) const;

    QString m_type;
    ClassPlace m_classPlace;
    PublicForm m_publicForm;
    QString m_firstLoadLogPrefix = QStringLiteral("ex=");
    QString m_loadMoreLogPrefix = QStringLiteral("ex=");
};
