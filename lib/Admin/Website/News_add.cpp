/*
 * Supplies the wording, server path and answer rule of the news form to WebsiteAddForm; Setup is
 * filled by position, so the order of values matters.
 */
#include "Admin/Website/News_add.h"

News_add::News_add(QWidget* parent)
    : WebsiteAddForm(Setup{QStringLiteral("newsAdd"), QStringLiteral("اضافة خبر جديد"), QStringLiteral("تحميل صورة"),
                           QStringLiteral("API/Admin_kw/News/News_Add"), QStringLiteral("image"),
                           QStringLiteral("تم اضافة الخبر بنجاح"), net::AnswerRule::Plain, &PushRequest::newsAdded},
                     parent)
{
}
