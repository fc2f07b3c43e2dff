#pragma once
// The payments list, the entrance to the payments: it lists payments by
// academic year, class, student and fee type (or every payment of a fee
// type), leads to the entry form, a payment's details and the receipt check,
// and prints several selected payments as one receipt.
//
// Two modes: from the hub the administrator picks year, class and student;
// from the student list the screen is about one student, whose class, id and
// name it was given, and the year, class, search and student controls are
// not shown.
//
// Loads go through the cached reader: the cached answer first, then the
// fresh one. A new load of the payments (or of the students) drops the one
// before it, so an older answer never replaces a newer one. The selected
// receipt numbers survive reloads and filter changes; only the selection
// toggle empties them, and a payment the combined receipt found deleted on
// the server leaves them (and the list).

#include "Model/Payment.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Json.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppButton;
class DropDown;
class FloatingButton;
class LazyRows;
class PageFrame;
class PaymentCard;
class ProgressRing;
class PullToRefresh;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class RefreshNotice;
class StateView;
class TextField;

namespace paymanage {

// The fee-type filter's entries: "all" ("الكل") first, then the four codes.
QStringList filterCodes();
QString filterLabel(const QString& code);

// The payShow addresses (query values percent-encoded, an unset value sent
// as "null"): every payment of a fee type, or those of one student.
QString showAllAddress(const QString& type);
QString studentAddress(const QString& year, const std::optional<QString>& studentId,
                       const std::optional<QString>& classId, const QString& type);
// The students of a class (none: "null").
QString studentsAddress(const std::optional<QString>& classId);

// The student picker's entry: pay::studentChoice, "<name> — <class title>".
QString studentEntry(const Json& student);

// The empty list's line: about the chosen student, about the fee type's
// payments listed before a student is chosen, or, before anything is
// listed, how to get a list.
inline QString noStudentPaymentsText() { return QStringLiteral("لا يوجد بيانات دفع لهذا الطالب"); }
inline QString noPaymentsText() { return QStringLiteral("لا توجد دفعات مسجلة"); }
// An answer that is not a list of payments: a failure, never an empty list.
inline QString unreadablePaymentsText() { return QStringLiteral("تعذر قراءة قائمة الدفعات من الخادم"); }
// Before anything is listed: what to do to see payments.
inline QString chooseStudentText() { return QStringLiteral("اختر الصف والطالب لعرض الدفعات"); }
// The search box finds students by name, in the picker and in the list.
inline QString searchHint() { return QStringLiteral("ابحث باسم الطالب..."); }
// Payments are listed, but none of a student whose name holds the search.
inline QString noSearchMatchText() { return QStringLiteral("لا توجد دفعات لطالب يطابق اسمه البحث"); }

} // namespace paymanage

class PayManage : public QWidget {
    Q_OBJECT
public:
    PayManage(bool singleStudent, const QString& targetClassId = {}, const QString& targetStudentId = {},
              const QString& targetStudentName = {}, QWidget* parent = nullptr);
    ~PayManage() override;

    // Loads the payments: every payment of the fee type (showAll), or those
    // of the chosen year, student and class.
    void getData(bool showAll);
    // Reads again the list the user had: after a payment was added or a
    // payment's page closed.
    void reloadShown();
    // Loads the students of the chosen class (hub mode); clears the chosen
    // student.
    void getDataStudent();
    // Shows the students whose name holds query (case ignored), in the
    // student picker and among the payments listed; a chosen student that
    // goes out of sight is cleared.
    void filterSearchResults(const QString& query);

    // What the controls do.
    void chooseFeeType(const QString& code);
    void chooseYear(const QString& year);
    void chooseClass(const QString& classId);
    void chooseStudent(const QString& studentId);
    void showAll();
    // Reads again the list shown (pull, F5, the "not refreshed" notice);
    // nothing before the hub lists anything.
    void refresh();
    void toggleSelectionMode();
    // Adds the row's receipt number to the selection, or takes it out.
    void toggleSelected(const pay::Payment& payment);
    // The entry form, free (add button) or for the chosen student; the list
    // reloads the student's payments when it closes.
    void openAdd();
    void openAddForStudent();
    void openDetails(const pay::Payment& payment);
    void openCheck();
    // The combined details of the selected numbers, in the order of
    // selection, read again from the server; its receipt prints from there.
    void printSelected();

    bool isSingleStudent() const { return m_single; }
    const QList<pay::Payment>& payments() const { return m_payments; }
    // The payments listed whose student's name holds the search.
    QList<pay::Payment> shownPayments() const;
    // Every payment of the fee type is listed ("عرض الكل"), not one student's.
    bool isListingAll() const { return m_listingAll; }
    bool isLoading() const { return m_loading; }
    bool isLoadingStudents() const { return m_loadingStudents; }
    bool isSelecting() const { return m_selecting; }
    const QStringList& selectedIds() const { return m_selected; }
    // The selected payments as last seen, in the order of selection.
    QList<Json> selectedRows() const;
    QString year() const { return m_year; }
    QString feeType() const { return m_type; }
    std::optional<QString> classId() const { return m_classId; }
    std::optional<QString> studentId() const { return m_studentId; }
    std::optional<QString> studentName() const { return m_studentName; }
    std::optional<QString> studentState() const { return m_studentState; }
    const QList<Json>& studentRows() const { return m_students; }
    // Why the class's students could not be read; empty after a read.
    const QString& studentsFailure() const { return m_studentsFailure; }
    const QList<Json>& shownStudents() const { return m_shownStudents; }
    // The last load's address.
    QString lastAddress() const { return m_lastAddress; }
    QList<PaymentCard*> cards() const;

    PageFrame* frame() const { return m_frame; }
    QToolButton* selectionToggle() const { return m_selectToggle; }
    AppButton* checkButton() const { return m_check; }
    DropDown* feePicker() const { return m_feePicker; }
    DropDown* yearPicker() const { return m_yearPicker; }
    DropDown* classPicker() const { return m_classPicker; }
    DropDown* studentPicker() const { return m_studentPicker; }
    TextField* searchField() const { return m_search; }
    AppButton* showAllButton() const { return m_showAll; }
    QWidget* addForStudentButton() const { return m_addForStudent; }
    AppButton* printButton() const { return m_print; }
    FloatingButton* addButton() const { return m_add; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* selectionHint() const { return m_hint; }
    StateView* failureView() const { return m_failure; }
    ProgressRing* loadingRing() const { return m_ring; }
    PullToRefresh* pullToRefresh() const { return m_pull; }

signals:
    // A payments load delivered a list, or ended (answered, refused or failed).
    void paymentsDelivered();
    void paymentsLoadEnded();
    void studentsDelivered();
    void studentsLoadEnded();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildFilters(QVBoxLayout* column, QWidget* parent);
    void startPaymentsLoad(const QString& url);
    void rebuildCards();
    void refreshStudentPicker();
    void refreshSelection();
    // The ticked payments changed: a selection that took a while asks
    // before the list is left.
    void noteSelection();
    // The payments the combined receipt found deleted on the server leave
    // the list and the selection.
    void dropDeleted(const QStringList& payIds);
    bool matchesSearch(const pay::Payment& row) const;
    void refreshState();
    void openEntry(const QVariantMap& arguments);
    void placeAddButton();
    void applyTheme();

    const bool m_single;
    QList<pay::Payment> m_payments;
    // The rows the cards show (m_payments once rebuildCards ran).
    QList<pay::Payment> m_cardRows;
    // The address the payments shown were read for (student, fee type, year).
    QString m_paymentsFor;
    // The list asked for is every student's: no student's banner over it.
    bool m_listingAll = false;
    QString m_searchText;
    bool m_loading = false;
    bool m_loadingStudents = false;
    bool m_failed = false;
    // The last read failed while payments were shown: they stay, marked.
    bool m_stale = false;
    QString m_failureText;
    bool m_selecting = false;
    QStringList m_selected;
    // The rows of the selected numbers as last seen: a selection outlives
    // the list that showed it.
    QHash<QString, pay::Payment> m_selectedRows;
    // The student whose list showed each selected number; empty for the
    // list of all students.
    QHash<QString, QString> m_selectedFor;
    // The student the shown list / the list being read is for; none for all.
    std::optional<QString> m_listStudent;
    std::optional<QString> m_loadingFor;
    QString m_year;
    QString m_type = QStringLiteral("all");
    std::optional<QString> m_classId;
    std::optional<QString> m_studentId;
    std::optional<QString> m_studentName;
    std::optional<QString> m_studentState;
    QList<Json> m_students;
    // Why the class's students could not be read; empty after a read.
    QString m_studentsFailure;
    QList<Json> m_shownStudents;
    QString m_lastAddress;
    QPointer<FetchStream> m_paymentsRead;
    QPointer<FetchStream> m_studentsRead;
    QPointer<QObject> m_scope;

    PageFrame* m_frame = nullptr;
    QToolButton* m_selectToggle = nullptr;
    AppButton* m_check = nullptr;
    QWidget* m_filters = nullptr;
    DropDown* m_feePicker = nullptr;
    DropDown* m_yearPicker = nullptr;
    DropDown* m_classPicker = nullptr;
    DropDown* m_studentPicker = nullptr;
    ProgressRing* m_studentRing = nullptr;
    TextField* m_search = nullptr;
    AppButton* m_showAll = nullptr;
    QList<QLabel*> m_captions;
    QLabel* m_yearIcon = nullptr;
    QLabel* m_hint = nullptr;
    ProgressRing* m_ring = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loadingView = nullptr;
    StateView* m_failure = nullptr;
    QWidget* m_listPage = nullptr;
    RefreshNotice* m_notice = nullptr;
    QScrollArea* m_area = nullptr;
    QVBoxLayout* m_column = nullptr;
    LazyRows* m_lazyCards = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_addForStudent = nullptr;
    QLabel* m_addName = nullptr;
    PullToRefresh* m_pull = nullptr;
    FloatingButton* m_add = nullptr;
    QWidget* m_bottomBar = nullptr;
    AppButton* m_print = nullptr;
};

// Makes "PayManage" known to the screen registry: singleStudent (bool), and
// in one-student mode targetClassId, targetStudentId, targetStudentName.
// It opens "Pay_Add" (singleStudent; for a student also targetStudentId,
// targetStudentName, targetStudentState, targetClassId, targetYear),
// "PayDetails" (paymentJson: the row, as data) and "PayCheck".
void registerPayManage();
