#pragma once
// What the tests of the picture upload screens share: the bytes of a chosen
// file, a text file named like a picture, the faults of the answer tables, a
// multi-file choice through the preset picker, and a press of an upload's
// button that waits for its end.

#include "AdminTestSupport.h"
#include "Services/Network/Json.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace uploadtest {

constexpr int kTimeoutMs = 60000;
constexpr int kPickerTimeoutMs = 5000;

// The file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A string field of a server row; empty when missing.
inline QString rowText(const Json& row, const char* key)
{
    return QString::fromStdString(row.value(key, std::string()));
}

// Writes text to path (a name that looks like a picture's).
inline bool writeNotPicture(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The fault of an answer table's row: 0 answers body with status 200 ms
// late, 1 an answer that is not JSON, 2 a dropped connection.
inline Fault answerFault(int kind, const QByteArray& body, int status)
{
    if (kind == 0)
        return admintest::answer(body, status, 200);
    return kind == 1 ? admintest::notJson() : admintest::dropped();
}

// Lets picker answer the next multi-file question with paths (none: the user
// cancelled), asks it through pick, and waits for the answer.
template <class Pick>
bool pickFiles(admintest::PresetPicker& picker, const std::optional<QStringList>& paths, Pick pick)
{
    picker.nextFiles = paths;
    const int answered = picker.answered;
    pick();
    return QTest::qWaitFor([&] { return picker.answered > answered; }, kPickerTimeoutMs);
}

// Presses button and waits for screen's finished signal.
template <class Screen, class Signal, class Button>
bool finishedAfterPress(Screen* screen, Signal finished, Button* button, int timeoutMs = kTimeoutMs)
{
    QSignalSpy spy(screen, finished);
    button->click();
    return spy.count() > 0 || spy.wait(timeoutMs);
}

} // namespace uploadtest
