#pragma once
// The school library's books, page by page, with a search field: the fourth
// tab of the home page. A collapsing picture header scrolls away with the
// list while the search field stays on top; every change of the field
// searches at once, and a tap on a book opens its details.

#include "Services/Network/Json.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class Languages;
class Library_Book_Provider;
class ListFooter;
class QLineEdit;
class QScrollArea;
class QToolButton;
class ScrollController;
namespace books_page { class BooksColumn; class RippleButton; }

class Library_Book : public QWidget {
    Q_OBJECT
public:
    explicit Library_Book(QWidget* parent = nullptr);
    ~Library_Book() override;

    // Whether a text of the search field starts a search: every text but
    // exactly one space.
    static bool searchesFor(const QString& text);
    // Whether the book at index (from 0) of a list of count books has a
    // separator row after it: only when another book follows.
    static bool hasSeparatorAfter(int index, int count);
    // The separator row after the book at index: "#" + (index + 1), then the
    // available quantity of that book.
    static QStringList separatorTexts(int index, const Json& row, const Languages& texts);
    // The card's texts: the genre under its label, the author after its.
    static QString genreText(const Json& row);
    static QString authorText(const Json& row);
    // The relative time since "createdate"; "" when it is missing or no date.
    static QString timeText(const Json& row);
    // What a tap hands to the details page, in its argument order: title,
    // author, publisher, genre, quantity (their text forms) and the time.
    static QStringList detailsValues(const Json& row);

    QLineEdit* searchField() const { return m_field; }
    QToolButton* clearButton() const { return m_clear; }
    // The search action of a change of the field's text.
    void search(const QString& text);
    // The clear button's action.
    void clearSearch();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restartPaging();
    void refresh();
    void retext();
    void placeButton();
    void openBook(const Json& row);

    QPointer<Library_Book_Provider> m_provider;
    QPointer<QObject> m_scope;
    ScrollController* m_controller = nullptr;
    QScrollArea* m_area = nullptr;
    books_page::BooksColumn* m_column = nullptr;
    QLineEdit* m_field = nullptr;
    QToolButton* m_clear = nullptr;
    ListFooter* m_footer = nullptr;
    books_page::RippleButton* m_button = nullptr;
};
