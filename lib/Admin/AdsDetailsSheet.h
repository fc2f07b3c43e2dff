#pragma once
// The details sheet of an announcement or a staff file: white text on the
// translucent sheet, its head lines (a label and a value each), a divider,
// the description, a divider and the caption "ألاعلانات المدرسية". Read-only;
// it scrolls when the description is long.

#include "Admin/StudentDetails.h"

#include <QList>
#include <QPair>
#include <QString>

// heads: (label, value) pairs, as "العنوان : " and the title. The sheet is
// returned open; its closed() tells when it went.
StudentSheet* adsDetailsSheet(QWidget* context, const QList<QPair<QString, QString>>& heads,
                              const QString& description);
