#pragma once
// The read-only details of one staff member: a curved header with the round
// photo (a tap shows it full size), the name, the school's badge, the id and
// creation date, and the description. Built from its arguments alone.

#include "Services/Network/Json.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class PageFrame;
class QLabel;
class QToolButton;
class ZoomablePhotoView;
namespace staff_details { class Header; }

class StaffDetails_Show : public QWidget {
    Q_OBJECT
public:
    StaffDetails_Show(const QString& name, const QString& id, const QString& description, const QString& photoUrl,
                      const std::optional<QString>& dateCreate, QWidget* parent = nullptr);
    ~StaffDetails_Show() override;

    // From a staff row: its name, id, description, photo address and
    // "datecreate" (none when missing).
    static StaffDetails_Show* fromRow(const Json& row, QWidget* parent = nullptr);

    // The photo full size over the whole window, zoomable, with a close
    // button; returns the overlay (it deletes itself when closed).
    QWidget* _showFullImage();

    const QString& photoUrl() const { return m_photoUrl; }
    PageFrame* frame() const { return m_frame; }
    QWidget* avatar() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTheme();
    void paintAppBar();

    QString m_photoUrl;
    QPointer<QObject> m_scope;
    PageFrame* m_frame = nullptr;
    staff_details::Header* m_header = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_verified = nullptr;
    QLabel* m_badge = nullptr;
    QList<QWidget*> m_sections;
};

// Makes the screen known to the screen registry as "StaffDetails_Show"
// ("rowJson": the staff row's JSON text).
void registerStaffDetails();
