// The transcript and captions panel with 2,000 cues and 2,000 captions: building and first
// painting each list at 240 × 900, one playhead tick while playing, a full viewport painted
// while scrolling, and placing 2,000 captions over 2,000 (perform included).

#include "App/AppState.h"
#include "BenchAppState.h"
#include "BenchOptions.h"
#include "BenchTiming.h"
#include "Core/Media/TranscriptStore.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Editor/Captions/TimedLineList.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanel.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanelModel.h"
#include "Features/Editor/Captions/TranscriptionRun.h"
#include "Features/Editor/Shell/EditorController.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;
using bench::elapsedMs;
using bench::percentile;

namespace {

// The transcript's lines.
int lineCount() { return bench::fullOrSmoke(2000, 4); }

void print(const char* what, double value, const char* unit)
{
    std::printf("%s: %s %s\n", what, fixedQText(value, 3).toUtf8().constData(), unit);
}

QString lineText(int index)
{
    return index % 5 == 0 ? QStringLiteral("open the file menu and choose export, then pick a folder for the movie")
                          : QStringLiteral("line %1 of the spoken text").arg(index);
}

VelotrineProject benchProject()
{
    VelotrineProject project;
    project.id = QUuid::createUuid();
    project.metadata.title = QStringLiteral("Captions");
    for (int index = 0; index < lineCount(); ++index) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.track = TrackKind::captions;
        clip.kind = ClipKind::caption;
        clip.start = MediaTime(index * 2.0);
        clip.duration = MediaTime(1.8);
        clip.textStyle = TextClipStyle::subtitleDefault(lineText(index));
        clip.label = lineText(index);
        project.timeline.clips.append(clip);
    }
    project.transcriptRelativePath = QString::fromLatin1(TranscriptStore::kRelativePath);
    return project;
}

ProjectTranscript benchTranscript()
{
    ProjectTranscript transcript { {}, QStringLiteral("Edited timeline"), QStringLiteral("en_US") };
    for (int index = 0; index < lineCount(); ++index) {
        TranscriptCue cue;
        cue.id = QUuid::createUuid();
        cue.start = index * 2.0 + 0.5;
        cue.end = cue.start + 1.5;
        cue.text = lineText(index);
        transcript.cues.append(cue);
    }
    return transcript;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchAppState bench;
    AppState& state = *bench.state;
    const VelotrineProject project = benchProject();
    TranscriptStore::save(benchTranscript(), bench.writePackage(QStringLiteral("Captions.zephyrcut"), project),
        project.timeline.duration().seconds);
    if (!bench.open(QStringLiteral("Captions.zephyrcut"), project)) {
        std::printf("the project did not open\n");
        return 1;
    }
    EditorController::Services services;
    services.defaults = &bench.defaults;
    EditorController controller(state, std::move(services));

    for (const auto mode :
        { TranscriptCaptionsPanelModel::Mode::transcript, TranscriptCaptionsPanelModel::Mode::captions }) {
        const bool transcript = mode == TranscriptCaptionsPanelModel::Mode::transcript;
        const auto begin = std::chrono::steady_clock::now();
        auto* model = new TranscriptCaptionsPanelModel(state, controller, controller.transcriptionRun());
        model->setMode(mode);
        TranscriptCaptionsPanel panel(model);
        panel.resize(240, 900);
        QPixmap picture(panel.size());
        panel.render(&picture);
        print(transcript ? "build and first paint, 2000 cues at 240x900"
                         : "build and first paint, 2000 captions at 240x900",
            elapsedMs(begin), "ms");

        TimedLineList& list = *panel.list();
        panel.show();
        QApplication::processEvents();
        std::vector<double> ticks;
        QPixmap viewport(list.viewport()->size());
        for (int step = 0, steps = bench::fullOrSmoke(2000, 1); step < steps; ++step) {
            const auto tick = std::chrono::steady_clock::now();
            list.setPlayheadSeconds(step * 0.1);
            QApplication::processEvents(); // the repaint of the rows the tick changed
            ticks.push_back(elapsedMs(tick));
        }
        print(transcript ? "playhead tick p95, cues" : "playhead tick p95, captions", percentile(ticks, 0.95), "ms");
        std::printf("row widgets: %lld\n",
            static_cast<long long>(list.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() - 1));

        std::vector<double> scrolls;
        for (int step = 0, steps = bench::fullOrSmoke(200, 1); step < steps; ++step) {
            list.verticalScrollBar()->setValue(step * 37);
            const auto paint = std::chrono::steady_clock::now();
            list.viewport()->render(&viewport);
            scrolls.push_back(elapsedMs(paint));
        }
        print(transcript ? "full viewport paint while scrolling p95, cues"
                         : "full viewport paint while scrolling p95, captions",
            percentile(scrolls, 0.95), "ms");

        if (!transcript) {
            model->setApplyMode(CaptionApplyMode::replaceExisting);
            const auto apply = std::chrono::steady_clock::now();
            model->applyCaptions();
            print("applyCaptions replacing 2000 captions with 2000", elapsedMs(apply), "ms");
            std::printf("status: %s\n", model->status().value_or(QString()).toUtf8().constData());
        }
    }
    return 0;
}
