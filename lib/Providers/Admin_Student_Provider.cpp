/*
 * Pages through students under one of two queries, chosen from m_searchType whenever an address is
 * built. Typing stores the text and restarts a single-shot timer; its timeout runs runSearch,
 * which switches the mode to "search" and loads again from the start.
 */
#include "Providers/Admin_Student_Provider.h"

#include "Providers/ProviderQuery.h"
#include "Providers/ProviderTimings.h"

#include <QDebug>

using namespace providers;

Admin_Student_Provider::Admin_Student_Provider(QObject* parent)
    : PagedListProvider(20, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent)
{
    createOwnController();
    m_debounce.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, &Admin_Student_Provider::runSearch);
}

QString Admin_Student_Provider::address(int page) const
{
    QString address = QStringLiteral("API/Admin_kw/Student/Student_Search.php?code=") + seasonCode() + QStringLiteral("&s=");
    // Every mode but "sort" goes the other way, so the initial "show" sends the search text too.
    if (m_searchType == QLatin1String("sort"))
        address += q(m_class.value_or(QStringLiteral("null"))) + QStringLiteral("&type=sort");
    else
        address += q(m_textSearch) + QStringLiteral("&type=search");
    return net::apiAddress(address + paging(page, limit()));
}

void Admin_Student_Provider::change(const QString& panel)
{
    if (panel == QLatin1String("sort")) {
        m_showSort = !m_showSort;
        m_showSearch = false;
    } else {
        m_showSearch = !m_showSearch;
        m_showSort = false;
    }
    notifyListeners();
}

void Admin_Student_Provider::onSearchChanged(const QString& text)
{
    m_textSearch = text;
    // Starting a running timer begins the wait again, so five quick keystrokes end in one search.
    m_debounce.start(ProviderTimings::current().searchDebounceMs);
}

void Admin_Student_Provider::runSearch()
{
    // Blank text leaves the rows and the mode untouched.
    if (m_textSearch.trimmed().isEmpty())
        return;
    clearItems();
    // Set before firstLoad, since address reads the mode.
    m_searchType = QStringLiteral("search");
    resetPaging();
    qDebug().noquote() << "dropdownvalue_class=" << m_class.value_or(QStringLiteral("null"));
    firstLoad();
}

qsizetype Admin_Student_Provider::removeStudent(const QString& id)
{
    const qsizetype removed = removeItemsIf([&id](const Json& row) { return json::field(row, "stud_id") == id; });
    if (removed > 0)
        notifyListeners();
    return removed;
}
