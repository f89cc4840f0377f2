#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

// A preset size of a recorded area. Not stored: the recording plan keeps only the label.
struct RegionPreset {
    QString label;
    int width = 0; // pixels
    int height = 0;
    bool locksAspect = true;

    // "<width>x<height>-<label>", e.g. "1920x1080-1080p": rows of equal size differ by label.
    QString id() const;
    bool operator==(const RegionPreset&) const = default;

    // The nine built-in rows, in the order the record bar offers them (it shows the first six).
    static const QList<RegionPreset>& builtIn();
    // The first built-in row with that label.
    static std::optional<RegionPreset> named(const QString& label);
};

size_t qHash(const RegionPreset& preset, size_t seed = 0);

} // namespace velotrine
