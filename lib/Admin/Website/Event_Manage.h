#pragma once
// The administration's events list, page by page on the events provider that
// the public events page shares: whichever of the two opened last owns its
// paging and scroll controller. A poster card opens the event's details, its
// edit form (the list reads its first page again when the form closes) or its
// deletion, which also withdraws the push that announced the event and reads
// the list again. The floating button opens the entry form.

#include "Providers/Events_Provider.h"
#include "Services/Network/Json.h"

#include <QPointer>
#include <QWidget>

class AdminListScaffold;
class AdminSheet;
class FloatingButton;
class PageFrame;

class Event_Manage : public QWidget {
    Q_OBJECT
public:
    explicit Event_Manage(QWidget* parent = nullptr);
    ~Event_Manage() override;

    // Pull to refresh: the provider starts again from its first page.
    void _refreshProducts();

    // What a card and its buttons open; picture is where the details'
    // poster flies from.
    void openDetails(const Json& row, QWidget* picture = nullptr);
    void edit(const Json& row);
    void openAdd();
    // The deletion sheet of one event; nothing while a deletion runs. The
    // sheet goes as soon as the deletion is confirmed.
    void EventDelete(const QString& withdrawalBody, const QString& title, const QString& id, const QString& poster);
    void EventDelete_Code(const QString& id, const QString& title, const QString& withdrawalBody,
                          const QString& poster);
    // Withdraws the push of a deleted event; its outcome is not shown.
    static void RemoveNotification(const QString& poster, const QString& title, const QString& withdrawalBody);

    bool isDeleting() const { return m_deleting; }
    Events_Provider* provider() const { return m_provider; }
    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    FloatingButton* addButton() const { return m_add; }
    AdminSheet* sheet() const { return m_sheet; }

    // The poster of a row under "uploads/Events/Posters/", or the shared
    // default picture when the row has none.
    static QString posterUrl(const Json& row);
    // The poster's file name as the row has it; empty when it has none.
    static QString posterName(const Json& row);
    // The English and the Arabic description joined by " \n "; a missing
    // description reads "null".
    static QString withdrawalBody(const Json& row);

signals:
    void deletingChanged(bool deleting);
    // A deletion has ended, whatever its outcome.
    void deleteFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setDeleting(bool deleting);

    QPointer<Events_Provider> m_provider;
    bool m_deleting = false;
    QPointer<AdminSheet> m_sheet;
    PageFrame* m_frame = nullptr;
    AdminListScaffold* m_list = nullptr;
    FloatingButton* m_add = nullptr;
};
