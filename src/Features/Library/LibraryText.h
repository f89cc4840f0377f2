#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>

namespace velotrine::LibraryText {

// Whole seconds, halves away from zero: "m:ss" below an hour, else "h:mm:ss". A value
// that is not finite reads "0:00"; one beyond 64-bit seconds is clamped first.
QString formatDuration(double seconds);

// Decimal KB, MB or GB with at most 0, 1 or 2 fraction digits, the unit chosen after rounding;
// 0 bytes or less read "Zero KB".
QString formatByteCount(std::int64_t bytes, const QLocale& locale = QLocale());

// The abbreviated date and short time of the locale ("Mar 4, 2026 at 9:05 AM").
QString formatDateTime(const QDateTime& when, const QLocale& locale = QLocale());

} // namespace velotrine::LibraryText
