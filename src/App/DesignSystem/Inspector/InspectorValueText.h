#pragma once

#include <QString>

#include <optional>

namespace velotrine {

// The text rules of the inspector's typed value boxes and number fields. Numbers are
// written with a full stop whatever the locale, and typed text is read in the C locale
// with a comma accepted as the decimal separator.
struct InspectorValueText {
    double lower = 0;
    double upper = 1;
    bool hasRange = true; // number fields may have none
    int decimals = 0; // 0 or less shows a whole number
    QString prefix;
    QString suffix;
    double displayScale = 1;
    std::optional<QString> zeroDisplay; // shown while |value| < 0.0001
    bool isSigned = false;

    // What a commit does: the value to write (none: write nothing) and the new text.
    struct Commit {
        std::optional<double> write;
        QString text;
    };

    // x (display units) clamped to the scaled range and written with `decimals`; "0"
    // when x is not finite.
    QString formatNumber(double x) const;
    QString displayText(double value) const;
    QString editingText(double value) const;
    // Typed text against the current value: clamps, writes only a change of more than
    // 0.0001, and reverts text that is not a finite number.
    Commit commitValueBox(const QString& draft, double current) const;
    // The number field's reading: the unit is the suffix, no scale, no zero word.
    Commit commitNumberField(const QString& draft, double current) const;

    double clamped(double value) const;

    // Half away from zero: 2.5 gives 3, -2.5 gives -3.
    static double roundHalfAway(double x);
    // A whole number in decimal digits, or the fixed-point form beyond the 64-bit range.
    static QString wholeNumberText(double rounded);
    // A number read as a whole in the C locale's strtod notation, finite only.
    static std::optional<double> finiteNumber(const QString& text);

    static constexpr double kWriteThreshold = 0.0001;
};

} // namespace velotrine
