#include "Features/Export/Sheet/LottiePreviewFiles.h"

#include "Core/Utilities/VelotrineError.h"
#include "Support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace LottiePreviewFiles;

QByteArray tinyPng()
{
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return png;
}

QString dataUrl() { return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(tinyPng().toBase64()); }

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

TEST(LottiePreviewFiles, picturesMoveOutIntoTheAssetsFolder)
{
    QTemporaryDir dir;
    const QJsonObject document { { "w", 10 }, { "h", 10 },
        { "assets",
            QJsonArray { QJsonObject { { "id", "first" }, { "p", dataUrl() } },
                QJsonObject { { "id", "precomp" }, { "layers", QJsonArray {} } },
                QJsonObject { { "id", "a/b" }, { "p", dataUrl() } }, QJsonObject { { "p", dataUrl() } },
                QJsonObject { { "id", "elsewhere" }, { "p", "picture.png" }, { "u", "images/" } } } } };
    const QString path = dir.filePath(QStringLiteral("Motion.json"));
    test::writeFileBytes(path, QJsonDocument(document).toJson());

    const Prepared prepared = prepareLottiePreview(path);
    EXPECT_EQ(prepared.root, QFileInfo(path).absolutePath());
    EXPECT_EQ(prepared.html, dir.filePath(QString::fromLatin1(kLottiePageName)));
    EXPECT_TRUE(QFile::exists(prepared.html));
    const QString folder = dir.filePath(QString::fromLatin1(kAssetsFolderName));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList { "a_b.png", "first.png", "image_4.png" }));
    QFile moved(folder + QStringLiteral("/image_4.png"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), tinyPng());

    const QJsonArray assets = readJson(dir.filePath(QString::fromLatin1(kPreviewJsonName)))["assets"].toArray();
    ASSERT_EQ(assets.size(), 5);
    for (const int i : { 0, 2, 3 }) {
        EXPECT_EQ(assets[i]["u"].toString(), ".zephyrcut-lottie-assets/");
        EXPECT_EQ(assets[i]["e"].toInt(-1), 0);
    }
    EXPECT_EQ(assets[3]["p"].toString(), "image_4.png");
    EXPECT_EQ(assets[2]["p"].toString(), "a_b.png");
    EXPECT_EQ(assets[1].toObject(), document["assets"][1].toObject());
    EXPECT_EQ(assets[4].toObject(), document["assets"][4].toObject());
}

TEST(LottiePreviewFiles, badFilesFailWithTheirReason)
{
    QTemporaryDir dir;
    struct Case {
        const char* bytes;
        const char* message;
    };
    for (const Case& c : { Case { "{\"v\": ", "Lottie JSON could not be read: " },
             Case { "[1, 2]", "Lottie JSON was not an object." } }) {
        const QString path = dir.filePath(QStringLiteral("Bad.json"));
        test::writeFileBytes(path, c.bytes);
        try {
            prepareLottiePreview(path);
            ADD_FAILURE() << "prepared " << c.bytes;
        } catch (const VelotrineError& error) {
            EXPECT_TRUE(error.errorDescription().contains(QString::fromLatin1(c.message)))
                << error.errorDescription().toStdString();
        }
    }
    EXPECT_THROW(prepareLottiePreview(dir.filePath(QStringLiteral("missing.json"))), VelotrineError);
}

// A link planted at the assets folder, or inside it, loses nothing of what it points to.
TEST(LottiePreviewFiles, theAssetsFolderIsRemadeWithoutFollowingLinks)
{
    QTemporaryDir dir;
    const QString exports = dir.filePath(QStringLiteral("Exports"));
    const QString user = dir.filePath(QStringLiteral("Documents"));
    QDir().mkpath(exports);
    QDir().mkpath(user + QStringLiteral("/Inner"));
    test::writeFileBytes(user + QStringLiteral("/thesis.txt"), "keep me");
    test::writeFileBytes(user + QStringLiteral("/Inner/notes.txt"), "me too");
    const QString path = exports + QStringLiteral("/Motion.json");
    test::writeFileBytes(
        path, QJsonDocument(QJsonObject { { "assets", QJsonArray { QJsonObject { { "p", dataUrl() } } } } }).toJson());
    const QString folder = exports + u'/' + QLatin1String(kAssetsFolderName);

    ASSERT_TRUE(QFile::link(user, folder));
    prepareLottiePreview(path);
    EXPECT_FALSE(QFileInfo(folder).isSymLink());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/image_1.png")).isFile());
    EXPECT_FALSE(QFile::exists(user + QStringLiteral("/image_1.png")));

    ASSERT_TRUE(QFile::link(user, folder + QStringLiteral("/planted")));
    prepareLottiePreview(path);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/planted")));
    for (const char* kept : { "/thesis.txt", "/Inner/notes.txt" })
        EXPECT_TRUE(QFile::exists(user + QLatin1String(kept))) << kept;
}

TEST(LottiePreviewFiles, theLiteralCannotEndTheScriptAndReadsBack)
{
    const QString text
        = QStringLiteral("</script><script>document.title='x'</script> & \"q\" \\ \n\t\u2028\u2029\u00E9\U0001F600")
        + QChar(0x01);
    const QString literal = QString::fromUtf8(javaScriptStringLiteral(text.toUtf8()));
    for (const QChar c : { QChar(u'<'), QChar(u'>'), QChar(u'&'), QChar(0x2028), QChar(0x2029), QChar(0x01) })
        EXPECT_FALSE(literal.contains(c)) << int(c.unicode());
    EXPECT_TRUE(literal.contains(QStringLiteral("\\u003C/script\\u003E")));
    // Valid JSON too, and the same text once read.
    const QJsonArray back = QJsonDocument::fromJson((u'[' + literal + u']').toUtf8()).array();
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].toString(), text);
}

TEST(LottiePreviewFiles, pageTexts)
{
    EXPECT_TRUE(errorPage(QStringLiteral("<b>&")).contains(QStringLiteral("Load failed: &lt;b>&amp;</body>")));

    const QByteArray image = imagePage(QStringLiteral("say \"hi\" & <go>#1.gif"));
    const qsizetype at = image.indexOf("<img src=\"") + 10;
    const QByteArray source = image.mid(at, image.indexOf('"', at) - at);
    EXPECT_EQ(QUrl::fromPercentEncoding(source), QStringLiteral("say \"hi\" & <go>#1.gif"));
    EXPECT_FALSE(source.contains('<'));
    EXPECT_FALSE(source.contains('#'));

    const QByteArray withPlayer = lottiePage("\"{}\"", true);
    EXPECT_TRUE(withPlayer.contains("<script src=\".zephyrcut-lottie.min.js\"></script>"));
    const QByteArray without = lottiePage("\"{}\"", false);
    EXPECT_FALSE(without.contains("<script src="));
    EXPECT_TRUE(without.contains("Lottie player script did not load."));
    EXPECT_FALSE(without.contains("http"));
}

} // namespace
} // namespace velotrine
