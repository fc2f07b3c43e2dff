#pragma once
// The languages the settings page offers.

#include <QList>
#include <QString>

struct LanguageData {
    QString flag;          // shown large
    QString name;
    QString languageCode;

    bool operator==(const LanguageData&) const = default;

    // English, then Arabic.
    static QList<LanguageData> languageList();
};
