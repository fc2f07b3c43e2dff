#pragma once
// What a test waits for, it waits for long enough on a busy machine: the
// QTRY_ macros without a time of their own wait up to 20 s rather than Qt
// Test's 5 s. A condition that holds ends the wait at once, so a passing
// test is no slower; only a failing one waits the whole time. Included by
// TestMain.h, which every test file includes, and by the support headers
// that wait.

#include <QTest>

#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 20000)
#define QTRY_VERIFY2(expr, messageExpression) QTRY_VERIFY2_WITH_TIMEOUT(expr, messageExpression, 20000)
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 20000)
