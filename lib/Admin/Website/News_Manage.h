#pragma once
// The administration's news list, page by page on the news provider that the
// public news page shares: whichever of the two opened last owns its paging
// and scroll controller. A card opens the item's details, its edit form or
// its deletion; a deleted item leaves the list at once. The floating button
// opens the entry form; neither form reloads the list.

#include "Admin/AdminSheet.h"
#include "Providers/News_Provider.h"
#include "Services/Network/Json.h"

#include <QPointer>
#include <QWidget>

class AdminListScaffold;
class FloatingButton;
class PageFrame;

class News_Manage : public QWidget {
    Q_OBJECT
public:
    explicit News_Manage(QWidget* parent = nullptr);
    ~News_Manage() override;

    // Pull to refresh: the provider starts again from its first page.
    void _refreshProducts();

    // What a card's tile and buttons open; picture is where the details'
    // picture flies from.
    void openDetails(const Json& row, QWidget* picture = nullptr);
    void edit(const Json& row);
    void openAdd();
    // The deletion sheet of one item; nothing while a deletion runs.
    void NewsDelete(const QString& title, const QString& id, const QString& image);
    // done tells the sheet whether it goes (a success) or stays.
    void NewsDelete_Code(const QString& id, const QString& image, AdminSheet::Done done = {});

    bool isDeleting() const { return m_deleting; }
    News_Provider* provider() const { return m_provider; }
    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    FloatingButton* addButton() const { return m_add; }
    AdminSheet* sheet() const { return m_sheet; }

    // The picture of a row: its file under "uploads/News/", or the shared
    // default picture when it has none.
    static QString pictureUrl(const Json& row);

signals:
    void deletingChanged(bool deleting);
    // A deletion has ended, whatever its outcome.
    void deleteFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setDeleting(bool deleting);

    QPointer<News_Provider> m_provider;
    bool m_deleting = false;
    QPointer<AdminSheet> m_sheet;
    PageFrame* m_frame = nullptr;
    AdminListScaffold* m_list = nullptr;
    FloatingButton* m_add = nullptr;
};

// Makes "News_Manage" and "Event_Manage" known to the screen registry.
void registerWebsiteLists();
