/*
 * Gives the shared PDF list its path and "&xs=" key.
 */
#include "Providers/Library/Report_Provider.h"

Report_Provider::Report_Provider(QObject* parent)
    : StudentPdfListProvider(QStringLiteral("API/student_report.php"), QStringLiteral("&xs="), parent)
{
}
