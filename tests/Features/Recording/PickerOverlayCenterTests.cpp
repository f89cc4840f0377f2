#include "Features/Recording/PickerOverlayCenter.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velotrine;

namespace {

void drain()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(PickerOverlayCenter, MinimisingATitledWindowDismissesOnceAndHidesThePreviewOutsideARecording)
{
    int previewHides = 0;
    PickerOverlayCenter center([&] { ++previewHides; });
    center.start();
    center.start(); // installs nothing more
    bool recording = false;
    center.setIsRecording([&] { return recording; });

    struct Case {
        const char* name;
        Qt::WindowFlags flags;
        bool recording;
        int dismissals;
        int hides;
    };
    const Case cases[] = {
        { "titled", Qt::Window, false, 1, 1 },
        { "titled while recording", Qt::Window, true, 1, 0 },
        { "frameless", Qt::Window | Qt::FramelessWindowHint, false, 0, 0 },
        { "tool", Qt::Tool, false, 0, 0 },
    };
    for (const Case& c : cases) {
        int dismissals = 0;
        previewHides = 0;
        recording = c.recording;
        center.add([&] { ++dismissals; });
        QWidget window(nullptr, c.flags);
        window.resize(200, 120);
        window.show();
        window.showMinimized();
        EXPECT_EQ(dismissals, 0) << c.name << ": not inside the window system's event";
        drain();
        EXPECT_EQ(dismissals, c.dismissals) << c.name;
        EXPECT_EQ(previewHides, c.hides) << c.name;
        center.dismissAll(); // clears what stayed
    }
}

TEST(PickerOverlayCenter, ADismisserThatRegistersAnotherLeavesExactlyThatOne)
{
    PickerOverlayCenter center({});
    int later = 0;
    center.add([&] { center.add([&] { ++later; }); });
    const QUuid own = center.add({});
    center.remove(own);
    EXPECT_EQ(center.count(), 1);
    center.dismissAll();
    EXPECT_EQ(center.count(), 1);
    EXPECT_EQ(later, 0) << "it waits for the next sweep";
    center.dismissAll();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(center.count(), 0);
}
