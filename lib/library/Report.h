#pragma once
// The weekly reports: a page of its own with the title bar "Report", or the
// hub's tab without one.

#include "library/Degrees.h"

class Report : public StudentPdfListPage {
    Q_OBJECT
public:
    explicit Report(bool standalone, QWidget* parent = nullptr);
};
