#pragma once

#include "Core/Models/TextClipStyle.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QPaintDevice;

namespace velotrine {

// Font lookup for text clips over the system font catalogue (fontconfig through Qt).
// A face name is "Family Style" ("DejaVu Sans Bold"); weights use the 0 to 15 scale of
// stored projects (5 regular, 6 medium, 8 semibold, 9 bold, 11 heavy).
// Sizes are pixels: fonts are meant for layouts on textLayoutDevice(), whose 72 dpi make a
// point one pixel, so fractional pixel sizes stay exact.
namespace TextFonts {

std::optional<QString> resolveFaceName(const QString& name);
std::optional<QString> resolveFamilyName(const QString& name);

// The face of a family whose weight is closest to `weight` (0 to 15), or nothing.
std::optional<QFont> fontInFamily(const QString& family, double pixelSize, int weight);

// The font of a style at a pixel size: its family and weight, else the system font of the
// weight; italic and small capitals applied.
QFont styleFont(const TextClipStyle& style, double pixelSize);

int weightScale(TextClipStyle::Weight weight);

// The font menu's suggested names, the system font (the empty name) first; most are absent
// on Linux, where choosing one keeps the name and the drawing falls back.
QStringList recommendedFamilies();
// The installed families, sorted without regard to case; read afresh on every call.
QStringList installedFamilies();

// The 0 to 15 weight of a Qt weight (100 to 900).
int weightScaleOfQtWeight(int qtWeight);

// The device every text layout measures against (72 dpi). One per thread.
const QPaintDevice* textLayoutDevice();

} // namespace TextFonts

} // namespace velotrine
