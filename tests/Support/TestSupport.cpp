#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

namespace velotrine::test {

namespace {

// The faces of fonts-dejavu-core, the only ones the tests see.
constexpr const char* kFontFaces[] = { "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
    "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf" };

} // namespace

PinnedTestFonts::PinnedTestFonts()
{
    if (!QFileInfo::exists(QDir(QLatin1String(kFontFolder)).filePath(QStringLiteral("DejaVuSans.ttf")))) {
        qWarning("Test fonts: %s/DejaVuSans.ttf is missing (scripts/install-deps.sh installs it)", kFontFolder);
        return;
    }
    // The generic names map to DejaVu: with no other font listed, every fallback is DejaVu.
    // Only the faces of fonts-dejavu-core count, so a machine with more DejaVu faces (Condensed,
    // Oblique, ExtraLight) matches a weight or style exactly as a minimal one does.
    // The caches are the usual ones: a cache per process would scan the folder in every test.
    QString accepted;
    for (const char* face : kFontFaces)
        accepted += QStringLiteral("<glob>%1/%2</glob>").arg(QLatin1String(kFontFolder), QLatin1String(face));
    const QString config = QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>%1</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <selectfont><rejectfont><glob>%1/*</glob></rejectfont><acceptfont>%2</acceptfont></selectfont>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
)")
                               .arg(QLatin1String(kFontFolder), accepted);
    const QString path = m_configFolder.filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!m_configFolder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        qWarning("Test fonts: cannot write %s", qPrintable(path));
        return;
    }
    file.close();
    m_configFile.emplace("FONTCONFIG_FILE", QFile::encodeName(path));
    m_configPath.emplace("FONTCONFIG_PATH", std::nullopt);
}

void PinnedTestFonts::applyToApplication() const
{
    const QString family = QStringLiteral("DejaVu Sans");
    if (!QFontDatabase::families().contains(family))
        QFontDatabase::addApplicationFont(QDir(QLatin1String(kFontFolder)).filePath(QStringLiteral("DejaVuSans.ttf")));
    QFont font = QGuiApplication::font();
    font.setFamilies({ family });
    QGuiApplication::setFont(font);
}

bool testServersRequired() { return qgetenv("VELOTRINE_REQUIRE_TEST_SERVERS") == "1"; }

ScopedEnvironment::ScopedEnvironment(const char* name, const QByteArray& value)
    : m_name(name)
    , m_previous(qgetenv(name))
    , m_had(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

ScopedEnvironment::ScopedEnvironment(const char* name, std::nullopt_t)
    : m_name(name)
    , m_previous(qgetenv(name))
    , m_had(qEnvironmentVariableIsSet(name))
{
    qunsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_had)
        qputenv(m_name, m_previous);
    else
        qunsetenv(m_name);
}

QString testFontFamily()
{
    static const QString family = [] {
        const int id
            = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        if (id < 0)
            return QStringLiteral("DejaVu Sans");
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first();
    }();
    return family;
}

QJsonObject jsonObject(const char* text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    EXPECT_TRUE(document.isObject()) << text;
    return document.object();
}

QByteArray compactJson(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray makeMp3Tone(double seconds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("reply.mp3"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds), QStringLiteral("-c:a"),
            QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k"), path });
    EXPECT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
    return readFileBytes(path);
}

ScopedLocale::ScopedLocale(const char* name)
{
    m_previous = std::setlocale(LC_ALL, nullptr);
    m_active = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, m_previous.constData()); }

} // namespace velotrine::test
