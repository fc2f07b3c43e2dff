#pragma once
// The administration's students of the season, page by page from the run's
// student provider, narrowed by a search text (reloaded once typing pauses)
// or by a class. The provider keeps its mode, search text, class and panels
// between visits, so the list reopens as it was left. Each card shares the
// student's login text, opens the edit form or deletes the student; a tap on
// the card opens the quick actions (payment, report, grades, top student,
// announcement for that student); the eye opens the details. The floating
// button opens the add form, after which the list starts again from its
// first page; the print menu prints the login cards of the rows loaded.

#include "Services/Network/Json.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>

class AdminListScaffold;
class Admin_Student_Provider;
class AppButton;
class DropDown;
class PageFrame;
class QLabel;
class StudentSheet;
class TextField;

class Student_Manage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 152;

    explicit Student_Manage(QWidget* parent = nullptr);
    ~Student_Manage() override;

    // The quick-actions sheet of a row.
    StudentSheet* _showQuickActions(const Json& row);
    // The details sheet of a row.
    StudentSheet* showDetails(const Json& row);
    // The delete confirmation of one student; none while a deletion runs.
    StudentSheet* ClassDelete(const QString& name, const QString& id, const QString& photo);
    // Sends the deletion of the student with that id; photo is the text form
    // of its "image1" ("null" when it has none).
    void StudentDelete_Code(const QString& id, const QString& photo);

    // The card's buttons.
    void openShare(const Json& row);
    void openEdit(const Json& row);
    // The floating button: the add form, then the list from its first page.
    void openAdd();

    // The panels' own changes of mode.
    void clearSearch();
    void chooseClass(const QString& classId);
    void clearSort();

    bool isDeleting() const { return m_deleting; }
    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    QLabel* countLabel() const { return m_count; }
    QToolButton* sortToggle() const { return m_sortToggle; }
    QToolButton* searchToggle() const { return m_searchToggle; }
    QToolButton* printButton() const { return m_print; }
    QWidget* searchPanel() const { return m_searchPanel; }
    QWidget* sortPanel() const { return m_sortPanel; }
    TextField* searchField() const { return m_searchField; }
    QToolButton* searchClearButton() const { return m_searchClear; }
    DropDown* classPicker() const { return m_classPicker; }
    AppButton* sortClearButton() const { return m_sortClear; }
    AppButton* addButton() const { return m_add; }
    StudentSheet* deleteSheet() const;

signals:
    // A deletion has ended, whatever its outcome.
    void deleteFinished();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followProvider();
    void rebuildPrintMenu();
    void restartList();
    void placeAddButton();
    void applyTheme();
    void setDeleting(bool deleting);

    QPointer<Admin_Student_Provider> m_provider;
    QPointer<QObject> m_scope;
    PageFrame* m_frame = nullptr;
    QLabel* m_count = nullptr;
    QToolButton* m_sortToggle = nullptr;
    QToolButton* m_searchToggle = nullptr;
    QPointer<QToolButton> m_print;
    QWidget* m_searchPanel = nullptr;
    TextField* m_searchField = nullptr;
    QToolButton* m_searchClear = nullptr;
    QWidget* m_sortPanel = nullptr;
    QLabel* m_sortCaption = nullptr;
    DropDown* m_classPicker = nullptr;
    AppButton* m_sortClear = nullptr;
    AdminListScaffold* m_list = nullptr;
    AppButton* m_add = nullptr;
    QPointer<StudentSheet> m_deleteSheet;
    QList<Json> m_printedRows;
    bool m_deleting = false;
    bool m_printPending = false;
};

// Makes the screen known to the screen registry as "Student_Manage".
void registerStudentManage();
