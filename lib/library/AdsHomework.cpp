#include "library/AdsHomework.h"

#include "Providers/Library/AdsShowHomework_Provider.h"
#include "UI/Design/PageFrame.h"
#include "UI/ProviderList.h"
#include "library/AdsListPage.h"

#include <QVBoxLayout>

namespace ads_homework {

// The same in both interface languages.
const char16_t* const kTitle = u"Homework - الواجب البيتي";

} // namespace ads_homework

AdsHomework::AdsHomework(bool embedded, QWidget* parent) : QWidget(parent), m_embedded(embedded)
{
    setObjectName(QStringLiteral("adsHomework"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QVBoxLayout* column = outer;
    if (!embedded) {
        m_frame = new PageFrame(QString::fromUtf16(ads_homework::kTitle), this);
        m_frame->setObjectName(QStringLiteral("adsHomeworkFrame"));
        m_frame->body()->setContentsMargins(0, 0, 0, 0);
        m_frame->body()->setSpacing(0);
        outer->addWidget(m_frame);
        column = m_frame->body();
    }
    m_list = new AdsListPage(ProviderList::get<AdsShowHomework_Provider>(), QStringLiteral("homework"), false,
                             AdsListPage::Audience::SignedIn, this);
    m_list->setObjectName(QStringLiteral("adsHomeworkList"));
    // In the hub the page sits on the student area's page colour; on its own
    // it follows the theme.
    m_list->setFixedBackground(embedded);
    column->addWidget(m_list, 1);
}
