/*
 * Fills the shared form with an item's present texts and posts them back under its id through the
 * base class's send().
 */
#include "Admin/Website/News_edit.h"

#include "Admin/Website/BilingualFields.h"

namespace news_edit {

const QString kEditPath = QStringLiteral("API/Admin_kw/News/News_Edit");

} // namespace news_edit

News_edit::News_edit(const QString& id, const QString& title, const QString& descriptionEn,
                     const QString& descriptionAr, QWidget* parent)
    : WebsiteForm(QStringLiteral("newsEdit"), QStringLiteral("تعديل بيانات الخبر"), parent), m_id(id)
{
    fields()->setTexts(title, descriptionEn, descriptionAr);
    addActions(QStringLiteral("تحديث ألأن"));
}

void News_edit::save()
{
    // A save under way or texts that fail the check end here, before a form is built.
    if (isSaving() || !checkTexts())
        return;
    FormBody form;
    // The keys sent are desc_en and desc_ar, while list rows carry description_en and
    // description_ar.
    form.add(QStringLiteral("id"), m_id)
        .add(QStringLiteral("title"), fields()->title())
        .add(QStringLiteral("desc_en"), fields()->english())
        .add(QStringLiteral("desc_ar"), fields()->arabic());
    send(news_edit::kEditPath, form, net::AnswerRule::Plain, QStringLiteral("تم تعديل الخبر بنجاح"));
}
