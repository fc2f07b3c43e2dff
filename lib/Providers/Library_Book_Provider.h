#pragma once
// The school library's books, page by page, with a search text.

#include "Providers/PagedListProvider.h"

class Library_Book_Provider : public PagedListProvider {
    Q_OBJECT
public:
    explicit Library_Book_Provider(QObject* parent = nullptr);
    QString address(int page) const override;

    const QString& searchText() const { return m_searchText; }
    // The books page sets it between close and firstLoad.
    void setSearchText(const QString& text) { m_searchText = text; }
    // Empties the rows (the books page's clear button); views see the reset,
    // listeners are not notified.
    void clearBooks() { clearItems(); }

private:
    QString m_searchText;
};
