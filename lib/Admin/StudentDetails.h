#pragma once
// The bottom sheets of the student list: a panel rising from the foot of the
// root app over a dimmed page, rounded on top, with a short handle bar and
// the content below it. A tap on the dimmed page or Escape closes it, except
// while it is locked (a request of its own runs). Opening never blocks:
// open() returns at once and closed() tells when the sheet went.
//
// StudentDetails shows one student's details, read-only, in such a sheet.

#include "Admin/RisingSheet.h"

class QVBoxLayout;

class StudentSheet : public RisingSheet {
    Q_OBJECT
public:
    // Panel: the theme's surface; Translucent: a dark veil over the page,
    // deepened as far as its white content needs.
    enum class Look { Panel, Translucent };

    // The sheet covers the root app around context (or context's window).
    StudentSheet(QWidget* context, Look look);

    Look look() const { return m_look; }
    // The panel's column, under the handle bar.
    QVBoxLayout* column() const { return m_column; }

    // Closes the sheet unless it is locked; it deletes itself afterwards.
    void dismiss();
    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }
    // The panel's colour as painted.
    QColor panelColour() const;

    // The open sheets over the root app around context, oldest first.
    static QList<StudentSheet*> openSheets(const QWidget* context);

protected:
    void dismissRequested() override { dismiss(); }

private:
    Look m_look;
    QVBoxLayout* m_column = nullptr;
    bool m_locked = false;
};

// The details sheet of one student: name, class, birth year, gender, user
// name and the date added as received, then the photo; all texts. The sheet
// is returned open; its closed() tells when it went.
StudentSheet* StudentDetails(QWidget* context, const QString& name, const QString& dateAdded,
                             const QString& className, const QString& birthYear, const QString& gender,
                             const QString& userName, const QString& photoUrl);
