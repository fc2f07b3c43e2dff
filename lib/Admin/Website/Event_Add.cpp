/*
 * Hands WebsiteAddForm the texts, server path, picture field name, answer rule and push maker of
 * the event form, and adds no behaviour of its own.
 */
#include "Admin/Website/Event_Add.h"

Event_Add::Event_Add(QWidget* parent)
    : WebsiteAddForm(Setup{QStringLiteral("eventAdd"), QStringLiteral("أضافة حدث جديد"),
                           QStringLiteral("تحميل صورة الغلاف"), QStringLiteral("API/Admin_kw/Event/Event_Add"),
                           QStringLiteral("poster"), QStringLiteral("تم اضافة الحدث بنجاح"),
                           net::AnswerRule::DecodeFirst, &PushRequest::eventAdded},
                     parent)
{
}
