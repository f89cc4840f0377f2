// Writes each fuzzer's seed corpus into <folder>/<Fuzzer>/: the tests' fixture projects, the
// older package layouts the importer reads, a recorded track and a preferences file.
#include "Core/Utilities/JsonSettingsFormat.h"
#include "Core/Utilities/JsonWriter.h"
#include "Features/Recording/RecordingInteractionsFile.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/DocumentFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>

using namespace velotrine;

namespace {

void writeSeed(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

const char* const kLegacyDocuments[] = {
    R"({"name": "  Product tour\n", "createdAt": "2024-05-01T10:00:00.250Z", "modifiedAt": "2024-05-02T11:00:00+02:00"})",
    R"({"output": {"width": 1921, "height": 1081, "frameRate": 60, "format": "MP4 H.265/HeVc"}})",
    R"({"output": {"width": 1280, "height": 720}, "canvas": {"padding": "old",
        "screen": {"padding": 0.05, "cornerRadius": 10, "scale": 0.8, "shadowOpacity": 0.5, "shadowRadius": 20,
                   "shadowYOffset": 4},
        "background": {"gradient": {"start": {"r": 1, "g": 0.5, "b": 0}, "end": {"r": 2, "g": -1}}}}})",
    R"({"name": "x", "cursor": {"scale": 2, "isVisible": false, "showClickRings": 0},
        "smartZoom": {"preset": "dynamic", "strength": 0.7, "safeZone": 0.3},
        "camera": {"isEnabled": true, "shadowRadius": 24, "anchor": "topLeading", "shape": "circle"}})",
    R"({"name": "x", "assets": [{"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "relativePath": "Media/a.mov"}],
        "timeline": {"tracks": [{"kind": "video", "clips": [{"id": "x", "start": 1, "duration": 2,
        "sourceStart": 0.5, "mediaID": "0F8FAD5B-D9CB-469F-A165-70867728950E"}]},
        {"kind": "camera", "clips": [{"sourceDuration": 3}]}, {"kind": "audio", "clips": [{"duration": 4}]},
        {"kind": "zoom", "clips": []}, {"kind": "captions", "clips": [{"duration": 1}]}]}})",
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const VelotrineProject full = test::fullFixtureProject();
    const VelotrineProject blank = test::documentFixtures().front().second;
    const VelotrineProject longer = test::largeFixtureProject(12, 60);

    const QString documents = QDir(root).filePath(QStringLiteral("ProjectDocumentFuzzer"));
    writeSeed(documents, QStringLiteral("blank.json"), blank.toDocumentData());
    writeSeed(documents, QStringLiteral("full.json"), full.toDocumentData());
    writeSeed(documents, QStringLiteral("longer.json"), longer.toDocumentData());
    writeSeed(documents, QStringLiteral("compact.json"), QJsonDocument(full.toJson()).toJson(QJsonDocument::Compact));

    const QString legacy = QDir(root).filePath(QStringLiteral("LegacyProjectFuzzer"));
    int n = 0;
    for (const char* document : kLegacyDocuments)
        writeSeed(legacy, QStringLiteral("legacy-%1.json").arg(n++), QByteArray(document));
    writeSeed(legacy, QStringLiteral("current.json"), blank.toDocumentData());

    const QString interactions = QDir(root).filePath(QStringLiteral("InteractionsFileFuzzer"));
    writeSeed(interactions, QStringLiteral("interactions.json"), interactionsFileData(full.interactions));
    writeSeed(interactions, QStringLiteral("longer.json"), interactionsFileData(longer.interactions));
    writeSeed(interactions, QStringLiteral("stored.json"), jsonDocumentText(full.interactions));

    QSettings::SettingsMap settings;
    settings.insert(QStringLiteral("appearance"), QStringLiteral("dark"));
    settings.insert(QStringLiteral("cursorScale"), 1.25);
    settings.insert(QStringLiteral("count"), 42);
    settings.insert(QStringLiteral("huge"), qulonglong(18446744073709551615ull));
    settings.insert(QStringLiteral("enabled"), true);
    settings.insert(QStringLiteral("bookmark"), QByteArray("\x00\x01\xff bytes", 9));
    settings.insert(QStringLiteral("hidden"), QStringList { QStringLiteral("a"), QStringLiteral("é") });
    settings.insert(QStringLiteral("nested"),
        QVariantMap { { QStringLiteral("list"), QVariantList { 1, 2.5, QStringLiteral("x") } },
            { QStringLiteral("lastExport"),
                QString::fromUtf8(QJsonDocument(full.exportSettings.toJson()).toJson()) } });
    QByteArray preferences;
    QBuffer buffer(&preferences);
    buffer.open(QIODevice::WriteOnly);
    writeJsonSettings(buffer, settings);
    writeSeed(QDir(root).filePath(QStringLiteral("PreferencesFormatFuzzer")), QStringLiteral("preferences.json"),
        preferences);

    const QString paths = QDir(root).filePath(QStringLiteral("PackagePathFuzzer"));
    n = 0;
    for (const char* path : { "Media/screen.mov", "Media/sub/clip.mp4", "Media/out/escape", "Media/in/voice.m4a",
             "dangling/x", "Audio", "Media/../../etc", "./Media", "Thumbnails/cover.png" })
        writeSeed(paths, QStringLiteral("path-%1").arg(n++), QByteArray(path));

    // Drawings and style sheets with the forms that once hid a live @import or url().
    const QString drawings = QDir(root).filePath(QStringLiteral("SVGSanitizerFuzzer"));
    n = 0;
    for (const char* drawing :
        {
            R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 9 9">)x"
            R"x(<style>@im\port "http://a.invalid/a.css"; #b { fill: u\rl(http://a.invalid/b) }</style>)x"
            R"x(<rect id="b" style="fill:url('http://a.invalid/c" fill="url(#g)"/><image xlink:href="/etc/x.png"/>)x"
            R"x(<use href="#b"/></svg>)x",
            R"x(/* /* */ @import url(x); */ a { fill: URL( "#x" ) ; stroke: \75rl(y) })x",
            R"x(b { background: -webkit-image-set('z' 1x); fill: url(data:image/png;base64,iVBORw0=) })x",
            // A style element's sheet split by a comment, CDATA sections or an instruction.
            R"x(<svg xmlns="http://www.w3.org/2000/svg"><style>rect{fill:u<!-- c -->rl(http://a.invalid/a)})x"
            R"x(@im<!---->port "http://a.invalid/b.css";</style><rect/></svg>)x",
            R"x(<svg xmlns="http://www.w3.org/2000/svg"><style>rect{fill:u<![CDATA[rl(http://a.invalid/c)]]>})x"
            R"x(<![CDATA[a{fill:u]]><![CDATA[rl(http://a.invalid/d)}]]></style></svg>)x",
            R"x(<svg xmlns="http://www.w3.org/2000/svg"><style>rect{fill:u<?x y?>rl(http://a.invalid/e)})x"
            R"x(@font-face{font-family:f;src:u<!---->rl(http://a.invalid/f.woff)}</style></svg>)x",
        })
        writeSeed(drawings, QStringLiteral("drawing-%1").arg(n++), QByteArray(drawing));

    // Small movies, upright and turned, that the mutations start from.
    const QString media = QDir(root).filePath(QStringLiteral("MediaFirstFrameFuzzer"));
    QDir().mkpath(media);
    for (const int degrees : { 0, 90 }) {
        TestPatternOptions options;
        options.durationSeconds = 0.1;
        options.size = QSize(32, 16);
        options.bFrames = 0;
        options.rotationDegrees = degrees;
        writeTestPattern(QDir(media).filePath(QStringLiteral("turned-%1.mp4").arg(degrees)), options);
    }
    return 0;
}
