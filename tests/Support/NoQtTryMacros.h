#pragma once

// Qt's QTRY_* checks report through QTest, which gtest does not read: a failed one prints
// nothing, ends the test early and leaves it green. Every test file gets this header first
// (the test binaries include it on their command line), so a QTRY_* does not compile; wait
// with test::waitUntil (Support/EventLoopWait.h) and assert its result instead.
#if __has_include(<QTest>)
#include <QTest>

#define VELOTRINE_NO_QTRY(...)                                                                                         \
    static_assert(false, "QTRY_* passes silently under gtest: use ASSERT_TRUE(test::waitUntil(...))")

#undef QTRY_VERIFY_WITH_TIMEOUT
#undef QTRY_VERIFY
#undef QTRY_VERIFY2_WITH_TIMEOUT
#undef QTRY_VERIFY2
#undef QTRY_COMPARE_WITH_TIMEOUT
#undef QTRY_COMPARE
#undef QTRY_COMPARE_EQ_WITH_TIMEOUT
#undef QTRY_COMPARE_EQ
#undef QTRY_COMPARE_NE_WITH_TIMEOUT
#undef QTRY_COMPARE_NE
#undef QTRY_COMPARE_LT_WITH_TIMEOUT
#undef QTRY_COMPARE_LT
#undef QTRY_COMPARE_LE_WITH_TIMEOUT
#undef QTRY_COMPARE_LE
#undef QTRY_COMPARE_GT_WITH_TIMEOUT
#undef QTRY_COMPARE_GT
#undef QTRY_COMPARE_GE_WITH_TIMEOUT
#undef QTRY_COMPARE_GE
#define QTRY_VERIFY_WITH_TIMEOUT VELOTRINE_NO_QTRY
#define QTRY_VERIFY VELOTRINE_NO_QTRY
#define QTRY_VERIFY2_WITH_TIMEOUT VELOTRINE_NO_QTRY
#define QTRY_VERIFY2 VELOTRINE_NO_QTRY
#define QTRY_COMPARE_WITH_TIMEOUT VELOTRINE_NO_QTRY
#define QTRY_COMPARE VELOTRINE_NO_QTRY
#define QTRY_COMPARE_EQ_WITH_TIMEOUT VELOTRINE_NO_QTRY
#define QTRY_COMPARE_EQ VELOTRINE_NO_QTRY
#define QTRY_COMPARE_NE_WITH_TIMEOUT VELOTRINE_NO_QTRY
#define QTRY_COMPARE_NE VELOTRINE_NO_QTRY
#define QTRY_COMPARE_LT_WITH_TIMEOUT VELOTRINE_NO_QTRY
#define QTRY_COMPARE_LT VELOTRINE_NO_QTRY
#define QTRY_COMPARE_LE_WITH_TIMEOUT VELOTRINE_NO_QTRY
#define QTRY_COMPARE_LE VELOTRINE_NO_QTRY
#define QTRY_COMPARE_GT_WITH_TIMEOUT VELOTRINE_NO_QTRY
#define QTRY_COMPARE_GT VELOTRINE_NO_QTRY
#define QTRY_COMPARE_GE_WITH_TIMEOUT VELOTRINE_NO_QTRY
#define QTRY_COMPARE_GE VELOTRINE_NO_QTRY
#endif
