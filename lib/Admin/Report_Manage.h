#pragma once
// The season's weekly reports page by page: a card per report opens its PDF,
// the edit form or the deletion (which withdraws the push that announced the
// report). Each card carries the week of its place in the loaded list. The
// list reloads after the add form closes, after a deletion and on pull down.

#include "Admin/AdminSheet.h"
#include "Services/Network/Json.h"

#include <QPointer>
#include <QWidget>

class AdminListScaffold;
class Admin_Report_Manage_Provider;
class AppButton;
class PageFrame;

class Report_Manage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 168;

    explicit Report_Manage(QWidget* parent = nullptr);
    ~Report_Manage() override;

    // Reloads the list from its first page.
    void _refreshProducts();
    // The confirmation sheet of a row.
    void ReportDelete(const QString& title, const QString& fileId, const QString& pdf, const QString& studentId);
    // The deletion; done, when given, hears whether the sheet may close.
    void ReportDelete_Code(const QString& fileId, const QString& pdf, const QString& studentId,
                           AdminSheet::Done done = {});
    // Takes back the push of a deleted report; its answer is not awaited.
    static void DeleteNotification(const QString& fileId, const QString& studentId);

    void openPdf(const Json& row);
    void edit(const Json& row);
    // Opens the add form and reloads once it closes.
    void add();

    // The week badge's text of the row at position in the loaded list.
    static QString weekText(const QString& week, int position);

    bool isDeleting() const { return m_deleting; }
    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    AppButton* addButton() const { return m_add; }
    AdminSheet* sheet() const { return m_sheet; }

signals:
    void deleteFinished();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeAddButton();

    Admin_Report_Manage_Provider* m_provider = nullptr;
    bool m_deleting = false;
    QPointer<AdminSheet> m_sheet;
    PageFrame* m_frame = nullptr;
    AdminListScaffold* m_list = nullptr;
    AppButton* m_add = nullptr;
};
