#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// The whole binary runs in one process too: each test ends with what it found of what the
// next one reads, the appearance, the font configuration child processes are told to read
// and the current folder, or it fails for leaving them changed.
class LeftBehindCheck final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_scheme = velotrine::VelotrineChromeContext::scheme();
        m_fontConfig = qgetenv("FONTCONFIG_FILE");
        m_folder = QDir::currentPath();
    }
    // Called before the result is printed, so a failure here is the test's own.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        EXPECT_EQ(int(velotrine::VelotrineChromeContext::scheme()), int(m_scheme))
            << "the test leaves the application in another appearance";
        EXPECT_EQ(qgetenv("FONTCONFIG_FILE"), m_fontConfig) << "the test leaves another font configuration";
        EXPECT_EQ(QDir::currentPath(), m_folder) << "the test leaves another current folder";
    }

private:
    velotrine::ColorScheme m_scheme = velotrine::ColorScheme::dark;
    QByteArray m_fontConfig;
    QString m_folder;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const velotrine::test::PinnedTestFonts fonts;
    QApplication app(argc, argv);
    fonts.applyToApplication();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftBehindCheck); // owned by the list
    return RUN_ALL_TESTS();
}
