#pragma once
// The edit form of one news item: its title and two texts (the picture stays
// as it is; no push). The form stays open with its values after a save.

#include "Admin/Website/WebsiteForm.h"

class News_edit : public WebsiteForm {
    Q_OBJECT
public:
    News_edit(const QString& id, const QString& title, const QString& descriptionEn, const QString& descriptionAr,
              QWidget* parent = nullptr);

    const QString& id() const { return m_id; }
    void save() override;

private:
    QString m_id;
};
