#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace velotrine {

// One user action of a colour selector: the colour string to write and, when the opacity
// rule sets it, the host's separate opacity of the same fill. A host makes one command of
// it, never one for the colour and another for the opacity.
struct ColorEdit {
    QString hex;
    std::optional<double> opacity;

    bool operator==(const ColorEdit&) const = default;
};

// A quick swatch of the selector's chip.
struct QuickNeutral {
    QString title;
    QString hex;

    bool operator==(const QuickNeutral&) const = default;
};

// The HSB reading of the bound colour, each 0...1.
struct HueState {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;

    bool operator==(const HueState&) const = default;
};

// The colour selector's rules, without widgets. Every string the selector writes is in
// the normalised form (ColorHex::normalizedSelectorHex). `opacity` arguments are the
// host's bound opacity, none when the host binds none; the edits then carry none either.
namespace ColorSelectorRules {

// "Transparent", "Black", "Gray" and "White".
const QList<QuickNeutral>& defaultQuickNeutrals();

// The hex field's text: "CLEAR" for a transparent value, else the normalised text
// without its "#".
QString fieldForm(QStringView hex);

// The opacity rule for a visible colour: 1 when the bound opacity is below 0.05, else
// none (the opacity stays).
std::optional<double> visibleOpacity(std::optional<double> opacity);

// A quick swatch (or any value picked whole): transparent writes "#00000000" and an
// opacity of 0, anything else its normalised form and the visible rule.
ColorEdit quickPick(QStringView hex, std::optional<double> opacity);
bool isSelectedQuick(QStringView entryHex, QStringView boundHex);

// A committed field text: none when the entry is rejected (the field then shows the
// bound value again).
std::optional<ColorEdit> commit(QStringView draft, std::optional<double> opacity);

// What Return or a focus loss of the hex field does. `typed` says whether the user typed
// since the field took focus or since the last commit; `draftSource` is the bound value
// the draft was last taken from. With nothing typed and a bound value that changed from
// outside meanwhile, nothing is written and the field shows the new value, so an undo or
// a keyframe seen while the field had focus is not reverted.
struct FieldCommit {
    std::optional<ColorEdit> edit;
    QString fieldText;
};
FieldCommit commitField(
    QStringView draft, bool typed, QStringView draftSource, QStringView boundHex, std::optional<double> opacity);

// The HSB reading of the bound value as it stands (unreadable reads as black); a
// transparent value keeps `previous`.
HueState syncHSB(QStringView boundHex, HueState previous);

// A hue from the strip: clamped to 0...1 (NaN as 0), a saturation below 0.15 lifted to
// 0.85 and a brightness below 0.2 to 1; it writes six opaque digits and the visible rule.
struct HueEdit {
    HueState state;
    ColorEdit edit;
};
HueEdit hueEdit(double hue, HueState state, std::optional<double> opacity);

// The hue under the pointer at `x` on a strip `width` wide with a thumb `thumbSize` across.
double hueAt(double x, double width, double thumbSize);

// "Use Color" of the sheet's colour: its hexString (six or eight digits); an alpha below
// 0.01 sets the opacity to 0, otherwise the visible rule.
ColorEdit useColor(const QColor& color, std::optional<double> opacity);

// The chip's swatch: clear for a transparent value, else the value's colour, else the
// draft's, else black.
QColor resolvedSwatch(QStringView boundHex, QStringView draft);

// The colour the sheet opens with: the bound value as it stands, black when unreadable.
QColor sheetColor(QStringView boundHex);

} // namespace ColorSelectorRules

} // namespace velotrine
