#pragma once
// The administrators' teaching units, page by page on the shared
// Admin_Unit_Manage_Provider, filtered by subject and class. A card opens
// the unit's PDF, its edit form or its deletion (which also withdraws the
// push that announced it); a long press on the app bar's sweep button
// deletes every unit of the season. Filters live in the provider, so a
// screen opened again shows them in its selectors.

#include "Admin/AdminSheet.h"
#include "Services/Network/Json.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <optional>

class Admin_Unit_Manage_Provider;
class AdminListScaffold;
class ConfirmationDialog;
class DropDown;
class FloatingButton;
class PageFrame;
class QLabel;
class QStackedWidget;

// A button whose tap does nothing and whose press held for kHoldMs (or a
// right click, the desktop's long press) asks for its action.
class HoldButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kHoldMs = 500;
    explicit HoldButton(QWidget* parent = nullptr);

signals:
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    quint64 m_press = 0;
    bool m_held = false;
};

class Unit_Manage : public QWidget {
    Q_OBJECT
public:
    explicit Unit_Manage(QWidget* parent = nullptr);
    ~Unit_Manage() override;

    // Pull to refresh: the provider starts again from its first page.
    void _refreshProducts();
    // The filter selectors and the clear button.
    void chooseSubject(const std::optional<int>& subjectId);
    void chooseClass(const std::optional<QString>& classId);
    void clearFilters();

    // What a card's actions do.
    void view(const Json& row);
    void edit(const Json& row);
    void UnitDelete(const QString& title, const QString& id, const QString& pdf, const QString& type,
                    const QString& classId);
    void UnitDelete_Code(const QString& id, const QString& pdf, const QString& type, const QString& classId,
                         AdminSheet::Done done = {});
    static void DeleteNotification(const QString& id, const QString& type, const QString& classId);
    void confirmDeleteAll();
    void UnitDeleteAll_Code(ConfirmationDialog* dialog);

    bool isDeleting() const { return m_deleting; }
    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    DropDown* subjectSelector() const { return m_subjectSelector; }
    DropDown* classSelector() const { return m_classSelector; }
    QToolButton* clearButton() const { return m_clear; }
    HoldButton* deleteAllButton() const { return m_deleteAll; }
    FloatingButton* addButton() const { return m_add; }
    AdminSheet* sheet() const { return m_sheet; }

signals:
    void deleteFinished();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followProvider();
    void setDeleting(bool deleting);
    void placeAddButton();
    void applyTheme();

    QPointer<Admin_Unit_Manage_Provider> m_provider;
    bool m_deleting = false;
    QPointer<QObject> m_scope;
    QPointer<AdminSheet> m_sheet;
    PageFrame* m_frame = nullptr;
    QStackedWidget* m_barAction = nullptr;
    HoldButton* m_deleteAll = nullptr;
    QWidget* m_filterBar = nullptr;
    QLabel* m_filterIcon = nullptr;
    QWidget* m_filterDivider = nullptr;
    DropDown* m_subjectSelector = nullptr;
    DropDown* m_classSelector = nullptr;
    QToolButton* m_clear = nullptr;
    AdminListScaffold* m_list = nullptr;
    FloatingButton* m_add = nullptr;
};

// Makes "Unit_Manage", "UnitAdd" and "UnitEdit" ("rowJson": the row's compact
// JSON text) known to the screen registry.
void registerUnitAdminScreens();
