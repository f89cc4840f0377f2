// Colour-string parsing and easing evaluation, one million calls each; ns per call.
#include "BenchOptions.h"
#include "Core/Models/ColorHex.h"
#include "Core/Models/ZoomEasing.h"
#include "Core/Utilities/NumberText.h"

#include <QString>
#include <QStringView>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace velotrine;

namespace {

template <typename Body> double nanosecondsPerCall(int calls, Body&& body)
{
    const auto begin = std::chrono::steady_clock::now();
    body();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - begin).count() / calls;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    const int calls = bench::fullOrSmoke(1'000'000, 1);
    // A realistic mix: opaque, translucent, transparent words, padded and unreadable strings.
    const std::vector<QString> samples = {
        QStringLiteral("#FF8800"),
        QStringLiteral("#1c1c1e"),
        QStringLiteral("FF880080"),
        QStringLiteral("  #3B82F6\n"),
        QStringLiteral("clear"),
        QStringLiteral("#A1B2C300"),
        QStringLiteral("#GG0000"),
        QStringLiteral("#FFF"),
    };
    std::vector<QStringView> views(samples.begin(), samples.end());

    long long checksum = 0;
    const double nsColorNs = nanosecondsPerCall(calls, [&] {
        for (int i = 0; i < calls; ++i) {
            const auto color = ColorHex::nsColor(views[size_t(i) % views.size()]);
            checksum += color ? color->alpha() : -1;
        }
    });
    const double viewColorNs = nanosecondsPerCall(calls, [&] {
        for (int i = 0; i < calls; ++i) {
            const auto color = ColorHex::color(views[size_t(i) % views.size()]);
            checksum += color ? color->red() : -1;
        }
    });
    const double transparentNs = nanosecondsPerCall(calls, [&] {
        for (int i = 0; i < calls; ++i)
            checksum += ColorHex::isTransparent(views[size_t(i) % views.size()]) ? 1 : 0;
    });

    const CubicBezierEasing curves[]
        = { { 0.42, 0, 0.58, 1 }, { 0.42, 0, 1, 1 }, { 0, 0, 0.58, 1 }, { 0.2, 1.4, 0.6, -0.3 } };
    double sum = 0;
    const double easingNs = nanosecondsPerCall(calls, [&] {
        for (int i = 0; i < calls; ++i)
            sum += curves[i & 3].evaluate(double(i % 1000) / 1000.0);
    });

    auto print = [](const char* label, double ns) { std::printf("%s: %s ns/call\n", label, fixedText(ns, 1).c_str()); };
    print("nsColor parse", nsColorNs);
    print("view colour parse", viewColorNs);
    print("isTransparent", transparentNs);
    print("easing evaluate", easingNs);
    std::fprintf(stderr, "checksum %lld %s\n", checksum, fixedText(sum, 3).c_str());
    return 0;
}
