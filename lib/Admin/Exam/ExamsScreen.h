#pragma once
// The exams of the season: a search on the exam name, chips of the exam types
// present, one card per exam, and the way to add one. Opening an exam's
// marks, editing and deleting it are for the exam's own teacher only; any
// other teacher's tap does nothing.

#include "Admin/Exam/StudentExam.h"
#include "UI/Design/PageFrame.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AppButton;
class LazyRows;
class OverlayDialog;
class ProgressRing;
class PullToRefresh;
class QHBoxLayout;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class RefreshNotice;
class TextField;
namespace exam_ui {
class EmptyState;
class TypeChip;
} // namespace exam_ui

class ExamsScreen : public PageFrame {
    Q_OBJECT
public:
    enum class Body { Loading, Failure, NoExams, Cards, NoMatches };

    explicit ExamsScreen(QWidget* parent = nullptr);
    ~ExamsScreen() override;

    bool isLoading() const { return m_loading; }
    // The season's exams in the server's order.
    const QList<StudentExam>& exams() const { return m_exams; }
    // The trimmed, non-empty types in order of first appearance.
    QStringList types() const;
    // The exams the type and search show, in list order.
    QList<StudentExam> filtered() const;
    // Whether the type and search show exam.
    bool isShown(const StudentExam& exam) const;
    std::optional<QString> selectedType() const { return m_selectedType; }
    QString searchText() const { return m_searchText; }
    Body shownBody() const;

    // Whether the signed-in user is the exam's teacher.
    static bool isOwn(const StudentExam& exam);
    // Told when another teacher's exam is tapped.
    static QString notOwnText()
    {
        return QStringLiteral("هذا الامتحان لمدرّس آخر: يمكنك عرضه فقط، وإدخال الدرجات والتعديل والحذف لمدرّسه.");
    }

    void setSearchText(const QString& text);
    // None selects every type.
    void selectType(const std::optional<QString>& type);
    // Reads the season's exams again; only the latest answer is applied.
    void reload();
    // The card actions; each does nothing for another teacher's exam.
    void openExam(const StudentExam& exam);
    void editExam(const StudentExam& exam);
    OverlayDialog* deleteExam(const StudentExam& exam);
    // The exam form: a new exam without one. The list reloads when the form
    // closes after a save.
    void openExamForm(const std::optional<StudentExam>& exam = std::nullopt);

    TextField* searchField() const { return m_search; }
    QScrollArea* chipRow() const { return m_chipArea; }
    QList<exam_ui::TypeChip*> typeChips() const { return m_chips; }
    QScrollArea* listArea() const { return m_area; }
    PullToRefresh* pullToRefresh() const { return m_pull; }
    AppButton* newExamButton() const { return m_add; }
    // The cards shown, in order.
    QList<QWidget*> cards() const;

signals:
    // A load's answer was applied.
    void loadFinished();
    // A confirmed deletion was answered: success as shown.
    void deleteFinished(bool success);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The places in exams() of filtered().
    QList<int> shownIndexes() const;
    void buildSearchAndFilters();
    void buildBody();
    void refreshChips();
    void refreshBody();
    void clearCards();
    void placeAddButton();
    void sizeEmptyStates();

    QList<StudentExam> m_exams;
    bool m_loading = true;
    // The latest load got no list: nothing is said about the exams stored.
    bool m_failed = false;
    // The last read failed while exams were shown: they stay, marked.
    bool m_refreshFailed = false;
    QString m_searchText;
    std::optional<QString> m_selectedType;
    quint64 m_generation = 0;
    std::function<void()> m_refreshDone;

    TextField* m_search = nullptr;
    QToolButton* m_clear = nullptr;
    QScrollArea* m_chipArea = nullptr;
    QHBoxLayout* m_chipRow = nullptr;
    QList<exam_ui::TypeChip*> m_chips;
    RefreshNotice* m_notice = nullptr;
    QScrollArea* m_area = nullptr;
    PullToRefresh* m_pull = nullptr;
    QWidget* m_loadingBox = nullptr;
    exam_ui::EmptyState* m_failure = nullptr;
    exam_ui::EmptyState* m_noExams = nullptr;
    exam_ui::EmptyState* m_noMatches = nullptr;
    QWidget* m_cardBox = nullptr;
    QVBoxLayout* m_cardColumn = nullptr;
    LazyRows* m_lazyCards = nullptr;
    // The exams the cards stand for, made or not yet.
    QList<StudentExam> m_cardRows;
    AppButton* m_add = nullptr;
};

// Registers "ExamsScreen" (no arguments) with the screen registry.
void registerExamsScreen();
