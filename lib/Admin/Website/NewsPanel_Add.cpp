/*
 * Sends the typed line with the season code of the running session; the button arrives here
 * through submit(), and the base form handles the request and its answer.
 */
#include "Admin/Website/NewsPanel_Add.h"

#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Network/FormBody.h"

NewsPanel_Add::NewsPanel_Add(QWidget* parent)
    : NewsPanelForm({QStringLiteral("أضافة بيانات جديدة"), QStringLiteral("عنوان النص"), QStringLiteral("أضافة ألأن"),
                     QStringLiteral("upload"), QStringLiteral("تم اضافة البيانات بنجاح"), true},
                    QString(), parent)
{
    setObjectName(QStringLiteral("newsPanelAdd"));
}

void NewsPanel_Add::AddClass_Code(const QString& text)
{
    // The running request is tested first, so a call made during it returns silently, without the
    // blank-line message.
    if (isSaving() || !acceptsLine(text))
        return;
    const FormBody form{{QStringLiteral("title"), text}, {QStringLiteral("code"), session().seasonCodeText()}};
    send(QStringLiteral("API/Admin_kw/NewsPanel/Add_news_panel"), form, [](const QString& reason) -> QString {
        // The reason is the client's few words, never the answer's body.
        return QStringLiteral("لم يتم حفظ بنجاح") + QStringLiteral("\n ") + reason;
    });
}
