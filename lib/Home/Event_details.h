#pragma once
// One school event: a collapsing header with the poster, then the tabs Info,
// Photos and Comments. Opening it counts one view on the server.

#include "Services/Network/Json.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <memory>

class QAbstractScrollArea;

class Event_details : public QWidget {
    Q_OBJECT
    // The tabs make their pages when shown; they can be shown by name
    // (tabCount, setCurrentTab) to reach what a tab holds.
    Q_PROPERTY(int tabCount READ tabCount CONSTANT)
public:
    struct Args {
        QString title;
        QString descriptionAr;
        QString descriptionEn;
        QString views;      // "view_total" as text
        QString id;
        QString posterUrl;  // full address
        QString timeAgo;    // relative time of "creationdate"
        QDateTime created;  // "creationdate": the shown age follows it
    };
    explicit Event_details(Args args, QWidget* parent = nullptr);
    ~Event_details() override;

    const Args& args() const { return m_args; }

    // The values of an event row with the given poster address.
    static Args argsFor(const Json& row, const QString& posterUrl);
    // Pushes the details from context with the picture flight from picture
    // when given.
    static void open(QWidget* context, const Args& args, QWidget* picture = nullptr);
    // The same for an event row: a language switch makes the page again
    // from the row, its time in the new language.
    static void open(QWidget* context, const Json& row, const QString& posterUrl, QWidget* picture = nullptr);

    // The tabs: 0 Info, 1 Photos, 2 Comments (-1 before the page is shown).
    int currentTab() const;
    int tabCount() const;
    Q_INVOKABLE void setCurrentTab(int index);
    // The shown tab's page, made when its tab is shown.
    QWidget* tabPage() const;
    QWidget* tabBar() const;
    QWidget* header() const;
    QAbstractScrollArea* scrollArea() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Counts one view of the event on the server: once per opening, not
    // again when the page is made anew in another language.
    static void update_total_View(const QString& id);

    Args m_args;
    struct Private;
    std::unique_ptr<Private> d;
};
