#pragma once
// The texts that tell the staff a lesson-plan printout failed, one wording
// for both writers (the evaluation report and the activity grid).

#include <QString>

namespace printout_texts {

// A printout that could not be built or saved.
inline QString failureText(const QString& error)
{
    return QStringLiteral("تعذر إنشاء ملف الطباعة: ") + error;
}

// The template editor's preview that could not be built.
inline QString previewFailureText(const QString& error)
{
    return QStringLiteral("تعذر بناء المعاينة: ") + error;
}

// A printout's fonts or picture that could not be loaded (why names the file).
inline QString assetsFailureText(const QString& why)
{
    return QStringLiteral("تعذر تحميل خطوط التقرير: ") + why;
}

} // namespace printout_texts
