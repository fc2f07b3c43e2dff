/*
 * Sends the changed text of an existing line with its id, using the base form for the field, the
 * request and the answer.
 */
#include "Admin/Website/NewsPanel_Edit.h"

#include "Services/Network/FormBody.h"

NewsPanel_Edit::NewsPanel_Edit(const QString& panelTitle, const QString& panelId, QWidget* parent)
    : NewsPanelForm({QStringLiteral("تعديل البيانات"), QStringLiteral("العنوان"), QStringLiteral("تحديث ألأن"),
                     QStringLiteral("update"), QStringLiteral("تم تعديل بنجاح"), false},
                    panelTitle, parent),
      m_panelTitle(panelTitle), m_panelId(panelId)
{
    setObjectName(QStringLiteral("newsPanelEdit"));
}

void NewsPanel_Edit::EditClass_Code(const QString& id, const QString& text)
{
    // The unchanged test comes before the blank test: a line opened empty and left empty returns
    // without a message, while one emptied by hand is refused with one.
    if (isSaving() || text == m_panelTitle || !acceptsLine(text))
        return;
    const FormBody form{{QStringLiteral("title"), text}, {QStringLiteral("id"), id}};
    send(QStringLiteral("API/Admin_kw/NewsPanel/Edit_news_panel"), form,
         [](const QString&) -> QString { return QStringLiteral("لم يتم حفظ التعديلات"); });
}
