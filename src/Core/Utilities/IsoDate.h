#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace velotrine {

// The date form of stored documents: "2026-01-31T09:05:00Z", always UTC, whole seconds
// (a fraction is dropped, not rounded). An invalid date writes as the Unix epoch, so a
// stored document never holds a date that cannot be read back.
QString isoDateText(const QDateTime& date);

// Reads "YYYY-MM-DDTHH:MM:SS" followed by a zone: "Z" or an offset "+HH:MM" / "+HHMM"
// (either sign). A text without a zone, with a fraction of a second or with anything else
// around it gives nothing: a date whose zone would have to be guessed is refused.
std::optional<QDateTime> dateFromIsoText(QStringView text);

} // namespace velotrine
