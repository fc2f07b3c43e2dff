#pragma once
// The owner's branch switch: the signed-in staff account as the server knows
// it from the session code, with its current branch, and the move of that
// account to another branch of the school. The move happens on the server
// only; nothing kept on this computer changes. A read that fails shows the
// failure with its retry, or keeps the account shown, marked as not
// refreshed. Answers that come after the page has gone are dropped.

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class AppButton;
class DropDown;
class PageFrame;
class PullToRefresh;
class QLabel;
class QProgressBar;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class RefreshNotice;
class Scheduler;
class StateView;

class StaffBranchPage : public QWidget {
    Q_OBJECT
public:
    // The account as the "list" answer describes it; absent keys stay unset.
    struct Staff {
        std::optional<QString> name;
        std::optional<QString> type;
        std::optional<QString> branch;  // the text of its branch id
    };
    struct Branch {
        QString id;    // the text of its id: branches match accounts by text
        QString name;
    };

    static QString titleText() { return QStringLiteral("تغيير الفرع"); }
    static QString unknownErrorText() { return QStringLiteral("خطأ غير معروف"); }
    static QString updateFailedText() { return QStringLiteral("فشل تحديث الفرع"); }
    static QString noStaffText() { return QStringLiteral("لم يتم العثور على بيانات الموظف"); }
    static QString retryText() { return QStringLiteral("إعادة المحاولة"); }
    static QString chooseBranchText() { return QStringLiteral("اختر الفرع الجديد"); }
    static QString typePrefix() { return QStringLiteral("النوع: "); }
    static QString currentBranchPrefix() { return QStringLiteral("الفرع الحالي: "); }
    static QString noneText() { return QStringLiteral("—"); }

    // The page has no delayed work of its own; scheduler is taken so the hub
    // opens every administration page alike.
    explicit StaffBranchPage(Scheduler* scheduler = nullptr, QWidget* parent = nullptr);
    ~StaffBranchPage() override;

    // Reads the account and the branches; started on creation, by a pull on
    // the list, by the retry button and after a successful move.
    void loadStaff();
    // Moves the account to branchId; the drop-down is disabled meanwhile.
    void updateBranch(qint64 branchId);
    // A choice in the drop-down: its value read as a whole number, or, when
    // it is not one, the update's failure text and nothing sent.
    void chooseBranch(const QString& value);
    // The name of the first listed branch whose id text is branch; "—" when
    // none is.
    QString branchName(const QString& branch) const;

    bool isLoading() const { return m_loading; }
    // The last read of the account failed (an account shown stays).
    bool hasFailed() const { return m_failed; }
    bool isUpdating() const { return m_updating; }
    const std::optional<Staff>& staff() const { return m_staff; }
    const QList<Branch>& branches() const { return m_branches; }

signals:
    // One loadStaff or updateBranch has ended, whatever its outcome.
    void loadFinished();
    void updateFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    void loadStaff(std::function<void()> done);
    void rebuild();
    void buildStaffCard(QWidget* parent, QVBoxLayout* column);
    void buildBranchSelector(QWidget* parent, QVBoxLayout* column);
    QWidget* buildEmptyState();
    void fillContent();
    void applyTheme();

    PageFrame* m_frame = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_emptyView = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QScrollArea* m_area = nullptr;
    StateView* m_failure = nullptr;
    RefreshNotice* m_notice = nullptr;
    PullToRefresh* m_refresh = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_currentBranch = nullptr;
    QLabel* m_avatar = nullptr;
    QProgressBar* m_updatingBar = nullptr;
    DropDown* m_branchChoice = nullptr;

    std::optional<Staff> m_staff;
    QList<Branch> m_branches;
    // The drop-down's items made from the branches, the account's among
    // them, and whether the drop-down holds them.
    QList<std::pair<QString, QVariant>> m_choices;
    int m_currentChoice = -1;
    bool m_choicesShown = false;
    bool m_loading = true;
    bool m_failed = false;
    bool m_updating = false;
};

void registerStaffBranchPage();
