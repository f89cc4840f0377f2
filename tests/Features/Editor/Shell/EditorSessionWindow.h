#pragma once

#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Actions/EditorTransportActions.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace velotrine::test {

// One editor window as the program builds it: the real actions and hooks, the real timeline
// panel and the preview column, each handed the session of the window's controller.
struct SessionWindow {
    explicit SessionWindow(const std::function<void(VelotrineProject&)>& extend = {})
    {
        VelotrineProject project = editorProject(ids);
        if (extend)
            extend(project);
        harness.openWith(QStringLiteral("Session.zephyrcut"), project);
        EditorView::Options options;
        options.controller.defaults = &defaults;
        // No narration take opens a microphone here.
        options.controller.ensureMicrophone = [] { return false; };
        options.center = [this](EditorController& controller, QWidget* parent) -> QWidget* {
            PreviewLoader::Environment environment { [] { return std::make_unique<FakePreviewMediaPlayer>(); },
                std::make_shared<FakeMediaProbe>(), [](std::function<std::function<void()>()>) {} };
            column = new EditorPreviewColumn(controller, std::move(environment), parent);
            return column;
        };
        view = std::make_unique<EditorView>(*harness.state, std::move(options));
        view->resize(1480, 920);
        view->show();
        QApplication::processEvents();
    }

    EditorController& controller() { return view->controller(); }
    EditorSession& session() { return controller().session(); }
    PreviewPlayer& stage() const { return *column->stage(); }
    const VelotrineProject& project() const { return *harness.state->currentProject(); }

    // A stage point of a canvas fraction, at view scale 1.
    QPointF at(double x, double y) const
    {
        const QRectF fitted = stage().geometry().fitted;
        return { fitted.left() + x * fitted.width(), fitted.top() + y * fitted.height() };
    }
    void send(QEvent::Type type, QPointF where)
    {
        QMouseEvent event(type, where, stage().mapToGlobal(where),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(++timestamp);
        QApplication::sendEvent(&stage(), &event);
    }
    void click(QPointF where)
    {
        send(QEvent::MouseButtonPress, where);
        send(QEvent::MouseButtonRelease, where);
    }
    void activate()
    {
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
    void pressSpace()
    {
        // Presses closer together than the toggle's debounce count as one.
        const PlaybackEngine& engine = session().engine();
        ASSERT_TRUE(test::waitUntil(
            [&] { return HostClock::now() - engine.lastToggleHost >= EditorTransportActions::kToggleDebounce; }));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : view.get(), Qt::Key_Space);
    }

    EditorProjectIDs ids;
    AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("editor-defaults.json")) };
    std::unique_ptr<EditorView> view;
    EditorPreviewColumn* column = nullptr;
    quint64 timestamp = 100;
};

} // namespace velotrine::test
