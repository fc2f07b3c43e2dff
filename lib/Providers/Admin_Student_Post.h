#pragma once
// Registered in the provider list; holds nothing.

#include "Providers/ChangeNotifier.h"

class Admin_Student_Post : public ChangeNotifier {
    Q_OBJECT
public:
    explicit Admin_Student_Post(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};
