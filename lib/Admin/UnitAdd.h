#pragma once
// The form that uploads a new teaching unit: a class must be picked (it
// brings the unit types and the default one) and a PDF chosen; after the
// server stored it the unit's class is notified.

#include "Admin/UnitForm.h"

class UnitAdd : public UnitForm {
    Q_OBJECT
public:
    explicit UnitAdd(QWidget* parent = nullptr);
};
