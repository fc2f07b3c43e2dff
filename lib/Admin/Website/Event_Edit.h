#pragma once
// The edit form of one school event: its title, two descriptions and,
// optionally, a new poster (sent with the name of the one it replaces); the
// answer is decoded before its status is looked at, and a stored change
// closes the form. A button opens the photo upload of the event.

#include "Admin/Website/WebsiteForm.h"

class CachedNetworkImage;

class Event_Edit : public WebsiteForm {
    Q_OBJECT
public:
    // poster: the current poster's file name under "uploads/Events/Posters/".
    Event_Edit(const QString& id, const QString& title, const QString& descriptionEn, const QString& descriptionAr,
               const QString& poster, QWidget* parent = nullptr);

    const QString& id() const { return m_id; }
    const QString& poster() const { return m_poster; }
    CachedNetworkImage* currentPoster() const { return m_currentPoster; }
    AppButton* imagesButton() const { return m_imagesButton; }

    void save() override;
    // "اضافة صور الحدث": the event's photo upload, when that screen exists.
    void openImages();

private:
    void leaveForm();

    QString m_id;
    QString m_poster;
    CachedNetworkImage* m_currentPoster = nullptr;
    AppButton* m_imagesButton = nullptr;
};
