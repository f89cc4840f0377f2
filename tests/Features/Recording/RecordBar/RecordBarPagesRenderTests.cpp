#include "RecordBarTestHost.h"

#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Recording/RecordBar/RecordBarSidePanel.h"
#include "Features/Recording/RecordBar/RecordingFloatingBar.h"

#include <QDir>
#include <QLayout>

using namespace velotrine;
using namespace velotrine::test;

namespace {

// The whole bar with one page open, in both palettes, each page drawn on the panel's own
// surface; copies go under VELOTRINE_RENDER_DIR when that is set.
class RecordBarPagesRenderTest : public RecordBarModelTest {
protected:
    void TearDown() override
    {
        RecordBarModelTest::TearDown();
        VelotrineAppearance::syncPalette(VelotrinePalette::dark(), ColorScheme::dark);
    }
    QImage render(RecordingMode mode, SecondaryCaptureKind kind, const QString& name)
    {
        QImage last;
        for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
            VelotrineAppearance::syncPalette(VelotrinePalette::forScheme(scheme), scheme);
            SetUp(); // a model and bar drawn in this palette
            setPlan([&](RecordingConfiguration& plan) {
                plan.mode = mode;
                plan.applySecondaryCaptureKind(kind);
            });
            auto* barModel = model.release();
            RecordingFloatingBar bar(false, barModel);
            bar.resize(720, 700);
            bar.show();
            barModel->appear();
            if (kind != SecondaryCaptureKind::none)
                barModel->setAssigningSlot(RecordBarModel::AssignSlot::secondary);
            const bool loaded = QTest::qWaitFor(
                [&] {
                    return !barModel->displayStore().isLoading() && !barModel->windowStore().isLoading()
                        && !barModel->devicesRefreshing();
                },
                30000);
            EXPECT_TRUE(loaded) << "the lists, their pictures and the devices";
            if (!loaded)
                return {};
            // The lists' last news posted the layouts' updates.
            QCoreApplication::sendPostedEvents();
            // As the panel controller sizes it: the asked size, or the content's where larger.
            const QSize asked = barModel->panelSize().toSize();
            bar.resize(asked);
            bar.layout()->activate();
            bar.resize(asked.expandedTo(bar.sizeHint()));
            bar.layout()->activate();
            last = bar.grab().toImage();
            const QString tag = scheme == ColorScheme::light ? QStringLiteral("light") : QStringLiteral("dark");
            if (const QString dir = qEnvironmentVariable("VELOTRINE_RENDER_DIR"); !dir.isEmpty())
                last.save(QDir(dir).filePath(QStringLiteral("page-%1-%2.png").arg(name, tag)));
            EXPECT_NE(bar.sidePanel(), nullptr);
        }
        return last;
    }
};

} // namespace

TEST_F(RecordBarPagesRenderTest, EveryPageDrawsInBothPalettes)
{
    {
        std::lock_guard lock(windowsMutex);
        shownWindows.clear();
        for (int i = 0; i < 5; ++i) {
            ShareableWindow window = editorWindow();
            window.windowID = std::uint32_t(11 + i);
            window.title = i == 2 ? QStringLiteral("A very long window title & more that needs eliding")
                                  : QStringLiteral("Window %1").arg(i + 1);
            window.owningApplication = ShareableApplication { 200 + i, QStringLiteral("app%1").arg(i), {} };
            shownWindows.append(window);
        }
    }
    devices->listed = { DeviceInfo { QStringLiteral("dev-a"), QStringLiteral("Phone A") } };
    for (const auto& [mode, kind, name] : std::vector<std::tuple<RecordingMode, SecondaryCaptureKind, QString>> {
             { RecordingMode::window, SecondaryCaptureKind::none, QStringLiteral("window") },
             { RecordingMode::window, SecondaryCaptureKind::region, QStringLiteral("window-broll-area") },
             { RecordingMode::window, SecondaryCaptureKind::display, QStringLiteral("window-broll-display") },
             { RecordingMode::display, SecondaryCaptureKind::window, QStringLiteral("screen-broll-window") },
             { RecordingMode::customArea, SecondaryCaptureKind::none, QStringLiteral("area") },
             { RecordingMode::iPhoneiPad, SecondaryCaptureKind::window, QStringLiteral("device") } }) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = render(mode, kind, name);
        EXPECT_FALSE(image.isNull());
    }
    devices->listed.clear();
    devices->reason = QStringLiteral("iPhone and iPad screens cannot be recorded on Linux.");
    render(RecordingMode::iPhoneiPad, SecondaryCaptureKind::none, QStringLiteral("device-linux"));
}
