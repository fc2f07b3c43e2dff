#pragma once
// The school's activities, page by page, shared by the student area's list
// and the administration's: both screens always show the same rows. A
// signed-in student asks with "login=true" and their id (the server then
// marks the rows they liked); everybody else asks with "login=false".
//
// Also the one activity like request: the same form both likes and takes a
// like back.

#include "Providers/PagedListProvider.h"

#include <QStringList>

#include <functional>
#include <optional>

class Activities_Provider : public PagedListProvider {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit Activities_Provider(QObject* parent = nullptr);

    QString address(int page) const override;

    // Sends the like toggle of the activity id for the signed-in student;
    // done hears whether the server accepted it (status 200). context owns
    // the request: when it goes first, done never runs.
    static void sendLike(const QString& id, QObject* context, std::function<void(bool accepted)> done);
    // The ids ("stud_id") of the students who like the activity id, as the
    // server lists them now; nullopt when the list cannot be read.
    static void readLikers(const QString& id, QObject* context, std::function<void(std::optional<QStringList>)> done);
};
