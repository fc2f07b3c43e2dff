#pragma once
// The homework (type "Homework") of the student's class. Every page, further
// pages included, is read through the cached reader, so a page read before
// shows at once and its fresh form takes its place. Guests, teachers and
// employees read the public homework. The end-of-list banner starts hidden.

#include "Providers/Library/AdsShowProvider.h"

class AdsShowHomework_Provider : public AdsShowProvider {
    Q_OBJECT
public:
    explicit AdsShowHomework_Provider(QObject* parent = nullptr);

    // The address of the current page.
    QString _buildUrl() const { return address(page()); }
};
