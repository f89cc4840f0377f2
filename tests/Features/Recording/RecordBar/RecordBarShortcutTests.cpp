#include "RecordBarTestHost.h"

#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "Features/Recording/RecordBar/RecordBarCropSizeCard.h"
#include "Features/Recording/RecordBar/RecordBarPanelFooter.h"
#include "Features/Recording/RecordBar/RecordBarPlanColumn.h"
#include "Features/Recording/RecordBar/RecordBarSidePanel.h"
#include "Features/Recording/RecordBar/RecordingFloatingBar.h"

#include <QLineEdit>
#include <QTest>

using namespace velotrine;
using namespace velotrine::test;

namespace {

using PhaseKind = RecordingController::Phase::Kind;

class RecordBarShortcutTest : public RecordBarModelTest {
protected:
    // The bar in a window of its own that has the keyboard.
    RecordBarModel* showBar(std::unique_ptr<RecordingFloatingBar>& bar)
    {
        RecordBarModel* barModel = model.release();
        bar = std::make_unique<RecordingFloatingBar>(false, barModel);
        bar->resize(720, 640);
        bar->show();
        bar->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(bar.get()));
        return barModel;
    }
    void settle(RecordBarModel* barModel)
    {
        for (int i = 0; i < 200 && barModel->isStarting(); ++i)
            QCoreApplication::processEvents();
    }
    void waitForPhase(PhaseKind phase)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return host->controller->phase().kind == phase; }, 30000));
    }
};

} // namespace

TEST_F(RecordBarShortcutTest, ReturnStartsUnlessACropFieldHasTheFocus)
{
    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::customArea; });
    std::unique_ptr<RecordingFloatingBar> bar;
    RecordBarModel* barModel = showBar(bar);
    barModel->appear();
    ASSERT_NE(bar->sidePanel(), nullptr);
    RecordBarCropSizeCard* card = bar->sidePanel()->planColumn()->cropSizeCard();
    ASSERT_NE(card, nullptr);
    card->widthField()->setFocus();
    QTest::keyClick(card->widthField(), Qt::Key_Return);
    QTest::keyClick(card->widthField(), Qt::Key_Enter);
    settle(barModel);
    EXPECT_EQ(barModel->banner(), std::nullopt) << "no start, so no plan check either";
    EXPECT_TRUE(host->capture->starts.isEmpty());

    // Outside a field Return runs the start: here its plan check, as nothing is drawn yet.
    bar->setFocus();
    QTest::keyClick(bar.get(), Qt::Key_Return);
    settle(barModel);
    EXPECT_EQ(barModel->banner(), QStringLiteral("Draw a region first"));

    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::display; });
    barModel->setBanner(std::nullopt);
    QTest::keyClick(bar.get(), Qt::Key_Enter);
    settle(barModel);
    EXPECT_EQ(host->controller->phase().kind, PhaseKind::recording);
    EXPECT_EQ(host->capture->starts.size(), 1);
    QTest::keyClick(bar.get(), Qt::Key_Return);
    settle(barModel);
    EXPECT_EQ(host->capture->starts.size(), 1) << "Return starts nothing while recording";
}

TEST_F(RecordBarShortcutTest, TheStopChordStopsOnceAndLeavesAnArmedHotkeyToStopItself)
{
    std::unique_ptr<RecordingFloatingBar> bar;
    RecordBarModel* barModel = showBar(bar);
    host->controller->startFlow();
    ASSERT_EQ(host->controller->phase().kind, PhaseKind::recording);

    // Armed: the application-wide hotkey stops; the bar's own chord must not stop again.
    hotkeyArmed = true;
    QTest::keyClick(bar.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(host->controller->phase().kind, PhaseKind::recording);
    EXPECT_TRUE(host->opened.isEmpty());

    hotkeyArmed = false;
    QTest::keyClick(bar.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return host->opened.size() == 1; }, 30000));
    EXPECT_EQ(host->calls.count(QStringLiteral("open")), 1);
    // A stop begins with the press, by hiding the webcam preview.
    const QStringList calls = host->calls;
    QTest::keyClick(bar.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(host->calls, calls) << "nothing more to stop";
    EXPECT_EQ(host->opened.size(), 1);
    (void)barModel;
}

TEST_F(RecordBarShortcutTest, ACameraWhosePreviewFailsShowsWhyAndKeepsTheChoice)
{
    cameras = { CameraInfo { QStringLiteral("cam-a"), QStringLiteral("Laptop"), QStringLiteral("Built-in") },
        CameraInfo { QStringLiteral("cam-b"), QStringLiteral("Studio"), QStringLiteral("External") } };
    setPlan([](RecordingConfiguration& plan) {
        plan.captureWebcam = true;
        plan.webcamDeviceUniqueID.reset();
    });
    RecordBarSidePanel side(*model, SourcePanel::screen);
    QObject::connect(model.get(), &RecordBarModel::changed, &side, &RecordBarSidePanel::refresh);
    side.show();
    model->refreshCameras();
    host->webcam->failPreview = QStringLiteral("The camera is busy");
    emit side.footer()->cameraPicker()->picked(QStringLiteral("cam-b"));
    ASSERT_TRUE(model->banner());
    EXPECT_TRUE(model->banner()->contains(QStringLiteral("The camera is busy"))) << model->banner()->toStdString();
    EXPECT_EQ(model->plan().webcamDeviceUniqueID, QStringLiteral("cam-b"));
    EXPECT_EQ(host->storedPlan().webcamDeviceUniqueID, QStringLiteral("cam-b"));
    EXPECT_EQ(side.footer()->cameraPicker()->selection().toString(), QStringLiteral("cam-b"));
}
