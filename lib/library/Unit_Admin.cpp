/*
 * Wraps a single UnitsPane, configured through its Options for administrators and the owner, and
 * starts its loading from the constructor.
 */
#include "library/Unit_Admin.h"

#include "library/Unit.h"

#include "Model/SessionValues.h"
#include "Providers/Library/Unit_Admin_Provider.h"
#include "Services/AppServices.h"
#include "UI/ProviderList.h"

#include <QVBoxLayout>

bool Unit_Admin::allowed()
{
    return session().adminState || session().ownerState;
}

Unit_Admin::Unit_Admin(bool, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("unitAdmin"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    UnitsPane::Options options;
    options.look = UnitsPane::Look::Admin;
    options.startTab = kStartTab;
    // Handed over as a function rather than a result, so the pane can ask again after the
    // session's flags change.
    options.allowed = &Unit_Admin::allowed;
    options.subjectAlways = true;
    options.refreshSelectsTab = true;
    // The pane takes the options by value, so they must be complete here.
    m_pane = new UnitsPane(ProviderList::get<Unit_Admin_Provider>(), options, this);
    column->addWidget(m_pane);
    // On first showing: the provider's list until this load answers.
    m_pane->startLoading();
}
