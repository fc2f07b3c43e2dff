#include "Admin/Exam/StudentDegree.h"

#include <QRegularExpression>

#include <limits>

int StudentDegree::intAt(const Json& row, std::string_view key)
{
    const Json* value = json::member(row, key);
    return value ? toInt(*value) : 0;
}

int StudentDegree::toInt(const Json& value)
{
    if (value.is_null())
        return 0;
    if (value.is_number_integer()) {
        // Ids and counts fit an int; anything wider is not one of them.
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            // Compared at full width before the cast: 3000000000 gives 0 here, where a plain cast
            // would wrap to a negative id.
            return number <= std::uint64_t(std::numeric_limits<int>::max()) ? int(number) : 0;
        }
        const auto number = value.get<std::int64_t>();
        return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max() ? int(number) : 0;
    }
    bool ok = false;
    const int parsed = json::textOf(value).trimmed().toInt(&ok, 10);
    return ok ? parsed : 0;
}

std::optional<double> StudentDegree::readDouble(const Json& value)
{
    if (value.is_null() || value.is_boolean())
        return std::nullopt;
    if (value.is_number())
        return value.get<double>();
    static const QRegularExpression realPattern(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!value.is_string() || !realPattern.match(json::textOf(value).trimmed()).hasMatch())
        return std::nullopt;
    return toDouble(value);
}

double StudentDegree::toDouble(const Json& value)
{
    if (value.is_null())
        return 0;
    // An integer does not stop here: 20 goes on as the text "20", which the pattern accepts.
    if (value.is_number_float())
        return value.get<double>();
    // Digits only: QString::toDouble alone would also take "inf" and "nan".
    static const QRegularExpression realPattern(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString text = json::textOf(value).trimmed();
    if (!realPattern.match(text).hasMatch())
        return 0;
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    // Text that fits the pattern can still be too large for a double: "1e999" leaves ok false and
    // gives 0, not infinity.
    return ok ? parsed : 0;
}

StudentDegree StudentDegree::fromJson(const Json& row)
{
    StudentDegree degree;
    degree.degreeId = intAt(row, "degree_id");
    degree.examId = intAt(row, "exam_id");
    degree.examName = json::optionalText(row, "exam_name");
    degree.classId = intAt(row, "class");
    degree.examType = json::optionalText(row, "exam_type");
    degree.subject = intAt(row, "subject");
    degree.staffId = intAt(row, "staff_id");
    degree.staffName = json::optionalText(row, "staff_name");
    if (const Json* full = json::member(row, "full_degree"))
        degree.fullDegree = toDouble(*full);
    degree.year = json::optionalText(row, "year");
    degree.studentId = intAt(row, "stud_id");
    degree.studentName = json::optionalText(row, "stud_name");
    if (const Json* mark = json::member(row, "degree")) {
        degree.degree = toDouble(*mark);
        // Tells a real zero from an unreadable mark: "0" gives 0 with true, "eighty" gives 0 with
        // false.
        degree.degreeReadable = readDouble(*mark).has_value();
    }
    degree.date = json::optionalText(row, "date");
    return degree;
}
