#pragma once

#include "Core/Models/CanvasGradientSpec.h"

#include <QList>
#include <QString>

namespace velotrine {

// A ready-made canvas background offered by the gradient editor. Built in, never stored:
// a spec keeps the id of its preset in `presetID`.
struct CanvasGradientPreset {
    QString id;
    QString name;
    CanvasGradientSpec spec;

    bool operator==(const CanvasGradientPreset&) const = default;
};

// The three preset groups, sixteen each, in a fixed order: a new recording picks its mesh
// background by position. Each list is built once on first use (safe from any thread) and
// never changes; stop and blob ids differ from one run to the next.
namespace CanvasGradientPresets {
const QList<CanvasGradientPreset>& mesh();
const QList<CanvasGradientPreset>& linear();
const QList<CanvasGradientPreset>& radial();
} // namespace CanvasGradientPresets

} // namespace velotrine
