// The timeline's overview strip over 2,000 main-picture clips (and 200 music clips),
// offscreen, 148 + 1,000 wide: the strip's paint with its lists cached, the rebuild of its
// lists for a new project revision, and beside them the straightforward walk for the visual
// ends. Median and 95th percentile of each, in milliseconds.
#include "BenchOptions.h"
#include "BenchSession.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Panel/TimelineOverviewLists.h"
#include "Features/Timeline/Panel/TimelineOverviewStrip.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace velotrine;

namespace {

constexpr int kOverviewClips = 2000;

struct OverviewFigures {
    double median;
    double p95;
};

OverviewFigures overviewFiguresOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[std::min(samples.size() - 1, size_t(q * (samples.size() - 1)))]; };
    return { at(0.5), at(0.95) };
}

void printOverview(const char* what, OverviewFigures figures, const char* aim)
{
    std::printf("%s median: %.3f ms\n", what, figures.median);
    std::printf("%s p95: %.3f ms%s%s%s\n", what, figures.p95, aim ? " (aim < " : "", aim ? aim : "", aim ? ")" : "");
}

std::shared_ptr<VelotrineProject> overviewProject()
{
    auto project = std::make_shared<VelotrineProject>();
    project->id = QUuid::createUuid();
    double start = 0;
    for (int i = 0; i < kOverviewClips; ++i) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = ClipKind::screenVideo;
        clip.track = TrackKind::screen;
        clip.start = MediaTime(start);
        clip.duration = MediaTime(0.5 + (i % 7) * 0.3);
        // Now touching, now a small gap, now a real one.
        start += clip.duration.seconds + (i % 3 == 0 ? 0.05 : (i % 3 == 1 ? 0 : 0.4));
        project->timeline.clips.append(clip);
    }
    for (int i = 0; i < 200; ++i) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = ClipKind::music;
        clip.track = TrackKind::music;
        clip.start = MediaTime(i * 12.0);
        clip.duration = MediaTime(8);
        project->timeline.clips.append(clip);
    }
    // Stored out of order, as edits leave them.
    std::reverse(project->timeline.clips.begin(), project->timeline.clips.end());
    return project;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    velotrine::bench::BenchSession window;
    TimelinePanelModel model(window.session);
    const std::shared_ptr<VelotrineProject> project = overviewProject();
    TimelinePanelInputs inputs;
    inputs.project = project;
    inputs.projectRevision = 1;
    model.setInputs(inputs);
    model.setTimelinePaneWidth(1148);
    window.session.setTimelineZoom(10);
    TimelineOverviewStrip strip(model);
    strip.resize(1148, strip.height());
    QImage image(strip.size(), QImage::Format_ARGB32_Premultiplied);

    std::vector<double> paints;
    for (int round = 0, rounds = bench::fullOrSmoke(200, 1); round < rounds; ++round) {
        // A scroll step between paints, as the lanes report one.
        model.setTimelineScrollOrigin(QPointF(-round * 40.0, 0));
        image.fill(Qt::transparent);
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&image);
        strip.paintStrip(painter);
        painter.end();
        paints.push_back(timer.nsecsElapsed() / 1e6);
    }
    printOverview("overview strip paint, 2000 clips, lists cached", overviewFiguresOf(paints), "2");

    std::vector<double> rebuilds;
    std::vector<double> walks;
    for (int round = 0, rounds = bench::fullOrSmoke(50, 1); round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const TimelineOverviewLists lists = TimelineOverviewLists::build(project->timeline);
        rebuilds.push_back(timer.nsecsElapsed() / 1e6);
        QList<TimelineOverviewBar> walked = lists.mainPicture;
        timer.restart();
        TimelineOverviewLists::walkVisualEnds(walked);
        walks.push_back(timer.nsecsElapsed() / 1e6);
        if (walked != lists.mainPicture)
            std::fprintf(stderr, "the walk and the search disagree\n");
    }
    printOverview("overview lists rebuild, 2000 clips", overviewFiguresOf(rebuilds), "2");
    printOverview("overview visual ends by the walk alone, 2000 clips", overviewFiguresOf(walks), nullptr);
    return 0;
}
