// The text inspector on a 500-clip project through a real AppState, wired as the column
// wires it (the live road, the commit through finishLiveClipEdit, the echo of every project
// change back into setInputs). A "Size" drag tick on a caption of 300 words with 20
// keyframes, from the value to the end of the echo's refresh, with every section open:
// p95 under 8 ms; the same for a hue drag on the Fill colour. A playback refresh (setInputs
// with a moving playhead): p95 under 2 ms.
#include "App/AppState.h"
#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "BenchAppState.h"
#include "BenchOptions.h"
#include "BenchTiming.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Editor/Inspector/Text/TextClipInspector.h"
#include "Features/Editor/Inspector/Text/TextClipInspectorModel.h"
#include "Features/Editor/Inspector/Text/TextFillSections.h"
#include "Features/Editor/Inspector/Text/TextTypographySection.h"
#include "LargeProject.h"

#include <QApplication>
#include <QColor>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

constexpr int kInspectorBenchClips = 500;
constexpr int kCaptionWords = 300;
constexpr int kCaptionKeyframes = 20;

void printInspectorBenchFigures(const char* label, const std::vector<double>& times, bool median)
{
    if (median)
        std::printf("%s p50: %s ms\n", label, fixedText(bench::percentile(times, 0.5), 3).c_str());
    std::printf("%s p95: %s ms\n", label, fixedText(bench::percentile(times, 0.95), 3).c_str());
}

TimelineClip wordyCaption()
{
    QStringList words;
    for (int i = 0; i < kCaptionWords; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    const QString text = words.join(QLatin1Char(' '));
    TimelineClip caption;
    caption.id = makeUuid();
    caption.kind = ClipKind::caption;
    caption.track = TrackKind::captions;
    caption.start = MediaTime(100);
    caption.duration = MediaTime(60);
    caption.textStyle = TextClipStyle::subtitleDefault(text);
    caption.textStyle->wordTimings = TextClipStyle::evenWordTimings(text, caption.duration.seconds);
    caption.transform.width = 0.8;
    caption.transform.height = 0.3;
    for (int k = 0; k < kCaptionKeyframes; ++k) {
        LayerKeyframe key;
        key.id = makeUuid();
        key.time = 3.0 * k;
        key.transform = caption.transform;
        key.transform.x = 0.3 + 0.01 * k;
        key.textStyle = caption.textStyle;
        caption.keyframes.append(key);
    }
    return caption;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::printLoadAverage("load");
    bench::BenchAppState bench;
    AppState& state = *bench.state;
    VelotrineProject project = bench::largeProject();
    project.timeline.clips.resize(std::min(project.timeline.clips.size(), qsizetype(kInspectorBenchClips - 1)));
    const TimelineClip caption = wordyCaption();
    project.timeline.clips.append(caption);
    const QString package = bench.writePackage(QStringLiteral("Text.zephyrcut"), project);
    QCoro::waitFor(state.openProject(package));
    std::printf("clips: %lld, caption words: %d, keyframes: %d\n",
        static_cast<long long>(state.currentProject()->timeline.clips.size()), kCaptionWords, kCaptionKeyframes);

    double playhead = caption.start.seconds + 1.0;
    QSet<QUuid> selection;
    const auto inputs = [&] {
        TextInspectorInputs in;
        for (const TimelineClip& clip : state.currentProject()->timeline.clips)
            if (clip.id == caption.id)
                in.common.clip = clip;
        in.common.playheadSeconds = playhead;
        in.common.selectedKeyframeIDs = selection;
        in.common.setSelectedKeyframeIDs = [&selection](const QSet<QUuid>& ids) { selection = ids; };
        in.common.onLive = [&state](const TimelineClip& live) { state.replaceClipLive(live); };
        in.common.onCommit = [&state](const TimelineClip& before, const TimelineClip& after) {
            state.finishLiveClipEdit(before, after);
        };
        in.canvasWidth = double(state.currentProject()->canvas.width);
        in.canvasHeight = double(state.currentProject()->canvas.height);
        in.setContentFocused = [](bool) {};
        in.pendingEdits = &state;
        return in;
    };

    TextClipInspector inspector(inputs());
    inspector.resize(360, 2400);
    inspector.show();
    QApplication::processEvents();
    for (InspectorAccordion* accordion : inspector.accordions())
        accordion->setExpanded(true);
    QObject::connect(&state, &AppState::currentProjectChanged, &inspector, [&] { inspector.setInputs(inputs()); });

    InspectorSlider* size = inspector.typographySection().sizeSlider();
    std::vector<double> ticks;
    for (int round = 0, rounds = bench::fullOrSmoke(3, 1); round < rounds; ++round)
        for (int i = 0, count = bench::fullOrSmoke(120, 1); i < count; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            emit size->valueEdited(20 + (i % 100));
            ticks.push_back(bench::elapsedMs(begin));
        }
    printInspectorBenchFigures("caption Size drag tick (value to refreshed echo, every section open)", ticks, true);

    // The Fill "Color" hue strip: each step of the drag is a colour edit through the route.
    InAppColorSelector* fill = inspector.fillSections().fillColor();
    std::vector<double> hues;
    for (int i = 0, count = bench::fullOrSmoke(120, 1); i < count; ++i) {
        const QString hex = QColor::fromHsvF(float(i % 100) / 100.0f, 0.85f, 1.0f).name().toUpper();
        const auto begin = std::chrono::steady_clock::now();
        emit fill->colorEdited(ColorEdit { hex, std::nullopt });
        hues.push_back(bench::elapsedMs(begin));
    }
    printInspectorBenchFigures("caption Fill hue drag tick (every section open)", hues, false);

    // The drags' burst goes out first, so playback samples the keyframes as it does idle.
    state.flushPendingEdits();
    std::printf("burst committed: %s\n", inspector.model().hasPendingCommit() ? "no" : "yes");
    std::vector<double> refreshes;
    for (int i = 0, count = bench::fullOrSmoke(600, 1); i < count; ++i) {
        playhead = caption.start.seconds + i / 60.0;
        const TextInspectorInputs next = inputs();
        const auto begin = std::chrono::steady_clock::now();
        inspector.setInputs(next);
        refreshes.push_back(bench::elapsedMs(begin));
    }
    printInspectorBenchFigures("playback refresh (setInputs, moving playhead, every section open)", refreshes, false);
    inspector.prepareForRemoval();
    bench::printLoadAverage("load after");
    return 0;
}
