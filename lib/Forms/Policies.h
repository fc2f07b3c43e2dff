#pragma once
// The privacy policy: five numbered points on one card, in the interface
// language.

#include "UI/Design/PageFrame.h"

class Policies : public PageFrame {
    Q_OBJECT
public:
    static constexpr int kPointCount = 5;

    explicit Policies(QWidget* parent = nullptr);
};
