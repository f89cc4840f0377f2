#include "Features/Timeline/Panel/TimelinePanelFixture.h"

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// A drop runs on a later turn, only into the project it was made on, still open as it was.
TEST(TimelinePanelDrop, aLateDropLandsOnlyInTheSameOpeningOfItsProject)
{
    struct Case {
        const char* name;
        bool otherProject;
        bool reopened;
        bool lands;
    };
    const Case cases[] = {
        { "the same opening", false, false, true },
        { "the same project opened again", false, true, false },
        { "another project", true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelModelFixture fixture;
        const auto project = panelProject({ numberedScreenClip(1, 0, 10) });
        TimelinePanelInputs inputs = fixture.model.inputs();
        inputs.openProjectGeneration = 4;
        fixture.model.setInputs(inputs);
        fixture.setProject(project);
        ASSERT_TRUE(fixture.model.handleDrop({}, { QStringLiteral("/tmp/a.mov") }, std::nullopt, 2));
        EXPECT_TRUE(fixture.calls.calls.isEmpty()) << "the drop waits for the next turn";

        inputs = fixture.model.inputs();
        if (c.reopened)
            inputs.openProjectGeneration = 5;
        fixture.model.setInputs(inputs);
        if (c.otherProject)
            fixture.setProject(panelProject({ numberedScreenClip(1, 0, 10) }));
        else
            fixture.setProject(std::make_shared<VelotrineProject>(*project)); // the same id
        QApplication::processEvents();
        EXPECT_EQ(fixture.calls.calls.size(), c.lands ? 1 : 0) << fixture.calls.calls.join(' ').toStdString();
    }
}

} // namespace
} // namespace velotrine::test
