#include "Platform/Desktop/DesktopWallpaper.h"

#include "Support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

namespace velotrine {
namespace {

// A session whose programs answer from a table and note what they were asked.
struct FakeWallpaperSession {
    QTemporaryDir folder;
    std::map<QString, QString> answers; // "program arg arg …" → standard output
    QStringList asked;

    DesktopWallpaper::Environment environment(const QString& desktop)
    {
        DesktopWallpaper::Environment environment;
        environment.currentDesktop = desktop;
        environment.configHome = folder.filePath(QStringLiteral("config"));
        environment.run = [this](const QString& program, const QStringList& arguments) -> std::optional<QString> {
            const QString call = (QStringList { program } + arguments).join(u' ');
            asked.append(call);
            const auto found = answers.find(call);
            if (found == answers.end())
                return std::nullopt;
            return found->second;
        };
        return environment;
    }
    QString image(const QString& name)
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        test::writeFileBytes(path, "picture");
        return path;
    }
    void writeAppletsrc(const QString& text)
    {
        QDir().mkpath(folder.filePath(QStringLiteral("config")));
        test::writeFileBytes(
            folder.filePath(QStringLiteral("config/plasma-org.kde.plasma.desktop-appletsrc")), text.toUtf8());
    }
};

const QString kGnomeScheme = QStringLiteral("gsettings get org.gnome.desktop.interface color-scheme");
const QString kGnomeLight = QStringLiteral("gsettings get org.gnome.desktop.background picture-uri");
const QString kGnomeDark = QStringLiteral("gsettings get org.gnome.desktop.background picture-uri-dark");
const QString kXfceList = QStringLiteral("xfconf-query -c xfce4-desktop -l");

TEST(DesktopWallpaper, onlyFileURLsAndAbsolutePathsOfExistingRegularFilesCount)
{
    FakeWallpaperSession session;
    const QString spaced = session.image(QStringLiteral("My Pictures/sea #1.png"));
    const QString fileURL = QUrl::fromLocalFile(spaced).toString(QUrl::FullyEncoded);
    struct Case {
        QString value;
        std::optional<QString> want;
    };
    const Case cases[] = {
        { QLatin1Char('\'') + fileURL + QStringLiteral("'\n"), spaced }, // as gsettings prints it
        { fileURL, spaced },
        { spaced, spaced },
        { QStringLiteral("\"") + spaced + QStringLiteral("\""), spaced },
        { QStringLiteral("''"), std::nullopt },
        { QString(), std::nullopt },
        { QStringLiteral("sea #1.png"), std::nullopt }, // relative
        { QStringLiteral("file:///no/such/wallpaper.png"), std::nullopt },
        { QUrl::fromLocalFile(session.folder.path()).toString(), std::nullopt }, // a folder
        { session.folder.path(), std::nullopt },
        { QStringLiteral("https://example.org/sea.png"), std::nullopt },
        { QStringLiteral("file://otherhost") + spaced, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopWallpaper::usableImagePath(c.value), c.want) << c.value.toStdString();
}

TEST(DesktopWallpaper, gnomeGivesTheDarkPictureWhenTheDesktopPrefersDark_elseTheLightOne)
{
    FakeWallpaperSession session;
    const QString light = session.image(QStringLiteral("light.jpg"));
    const QString dark = session.image(QStringLiteral("dark.jpg"));
    session.answers[kGnomeLight] = QStringLiteral("'%1'\n").arg(QUrl::fromLocalFile(light).toString());
    session.answers[kGnomeDark] = QStringLiteral("'%1'\n").arg(QUrl::fromLocalFile(dark).toString());

    session.answers[kGnomeScheme] = QStringLiteral("'default'\n");
    EXPECT_EQ(DesktopWallpaper::currentImagePath(session.environment(QStringLiteral("ubuntu:GNOME"))), light);
    session.answers[kGnomeScheme] = QStringLiteral("'prefer-dark'\n");
    EXPECT_EQ(DesktopWallpaper::currentImagePath(session.environment(QStringLiteral("GNOME"))), dark);
    // A dark picture that is no file: the light one stands in.
    session.answers[kGnomeDark] = QStringLiteral("''\n");
    EXPECT_EQ(DesktopWallpaper::currentImagePath(session.environment(QStringLiteral("GNOME"))), light);
    // A named desktop is asked its own way only.
    session.asked.clear();
    EXPECT_EQ(DesktopWallpaper::currentImagePath(session.environment(QStringLiteral("KDE"))), std::nullopt);
    EXPECT_TRUE(session.asked.isEmpty()) << session.asked.join(u';').toStdString();
}

TEST(DesktopWallpaper, plasmaTakesTheFirstDesktopsImage_andXfceTheFirstMonitorsLastImage)
{
    FakeWallpaperSession session;
    const QString first = session.image(QStringLiteral("first.png"));
    const QString second = session.image(QStringLiteral("second.png"));
    session.writeAppletsrc(QStringLiteral("[Containments][7][Wallpaper][org.kde.image][General]\n"
                                          "Image=file://%2\n\n"
                                          "[Containments][2]\nImage=file:///not/a/wallpaper.png\n\n"
                                          "[Containments][2][Wallpaper][org.kde.image][General]\n"
                                          "FillMode=2\nImage=file://%1\n")
                               .arg(first, second));
    EXPECT_EQ(DesktopWallpaper::currentImagePath(session.environment(QStringLiteral("KDE"))), first);

    session.answers[kXfceList] = QStringLiteral("/backdrop/screen0/monitorVirtual2/workspace0/last-image\n"
                                                "/backdrop/screen0/monitorVirtual1/workspace1/last-image\n"
                                                "/backdrop/screen0/monitorVirtual1/workspace0/image-style\n"
                                                "/backdrop/screen0/monitorVirtual1/workspace0/last-image\n");
    session.answers[kXfceList.chopped(2) + QStringLiteral("-p /backdrop/screen0/monitorVirtual1/workspace0/last-image")]
        = second + u'\n';
    EXPECT_EQ(DesktopWallpaper::currentImagePath(session.environment(QStringLiteral("XFCE"))), second);

    // An unknown desktop is asked each way in turn: GNOME's gives nothing, Plasma's answers.
    session.asked.clear();
    EXPECT_EQ(DesktopWallpaper::currentImagePath(session.environment(QString())), first);
    EXPECT_TRUE(session.asked.contains(kGnomeLight));
    EXPECT_FALSE(session.asked.contains(kXfceList)) << "the search stops at the first answer";

    EXPECT_EQ(
        DesktopWallpaper::plasmaWallpaperValue(QStringLiteral("[Containments][1][General]\nImage=x\n")), std::nullopt);
    EXPECT_EQ(
        DesktopWallpaper::xfceLastImageProperty(QStringLiteral("/backdrop/single-workspace-mode\n")), std::nullopt);
}

TEST(DesktopWallpaper, theSessionsProgramsRunWithoutAShell_andAFailureGivesNothing)
{
    const DesktopWallpaper::Environment system = DesktopWallpaper::systemEnvironment();
    ASSERT_TRUE(system.run);
    // The argument reaches the program as it is: no shell reads the ";" or the "$".
    EXPECT_EQ(system.run(QStringLiteral("echo"), { QStringLiteral("file:///a;b $HOME") }),
        QStringLiteral("file:///a;b $HOME\n"));
    EXPECT_EQ(system.run(QStringLiteral("false"), {}), std::nullopt);
    EXPECT_EQ(system.run(QStringLiteral("velotrine-no-such-program"), {}), std::nullopt);
}

} // namespace
} // namespace velotrine
