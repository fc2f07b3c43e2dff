#pragma once
// Long titles in the local school server's sample, as a server that lets any
// length through would hold them, one per list: the texts of words of the
// first row of each list made long (so an answer holds one long title and
// stays under the answer limit), and the stored choices the forms show as
// read when their lists lack them (a payment's method, currency and type, a
// course's day, a template's type, the options of a template's choice field,
// a gallery's name), which are values the server's word texts leave out; the
// first teacher and branch as well. For the drop-downs that list them.

#include "Admin/Ridedidi/Template/CreateTemplateScreen.h"
#include "SampleData.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace longtitles {

// text repeated to length characters.
inline void lengthen(Json& value, qsizetype length)
{
    if (!value.is_string())
        return;
    const QString unit = QString::fromStdString(value.get<std::string>()) + QLatin1Char(' ');
    value = unit.repeated(length / unit.size() + 1).left(length).toStdString();
}

// The first row of each list in document (the document itself, or a list
// under one of its keys).
inline void lengthenFirstRows(Json& document, qsizetype length)
{
    if (document.is_array()) {
        if (!document.empty())
            SampleData::lengthenTexts(document[0], length);
        return;
    }
    if (!document.is_object())
        return;
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.value().is_array() && !it.value().empty())
            SampleData::lengthenTexts(it.value()[0], length);
    }
}

// Every document of data, by the names of the sample's files.
inline std::vector<std::string> documents(const SampleData& data)
{
    std::vector<std::string> names;
    for (const QString& file : QDir(data.directory()).entryList({QStringLiteral("*.json")}, QDir::Files))
        names.push_back(QFileInfo(file).completeBaseName().toStdString());
    return names;
}

inline void lengthenStoredChoices(SampleData& data, qsizetype length)
{
    // The first teacher's name (the template's and the reports' teachers
    // are the staff of that type), the first branch and the first gallery.
    for (Json& row : data.value("admin_staff")) {
        if (row.value("type", Json()) == "staff") {
            SampleData::lengthenTexts(row, length);
            break;
        }
    }
    lengthenFirstRows(data.value("branches"), length);
    for (Json& photo : data.value("photos")) {
        if (photo.value("gallery", Json()).is_string()) {
            lengthen(photo["gallery"], length);
            break;
        }
    }
    // A template of a type this version does not know, shown as stored.
    lengthen(data.value("ridedidi")["templates"][0]["template_type"], length);
    Json& payment = data.value("payments")[0];
    for (const char* key : {"payment_method", "currency", "payment_type"})
        lengthen(payment[key], length);
    lengthen(data.value("attendance")["courses"][0]["day"], length);
    for (Json& field : data.value("ridedidi")["fields"]) {
        if (field.value("field_type", Json()) == "select") {
            for (Json& option : field["options"])
                lengthen(option, length);
        }
    }
}

// The first rows of the named documents and the stored choices, length
// characters long.
inline void lengthen(SampleData& data, const std::vector<std::string>& names, qsizetype length)
{
    for (const std::string& name : names)
        lengthenFirstRows(data.value(name), length);
    lengthenStoredChoices(data, length);
}

// The pickers page keeps out of sight until the user asks, brought out as
// the user would: a template's sections opened (each lists the teachers),
// and each visible picker that offers the class classId (as text or as a
// number) showing it, so the pickers that list that class's rows (its
// students) load.
inline void revealPickers(QWidget* page, const QString& classId)
{
    if (auto* editor = qobject_cast<CreateTemplateScreen*>(page))
        editor->expandAll();
    for (QComboBox* picker : page->findChildren<QComboBox*>()) {
        int index = picker->findData(classId);
        if (index < 0)
            index = picker->findData(classId.toInt());
        if (index < 0 || index == picker->currentIndex() || !picker->isVisible())
            continue;
        picker->setCurrentIndex(index);
        emit picker->activated(index);
    }
}

} // namespace longtitles
