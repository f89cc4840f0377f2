#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/TextClipStyle.h"

#include <QString>

namespace velotrine {

class TextClipInspectorModel;

// The text inspector's derived values, read once per refresh and handed to every section.
struct TextInspectorShown {
    TextClipStyle style;
    LayerTransform pose;
    bool isCaption = false;
    bool hasSelectedKeys = false;
    QString keyframeHint; // empty: no hint

    static TextInspectorShown of(const TextClipInspectorModel& model);
};

} // namespace velotrine
