#pragma once
// Changes the text of one line of the home news ticker. Pressing the button
// with the text as it came sends nothing; the screen stays open after a save
// and the ticker list reloads when it is left.

#include "Admin/Website/NewsPanelForm.h"

class NewsPanel_Edit : public NewsPanelForm {
    Q_OBJECT
public:
    NewsPanel_Edit(const QString& panelTitle, const QString& panelId, QWidget* parent = nullptr);

    // Sends the new text of the line id, unless it is the text the screen
    // opened with or blank.
    void EditClass_Code(const QString& id, const QString& text);

    QString panelTitle() const { return m_panelTitle; }
    QString panelId() const { return m_panelId; }

protected:
    void submit() override { EditClass_Code(m_panelId, text()); }

private:
    QString m_panelTitle;
    QString m_panelId;
};
