#pragma once

#include "Core/Models/CanvasGuide.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/WebcamLayout.h"
#include "Core/Utilities/EnumNames.h"

#include <QList>
#include <QString>

#include <optional>

namespace velotrine {

// The one-click canvas layouts: where the screen recording, a b-roll picture and the webcam
// go, the guides laid down with them and the webcam picture-in-picture style. Stored and
// identified by case name; declared in menu order.
enum class CompositionLayoutPreset {
    soloCenter,
    soloLeft,
    soloRight,
    soloTop,
    soloBottom,
    duoSideBySide,
    duoTopBottom,
    duoFocusPiP,
    stackedRight,
    focusPiP,
    sideBySide,
    stackedLeft,
    stackedBottom,
    topBottom,
    stackedTop,
};

template <> struct EnumNames<CompositionLayoutPreset> {
    static constexpr std::string_view typeName = "CompositionLayoutPreset";
    static constexpr EnumCase<CompositionLayoutPreset> cases[] = {
        { CompositionLayoutPreset::soloCenter, "soloCenter" },
        { CompositionLayoutPreset::soloLeft, "soloLeft" },
        { CompositionLayoutPreset::soloRight, "soloRight" },
        { CompositionLayoutPreset::soloTop, "soloTop" },
        { CompositionLayoutPreset::soloBottom, "soloBottom" },
        { CompositionLayoutPreset::duoSideBySide, "duoSideBySide" },
        { CompositionLayoutPreset::duoTopBottom, "duoTopBottom" },
        { CompositionLayoutPreset::duoFocusPiP, "duoFocusPiP" },
        { CompositionLayoutPreset::stackedRight, "stackedRight" },
        { CompositionLayoutPreset::focusPiP, "focusPiP" },
        { CompositionLayoutPreset::sideBySide, "sideBySide" },
        { CompositionLayoutPreset::stackedLeft, "stackedLeft" },
        { CompositionLayoutPreset::stackedBottom, "stackedBottom" },
        { CompositionLayoutPreset::topBottom, "topBottom" },
        { CompositionLayoutPreset::stackedTop, "stackedTop" },
    };
};

// The geometry of the layouts, in canvas fractions (x and widths of the canvas width, y and
// heights of its height, y down; a transform's x and y are its centre). Pure functions
// except for the fresh guide ids; any thread.
namespace CompositionLayout {

// The measured pictures, each width / height as shown.
struct MediaAspects {
    double screen = 16.0 / 9; // the canvas aspect when it cannot be measured
    std::optional<double> broll;
    std::optional<double> camera; // 16/9 when missing
};

struct Frames {
    LayerTransform screen;
    std::optional<LayerTransform> broll; // none for the one-picture layouts
    std::optional<LayerTransform> camera; // only for the three-picture layouts
    QList<CanvasGuide> guides; // fresh ids on every call
    std::optional<WebcamLayout> webcam; // the picture-in-picture style some layouts set
};

// The menu title ("Centered", "Focus + PiP", ...).
QString title(CompositionLayoutPreset preset);

// The layouts that suit a canvas shape (portrait below 0.92, landscape above 1.08, else
// square; NaN is square) and a picture count (fewer than 2, 2, more), in menu order.
QList<CompositionLayoutPreset> available(double canvasAspect, int pictureCount);

// The layout for a canvas aspect (at least 0.5) and the pictures (each at least 0.3; a
// missing b-roll takes the screen's aspect, a missing camera 16/9).
Frames frames(CompositionLayoutPreset preset, double canvasAspect, const MediaAspects& media);

} // namespace CompositionLayout

} // namespace velotrine
