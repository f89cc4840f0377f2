#pragma once

#include "Core/Utilities/EnumNames.h"

namespace velotrine {

// Which engine speaks a voiceover script: a system voice of this machine or an ElevenLabs
// voice. Stored by its case name; `mac` is a stored name kept for files and preferences of
// every platform.
enum class VoiceoverEngine { mac, elevenLabs };

template <> struct EnumNames<VoiceoverEngine> {
    static constexpr std::string_view typeName = "VoiceoverEngine";
    static constexpr EnumCase<VoiceoverEngine> cases[] = {
        { VoiceoverEngine::mac, "mac" },
        { VoiceoverEngine::elevenLabs, "elevenLabs" },
    };
};

} // namespace velotrine
