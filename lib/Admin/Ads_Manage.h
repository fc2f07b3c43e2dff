#pragma once
// The administrators' announcements of the season, page by page on the
// shared Admin_AdsShow_Provider, filtered by class. A card opens the
// attachment, the details sheet, the edit form, the viewers and the
// deletion, which also withdraws the push that announced it. The class filter
// lives in the provider, so a screen opened again shows it in its selector.

#include "Admin/AdCard.h"
#include "Services/Network/Json.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class Admin_AdsShow_Provider;
class AdminListScaffold;
class AppButton;
class DropDown;
class PageFrame;
class QLabel;
class QToolButton;

class Ads_Manage : public QWidget {
    Q_OBJECT
public:
    explicit Ads_Manage(QWidget* parent = nullptr);
    ~Ads_Manage() override;

    // Pull to refresh: the provider starts again from its first page.
    void _refreshProducts();
    // The class selector and its clear button; each reloads.
    void chooseClass(const std::optional<QString>& classId);
    void clearClass();
    // The add button: the announcement form with a free choice of audience.
    void add();

    // What a card's actions do with its row.
    void _openAttachment(const Json& row);
    void showDetails(const Json& row);
    void edit(const Json& row);
    void showViews(const Json& row);
    void ClassDelete(const Json& row);
    // files: the row's "files" text, none when it has none.
    void AdsDelete_Code(const QString& id, const QString& title, const QString& type, const QString& description,
                        const QString& audience, const std::optional<QString>& files);
    static void DeleteNotification(const QString& id, const QString& type, const QString& description,
                            const QString& audience, const QString& title);

    bool isDeleting() const { return m_deleting; }
    PageFrame* frame() const { return m_frame; }
    AdminListScaffold* list() const { return m_list; }
    DropDown* classSelector() const { return m_classSelector; }
    QToolButton* clearButton() const { return m_clear; }
    QLabel* countChip() const { return m_count; }
    AppButton* addButton() const { return m_add; }
    ConfirmDeleteSheet* sheet() const { return m_sheet; }

signals:
    // A deletion has ended, whatever its outcome.
    void deleteFinished();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followProvider();
    void setDeleting(bool deleting);
    void placeAddButton();
    void placeEmptyIcon();
    void applyTheme();

    QPointer<Admin_AdsShow_Provider> m_provider;
    bool m_deleting = false;
    QPointer<QObject> m_scope;
    QPointer<ConfirmDeleteSheet> m_sheet;
    PageFrame* m_frame = nullptr;
    QLabel* m_campaign = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_filterBar = nullptr;
    QLabel* m_filterIcon = nullptr;
    DropDown* m_classSelector = nullptr;
    QToolButton* m_clear = nullptr;
    AdminListScaffold* m_list = nullptr;
    QLabel* m_emptyIcon = nullptr;
    AppButton* m_add = nullptr;
};

// The details sheet of an announcement: its title, audience and date added
// as stored, then its description.
void AdsDetails(QWidget* context, const QString& date, const QString& title, const QString& type,
                const QString& description);

// Makes "Ads_Manage", "EditAds" and "EditAdsStaff" (id, title, description)
// and "Ads_Views" (id, viewCount) known to the screen registry.
void registerAdsManage();
