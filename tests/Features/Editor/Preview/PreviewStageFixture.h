#pragma once

#include "Features/Editor/Preview/PreviewChangeWatcher.h"
#include "Features/Editor/Preview/PreviewLoader.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "Core/Timeline/CompositionTestClips.h"
#include "Features/Editor/Playback/FakeHostClock.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewSessionWatch.h"
#include "Features/Editor/Preview/PreviewTransport.h"
#include "Features/Editor/Preview/SingleShotScheduler.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace velotrine::test {

// Work due at host times of the fake clock; runDue() runs what is due.
class FakeScheduler final : public SingleShotScheduler {
public:
    explicit FakeScheduler(const FakeHostClock& host)
        : m_host(host)
    {
    }
    std::uint64_t schedule(double seconds, std::function<void()> work) override
    {
        m_work[++m_next] = { m_host.now() + seconds, std::move(work) };
        return m_next;
    }
    void cancel(std::uint64_t token) override { m_work.erase(token); }
    void runDue()
    {
        for (auto it = m_work.begin(); it != m_work.end();) {
            if (it->second.first <= m_host.now() + 1e-9) {
                auto work = std::move(it->second.second);
                it = m_work.erase(it);
                work();
            } else {
                ++it;
            }
        }
    }

private:
    const FakeHostClock& m_host;
    std::uint64_t m_next = 0;
    std::map<std::uint64_t, std::pair<double, std::function<void()>>> m_work;
};

// A stage without its widget: transport, loader and change watcher over a fake player, the
// fake host clock and a scheduler driven by it, in a temporary package.
class PreviewStageTest : public ::testing::Test {
protected:
    PreviewStageTest()
    {
        package = folder.path();
        inputs.packageURL = package;
        setScreen(QStringLiteral("Media/screen.mov"));
        makeFile(QStringLiteral("Media/screen.mov"), 10);
    }

    void setScreen(const QString& relativePath)
    {
        VelotrineProject project;
        project.id = projectID;
        MediaReference screen;
        screen.id = QUuid::createUuid();
        screen.relativePath = relativePath;
        project.media = { screen };
        TimelineClip clip = screenClip(0, 10, 0);
        clip.mediaID = screen.id;
        project.timeline.clips = { clip };
        project.interactionSounds.clicksEnabled = false;
        project.interactionSounds.typingEnabled = false;
        inputs.project = project;
    }

    QString makeFile(const QString& relativePath, double seconds, bool withVideo = true)
    {
        const QString path = QDir(package).filePath(relativePath);
        writeFileBytes(path, "x");
        if (withVideo)
            probe->addMovie(path, seconds);
        else
            probe->addSound(path, seconds);
        return path;
    }
    void removeFile(const QString& relativePath) { QFile::remove(QDir(package).filePath(relativePath)); }

    void runTasks()
    {
        while (!tasks.empty()) {
            auto task = std::move(tasks.front());
            tasks.erase(tasks.begin());
            task()();
        }
    }

    FakePreviewMediaPlayer* player() { return static_cast<FakePreviewMediaPlayer*>(state.player.get()); }
    QString playingFile()
    {
        if (!player() || !player()->currentItem())
            return {};
        const PreviewPlayerItem& item = *player()->currentItem();
        const auto segments = mediaSegments(*item.composition.track(item.screenVideoTrackId));
        return segments.empty() ? QString() : QDir(package).relativeFilePath(segments.front().filePath);
    }

    QTemporaryDir folder;
    QString package;
    QUuid projectID = QUuid::createUuid();
    std::shared_ptr<FakeMediaProbe> probe = std::make_shared<FakeMediaProbe>();
    FakeHostClock host;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PreviewSessionWatch changes { session };
    PlayheadClock& clock = session.clock();
    PlaybackEngine& engine = session.engine();
    PreviewPlayerState state;
    PreviewPlayerInputs inputs;
    FakeScheduler scheduler { host };
    std::vector<std::function<std::function<void()>()>> tasks;
    PreviewLoader* loaderPointer = nullptr;
    PreviewTransport transport { state, session, inputs, clock, engine,
        { [this] { loaderPointer->performLoadPlayer(); }, [this] { loaderPointer->clearPlayerObservers(); },
            [this] { loaderPointer->cancelLoadDebounce(); } } };
    PreviewLoader loader { state, session, inputs, transport, clock, scheduler,
        { [] { return std::make_unique<FakePreviewMediaPlayer>(); }, probe,
            [this](std::function<std::function<void()>()> work) { tasks.push_back(std::move(work)); } } };

    PreviewChangeWatcher watcher { state, session, changes, inputs, transport, loader, clock };

    void SetUp() override { loaderPointer = &loader; }
};

} // namespace velotrine::test
