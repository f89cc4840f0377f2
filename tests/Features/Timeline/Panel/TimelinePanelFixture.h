#pragma once

#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/HostClock.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "../../../Core/Timeline/TimelineTestClips.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace velotrine::test {

// The calls a panel sent, in order, as text.
struct PanelCalls {
    QStringList calls;
    void connect(TimelinePanelEvents& events)
    {
        QObject::connect(&events, &TimelinePanelEvents::filesDropped,
            [this](const QStringList& files, std::optional<TrackKind> track, std::int64_t layer, double start) {
                calls << QStringLiteral("files(%1,%2,%3,%4)")
                             .arg(files.join(QLatin1Char(';')), track ? enumName(*track) : QStringLiteral("none"))
                             .arg(layer)
                             .arg(start);
            });
        QObject::connect(&events, &TimelinePanelEvents::mediaDropped,
            [this](const QList<QUuid>& ids, std::optional<TrackKind> track, std::int64_t layer, double start) {
                calls << QStringLiteral("media(%1,%2,%3,%4)")
                             .arg(ids.size())
                             .arg(track ? enumName(*track) : QStringLiteral("none"))
                             .arg(layer)
                             .arg(start);
            });
        QObject::connect(
            &events, &TimelinePanelEvents::editSurfaceFocused, [this] { calls << QStringLiteral("focus"); });
        QObject::connect(&events, &TimelinePanelEvents::scrubBegan, [this] { calls << QStringLiteral("beginScrub"); });
        QObject::connect(&events, &TimelinePanelEvents::compoundOpenRequested,
            [this](const QUuid&) { calls << QStringLiteral("openCompound"); });
    }
};

inline std::shared_ptr<VelotrineProject> panelProject(QList<TimelineClip> clips)
{
    auto project = std::make_shared<VelotrineProject>();
    project->id = QUuid::createUuid();
    project->timeline.clips = std::move(clips);
    return project;
}

// A model with its own session, clock and engine, the host clock under the test's control.
struct PanelModelFixture {
    double now = 1000;
    HostClock::Override hostClock { [this] { return now; } };
    TimelineTestSession session;
    PlayheadClock& playheadClock = session.session().clock();
    PlaybackEngine& engine = session.session().engine();
    TimelinePanelModel model { session };
    PanelCalls calls;
    std::uint64_t revision = 0;

    PanelModelFixture() { calls.connect(model.events()); }

    void setProject(std::shared_ptr<const VelotrineProject> project, double timeOrigin = 0)
    {
        TimelinePanelInputs inputs = model.inputs();
        inputs.project = std::move(project);
        inputs.projectRevision = ++revision;
        inputs.timeOrigin = timeOrigin;
        inputs.hideUtilityLanes = true;
        model.setInputs(inputs);
    }
};

// A lane area of its own over a model fixture, laid out at a fixed size.
struct LaneAreaFixture : PanelModelFixture {
    std::unique_ptr<TimelineLaneArea> area;

    explicit LaneAreaFixture(QSize size = QSize(1000, 300))
    {
        area = std::make_unique<TimelineLaneArea>(model);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->resize(size);
    }
    QWidget* viewport() const { return area->viewport(); }

    QImage render()
    {
        QImage image(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        area->paintViewport(painter, viewport()->rect());
        return image;
    }
};

} // namespace velotrine::test
