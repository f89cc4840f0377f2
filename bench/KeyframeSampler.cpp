// Posing a clip per frame: microseconds per transform sample for 2, 20 and 200 keyframes.
#include "BenchOptions.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"

#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

QList<LayerKeyframe> keyframes(int count, double length)
{
    QList<LayerKeyframe> keys;
    for (int i = 0; i < count; ++i) {
        LayerKeyframe key;
        key.id = makeUuid();
        key.time = length * i / (count - 1);
        key.transform.x = (i % 2) ? 0.2 : 0.8;
        key.transform.rotation = i * 5.0;
        key.transform.aspectLocked = true;
        key.easing = (i % 3 == 0) ? ZoomEasing::bezier : ZoomEasing::easeInOut;
        keys.append(key);
    }
    return keys;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    constexpr double kLength = 60;
    const int kSamples = bench::fullOrSmoke(200'000, 1);
    for (int count : { 2, 20, 200 }) {
        const QList<LayerKeyframe> keys = keyframes(count, kLength);
        const LayerTransform base;
        double sink = 0;
        const auto begin = std::chrono::steady_clock::now();
        for (int i = 0; i < kSamples; ++i)
            sink += LayerKeyframeSampler::transform(kLength * i / kSamples, base, keys, true).x;
        const auto end = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double, std::micro>(end - begin).count() / kSamples;
        std::printf("transform sample, %d keyframes: %s us/call\n", count, fixedText(us, 3).c_str());
        std::fprintf(stderr, "checksum %s\n", fixedText(sink, 3).c_str());
    }
    return 0;
}
