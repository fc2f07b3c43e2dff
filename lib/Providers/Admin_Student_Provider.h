#pragma once
// The administration's students, page by page, by class ("sort") or by a
// search text typed with a 400 ms pause before the list reloads.

#include "Providers/PagedListProvider.h"

#include <QTimer>

#include <optional>

class Admin_Student_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Admin_Student_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    // "show" at first, then "search" or "sort"; set by the student screen
    // before it reloads.
    const QString& searchType() const { return m_searchType; }
    void setSearchType(const QString& type) { m_searchType = type; }
    const std::optional<QString>& dropdownvalue_class() const { return m_class; }
    void setDropdownvalue_class(const std::optional<QString>& classId) { m_class = classId; }
    // The search field's text.
    const QString& textSearch() const { return m_textSearch; }
    void setTextSearch(const QString& text) { m_textSearch = text; }

    bool showSort() const { return m_showSort; }
    bool showSearch() const { return m_showSearch; }
    bool isSearchPending() const { return m_debounce.isActive(); }

    // "sort" toggles the sort panel and closes the search panel; any other
    // name the other way round; notifies.
    void change(const QString& panel);
    // The search field changed: the list reloads once typing pauses for
    // 400 ms, unless the text is blank.
    void onSearchChanged(const QString& text);
    // Empties the rows before the list reloads in another mode; nobody is told.
    void clearRows() { clearItems(); }
    // Drops the rows of the student with that "stud_id" (a deleted student)
    // and notifies; the count dropped.
    qsizetype removeStudent(const QString& id);

private:
    void runSearch();

    QString m_searchType = QStringLiteral("show");
    std::optional<QString> m_class;
    QString m_textSearch;
    bool m_showSort = false;
    bool m_showSearch = false;
    QTimer m_debounce;
};
