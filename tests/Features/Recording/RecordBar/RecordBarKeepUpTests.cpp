#include "RecordBarTestHost.h"

#include "App/DesignSystem/FastTooltip.h"
#include "Features/Recording/RecordBar/RecordBarErrorPanel.h"
#include "Features/Recording/RecordBar/RecordBarRecordControl.h"
#include "Features/Recording/RecordBar/RecordBarSourceRail.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"
#include "Features/Recording/RecordBar/RecordingFloatingBar.h"

#include <QDir>
#include <QLabel>
#include <QLayout>

using namespace velotrine;
using namespace velotrine::test;

namespace {

using PhaseKind = RecordingController::Phase::Kind;

class RecordBarKeepUpTest : public RecordBarModelTest {
protected:
    void startRecordingAndWait()
    {
        host->controller->startFlow();
        ASSERT_EQ(host->controller->phase().kind, PhaseKind::recording);
    }
    void keepUp()
    {
        ASSERT_TRUE(host->capture->keepUp);
        host->capture->keepUp();
    }
};

const QString kNotice = QStringLiteral("Recording at reduced quality to keep up");

// The bar says once per take that the encoder stepped down to keep up: later steps of the
// same take (also after the user dismissed it) say nothing more; the next take may say it again.
TEST_F(RecordBarKeepUpTest, theReducedQualityNoticeShowsOncePerTake)
{
    startRecordingAndWait();
    EXPECT_FALSE(model->banner());
    keepUp();
    EXPECT_EQ(model->banner(), kNotice);
    EXPECT_EQ(model->opacity(), 1.0) << "the notice shows at full strength";
    keepUp();
    EXPECT_EQ(model->banner(), kNotice) << "said once, not twice";
    model->setBanner(std::nullopt);
    keepUp();
    EXPECT_FALSE(model->banner()) << "a dismissed notice stays away for the take";

    model->stopRecording();
    for (int i = 0; i < 400 && host->controller->phase().kind != PhaseKind::idle; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(host->controller->phase().kind, PhaseKind::idle);
    model->setBanner(std::nullopt);
    startRecordingAndWait();
    keepUp();
    EXPECT_EQ(model->banner(), kNotice) << "a new take says it again";
}

// A notice already on the bar keeps its text, and the keep-up sentence follows it.
TEST_F(RecordBarKeepUpTest, theNoticeJoinsAMessageAlreadyShown)
{
    startRecordingAndWait();
    model->setBanner(QStringLiteral("System audio is not recorded."));
    keepUp();
    EXPECT_EQ(model->banner(), QStringLiteral("System audio is not recorded. ") + kNotice);
}

// A step that comes after the take ended says nothing.
TEST_F(RecordBarKeepUpTest, aStepAfterTheTakeSaysNothing)
{
    startRecordingAndWait();
    model->stopRecording();
    for (int i = 0; i < 400 && host->controller->phase().kind != PhaseKind::idle; ++i)
        QCoreApplication::processEvents();
    model->setBanner(std::nullopt);
    keepUp();
    EXPECT_FALSE(model->banner());
}

// The red dot and the running time tell the take's delivered, dropped and late frames.
TEST_F(RecordBarKeepUpTest, theRunningTimeTellsTheFrameCounts)
{
    auto* barModel = model.release();
    RecordingFloatingBar bar(true, barModel);
    bar.resize(72, 560);
    bar.show();
    startRecordingAndWait();
    host->capture->counts = CaptureFrameCounts { 1204, 3, 7 };
    keepUp(); // any change of the bar refreshes it
    RecordBarRecordControl* control = bar.rail()->recordControl();
    const QString expected = QStringLiteral("1204 frames recorded, 3 dropped, 7 late");
    EXPECT_EQ(RecordBarStrings::frameCounts(1204, 3, 7), expected);
    for (QWidget* shown : { static_cast<QWidget*>(control->timeLabel()), control->visibleControl() }) {
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isVisibleTo(&bar));
    }
    const FastTooltip* timeTip = control->timeLabel()->findChild<FastTooltip*>();
    ASSERT_TRUE(timeTip);
    EXPECT_EQ(timeTip->text(), expected);
    EXPECT_TRUE(bar.errorPanel()->isVisibleTo(&bar));

    bar.resize(bar.sizeHint().expandedTo(QSize(72, 180)));
    bar.layout()->activate();
    const QString dir = qEnvironmentVariable("VELOTRINE_RENDER_DIR");
    if (!dir.isEmpty())
        bar.grab().save(QDir(dir).filePath(QStringLiteral("bar-recording-keep-up.png")));
}

} // namespace
