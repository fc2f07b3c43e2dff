#pragma once
// Registered in the provider list; holds nothing.

#include "Providers/ChangeNotifier.h"

class User_Search_Provider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit User_Search_Provider(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};
