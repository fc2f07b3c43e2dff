#pragma once
// Kept in the provider list for its place; it holds nothing and no screen
// reads it.

#include "Providers/ChangeNotifier.h"

class Note_Provider : public ChangeNotifier {
    Q_OBJECT
public:
    explicit Note_Provider(QObject* parent = nullptr);
};
