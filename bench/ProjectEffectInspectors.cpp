// The project-effect inspectors with every section open, on a 2,000-clip project:
// - canvas refresh: setInputs with a changed canvas (mean under 1 ms, p95 under 2 ms);
// - cursor refresh: the same with a changed cursor, after the first build (mean under 1 ms,
//   p95 under 2 ms);
// - first grid build: the cursor look grid's first build, its pictures drawn with cold
//   CursorGlyph caches (under 30 ms), then the whole inspector's first build;
// - menu build: filling the Backgrounds "Library" menu from a folder of 2,000 files
//   (under 50 ms).
#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "BenchOptions.h"
#include "Core/Models/CursorEnhancement.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Editor/Inspector/ProjectEffects/CanvasInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/CursorInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/CursorInspectorEdits.h"
#include "LargeProject.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace velotrine;

namespace {

double effectBenchMillisecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void printEffectBenchFigures(const char* label, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    const double p95 = times[std::min(times.size() - 1, std::size_t(0.95 * double(times.size())))];
    std::printf("%s: mean %s ms, p95 %s ms (%zu runs)\n", label, fixedText(mean, 3).c_str(), fixedText(p95, 3).c_str(),
        times.size());
}

template <typename Inspector> void openEverySection(Inspector& inspector)
{
    for (InspectorAccordion* accordion : inspector.accordions())
        accordion->setExpanded(true);
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The drop-in folders of a private home, never the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    bench::printLoadAverage("load");
    const VelotrineProject project = bench::largeProject();
    std::printf("clips: %lld, media: %lld\n", static_cast<long long>(project.timeline.clips.size()),
        static_cast<long long>(project.media.size()));

    // The look grid first, while CursorGlyph has loaded and drawn nothing yet: the chips and
    // their pictures, as the inspector builds them.
    CursorInspectorInputs cursorInputs;
    cursorInputs.cursor = project.cursor;
    cursorInputs.packageURL = home.path();
    cursorInputs.onChange = [](const CursorEnhancement&) {};
    // The font database loads on the first text measured: not the grid's cost.
    QFontMetrics(QFont()).height();
    {
        const auto gridBegin = std::chrono::steady_clock::now();
        InspectorChipGrid grid(56, 8);
        grid.setMaximumChipWidth(72);
        for (const CursorLook look : selectableCursorLooks()) {
            auto* chip = new CursorLookChip(look);
            chip->setPicture(CursorLookChip::pictureFor(look, cursorInputs.cursor, cursorInputs.packageURL, 1));
            grid.addChip(chip);
        }
        std::printf("first cursor grid build (13 chips, cold CursorGlyph caches): %s ms\n",
            fixedText(effectBenchMillisecondsSince(gridBegin), 3).c_str());
    }
    const auto buildBegin = std::chrono::steady_clock::now();
    CursorInspector cursor(cursorInputs);
    std::printf("first cursor inspector build (every row and chip picture): %s ms\n",
        fixedText(effectBenchMillisecondsSince(buildBegin), 3).c_str());
    cursor.resize(360, 1200);
    cursor.show();
    openEverySection(cursor);
    std::vector<double> cursorTimes;
    const CursorLook looks[] = { CursorLook::pointer, CursorLook::ring, CursorLook::windows, CursorLook::hand3d };
    for (int i = 0, count = bench::fullOrSmoke(600, 1); i < count; ++i) {
        CursorInspectorInputs next = cursorInputs;
        next.cursor.scale = 0.6 + (i % 190) / 100.0;
        next.cursor.look = looks[i % 4];
        next.cursor.clickHighlightEnabled = i % 3 != 0;
        const auto begin = std::chrono::steady_clock::now();
        cursor.setInputs(next);
        cursorTimes.push_back(effectBenchMillisecondsSince(begin));
    }
    printEffectBenchFigures("cursor refresh (setInputs, changed cursor, every section open)", cursorTimes);

    CanvasInspectorInputs canvasInputs;
    canvasInputs.canvas = project.canvas;
    canvasInputs.project = &project;
    canvasInputs.onChange = [](const CanvasSettings&) {};
    CanvasInspector canvas(canvasInputs);
    canvas.resize(360, 1800);
    canvas.show();
    openEverySection(canvas);
    std::vector<double> canvasTimes;
    const CanvasSettings::BackgroundKind kinds[] = { CanvasSettings::BackgroundKind::solid,
        CanvasSettings::BackgroundKind::video, CanvasSettings::BackgroundKind::image };
    for (int i = 0, count = bench::fullOrSmoke(600, 1); i < count; ++i) {
        CanvasInspectorInputs next = canvasInputs;
        next.canvas.padding = i % 120;
        next.canvas.backgroundKind = kinds[(i / 50) % 3];
        const auto begin = std::chrono::steady_clock::now();
        canvas.setInputs(next);
        canvasTimes.push_back(effectBenchMillisecondsSince(begin));
    }
    printEffectBenchFigures("canvas refresh (setInputs, changed canvas, every section open)", canvasTimes);

    const QString folder = DropAssetLibrary::shared().directory(DropAssetLibrary::Kind::backgrounds);
    for (int i = 0, count = bench::fullOrSmoke(2000, 2); i < count; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("background %1.%2").arg(i).arg(i % 2 ? "png" : "mov")));
        if (!file.open(QIODevice::WriteOnly))
            std::printf("cannot write the library folder\n");
    }
    std::vector<double> menuTimes;
    for (int round = 0, rounds = bench::fullOrSmoke(10, 1); round < rounds; ++round) {
        const auto begin = std::chrono::steady_clock::now();
        emit canvas.libraryMenu()->aboutToShow();
        menuTimes.push_back(effectBenchMillisecondsSince(begin));
    }
    std::printf("library menu entries: %lld\n", static_cast<long long>(canvas.libraryMenu()->actions().size()));
    printEffectBenchFigures("Backgrounds Library menu build (2,000 files in the folder)", menuTimes);
    cursor.prepareForRemoval();
    canvas.prepareForRemoval();
    bench::printLoadAverage("load after");
    return 0;
}
