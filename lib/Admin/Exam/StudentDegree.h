#pragma once
// One student's mark in one exam, and the number readers both exam records
// use: the server sends numbers sometimes as JSON numbers, sometimes as text.

#include "Services/Network/Json.h"

#include <QString>

#include <optional>

struct StudentDegree {
    int degreeId = 0;                     // "degree_id"
    int examId = 0;                       // "exam_id"
    std::optional<QString> examName;      // "exam_name"
    int classId = 0;                      // "class"
    std::optional<QString> examType;      // "exam_type"
    int subject = 0;                      // "subject"
    int staffId = 0;                      // "staff_id"
    std::optional<QString> staffName;     // "staff_name"
    std::optional<double> fullDegree;     // "full_degree", only when the key is present
    std::optional<QString> year;          // "year"
    int studentId = 0;                    // "stud_id": the key of the class roster's rows
    std::optional<QString> studentName;   // "stud_name"
    double degree = 0;                    // "degree": the mark
    bool degreeReadable = false;          // "degree" held a number (null, "eighty" or no key: not)
    std::optional<QString> date;          // "date"

    static StudentDegree fromJson(const Json& row);

    // null → 0; an integer → itself; anything else → its text form read as a
    // decimal integer (sign and surrounding blanks allowed), 0 when that fails,
    // so the real 12.0 gives 0.
    static int toInt(const Json& value);
    // toInt of row[key]; 0 when the key is missing.
    static int intAt(const Json& row, std::string_view key);
    // null → 0; a real → itself; anything else → its text form read as a real
    // (sign, digits, optional fraction and exponent), 0 when that fails.
    static double toDouble(const Json& value);
    // The real value is a number (a JSON number or its text form, as
    // toDouble reads it); none for null and any other text.
    static std::optional<double> readDouble(const Json& value);
};
