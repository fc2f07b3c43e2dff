#pragma once
// The season's grade files page by page: a card per file opens its PDF, the
// edit form or the deletion (which withdraws the push that announced the
// file); the floating button opens the add form for any student. A deleted
// file leaves the list at once; pulling down reloads it.

#include "Admin/AdminSheet.h"
#include "Services/Network/Json.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class AdminListScaffold;
class Admin_Degree_Manage_Provider;
class PageFrame;
class QToolButton;

class Degree_Manage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 132;

    explicit Degree_Manage(QWidget* parent = nullptr);
    ~Degree_Manage() override;

    // Pull to refresh's reload.
    void _refreshProducts();
    // The confirmation sheet of a row; nothing opens while a deletion runs.
    void DegreeDelete(const QString& title, const QString& fileId, const QString& pdf, const QString& studentId);
    // The deletion; done, when given, hears whether the sheet may close.
    void DegreeDelete_Code(const QString& fileId, const QString& pdf, const QString& studentId,
                           AdminSheet::Done done = {});
    // Takes back the push of a deleted file; its answer is not awaited.
    static void DeleteNotification(const QString& fileId, const QString& studentId);

    void openPdf(const Json& row);
    void edit(const Json& row);
    void add();

    bool isDeleting() const { return m_deleting; }
    // Files deleted since the list was loaded; their rows are not shown.
    const QSet<QString>& deletedIds() const { return m_deleted; }
    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    QToolButton* addButton() const { return m_add; }
    AdminSheet* sheet() const { return m_sheet; }

signals:
    void deleteFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeAddButton();
    void applyTheme();

    Admin_Degree_Manage_Provider* m_provider = nullptr;
    bool m_deleting = false;
    QSet<QString> m_deleted;
    QPointer<AdminSheet> m_sheet;
    QPointer<QObject> m_scope;
    PageFrame* m_frame = nullptr;
    AdminListScaffold* m_list = nullptr;
    QToolButton* m_add = nullptr;
};
