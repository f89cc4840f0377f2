#pragma once

#include "Core/Utilities/EnumNames.h"

namespace velotrine {

// Which engine transcribes. Pickers show `automatic` (stored "auto") as `onDevice`, and a stored "auto" loads as
// `onDevice`.
enum class TranscriptEnginePreference { onDevice, elevenLabs, automatic };

template <> struct EnumNames<TranscriptEnginePreference> {
    static constexpr std::string_view typeName = "TranscriptEnginePreference";
    static constexpr EnumCase<TranscriptEnginePreference> cases[] = {
        { TranscriptEnginePreference::onDevice, "onDevice" },
        { TranscriptEnginePreference::elevenLabs, "elevenLabs" },
        { TranscriptEnginePreference::automatic, "auto" },
    };
};

} // namespace velotrine
