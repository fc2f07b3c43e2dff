#pragma once
// Asks the application store whether a newer version is published and, if so,
// starts the store's own update. On this platform there is no store service:
// the query fails and nothing happens.

#include "Providers/ChangeNotifier.h"

#include <memory>

class StoreUpdateService;

class Provider_Check_of_Update : public ChangeNotifier {
    Q_OBJECT
public:
    explicit Provider_Check_of_Update(QObject* parent = nullptr);
    ~Provider_Check_of_Update() override;

    bool isChecking() const { return m_isChecking; }

    // The store service used (tests install a fake).
    void setStoreService(std::shared_ptr<StoreUpdateService> service);

    // caller names the calling place; "splash" suppresses the no-update
    // and the failure messages.
    void checkForUpdate(const QString& caller);
    // What the user is told when the store cannot be asked.
    static QString updateCheckFailedText();

private:
    bool m_isChecking = false;
    std::shared_ptr<StoreUpdateService> m_service;
};
