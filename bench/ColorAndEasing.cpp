// Colour-string parsing and easing evaluation, one million calls each; ns per call.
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

constexpr int kCalls = 1'000'000;

template <typename Body> double nanosecondsPerCall(Body&& body)
{
    const auto begin = std::chrono::steady_clock::now();
    body();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - begin).count() / kCalls;
}

} // namespace

int main()
{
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
    const double nsColorNs = nanosecondsPerCall([&] {
        for (int i = 0; i < kCalls; ++i) {
            const auto color = ColorHex::nsColor(views[size_t(i) % views.size()]);
            checksum += color ? color->alpha() : -1;
        }
    });
    const double viewColorNs = nanosecondsPerCall([&] {
        for (int i = 0; i < kCalls; ++i) {
            const auto color = ColorHex::color(views[size_t(i) % views.size()]);
            checksum += color ? color->red() : -1;
        }
    });
    const double transparentNs = nanosecondsPerCall([&] {
        for (int i = 0; i < kCalls; ++i)
            checksum += ColorHex::isTransparent(views[size_t(i) % views.size()]) ? 1 : 0;
    });

    const CubicBezierEasing curves[]
        = { { 0.42, 0, 0.58, 1 }, { 0.42, 0, 1, 1 }, { 0, 0, 0.58, 1 }, { 0.2, 1.4, 0.6, -0.3 } };
    double sum = 0;
    const double easingNs = nanosecondsPerCall([&] {
        for (int i = 0; i < kCalls; ++i)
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
