#include "App/Services/WidgetDesktopActions.h"

#include "Features/Editor/Actions/CanvasBackgroundActions.h"
#include "Features/MediaPreviews/ProjectCoverService.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

// Answers the next modal file dialog once it is on screen; the dialog as it was is kept.
void answerNextDialog(std::function<void(QFileDialog&)> answer)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        answer(*dialog);
    });
    poll->start();
}

class WidgetDesktopActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DesktopActions::install(std::make_unique<WidgetDesktopActions>(DesktopActions::makeSystem()));
    }
    void TearDown() override { DesktopActions::install(nullptr); }
};

TEST_F(WidgetDesktopActionsTest, theCoverChooserTakesOneExistingImageOrNothingWhenCancelled)
{
    QTemporaryDir folder;
    const QString image = QDir(folder.path()).filePath(QStringLiteral("Cover.PNG"));
    test::writeFileBytes(image, "not checked here");

    QString title;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QStringList filters;
    answerNextDialog([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        mode = dialog.fileMode();
        filters = dialog.nameFilters();
        dialog.selectFile(image);
        static_cast<QDialog&>(dialog).accept(); // QFileDialog checks the selection first
    });
    const std::optional<QString> chosen = ProjectCoverService::chooseImagePanel();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QFileInfo(*chosen).canonicalFilePath(), QFileInfo(image).canonicalFilePath());
    EXPECT_EQ(title, QStringLiteral("Choose a cover image"));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    ASSERT_EQ(filters.size(), 1);
    for (const char* pattern : { "*.jpg", "*.jpeg", "*.png", "*.PNG", "*.heic", "*.webp", "*.tif", "*.TIFF" })
        EXPECT_TRUE(filters.first().contains(QLatin1String(pattern))) << pattern;

    answerNextDialog([](QFileDialog& dialog) { static_cast<QDialog&>(dialog).reject(); });
    EXPECT_FALSE(ProjectCoverService::chooseImagePanel().has_value());
}

TEST_F(WidgetDesktopActionsTest, theFileChooserShowsTheRequestsTitlePromptAndStartFolder)
{
    QTemporaryDir folder;
    struct Case {
        CanvasSettings::BackgroundKind kind;
        const char* title;
        QStringList offered;
        QStringList refused;
    };
    const Case cases[] = {
        { CanvasSettings::BackgroundKind::image, "Choose Background Image",
            { "*.png", "*.jpg", "*.jpeg", "*.heic", "*.HEIF", "*.webp", "*.gif", "*.tif", "*.tiff", "*.bmp", "*.svg",
                "*.SVG" },
            { "*.mov" } },
        { CanvasSettings::BackgroundKind::wallpaper, "Choose Background Video",
            { "*.mov", "*.mp4", "*.m4v", "*.avi", "*.MOV" }, { "*.png", "*.mkv" } },
    };
    for (const Case& c : cases) {
        DesktopActions::FileRequest request = CanvasBackgroundActions::backgroundFileRequest(c.kind);
        request.startDirectory = folder.path();
        const std::unique_ptr<QFileDialog> dialog = WidgetDesktopActions::fileDialog(request, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
        EXPECT_EQ(dialog->directory().canonicalPath(), QDir(folder.path()).canonicalPath());
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_FALSE(dialog->isVisible());
        ASSERT_EQ(dialog->nameFilters().size(), 1);
        const QStringList patterns = dialog->nameFilters().first().section(u'(', 1).chopped(1).split(u' ');
        for (const QString& pattern : c.offered)
            EXPECT_TRUE(patterns.contains(pattern)) << c.title << " " << pattern.toStdString();
        for (const QString& pattern : c.refused)
            EXPECT_FALSE(patterns.contains(pattern)) << c.title << " " << pattern.toStdString();
    }

    // Without a title or a prompt the message titles it and the confirm button is the chooser's.
    DesktopActions::FileRequest plain;
    plain.message = QStringLiteral("Choose a cover image");
    const std::unique_ptr<QFileDialog> dialog = WidgetDesktopActions::fileDialog(plain, nullptr);
    EXPECT_EQ(dialog->windowTitle(), plain.message);
    EXPECT_NE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose"));
}

} // namespace
} // namespace velotrine
