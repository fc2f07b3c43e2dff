#pragma once
// Registered in the provider list; holds nothing.

#include "Providers/ChangeNotifier.h"

class ChatStart_Provider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit ChatStart_Provider(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};
