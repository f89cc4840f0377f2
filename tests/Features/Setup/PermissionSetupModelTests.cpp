// The setup panel's content and its checks over time, on a fake system and a manual clock.

#include "Features/Setup/PermissionSetupView.h"

#include "Core/UI/VelotrineTheme.h"
#include "Features/Setup/PermissionSetupFixture.h"
#include "Support/EventLoopWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::PermissionSetupFixture;
using Row = PermissionSetupView::Row;

QColor labelColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }
QColor green() { return VelotrineTheme::systemColor(VelotrineTheme::SystemColor::green); }

TEST(PermissionSetupView, showsEachSnapshotAsItsRowsBannersAndFooter)
{
    enum class Setup { nothing, nothingRequested, everything, bothBanners, cameraRepairOnly, noMicrophone };
    struct Case {
        const char* name;
        Setup setup;
        QString screenButton; // empty: "On"
        bool required; // the badge's colour: green when granted, danger when not
        QString footer;
        bool screenBanner;
        bool deviceBanner;
        bool hint;
    };
    const Case cases[] = {
        { "nothing granted, never asked", Setup::nothing, QStringLiteral("Enable"), false, QStringLiteral("Open Later"),
            false, false, true },
        { "nothing granted, asked before", Setup::nothingRequested, QStringLiteral("Settings"), false,
            QStringLiteral("Open Later"), false, false, true },
        { "everything granted", Setup::everything, QString(), true, QStringLiteral("Continue"), false, false, false },
        { "both repair banners", Setup::bothBanners, QStringLiteral("Enable"), false, QStringLiteral("Open Later"),
            true, true, true },
        { "the camera alone shows the device banner", Setup::cameraRepairOnly, QString(), true,
            QStringLiteral("Continue"), false, true, false },
        { "no microphone is nothing to repair", Setup::noMicrophone, QString(), true, QStringLiteral("Continue"), false,
            false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PermissionSetupFixture fixture;
        fixture.grantNothing();
        switch (c.setup) {
        case Setup::nothing:
            break;
        case Setup::nothingRequested:
            fixture.defaults.setValue(QString::fromLatin1(PermissionService::requestedScreenCaptureKey), true);
            break;
        case Setup::everything:
            fixture.grantAll();
            break;
        case Setup::bothBanners:
            fixture.system.preflight = true;
            fixture.system.audio = CaptureAuthorization::denied;
            break;
        case Setup::cameraRepairOnly:
            fixture.grantAll();
            fixture.system.video = CaptureAuthorization::denied;
            break;
        case Setup::noMicrophone:
            fixture.grantAll();
            fixture.system.audio = CaptureAuthorization::restricted;
            break;
        }
        PermissionSetupView view(*fixture.model);
        fixture.model->start();
        const bool screenOn = c.screenButton.isEmpty();
        EXPECT_EQ(view.rowStateLabel(Row::screenRecording)->isVisibleTo(&view), screenOn);
        EXPECT_EQ(view.rowButton(Row::screenRecording)->isVisibleTo(&view), !screenOn);
        if (!screenOn) {
            EXPECT_EQ(view.rowButton(Row::screenRecording)->text(), c.screenButton);
        }
        EXPECT_EQ(view.requiredBadge()->text(), QStringLiteral("Required"));
        EXPECT_EQ(labelColor(view.requiredBadge()), c.required ? green() : VelotrineTheme::danger());
        EXPECT_EQ(view.primaryButton()->text(), c.footer);
        EXPECT_EQ(view.screenRepairBanner()->isVisibleTo(&view), c.screenBanner);
        EXPECT_EQ(view.deviceRepairBanner()->isVisibleTo(&view), c.deviceBanner);
        EXPECT_EQ(view.accessibilityHint()->isVisibleTo(&view), c.hint);
        for (const Row row : { Row::microphone, Row::camera, Row::accessibility }) {
            const bool granted = view.rowStateLabel(row)->isVisibleTo(&view);
            EXPECT_NE(granted, view.rowButton(row)->isVisibleTo(&view));
            if (granted) {
                EXPECT_EQ(view.rowStateLabel(row)->text(), QStringLiteral("On"));
                EXPECT_EQ(labelColor(view.rowStateLabel(row)), green());
            } else {
                EXPECT_EQ(view.rowButton(row)->text(), QStringLiteral("Allow"));
            }
        }
        EXPECT_EQ(view.size(), PermissionSetupView::kSize);
    }
}

TEST(PermissionSetupView, theHintComesAfterTheRowsAndBeforeThePrompt_andLongTextsWrapInsideTheFixedSize)
{
    PermissionSetupFixture fixture;
    fixture.grantNothing();
    fixture.system.preflight = true; // the long repair message shows
    fixture.system.audio = CaptureAuthorization::denied;
    PermissionSetupView view(*fixture.model);
    view.show();
    fixture.model->start();
    fixture.model->requestMicrophone(); // a refused request leaves its prompt
    ASSERT_TRUE(view.promptLabel()->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return view.column()->width() > 0; }));
    QApplication::processEvents();

    const QWidget* column = view.column();
    const auto top = [&](const QWidget* widget) { return widget->mapTo(column, QPoint()).y(); };
    EXPECT_GT(top(view.accessibilityHint()), top(view.rowButton(Row::accessibility)));
    EXPECT_GT(top(view.promptLabel()), top(view.accessibilityHint()));
    EXPECT_EQ(view.size(), PermissionSetupView::kSize);
    const int columnWidth = column->width();
    for (const QLabel* label : column->findChildren<QLabel*>()) {
        if (!label->isVisible())
            continue;
        EXPECT_LE(label->mapTo(column, QPoint(label->width(), 0)).x(), columnWidth) << label->text().toStdString();
    }
    EXPECT_EQ(view.findChild<QScrollArea*>()->horizontalScrollBar()->maximum(), 0);
}

TEST(PermissionSetupModel, openedWhileCaptureWorks_itStaysUp_andContinuesOnceWhenCaptureTurnsOnLater)
{
    PermissionSetupFixture fixture;
    fixture.grantAll();
    QSignalSpy continued(fixture.model.get(), &PermissionSetupModel::continued);
    fixture.model->start();
    EXPECT_TRUE(fixture.model->snapshot().screenRecording);
    ASSERT_TRUE(fixture.clock.isArmed());
    EXPECT_EQ(fixture.clock.armedDelay, PermissionSetupModel::kRecheckInterval);
    ASSERT_TRUE(fixture.clock.fire());
    EXPECT_EQ(continued.count(), 0) << "capture that already worked is the baseline, not a grant";

    // Reopened with capture off: the user grants it, the next check continues once.
    fixture.model->stop();
    fixture.model->reset();
    fixture.system.failingListings = -1;
    fixture.model->start();
    fixture.model->requestMicrophone(); // leaves no prompt: granted
    fixture.system.audio = CaptureAuthorization::denied;
    fixture.model->requestMicrophone();
    ASSERT_TRUE(fixture.model->lastPrompt().has_value());
    EXPECT_EQ(continued.count(), 0);
    fixture.system.failingListings = 0;
    ASSERT_TRUE(fixture.clock.fire());
    EXPECT_EQ(continued.count(), 1);
    EXPECT_FALSE(fixture.model->lastPrompt().has_value()) << "the prompt clears as capture turns on";
    ASSERT_TRUE(fixture.clock.fire());
    ASSERT_TRUE(fixture.clock.fire());
    EXPECT_EQ(continued.count(), 1) << "exactly once";
}

TEST(PermissionSetupModel, aRefusedMicrophoneRequestKeepsAllow_andSaysWhatToDo)
{
    PermissionSetupFixture fixture;
    fixture.grantNothing();
    fixture.system.audio = CaptureAuthorization::denied;
    PermissionSetupView view(*fixture.model);
    fixture.model->start();
    view.rowButton(Row::microphone)->click();
    EXPECT_TRUE(view.rowButton(Row::microphone)->isVisibleTo(&view));
    EXPECT_EQ(view.rowButton(Row::microphone)->text(), QStringLiteral("Allow"));
    EXPECT_EQ(view.promptLabel()->text(),
        QStringLiteral("Add your user to the audio group (or allow Zephyrcut in your desktop's privacy settings), "
                       "log out and back in, then click Allow."));
    EXPECT_TRUE(view.promptLabel()->isVisibleTo(&view));
}

// The Camera and Microphone prompts name what stands in the way: a device the user may not
// open, or none at all.
TEST(PermissionSetupModel, aRefusedDeviceRequestSaysWhatStandsInTheWay)
{
    struct Case {
        const char* what;
        Row row;
        CaptureAuthorization status;
        std::optional<QString> prompt;
    };
    const Case cases[] = {
        { "a camera the user may not open", Row::camera, CaptureAuthorization::denied,
            QStringLiteral("Add your user to the video group (or allow Zephyrcut in your desktop's privacy settings), "
                           "log out and back in, then click Allow.") },
        { "no camera at all", Row::camera, CaptureAuthorization::restricted,
            QStringLiteral("No camera was found. Connect one, then click Allow.") },
        { "a camera that opens", Row::camera, CaptureAuthorization::authorized, std::nullopt },
        { "a sound server that refuses the user", Row::microphone, CaptureAuthorization::denied,
            QStringLiteral("Add your user to the audio group (or allow Zephyrcut in your desktop's privacy settings), "
                           "log out and back in, then click Allow.") },
        { "no microphone at all", Row::microphone, CaptureAuthorization::restricted,
            QStringLiteral("No microphone was found. Connect one, then click Allow.") },
        { "a microphone that records", Row::microphone, CaptureAuthorization::authorized, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PermissionSetupFixture fixture;
        fixture.grantNothing();
        (c.row == Row::camera ? fixture.system.video : fixture.system.audio) = c.status;
        PermissionSetupView view(*fixture.model);
        fixture.model->start();
        view.rowButton(c.row)->click();
        EXPECT_EQ(fixture.model->lastPrompt(), c.prompt);
        EXPECT_EQ(view.promptLabel()->isVisibleTo(&view), c.prompt.has_value());
        EXPECT_EQ(view.deviceRepairBanner()->isVisibleTo(&view), c.status == CaptureAuthorization::denied);
    }
}

TEST(PermissionSetupModel, refreshIsDisabledDuringItsOwnRefreshOnly)
{
    PermissionSetupFixture fixture;
    fixture.grantNothing();
    PermissionSetupView view(*fixture.model);
    fixture.model->start();
    QList<bool> enabledDuringCheck;
    fixture.system.duringPreflight = [&] { enabledDuringCheck.append(view.refreshButton()->isEnabled()); };
    ASSERT_TRUE(fixture.clock.fire());
    view.refreshButton()->click();
    ASSERT_TRUE(fixture.clock.fire());
    EXPECT_EQ(enabledDuringCheck, (QList<bool> { true, false, true }));
    EXPECT_TRUE(view.refreshButton()->isEnabled());
}

TEST(PermissionSetupModel, aCheckDueInsideARequestWaitsForTheRequestsOwnCheck)
{
    // The screen request spins an event loop while it waits; a check that falls due then
    // must not run inside another check.
    PermissionSetupFixture fixture;
    fixture.grantNothing();
    fixture.model->start();
    int nested = 0;
    int depth = 0;
    fixture.system.duringPreflight = [&] {
        ++depth;
        if (depth > 1)
            ++nested;
        if (fixture.clock.isArmed())
            fixture.clock.fire(); // the re-check falls due right now
        --depth;
    };
    fixture.model->refreshFromButton();
    EXPECT_EQ(nested, 0);
    EXPECT_TRUE(fixture.model->isRunning());
    EXPECT_TRUE(fixture.clock.isArmed()) << "the skipped check arms the next one";
}

TEST(PermissionSetupView, returnPressesThePrimaryButtonUnderEitherTitle)
{
    for (const bool screenOn : { false, true }) {
        PermissionSetupFixture fixture;
        if (screenOn)
            fixture.grantAll();
        else
            fixture.grantNothing();
        PermissionSetupView view(*fixture.model);
        view.show();
        QApplication::setActiveWindow(&view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        fixture.model->start();
        EXPECT_EQ(view.primaryButton()->text(), screenOn ? QStringLiteral("Continue") : QStringLiteral("Open Later"));
        QSignalSpy continued(fixture.model.get(), &PermissionSetupModel::continued);
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_EQ(continued.count(), 1) << "screen on: " << screenOn;
    }
}

} // namespace
} // namespace velotrine
