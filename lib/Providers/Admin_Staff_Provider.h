#pragma once
// The staff of the season, loaded as soon as the provider is created, with
// their names as the pickers list them, made beside the parse.

#include "Providers/WholeListProvider.h"

#include <QList>
#include <QString>

class Admin_Staff_Provider : public WholeListProvider {
    Q_OBJECT
public:
    // A staff member as a picker lists them: the id and as much of the name
    // as a label lays out (the whole name stays with the row).
    struct PickerName {
        QString id;
        QString name;
    };

    explicit Admin_Staff_Provider(QObject* parent = nullptr);
    QString address() const override;

    // The rows' picker names in order, rows without an id left out; "null"
    // reads as no text.
    const QList<PickerName>& pickerNames() const { return m_names; }

protected:
    FetchStream::Prepare preparer() const override;
    void takePrepared(std::any& prepared) override;
    // Rows replaced by anything else (none for another person): the names
    // go with them.
    void onItemsReplaced() override;

private:
    QList<PickerName> m_names;
};
