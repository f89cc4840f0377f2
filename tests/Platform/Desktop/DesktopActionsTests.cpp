#include "Platform/Desktop/DesktopActions.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

class FolderRecorder : public DesktopActions {
public:
    QStringList folders;
    std::optional<QString> chooseFolder(const FolderRequest&) override { return std::nullopt; }
    void revealFolder(const QString& path) override { folders.append(path); }
    bool launch(const QString&, const QStringList&) override { return false; }
    void activateApplication() override { }
};

TEST(DesktopActionsTests, revealingFilesByDefaultOpensTheFirstOnesFolder)
{
    FolderRecorder desktop;
    desktop.revealFiles({ QStringLiteral("/exports/my #1/Demo.mp4"), QStringLiteral("/other/Demo-web.mp4") });
    EXPECT_EQ(desktop.folders, QStringList { QStringLiteral("/exports/my #1") });
    desktop.revealFiles({});
    EXPECT_EQ(desktop.folders.size(), 1);
}

} // namespace
} // namespace velotrine
