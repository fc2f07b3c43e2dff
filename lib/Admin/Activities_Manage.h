#pragma once
// The administration's school activities, page by page on the activities
// provider that the students' activity page shares: whichever of the two
// screens opened last owns its rows' paging and scroll controller. A card
// opens the activity's photos, its cover, its edit form, its likers, its
// comments or its deletion; a deleted activity leaves the list at once. The
// floating button opens the add form; neither form reloads the list.

#include "Admin/AdminSheet.h"
#include "Providers/Library/Activities_Provider.h"
#include "Services/Network/Json.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AdminListScaffold;
class FloatingButton;
class PageFrame;

class Activities_Manage : public QWidget {
    Q_OBJECT
public:
    explicit Activities_Manage(QWidget* parent = nullptr);
    ~Activities_Manage() override;

    // Pull to refresh: the provider starts again from its first page.
    void _refreshProducts();

    // What a card's tile, buttons and counters open.
    void openDetails(const Json& row);
    void openCover(const Json& row);
    void edit(const Json& row);
    void openLikers(const Json& row);
    void openComments(const Json& row);
    void openAdd();
    // The deletion sheet of one activity; nothing while a deletion runs.
    void ActivitiesDelete(const QString& title, const QString& id, const QString& image);
    void ActivitiesDelete_Code(const QString& id, const QString& image, AdminSheet::Done done = {});

    bool isDeleting() const { return m_deleting; }
    Activities_Provider* provider() const { return m_provider; }
    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    FloatingButton* addButton() const { return m_add; }
    AdminSheet* sheet() const { return m_sheet; }

    // The counters' texts of a row: a missing count shows as 0.
    static QString likesCount(const Json& row);
    static QString commentsCount(const Json& row);

signals:
    void deleteFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void followProvider();
    void placeAddButton();
    void push(const std::function<QWidget*()>& make);

    QPointer<Activities_Provider> m_provider;
    bool m_deleting = false;
    QPointer<AdminSheet> m_sheet;
    PageFrame* m_frame = nullptr;
    AdminListScaffold* m_list = nullptr;
    FloatingButton* m_add = nullptr;
};

// Makes "Activities_Manage" known to the screen registry.
void registerActivitiesAdmin();
