/*
 * Builds the address of each announcement page and logs failed reads for subclasses that differ
 * mainly in their constructor arguments. address joins the season code, the audience part and the
 * paging. The audience part is worked out from the session on every call, so a change of sign-in
 * shows in the next address built.
 */
#include "Providers/Library/AdsShowProvider.h"

#include "Providers/ProviderQuery.h"

#include <QDebug>

using namespace providers;

AdsShowProvider::AdsShowProvider(const QString& type, ClassPlace classPlace, PublicForm publicForm, QObject* parent)
    : PagedListProvider(kPageSize, FurtherPageStatus::Checked, FirstLoadSource::CachedReader, parent),
      m_type(type), m_classPlace(classPlace), m_publicForm(publicForm)
{
    setRetryAfterFailure(kRetryMs);
}

void AdsShowProvider::setLogPrefixes(const QString& firstLoad, const QString& loadMore)
{
    m_firstLoadLogPrefix = firstLoad;
    m_loadMoreLogPrefix = loadMore;
}

QString AdsShowProvider::audience(int page) const
{
    const SessionValues& values = session();
    const QString type = QStringLiteral("&type=") + q(m_type);
    // Tested before the administrator flags: a session with both set asks as a student.
    if (values.loginState) {
        const QString student = QStringLiteral("&login=true&id=") + q(values.userLoginId);
        const QString level = QStringLiteral("&class=") + q(values.userLevel);
        switch (m_classPlace) {
        case ClassPlace::AfterType:
            return student + type + level;
        case ClassPlace::BeforeType:
            return student + level + type;
        case ClassPlace::BeforeTypeFirstPageOnly:
            // Pages count from 0: page 0 carries the class, page 1 and later only the type.
            if (page == 0)
                return student + level + type;
            return student + type;
        }
    }
    if (values.adminState || values.ownerState)
        return QStringLiteral("&admin=true") + type;
    switch (m_publicForm) {
    case PublicForm::PublicList:
        return QStringLiteral("&login=false");
    case PublicForm::PublicListOfType:
        return QStringLiteral("&login=false") + type;
    case PublicForm::Nothing:
        break;
    }
    // Reached with PublicForm::Nothing; address then returns an empty string too, instead of a
    // query that names no audience.
    return {};
}

QString AdsShowProvider::address(int page) const
{
    const QString part = audience(page);
    if (part.isEmpty())
        return {};
    return net::apiAddress(QStringLiteral("API/Ads/Ads_Show.php?code=") + seasonCode() + part + paging(page, limit()));
}


void AdsShowProvider::onFirstLoadError(const QString& error)
{
    qWarning().noquote() << m_firstLoadLogPrefix + error;
}

void AdsShowProvider::onFurtherPageError(const QString& error)
{
    qWarning().noquote() << m_loadMoreLogPrefix + error;
}
