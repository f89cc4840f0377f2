#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <span>

namespace velotrine {

// The final result of recognising one slice of speech: the best hypothesis as text and its
// words with their times, in seconds from the start of the slice.
struct SpeechSnapshot {
    struct Segment {
        double timestamp = 0;
        double duration = 0;
        QString text;
        bool operator==(const Segment&) const = default;
    };

    QString formatted;
    QList<Segment> segments; // in order

    bool operator==(const SpeechSnapshot&) const = default;
};

// One slice of a file's speech: mono 16 kHz samples and where they start in the file.
struct SpeechSlice {
    static constexpr int kSampleRate = 16000;

    std::span<const std::int16_t> samples;
    double offsetSeconds = 0;

    double durationSeconds() const { return double(samples.size()) / kSampleRate; }
};

// A speech recogniser loaded for one language. Made once per transcription (loading a model
// takes about a second) and used by one thread at a time; slices are recognised one after
// another.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;

    // Recognises one slice. Throws VelotrineError (transcriptionFailed) when decoding fails.
    virtual SpeechSnapshot recognize(const SpeechSlice& slice) = 0;
};

} // namespace velotrine
