// One evaluation of the preview stage at the shown time: the frame context with every active
// set and the transition, then the zoom camera, on the 2,000-clip project (with a screen lane
// and zoom blocks added) and on a 5,000-clip variant, at 100 successive times 1/30 s apart.
// One figure per line.
#include "BenchOptions.h"
#include "BenchSession.h"
#include "LargeProject.h"

#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewStageQueries.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/ExportFrameGeometry.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

VelotrineProject withScreenAndZooms(VelotrineProject project, int clips)
{
    const QList<TimelineClip> base = project.timeline.clips;
    for (int i = int(base.size()); i < clips; ++i) {
        TimelineClip clip = base[i % base.size()];
        clip.id = QUuid::createUuid();
        clip.start = MediaTime(clip.start.seconds + 1000.0 * (i / base.size()));
        project.timeline.clips.append(clip);
    }
    for (int i = 0; i < 40; ++i) {
        TimelineClip screen;
        screen.id = QUuid::createUuid();
        screen.track = TrackKind::screen;
        screen.kind = ClipKind::screenVideo;
        screen.mediaID = project.media[0].id;
        screen.start = MediaTime(i * 25.0);
        screen.duration = MediaTime(25);
        screen.sourceIn = MediaTime(i * 25.0);
        project.timeline.clips.append(screen);
        ZoomBlock zoom;
        zoom.id = QUuid::createUuid();
        zoom.range = MediaRange { MediaTime(i * 25.0 + 5), MediaTime(i * 25.0 + 15) };
        zoom.strength = 2;
        zoom.followCursor = true;
        project.timeline.zooms.append(zoom);
    }
    return project;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    // The session's window actions need a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const VelotrineProject large = bench::largeProject();
    for (const int clips : bench::smokeRun() ? std::vector<int> { 2000 } : std::vector<int> { 2000, 5000 }) {
        PreviewPlayerInputs inputs;
        inputs.project = withScreenAndZooms(large, clips);
        bench::BenchSession benchSession;
        EditorSession& session = benchSession.session;
        PlayheadClock& clock = session.clock();
        PreviewPlayerState state;
        PreviewLiveEdits edits(inputs, session, state, clock);
        PreviewStageQueries queries(inputs, session, state, edits, clock);
        const QSizeF size(1280, 720);
        const CanvasPresentationLayout::Result layout
            = ExportFrameRenderer::presentationLayout(inputs.project->canvas, size, QSizeF(2560, 1440));
        state.sampleTime = 100;
        (void)queries.evaluate(); // builds the clip index once, as the first frame does
        double total = 0;
        double worst = 0;
        double sink = 0;
        const int times = bench::fullOrSmoke(100, 1);
        for (int i = 0; i < times; ++i) {
            state.sampleTime = 100 + i / 30.0;
            const double start = HostClock::now();
            const PreviewFrameContext frame = queries.evaluate();
            const ZoomLayout::Frame zoom = queries.zoomTransform(state.sampleTime, layout, size, frame);
            const double spent = (HostClock::now() - start) * 1000.0;
            sink += zoom.scale + double(frame.activeTextClips.size());
            total += spent;
            worst = std::max(worst, spent);
        }
        std::printf(
            "stage evaluation %d clips mean %.3f ms\n", int(inputs.project->timeline.clips.size()), total / times);
        std::printf("stage evaluation %d clips worst %.3f ms\n", int(inputs.project->timeline.clips.size()), worst);
        std::fprintf(stderr, "(%.1f)\n", sink);
    }
    return 0;
}
