#include "Features/Export/SystemSavePanel.h"

#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPalette>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace velotrine {
namespace {

const SavePanelFileType kMpeg4 { "mp4", { "mp4" }, "MPEG-4 Movie" };

// A fresh home whose desktop names its own Videos and Pictures folders (user-dirs.dirs), not
// made yet, for the scope.
class XdgProfile {
public:
    XdgProfile()
        : m_home("HOME", m_root.path().toUtf8())
        , m_config("XDG_CONFIG_HOME", m_root.filePath(".config").toUtf8())
    {
        QDir(m_root.path()).mkpath(".config");
        QFile dirs(m_root.filePath(".config/user-dirs.dirs"));
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_VIDEOS_DIR=\"$HOME/My Clips\"\nXDG_PICTURES_DIR=\"$HOME/Stills\"\n");
    }
    QString videos() const { return m_root.filePath("My Clips"); }
    QString pictures() const { return m_root.filePath("Stills"); }

private:
    QTemporaryDir m_root;
    test::ScopedEnvironment m_home;
    test::ScopedEnvironment m_config;
};

TEST(SystemSavePanel, everyContainer_hasItsSuffixAndTitle)
{
    using Container = ExportSettings::Container;
    struct Case {
        Container container;
        bool stillWebP;
        const char* suffix;
        const char* title;
    };
    const Case cases[] = {
        { Container::mp4, false, "mp4", "Export Video" },
        { Container::mov, true, "mov", "Export Video" },
        { Container::gif, false, "gif", "Save GIF Animation" },
        { Container::png, false, "png", "Save PNG Still" },
        { Container::jpg, false, "jpeg", "Save JPEG Still" },
        { Container::avif, false, "avif", "Save AVIF Still" },
        { Container::webp, true, "webp", "Save WebP Still" },
        { Container::webp, false, "webp", "Save WebP Animation" },
        { Container::fcpxml, false, "fcpxml", "Save Final Cut XML" },
        { Container::lottie, false, "json", "Save Lottie" },
        { Container::svg, false, "svg", "Save SVG" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const SavePanelFileType type = SystemSavePanel::contentType(c.container);
        EXPECT_EQ(type.preferredSuffix, c.suffix);
        ASSERT_FALSE(type.suffixes.isEmpty());
        EXPECT_EQ(type.suffixes.first(), c.suffix);
        EXPECT_FALSE(type.description.isEmpty());
        EXPECT_EQ(SystemSavePanel::panelTitle(c.container, c.stillWebP), c.title);
    }
    // Final Cut XML is never offered as plain XML, and a JPEG keeps a .jpg the user typed.
    EXPECT_EQ(
        SystemSavePanel::suggestedFileName("Demo", SystemSavePanel::contentType(Container::fcpxml)), "Demo.fcpxml");
    EXPECT_EQ(SystemSavePanel::pathWithSuffix("/x/Demo.xml", SystemSavePanel::contentType(Container::fcpxml)),
        "/x/Demo.xml.fcpxml");
    EXPECT_EQ(
        SystemSavePanel::pathWithSuffix("/x/Shot.jpg", SystemSavePanel::contentType(Container::jpg)), "/x/Shot.jpg");
}

TEST(SystemSavePanel, sanitizedSaveName_trimsSplitsAtSeparatorsAndFallsBack)
{
    const std::pair<QString, QString> cases[] = {
        { "   ", "Zephyrcut Export" },
        { "", "Zephyrcut Export" },
        { "/", "-" },
        { "  My: Demo/Take 2  ", "My- Demo-Take 2" },
        { "a/b:c\\d", "a-b-c-d" },
        { "\n Demo \t", "Demo" },
        { "Été", "Été" },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(SystemSavePanel::sanitizedSaveName(name), expected) << name.toStdString();
}

TEST(SystemSavePanel, suggestedFileName_addsTheSuffixUnlessItIsThereInAnyCase)
{
    EXPECT_EQ(SystemSavePanel::suggestedFileName("Demo", kMpeg4), "Demo.mp4");
    EXPECT_EQ(SystemSavePanel::suggestedFileName("Demo.MP4", kMpeg4), "Demo.MP4");
    EXPECT_EQ(SystemSavePanel::suggestedFileName("Demo.mov", kMpeg4), "Demo.mov.mp4");
    EXPECT_EQ(SystemSavePanel::suggestedFileName(" ", kMpeg4), "Zephyrcut Export.mp4");
    EXPECT_EQ(SystemSavePanel::suggestedFileName("Demo", SavePanelFileType {}), "Demo.export");
}

TEST(SystemSavePanel, pathWithSuffix_keepsAnAcceptedSuffixAndAddsThePreferredOne)
{
    const SavePanelFileType jpeg { "jpeg", { "jpeg", "jpg" }, "JPEG Image" };
    EXPECT_EQ(SystemSavePanel::pathWithSuffix("/x/Shot.JPG", jpeg), "/x/Shot.JPG");
    EXPECT_EQ(SystemSavePanel::pathWithSuffix("/x/Shot.jpeg", jpeg), "/x/Shot.jpeg");
    EXPECT_EQ(SystemSavePanel::pathWithSuffix("/x/Shot.png", jpeg), "/x/Shot.png.jpeg");
    EXPECT_EQ(SystemSavePanel::pathWithSuffix("/x/.jpg", jpeg), "/x/.jpg.jpeg");
}

TEST(SystemSavePanel, validatedDirectory_acceptsOnlyAWritableExistingFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("exports");
    QDir().mkpath(folder);
    const QString file = dir.filePath("file.txt");
    QFile(file).open(QIODevice::WriteOnly);

    EXPECT_EQ(SystemSavePanel::validatedDirectory(folder), folder);
    EXPECT_EQ(SystemSavePanel::validatedDirectory(std::nullopt), std::nullopt);
    EXPECT_EQ(SystemSavePanel::validatedDirectory(QString()), std::nullopt);
    EXPECT_EQ(SystemSavePanel::validatedDirectory(dir.filePath("deleted")), std::nullopt);
    EXPECT_EQ(SystemSavePanel::validatedDirectory(file), std::nullopt);

    const QString readOnly = dir.filePath("locked");
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    if (geteuid() != 0) { // root may write anywhere
        EXPECT_EQ(SystemSavePanel::validatedDirectory(readOnly), std::nullopt);
    }
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(SystemSavePanel, appearance_followsTheWindowColour)
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 44));
    EXPECT_EQ(SystemSavePanel::appearance(light), SavePanelAppearance::light);
    EXPECT_EQ(SystemSavePanel::appearance(dark), SavePanelAppearance::dark);
}

TEST(SystemSavePanel, configure_setsUpASaveDialogWithOneTypeTheNameAndTheFolder)
{
    QTemporaryDir dir;
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    SystemSavePanel::configure(
        dialog, SystemSavePanel::exportRequest(ExportSettings::Container::mp4, false, " a/b ", dir.path()));
    EXPECT_EQ(dialog.windowTitle(), "Export Video");
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.nameFilters(), QStringList { "MPEG-4 Movie (*.mp4)" });
    EXPECT_EQ(dialog.defaultSuffix(), "mp4");
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
    const auto* nameField = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(nameField, nullptr);
    EXPECT_EQ(nameField->text(), "a-b.mp4");

    // A remembered folder that is gone opens the user's Videos folder, not the folder the
    // program runs in.
    const XdgProfile profile;
    QFileDialog other;
    other.setOption(QFileDialog::DontUseNativeDialog);
    SystemSavePanel::configure(other, { kMpeg4, "Export Video", "Demo", dir.filePath("gone") });
    EXPECT_EQ(QDir(other.directory()).canonicalPath(), QDir(profile.videos()).canonicalPath());
    EXPECT_NE(QDir(other.directory()).canonicalPath(), QDir::current().canonicalPath());
}

TEST(SystemSavePanel, startDirectory_isTheLastExportsFolder_elseVideos_elsePicturesForStills)
{
    using Container = ExportSettings::Container;
    const XdgProfile profile;
    QTemporaryDir last;
    struct Case {
        Container container;
        bool stillWebP;
        bool remembered;
        QString expected;
    };
    const Case cases[] = {
        { Container::mp4, false, false, profile.videos() },
        { Container::mov, false, false, profile.videos() },
        { Container::gif, false, false, profile.videos() },
        { Container::webp, false, false, profile.videos() },
        { Container::svg, false, false, profile.videos() },
        { Container::png, false, false, profile.pictures() },
        { Container::jpg, false, false, profile.pictures() },
        { Container::avif, false, false, profile.pictures() },
        { Container::webp, true, false, profile.pictures() },
        { Container::mp4, false, true, last.path() },
        { Container::png, false, true, last.path() },
    };
    for (const Case& c : cases) {
        const std::optional<QString> remembered = c.remembered ? std::optional(last.path()) : std::nullopt;
        const SavePanelRequest request = SystemSavePanel::exportRequest(c.container, c.stillWebP, "Demo", remembered);
        EXPECT_EQ(SystemSavePanel::startDirectory(request), c.expected)
            << int(c.container) << " still " << c.stillWebP << " remembered " << c.remembered;
    }
    // A fresh profile has no Videos folder yet: the panel makes the one the desktop names.
    EXPECT_TRUE(QFileInfo(profile.videos()).isDir());
}

} // namespace
} // namespace velotrine
