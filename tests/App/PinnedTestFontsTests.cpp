// Fonts pinned again inside one test of a process whose fonts are pinned already: the tools
// that later tests start as child processes still read the process's own configuration.

#include "Support/TestSupport.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace velotrine {
namespace {

TEST(PinnedTestFonts, aPinInsideATestPutsTheFontEnvironmentBackAtItsEnd)
{
    if (!QFileInfo::exists(QStringLiteral("%1/DejaVuSans.ttf").arg(QLatin1String(test::PinnedTestFonts::kFontFolder))))
        GTEST_SKIP() << "the test fonts are not installed";
    const std::optional<QByteArray> paths[] = { std::nullopt, QByteArray("/nowhere/fontconfig") };
    for (const std::optional<QByteArray>& path : paths) {
        SCOPED_TRACE(path ? path->toStdString() : "no FONTCONFIG_PATH");
        std::optional<test::ScopedEnvironment> outer;
        if (path)
            outer.emplace("FONTCONFIG_PATH", *path);
        else
            outer.emplace("FONTCONFIG_PATH", std::nullopt);
        const QByteArray file = qgetenv("FONTCONFIG_FILE");
        {
            const test::PinnedTestFonts fonts;
            const QString own = QString::fromLocal8Bit(qgetenv("FONTCONFIG_FILE"));
            EXPECT_NE(own.toLocal8Bit(), file) << "its own configuration while it lasts";
            EXPECT_TRUE(QFileInfo::exists(own));
            EXPECT_FALSE(qEnvironmentVariableIsSet("FONTCONFIG_PATH"));
        }
        EXPECT_EQ(qgetenv("FONTCONFIG_FILE"), file);
        EXPECT_TRUE(file.isEmpty() || QFileInfo::exists(QString::fromLocal8Bit(file)))
            << "a child started now finds the configuration it is told to read";
        EXPECT_EQ(qEnvironmentVariableIsSet("FONTCONFIG_PATH"), path.has_value());
        EXPECT_EQ(qgetenv("FONTCONFIG_PATH"), path.value_or(QByteArray()));
    }
}

} // namespace
} // namespace velotrine
