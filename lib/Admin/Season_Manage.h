#pragma once
// The login sessions the school server recorded, the students' or the
// staff's, page by page from the run's session provider, which keeps the kind
// last shown. A card opens the session's details; staff sessions can be ended
// (the server then keeps that account from signing in) or deleted for good,
// each confirmed in a sheet that sends the change and reloads the list when
// it went through.

#include "Admin/AdminSheet.h"
#include "Services/Network/Json.h"

#include <QPointer>
#include <QWidget>

class AdminListScaffold;
class Admin_Season_Provider;
class OverlayDialog;
class PageFrame;
class QToolButton;

class Season_Manage : public QWidget {
    Q_OBJECT
public:
    explicit Season_Manage(QWidget* parent = nullptr);
    ~Season_Manage() override;

    // The confirmation sheets of a session (its "student" and "id"); nothing
    // opens while a change runs.
    void SeasonKill(const QString& student, const QString& id);
    void SeasonDelete(const QString& student, const QString& id);
    // The changes themselves; done, when given, hears whether the sheet that
    // sent them may close (the change went through).
    void KillSeason_Code(const QString& id, AdminSheet::Done done = {});
    void DeleteSeason_Code(const QString& id, AdminSheet::Done done = {});
    // Reloads from the first page.
    void refreshProducts();
    // Shows the other kind of sessions, from its first page.
    void switchKind();
    void showDetails(const Json& row);

    bool isBusy() const { return m_busy; }
    bool showsStaff() const;
    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    QToolButton* kindButton() const { return m_kind; }
    AdminSheet* sheet() const { return m_sheet; }

signals:
    // A change has ended, whatever its outcome.
    void changeFinished();

protected:
    bool event(QEvent* event) override;

private:
    enum class Change { End, Delete };

    void openSheet(Change change, const QString& student, const QString& id);
    void sendChange(Change change, const QString& id, AdminSheet::Done done);
    void retitle();
    void applyTheme();

    QPointer<Admin_Season_Provider> m_provider;
    QPointer<QObject> m_scope;
    PageFrame* m_frame = nullptr;
    QWidget* m_line = nullptr;
    QToolButton* m_kind = nullptr;
    AdminListScaffold* m_list = nullptr;
    QPointer<AdminSheet> m_sheet;
    bool m_busy = false;
};

// Makes the screen known to the screen registry as "Season_Manage".
void registerSeasonManage();
