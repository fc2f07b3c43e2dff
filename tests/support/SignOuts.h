#pragma once
// The sign-outs a test causes, counted: while a SignOutCount lives, a
// sign-out resets the session and counts; the application's default comes
// back when it goes.

#include "Model/SessionValues.h"
#include "Services/AppServices.h"

#include <functional>

class SignOutCount {
public:
    SignOutCount()
    {
        services().setSignOutHandler([this](std::function<void()> done) {
            ++m_count;
            session().resetToSignedOut();
            if (done)
                done();
        });
    }
    ~SignOutCount() { services().setSignOutHandler(nullptr); }
    SignOutCount(const SignOutCount&) = delete;
    SignOutCount& operator=(const SignOutCount&) = delete;

    int count() const { return m_count; }

private:
    int m_count = 0;
};
