#pragma once

namespace velotrine {

// The kinds of main source, each with its own side panel of the record bar.
enum class SourcePanel { screen, window, area, device };

// The recording options the rail switches.
enum class RecordBarOption { microphone, systemAudio, webcam, clickSounds, typingSounds };

} // namespace velotrine
