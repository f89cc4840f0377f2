// Builds the outline path of every line icon at 16 px, as a toolbar full of icons does on
// each repaint: once parsing the path data afresh for every request, and once as the
// application does, mapping the outline the loader keeps per icon.
#include "BenchOptions.h"
#include "Core/UI/LucideLoader.h"
#include "Core/UI/LucideShape.h"

#include <QGuiApplication>
#include <QTransform>

#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

template <class Build> double microsecondsPerIcon(int rounds, Build build)
{
    rounds = bench::fullOrSmoke(rounds, 1);
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round)
        for (const Lucide::Icon icon : Lucide::allIcons())
            build(icon);
    const double total = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return total / (rounds * double(Lucide::kIconCount));
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QRectF rect(0, 0, 16, 16);
    LucideLoader& loader = LucideLoader::shared();
    int elements = 0;
    for (const Lucide::Icon icon : Lucide::allIcons()) // first use reads the files
        elements += LucideShape::path(icon, rect).elementCount();
    const QTransform scale = QTransform::fromScale(16.0 / 24, 16.0 / 24);
    const double parsed = microsecondsPerIcon(100,
        [&](Lucide::Icon icon) { elements += scale.map(LucideShape::unitPath(loader.elements(icon))).elementCount(); });
    const double kept = microsecondsPerIcon(
        200, [&](Lucide::Icon icon) { elements += LucideShape::path(icon, rect).elementCount(); });
    std::printf("lucide_path_parsed_per_icon %.2f us\n", parsed);
    std::printf("lucide_path_parsed_all_icons %.1f us\n", parsed * double(Lucide::kIconCount));
    std::printf("lucide_path_per_icon %.2f us\n", kept);
    std::printf("lucide_path_all_icons %.1f us\n", kept * double(Lucide::kIconCount));
    return elements > 0 ? 0 : 1;
}
