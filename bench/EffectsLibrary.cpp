// The effects library at a 240-px sidebar, at device pixel ratios 1 and 2 (each in a child
// process of its own scale factor): the cold render of each category until every tile shows its
// exact picture (Text; Captions with 5 saved styles; Media), a warm repaint of each category,
// the p50 of one text tile's font fitting and draw, and both caches' bytes after a sidebar sweep
// from 220 to 480 px. One figure per line.
#include "BenchOptions.h"
#include "BenchProcess.h"
#include "BenchTiming.h"

#include "App/AppState.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/SavedPresets.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Editor/Effects/EffectsLibraryPanel.h"
#include "Features/Editor/Effects/PresetTile.h"
#include "Features/Editor/Effects/PreviewRenderQueue.h"
#include "Features/Editor/Effects/TextEffectPreview.h"
#include "Features/Editor/Effects/VideoLookPreview.h"
#include "Render/Text/StyledTextPainter.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

using namespace velotrine;

namespace {

using bench::Clock;
using bench::elapsedMs;
using bench::median;

bool allExact(EffectsLibraryPanel& panel)
{
    if (PreviewRenderQueue::instance().pendingCount() > 0)
        return false;
    for (PresetTile* tile : panel.tiles(panel.category())) {
        if (!tile->visibleRegion().isEmpty() && !tile->showsExactPicture())
            return false;
    }
    return true;
}

// Shows the category with empty caches and runs events until every tile has its picture.
double coldRender(EffectsLibraryPanel& panel, EffectsLibraryCategory category)
{
    TextEffectPreview::cache().clear();
    VideoLookPreview::cache().clear();
    StyledTextPainter::clearCaches();
    const auto start = Clock::now();
    panel.setCategory(category);
    panel.repaint();
    while (!allExact(panel) && elapsedMs(start) < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        panel.repaint();
    }
    return elapsedMs(start);
}

double warmRepaint(EffectsLibraryPanel& panel, EffectsLibraryCategory category)
{
    panel.setCategory(category);
    std::vector<double> times;
    for (int run = 0, runs = bench::fullOrSmoke(40, 1); run < runs; ++run) {
        const auto start = Clock::now();
        panel.repaint();
        times.push_back(elapsedMs(start));
    }
    return median(times);
}

int runPass(const char* ratioName)
{
    QTemporaryDir scratch;
    UserDefaults defaults(scratch.filePath(QStringLiteral("defaults.json")));
    ProjectPackageStore::Services storeServices;
    const QString projects = scratch.filePath(QStringLiteral("Projects"));
    storeServices.projectsDirectory = [projects] { return projects; };
    AppState::Services services;
    services.defaults = &defaults;
    services.packageStore = std::make_shared<ProjectPackageStore>(std::move(storeServices));
    AppState state(std::move(services));
    QList<SavedCaptionStyle> saved;
    for (int n = 0; n < 5; ++n) {
        SavedCaptionStyle style;
        style.id = QUuid::createUuid();
        style.name = QStringLiteral("Saved %1").arg(n);
        style.style = TextClipStyle::subtitleDefault(QStringLiteral("Subtitle"));
        style.style.maxLines = n % 3;
        style.createdAt = QDateTime::currentDateTimeUtc();
        saved << style;
    }
    state.editorSettings().setSavedCaptionStyles(saved);

    EffectsLibraryPanel panel(state, {});
    panel.resize(240, 1400); // every tile on screen
    panel.show();
    const std::pair<EffectsLibraryCategory, const char*> categories[] = { { EffectsLibraryCategory::text, "text" },
        { EffectsLibraryCategory::captions, "captions" }, { EffectsLibraryCategory::media, "media" } };
    for (const auto& [category, name] : categories)
        std::printf("effects_cold_%s_@%s %.1f ms\n", name, ratioName, coldRender(panel, category));
    for (const auto& [category, name] : categories)
        std::printf("effects_warm_repaint_%s_@%s %.2f ms\n", name, ratioName, warmRepaint(panel, category));

    // Every text preset once, its kept layouts dropped first: the fitting and the draw of a
    // tile that was never drawn.
    std::vector<double> tiles;
    for (const EffectPresets::TextPreset& preset : EffectPresets::text()) {
        StyledTextPainter::clearCaches();
        const TextPreviewRequest request { preset.style, preset.previewSample, false, 1, QSizeF(72, 56),
            panel.devicePixelRatioF() };
        const auto start = Clock::now();
        const QImage picture = TextEffectPreview::render(request);
        tiles.push_back(elapsedMs(start));
        if (picture.isNull())
            return 1;
    }
    std::printf("effects_text_tile_fit_and_draw_p50_@%s %.2f ms\n", ratioName, median(tiles));

    for (const auto& [category, name] : categories) {
        panel.setCategory(category);
        for (int width = 220; width <= 480; width += bench::fullOrSmoke(1, 260)) {
            panel.resize(width, 1400);
            QCoreApplication::processEvents();
        }
        const auto start = Clock::now();
        while (!allExact(panel) && elapsedMs(start) < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    std::printf("effects_text_cache_after_sweep_@%s %.1f MiB\n", ratioName,
        double(TextEffectPreview::cache().cost()) / (1 << 20));
    std::printf("effects_look_cache_after_sweep_@%s %.1f MiB\n", ratioName,
        double(VideoLookPreview::cache().cost()) / (1 << 20));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string_view(argv[1]) == "--ratio") {
        qputenv("QT_SCALE_FACTOR", argv[2]);
        QApplication app(argc, argv);
        return runPass(argv[2]);
    }
    QCoreApplication app(argc, argv);
    int status = 0;
    const QStringList ratios = bench::smokeRun() ? QStringList { QStringLiteral("1") }
                                                 : QStringList { QStringLiteral("1"), QStringLiteral("2") };
    for (const QString& ratio : ratios) {
        QProcess pass;
        pass.setProcessChannelMode(QProcess::ForwardedChannels);
        bench::startThisBenchmark(pass, { QStringLiteral("--ratio"), ratio });
        if (!bench::finishedWell(pass))
            status = 1;
    }
    return status;
}
