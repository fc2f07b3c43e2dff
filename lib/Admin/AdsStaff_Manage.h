#pragma once
// The staff files that teachers and administrators upload, page by page on
// the shared Admin_AdsStaffShow_Provider, filtered by class and by uploader.
// A row opens its attachment, shows its details, opens the edit form (only
// for the uploader) and deletes it (only for an uploader who is neither an
// administrator nor the owner). The filters live in the provider, so a
// screen opened again shows them in its drop-downs. The floating button
// opens the upload form; the list is not reloaded when that form returns.

#include "Services/Network/Json.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

class Admin_AdsStaffShow_Provider;
class Admin_Staff_Provider;
class AdminListScaffold;
class AdminSheet;
class DropDown;
class FloatingButton;
class PageFrame;
class ProgressRing;
class QLabel;
class QStackedWidget;
class QToolButton;
class StudentSheet;

namespace adsstaff {

// The signed-in account uploaded the row ("ads_data" is its id).
bool isOwnUpload(const Json& row);
// Edit: the uploader only. Delete: the uploader, unless an administrator or
// the owner is signed in.
bool canEdit(const Json& row);
bool canDelete(const Json& row);
// The attachment line's pieces in order: " - " (none for a text), the size
// or "ملف فيديو" (none for a text), "/" and the raw "file_type".
QStringList attachmentLine(const Json& row);
// The uploader's avatar under the API's base address: "uploads/staff/" and
// "image1", or the default staff avatar when there is none.
QString avatarPath(const Json& row);

} // namespace adsstaff

namespace staff_files_manage {

// The staff picker's items: each staff member's name as the picker shows it
// (cut to what a line holds) with the id; rows without an id are left out.
using Names = QList<std::pair<QString, QVariant>>;
Names staffNamesOf(const QList<Json>& rows);

} // namespace staff_files_manage

class AdsStaff_Manage : public QWidget {
    Q_OBJECT
public:
    explicit AdsStaff_Manage(QWidget* parent = nullptr);
    ~AdsStaff_Manage() override;

    // close, firstLoad and a new scroll controller (pull to refresh, a
    // filter chosen or cleared, a deletion that went through).
    void _refreshProducts();
    void chooseClass(const std::optional<QString>& classId);
    void chooseStaff(const std::optional<QString>& staffId);
    void clearFilters();

    // What a row's actions do.
    void openAttachment(const Json& row);
    void showDetails(const Json& row);
    void edit(const Json& row);
    void add();
    // The confirmation sheet of a row; nothing opens while a deletion runs.
    void ClassDelete(const Json& row);
    // Posts the deletion of record id; files is the row's "files" text.
    void AdsDelete_Code(const QString& id, const QString& files);

    bool isDeleting() const { return m_deleting; }
    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    DropDown* classSelector() const { return m_classSelector; }
    DropDown* staffSelector() const { return m_staffSelector; }
    ProgressRing* staffLoadingRing() const { return m_staffRing; }
    QToolButton* clearButton() const { return m_clear; }
    FloatingButton* addButton() const { return m_add; }
    AdminSheet* sheet() const { return m_sheet; }

signals:
    void deletingChanged(bool deleting);
    // A deletion's answer was handled, whatever it was.
    void deleteFinished();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followProvider();
    void followStaff();
    void showStaffNames(const staff_files_manage::Names& names);
    void setDeleting(bool deleting);
    void placeAddButton();
    void applyTheme();

    QPointer<Admin_AdsStaffShow_Provider> m_provider;
    QPointer<Admin_Staff_Provider> m_staff;
    // Counts the staff lists followed: only the last one's names show.
    int m_staffNamesMade = 0;
    bool m_deleting = false;
    QPointer<QObject> m_scope;
    QPointer<AdminSheet> m_sheet;
    PageFrame* m_frame = nullptr;
    DropDown* m_classSelector = nullptr;
    QLabel* m_slash = nullptr;
    QStackedWidget* m_staffGroup = nullptr;
    ProgressRing* m_staffRing = nullptr;
    DropDown* m_staffSelector = nullptr;
    QToolButton* m_clear = nullptr;
    AdminListScaffold* m_list = nullptr;
    FloatingButton* m_add = nullptr;
};

// The details sheet of a staff file: its title and the date as received,
// then the description.
StudentSheet* AdsStaffDetails(QWidget* context, const QString& date, const QString& title, const QString& description);

// Makes "AdsStaff_Manage" and "DashboardStaff" known to the screen registry.
void registerStaffFileScreens();
