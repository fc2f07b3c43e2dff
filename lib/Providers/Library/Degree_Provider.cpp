/*
 * Gives the shared PDF list its path and "&id=" key.
 */
#include "Providers/Library/Degree_Provider.h"

Degree_Provider::Degree_Provider(QObject* parent)
    : StudentPdfListProvider(QStringLiteral("API/Degree_show_pdf.php"), QStringLiteral("&id="), parent)
{
}
