#include "Admin/Exam/StudentDegree.h"

#include <QRegularExpression>

#include <limits>

namespace student_degree {

// The text of row[key]; none when the key is missing or null.
std::optional<QString> optionalText(const Json& row, std::string_view key)
{
    const Json* value = json::member(row, key);
    if (!value || value->is_null())
        return std::nullopt;
    return json::textOf(*value);
}

int intOf(const Json& row, std::string_view key)
{
    const Json* value = json::member(row, key);
    return value ? StudentDegree::toInt(*value) : 0;
}

} // namespace student_degree

int StudentDegree::toInt(const Json& value)
{
    if (value.is_null())
        return 0;
    if (value.is_number_integer()) {
        // Ids and counts fit an int; anything wider is not one of them.
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            return number <= std::uint64_t(std::numeric_limits<int>::max()) ? int(number) : 0;
        }
        const auto number = value.get<std::int64_t>();
        return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max() ? int(number) : 0;
    }
    bool ok = false;
    const int parsed = json::textOf(value).trimmed().toInt(&ok, 10);
    return ok ? parsed : 0;
}

double StudentDegree::toDouble(const Json& value)
{
    if (value.is_null())
        return 0;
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
    return ok ? parsed : 0;
}

StudentDegree StudentDegree::fromJson(const Json& row)
{
    using namespace student_degree;
    StudentDegree degree;
    degree.degreeId = intOf(row, "degree_id");
    degree.examId = intOf(row, "exam_id");
    degree.examName = optionalText(row, "exam_name");
    degree.classId = intOf(row, "class");
    degree.examType = optionalText(row, "exam_type");
    degree.subject = intOf(row, "subject");
    degree.staffId = intOf(row, "staff_id");
    degree.staffName = optionalText(row, "staff_name");
    if (const Json* full = json::member(row, "full_degree"))
        degree.fullDegree = toDouble(*full);
    degree.year = optionalText(row, "year");
    degree.studentId = intOf(row, "stud_id");
    degree.studentName = optionalText(row, "stud_name");
    if (const Json* mark = json::member(row, "degree"))
        degree.degree = toDouble(*mark);
    degree.date = optionalText(row, "date");
    return degree;
}
