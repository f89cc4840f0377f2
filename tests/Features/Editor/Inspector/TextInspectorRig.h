#pragma once

#include "Features/Editor/Inspector/InspectorTestHost.h"
#include "Features/Editor/Inspector/Text/TextClipInspectorModel.h"
#include "Support/ManualCommitTimer.h"

#include <memory>

namespace velotrine::test {

inline TimelineClip textRigTitle(const QString& text = QStringLiteral("Hello there"))
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::overlays;
    clip.kind = ClipKind::title;
    clip.start = MediaTime(2);
    clip.duration = MediaTime(4);
    clip.textStyle = TextClipStyle::titleDefault(text);
    clip.transform.width = 0.4;
    clip.transform.height = 0.2;
    return clip;
}

inline TimelineClip textRigCaption(const QString& text = QStringLiteral("one two three"))
{
    TimelineClip clip = textRigTitle(text);
    clip.track = TrackKind::captions;
    clip.kind = ClipKind::caption;
    clip.textStyle = TextClipStyle::subtitleDefault(text);
    clip.textStyle->wordTimings = TextClipStyle::evenWordTimings(text, clip.duration.seconds);
    return clip;
}

inline LayerKeyframe textRigKeyframe(double time, const TimelineClip& clip)
{
    LayerKeyframe keyframe;
    keyframe.id = QUuid::createUuid();
    keyframe.time = time;
    keyframe.transform = clip.transform;
    keyframe.textStyle = clip.textStyle;
    return keyframe;
}

// One text clip in a project on a real AppState, a text inspector model on it with the
// hand-moved commit timer, and the host's echo of every project change, as the column does.
struct TextInspectorRig {
    explicit TextInspectorRig(const TimelineClip& clip, const QList<TimelineClip>& others = {})
        : host(rigProject(clip, others))
        , id(clip.id)
    {
    }

    static VelotrineProject rigProject(const TimelineClip& clip, const QList<TimelineClip>& others)
    {
        VelotrineProject project = titledProject(QStringLiteral("Text"));
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        project.timeline.clips.append(clip);
        project.timeline.clips.append(others);
        return project;
    }

    TextClipInspectorModel& make()
    {
        model
            = std::make_unique<TextClipInspectorModel>(host.textInputs(id), std::make_unique<ManualCommitTimer>(clock));
        host.echo = [this] {
            if (model)
                model->setInputs(host.textInputs(id));
        };
        model->appear();
        return *model;
    }

    void wait(int milliseconds) { ManualCommitTimer::advance(clock, milliseconds); }
    TimelineClip stored() { return host.clip(id); }
    int lives() const { return int(host.callsStartingWith(QStringLiteral("live")).size()); }
    int commits() const { return int(host.commits.size()); }

    InspectorTestHost host;
    QUuid id;
    ManualCommitTimer::State clock;
    std::unique_ptr<TextClipInspectorModel> model;
};

} // namespace velotrine::test
