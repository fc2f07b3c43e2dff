/*
 * Sets up the homework query, with the class before the type.
 */
#include "Providers/Library/AdsShowHomework_Provider.h"

AdsShowHomework_Provider::AdsShowHomework_Provider(QObject* parent)
    : AdsShowProvider(QStringLiteral("Homework"), ClassPlace::BeforeType, PublicForm::PublicListOfType, parent)
{
    setShowNoMoreData(false);
    setFurtherPagesCached(true);
    // Replaces the shared "ex=" so the log tells the reads apart.
    setLogPrefixes(QStringLiteral("firstLoad error: "), QStringLiteral("loadMore error: "));
}
