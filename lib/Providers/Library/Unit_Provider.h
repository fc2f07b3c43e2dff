#pragma once
// The teaching-unit documents, one kind at a time, read whole through the
// cached reader (the cached list at once, then the fresh one when it
// differs). The kind, the subject filter and the tab index of the showing
// screen survive the screens. Only the answers of the latest load are taken:
// a load of another kind or subject drops the read still running, so the
// list always matches what was asked last. A failed read with nothing cached,
// or an answer that is not a list, ends the load as failed with no rows.

#include "Providers/JsonListModel.h"
#include "Services/Network/HavloCacheHelper.h"

#include <QPointer>
#include <QString>

#include <optional>

class UnitListProvider : public JsonListModel {
    Q_OBJECT
public:
    bool isLoading() const { return m_loading; }
    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index) { m_tabIndex = index; }
    const std::optional<int>& subjectFilter() const { return m_subject; }
    const QString& kind() const { return m_kind; }

    // The address of a load of kind with the current filter.
    virtual QString address(const QString& kind) const = 0;

    // Loads the list of kind with the current subject filter; returns at once.
    void getData(const QString& kind);
    // Sets the filter (none: every subject) and loads the current kind again.
    void applyFilterSubject(std::optional<int> subject);
    void clearFilterSubject();

protected:
    UnitListProvider(bool notifyOnStart, QObject* parent);
    // "&subjectID=" + the filter, or nothing; always last in the query.
    QString subjectPart() const;

private:
    void failLoad(const QString& error);

    const bool m_notifyOnStart;
    bool m_loading = true;
    int m_tabIndex = 1;
    std::optional<int> m_subject;
    QString m_kind;
    QPointer<FetchStream> m_read;
};

// The documents of the signed-in student's class; tells its screen when a
// load starts, so that it shows its loading view.
class Unit_Provider : public UnitListProvider {
    Q_OBJECT
public:
    explicit Unit_Provider(QObject* parent = nullptr);
    QString address(const QString& kind) const override;
};
