#pragma once
// The administration of the site's photo galleries: the photos of one
// gallery at a time, in a grid whose column count a floating button cycles;
// a long press (or the app bar's "تصنيف الصور") starts choosing photos, which
// are then filed under a gallery (picked, or typed as a new one) or deleted.
//
// The galleries and photos are those of the shared Photos_Provider, which the
// public photo page shows too. The screen keeps to the administration lists'
// contract with it: opening loads the gallery names and the first page and
// hands in a new scroll controller; a reload (pull, F5, after a change or
// after the upload screen closes) closes the provider and does the same
// again; leaving closes it unless a screen opened since holds it.

#include "Admin/Website/PhotoSelection.h"
#include "Providers/Photos_Provider.h"
#include "Services/Network/Json.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AdminSheet;
class AppButton;
class DropDown;
class FloatingButton;
class ListFooter;
class PageFrame;
class PullToRefresh;
class QCheckBox;
class QGraphicsOpacityEffect;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;
class Scheduler;
class ScrollController;
class StateView;
class TextField;
namespace photos_manage_screen { class PhotoGrid; }

class Photos_Manage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStartColumns = 3;
    static constexpr int kPanelHeight = 250;
    static constexpr int kSavingPanelHeight = 400;
    // Opacity of the grid while photos are being chosen.
    static constexpr qreal kChoosingOpacity = 0.4;
    // How long a press is held before it counts as a long press.
    static constexpr int kHoldMs = 500;

    explicit Photos_Manage(QWidget* parent = nullptr);
    ~Photos_Manage() override;

    // 3 → 4 → 1 → 2 → 3 (4 becomes 1, any other count grows by one).
    static int nextColumnCount(int columns);
    // "list" for 1 and 3 columns, "view_list" for 2 and 4.
    static QString columnIconName(int columns);
    // The tab of a gallery named name (itemLabel): the name, or "No
    // classification" / "بدون تصنيف" where it is "null".
    static QString tabLabel(const QString& name, bool english);
    // The drop-down item of a gallery row: its name as text ("null" too).
    static QString itemLabel(const Json& row);
    // The failure shown when the gallery names could not be read.
    // apiBaseUrl + "Photos/".
    static QString photosBase();
    // The shared galleries and photos read again in place, for a change
    // that ended after the screen that would have reloaded them had gone.
    static void reread(Photos_Provider* provider);

    // The column button.
    void cycleColumns();
    int columnCount() const { return m_columns; }

    // "تصنيف الصور" turns choosing on; the count button empties the choice
    // and turns it off.
    void startSelection();
    void endSelection();
    bool isSelecting() const { return m_selecting; }
    // Adds or takes out a photo while choosing; nothing otherwise.
    void doMultiSelection(const QString& id, const QString& image);
    const PhotoSelection& selection() const { return m_selection; }

    // A tap and a long press on the photo at index of the provider's rows.
    void tapPhoto(int index);
    void longPressPhoto(int index);

    // A gallery tab chosen (a tap, the arrow keys): its photos show.
    void chooseTab(int index);
    int currentTab() const { return m_currentTab; }

    // The panel's target: a typed new gallery or one picked in the drop-down.
    void setNewGalleryMode(bool on);
    bool isNewGalleryMode() const { return m_newGalleryMode; }
    void chooseGallery(const std::optional<QString>& gallery);
    const std::optional<QString>& chosenGallery() const { return m_chosenGallery; }

    // "تحديث البيانات ألأن": the checks in order, then Edit_Code.
    void save();
    void Edit_Code(const QString& gallery);
    bool isSaving() const { return m_saving; }
    // "حذف": the confirmation sheet; its button runs PhotosDelete_Code.
    void PhotosDelete();
    // done (when given) runs at the end, whatever the outcome.
    void PhotosDelete_Code(const std::function<void()>& done = {});

    // Pull to refresh: close, then the gallery names and first page again.
    void _refreshProducts();
    // "+" : the upload screen; the lists are loaded again once it closes.
    void openAdd();

    // The press-and-hold clock (the run's time unless a test hands one in).
    void setHoldScheduler(std::shared_ptr<Scheduler> scheduler);
    Scheduler& holdScheduler() const;

    Photos_Provider* provider() const { return m_provider; }
    ScrollController* controller() const { return m_controller; }
    PageFrame* frame() const { return m_frame; }
    QToolButton* classifyButton() const { return m_classify; }
    QToolButton* deleteButton() const { return m_delete; }
    QToolButton* countButton() const { return m_count; }
    QTabBar* tabs() const { return m_tabs; }
    // The waiting view, the empty text, the grid or the failure.
    QStackedWidget* states() const { return m_states; }
    QScrollArea* gridArea() const { return m_area; }
    StateView* failureView() const { return m_failure; }
    qreal gridOpacity() const;
    QWidget* panel() const { return m_panel; }
    QCheckBox* newGalleryBox() const { return m_newBox; }
    TextField* newGalleryField() const { return m_newName; }
    DropDown* galleryDropDown() const { return m_dropDown; }
    AppButton* saveButton() const { return m_saveButton; }
    QWidget* savingView() const { return m_savingView; }
    FloatingButton* columnButton() const { return m_columnButton; }
    FloatingButton* addButton() const { return m_addButton; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    AdminSheet* sheet() const { return m_sheet; }
    // The photo cells now made (those in and around the view).
    QList<QWidget*> cells() const;

signals:
    void selectionChanged();
    // Edit_Code's request ended, whatever its outcome.
    void saveFinished();
    // PhotosDelete_Code ended, whatever its outcome (a refusal before sending too).
    void deleteFinished();
    // The provider notified and the screen followed.
    void listChanged();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void open();
    void reload();
    void handController();
    void refresh();
    void refreshGalleries();
    void refreshSelection();
    void refreshPanel();
    void setSaving(bool saving);
    void afterChange();
    void placeButtons();
    void applyTheme();

    QPointer<Photos_Provider> m_provider;
    QPointer<ScrollController> m_controller;
    std::shared_ptr<Scheduler> m_holdScheduler;
    QPointer<QObject> m_scope;
    bool m_opened = false;
    // The first page failed with nothing cached (until the next load).
    bool m_failed = false;
    // What the last failed first load said, in the user's words.
    QString m_failureWords;

    bool m_selecting = false;
    PhotoSelection m_selection;
    std::optional<QString> m_chosenGallery;
    bool m_newGalleryMode = false;
    bool m_saving = false;
    int m_columns = kStartColumns;
    int m_currentTab = 0;
    // The galleries' names as the tabs show them.
    QStringList m_shownGalleries;
    // The names as the provider last listed them (the tabs keep their own order).
    QStringList m_listedGalleries;
    bool m_galleriesShown = false;
    QPointer<AdminSheet> m_sheet;

    PageFrame* m_frame = nullptr;
    QToolButton* m_classify = nullptr;
    QToolButton* m_delete = nullptr;
    QToolButton* m_count = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_states = nullptr;
    QLabel* m_waitingText = nullptr;
    QLabel* m_emptyText = nullptr;
    QScrollArea* m_area = nullptr;
    photos_manage_screen::PhotoGrid* m_grid = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    StateView* m_failure = nullptr;
    ListFooter* m_footer = nullptr;
    PullToRefresh* m_pull = nullptr;
    QWidget* m_panel = nullptr;
    QList<QWidget*> m_panelRules;
    QCheckBox* m_newBox = nullptr;
    QWidget* m_pickRow = nullptr;
    QLabel* m_pickLabel = nullptr;
    TextField* m_newName = nullptr;
    DropDown* m_dropDown = nullptr;
    QStackedWidget* m_actions = nullptr;
    AppButton* m_saveButton = nullptr;
    QWidget* m_savingView = nullptr;
    FloatingButton* m_columnButton = nullptr;
    FloatingButton* m_addButton = nullptr;
};

// Makes "Photos_Manage" and "Photos_Add" known to the screen registry.
void registerPhotoAdmin();
