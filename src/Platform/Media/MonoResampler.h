#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

namespace velotrine {

// Converts one channel of 32-bit float samples from one rate to another with libswresample,
// a chunk at a time. One thread at a time.
class MonoResampler {
public:
    // Throws VelotrineError (transcriptionFailed) "Could not prepare audio for
    // transcription." when the resampler cannot start.
    MonoResampler(int inputRate, int outputRate);
    ~MonoResampler();
    MonoResampler(const MonoResampler&) = delete;
    MonoResampler& operator=(const MonoResampler&) = delete;

    // The output for `count` more input samples (some may be held back for the filter).
    const std::vector<float>& process(const float* samples, qsizetype count);
    // What the filter still holds, at the end of the input.
    const std::vector<float>& flush() { return process(nullptr, 0); }

private:
    struct State;
    std::unique_ptr<State> m_state;
    std::vector<float> m_output;
};

} // namespace velotrine
