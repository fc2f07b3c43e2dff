#pragma once
// Registered in the provider list; holds nothing.

#include "Providers/ChangeNotifier.h"

class ChatSearch_Provider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit ChatSearch_Provider(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};
