#pragma once
// Registered in the provider list; holds nothing.

#include "Providers/ChangeNotifier.h"

class Chat_Provider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit Chat_Provider(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};
