#pragma once

#include "Core/Models/TextClipStyle.h"

#include <QString>

#include <array>

namespace velotrine {

// The text inspector's eleven sections, top to bottom.
enum class TextInspectorSection {
    content,
    layout,
    typography,
    fill,
    background,
    stroke,
    shadow,
    effects,
    path,
    words,
    motion
};

inline constexpr std::array kTextInspectorSections = { TextInspectorSection::content, TextInspectorSection::layout,
    TextInspectorSection::typography, TextInspectorSection::fill, TextInspectorSection::background,
    TextInspectorSection::stroke, TextInspectorSection::shadow, TextInspectorSection::effects,
    TextInspectorSection::path, TextInspectorSection::words, TextInspectorSection::motion };

// A stroke this thin or thinner counts as none.
inline constexpr double kTextStrokeListedAbove = 0.2;

QString textInspectorSectionTitle(TextInspectorSection section, bool isCaption);
// Whether the section is listed for the shown style. A text still attached to a path keeps
// its "Path" section while no path is offered, so it can be detached.
bool textInspectorSectionListed(
    TextInspectorSection section, const TextClipStyle& style, bool isCaption, bool pathsOffered);

} // namespace velotrine
