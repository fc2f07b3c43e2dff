#pragma once
// Sample printouts of a template before any teacher has entered a plan: an
// evaluation report whose criteria are the sections' fields, nothing ticked,
// or an activity grid with the sections as its columns (flat) or as headings
// over their non-weekday fields (grouped), every cell empty. Only computes
// values: no request, nothing shown.

#include "Admin/Ridedidi/Print/StudentWeeklyReport.h"
#include "Admin/Ridedidi/Print/WeeklyBuzzReport.h"
#include "Admin/Ridedidi/Template/TemplateDrafts.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class TemplatePreviewBuilder {
public:
    // Reads of a section its name and its fields; of a field its label
    // (trimmed) or, without one, its key.
    static StudentWeeklyReport buildRatingPreview(const QString& templateName, const QList<SectionDraft>& sections);
    static WeeklyBuzzReport buildBuzzPreview(bool grouped, const QString& templateName,
                                             const QList<SectionDraft>& sections,
                                             std::optional<QDate> weekStartDate = std::nullopt);

    // A weekday's English or Arabic name, whatever the case and blanks.
    static bool isWeekdayLabel(const QString& text);
    // Sunday to Thursday of the week that starts on weekStartDate, or without
    // one of the week of today (the latest Sunday, today on a Sunday).
    // Calendar days are added, so a daylight-saving change cannot shift a date.
    static BuzzDayDates buildPlaceholderDayDates(std::optional<QDate> weekStartDate, const QDate& today);
    static BuzzDayDates buildPlaceholderDayDates(std::optional<QDate> weekStartDate);

    // The text a field is shown by.
    static QString fieldLabel(const FieldDraft& field);
};
