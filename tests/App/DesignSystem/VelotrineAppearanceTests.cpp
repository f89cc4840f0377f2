#include "App/DesignSystem/SystemColorScheme.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/EditorSettingsStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/UserDefaults.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

bool applicationPaletteIsDark() { return QApplication::palette().color(QPalette::Window).lightnessF() < 0.5; }

class VelotrineAppearanceTest : public ::testing::Test {
protected:
    // Back to no desktop preference and the dark appearance the application starts in, which the
    // tests after these see.
    void TearDown() override
    {
        SystemColorScheme::instance().setPortalScheme(std::nullopt);
        VelotrineAppearance::applyMode(AppearanceMode::dark);
    }

    EditorSettingsStore::Hooks hooks() const
    {
        EditorSettingsStore::Hooks hooks;
        hooks.syncAppearance = VelotrineAppearance::syncAppearanceHook();
        return hooks;
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults { m_dir.filePath(QStringLiteral("prefs.json")) };
};

TEST_F(VelotrineAppearanceTest, modesResolveAgainstTheDesktopScheme)
{
    struct Case {
        std::optional<ColorScheme> portal;
        const char* stored;
        ColorScheme expected;
    };
    const Case cases[] = {
        { ColorScheme::dark, "light", ColorScheme::light },
        { ColorScheme::dark, "system", ColorScheme::dark },
        { ColorScheme::light, "system", ColorScheme::light },
        { ColorScheme::light, "dark", ColorScheme::dark },
        { ColorScheme::light, "Dark", ColorScheme::dark },
        { ColorScheme::light, "bright", ColorScheme::dark },
        { ColorScheme::light, nullptr, ColorScheme::dark },
    };
    for (const Case& c : cases) {
        SystemColorScheme::instance().setPortalScheme(c.portal);
        if (c.stored)
            m_defaults.setValue(QString::fromLatin1(EditorSettingsStore::appearanceKey), QString::fromLatin1(c.stored));
        else
            m_defaults.remove(QString::fromLatin1(EditorSettingsStore::appearanceKey));
        EditorSettingsStore store(m_defaults, hooks());
        EXPECT_EQ(VelotrineChromeContext::palette(), VelotrinePalette::forScheme(c.expected)) << c.stored;
        EXPECT_EQ(VelotrineChromeContext::scheme(), c.expected) << c.stored;
        EXPECT_EQ(applicationPaletteIsDark(), c.expected == ColorScheme::dark) << c.stored;
    }
}

TEST_F(VelotrineAppearanceTest, settingTheCurrentModeWritesAgainWithoutAnotherQtPalette)
{
    EditorSettingsStore store(m_defaults, hooks());
    store.setAppearanceMode(AppearanceMode::light);
    const int applied = VelotrineAppearance::qtPaletteApplications();
    QSignalSpy changed(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed);
    m_defaults.setValue(QString::fromLatin1(EditorSettingsStore::appearanceKey), QStringLiteral("tampered"));
    store.setAppearanceMode(AppearanceMode::light);
    EXPECT_EQ(m_defaults.stringValue(QString::fromLatin1(EditorSettingsStore::appearanceKey)), QStringLiteral("light"));
    EXPECT_EQ(VelotrineAppearance::qtPaletteApplications(), applied);
    EXPECT_EQ(changed.count(), 0);
    store.setAppearanceMode(AppearanceMode::dark);
    EXPECT_EQ(VelotrineAppearance::qtPaletteApplications(), applied + 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(VelotrineAppearanceTest, aDesktopChangeIsFollowedOnlyInSystemMode)
{
    SystemColorScheme::instance().setPortalScheme(ColorScheme::light);
    VelotrineAppearance::applyMode(AppearanceMode::system);
    EXPECT_EQ(VelotrineChromeContext::scheme(), ColorScheme::light);
    SystemColorScheme::instance().setPortalScheme(ColorScheme::dark);
    EXPECT_EQ(VelotrineChromeContext::scheme(), ColorScheme::dark);
    VelotrineAppearance::applyMode(AppearanceMode::light);
    SystemColorScheme::instance().setPortalScheme(ColorScheme::light);
    SystemColorScheme::instance().setPortalScheme(ColorScheme::dark);
    EXPECT_EQ(VelotrineChromeContext::scheme(), ColorScheme::light);
}

TEST_F(VelotrineAppearanceTest, portalValuesAndThemeConstants)
{
    EXPECT_EQ(SystemColorScheme::fromPortalValue(1), ColorScheme::dark);
    EXPECT_EQ(SystemColorScheme::fromPortalValue(2), ColorScheme::light);
    EXPECT_EQ(SystemColorScheme::fromPortalValue(0), std::nullopt);
    EXPECT_EQ(SystemColorScheme::fromPortalValue(7), std::nullopt);
    for (const AppearanceMode mode : { AppearanceMode::light, AppearanceMode::dark, AppearanceMode::light }) {
        VelotrineAppearance::applyMode(mode);
        EXPECT_EQ(VelotrineTheme::danger().rgb(), qRgb(0xDB, 0x38, 0x38));
        EXPECT_EQ(VelotrineTheme::onBrand(), QColor(Qt::white));
        EXPECT_EQ(VelotrineTheme::bodyFont().pixelSize(), 13);
    }
}

} // namespace
} // namespace velotrine
