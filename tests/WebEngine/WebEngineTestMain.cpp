#include "Features/Export/Sheet/ExportGraphicsPreview.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"
#include "Support/WebEnginePage.h"

#include <QApplication>

#include <gtest/gtest.h>

// Web pages need a real window system: a private X server of the tests' own.
int main(int argc, char** argv)
{
    velotrine::test::XvfbServer server(QSize(1600, 1000));
    if (!server.isRunning()) {
        fprintf(stderr, "Xvfb did not start\n");
        return 77;
    }
    qputenv("DISPLAY", server.displayName());
    qputenv("QT_QPA_PLATFORM", "xcb");
    velotrine::test::prepareWebEngineForTests();
    velotrine::ExportGraphicsPreview::prepareEngine();
    const velotrine::test::PinnedTestFonts fonts;
    QApplication app(argc, argv);
    fonts.applyToApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
