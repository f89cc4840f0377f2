#include "Features/Export/Sheet/LottiePreviewFiles.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/JsonTextWriter.h"
#include "Core/Utilities/VelotrineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>

#include <exception>
#include <optional>
#include <vector>

namespace velotrine::LottiePreviewFiles {

namespace {

// The largest Lottie file the preview reads.
constexpr qint64 kLottieFileBytes = 1024LL * 1024 * 1024;

QString htmlEscaped(QString text)
{
    return text.replace(u'&', QLatin1String("&amp;"))
        .replace(u'"', QLatin1String("&quot;"))
        .replace(u'<', QLatin1String("&lt;"));
}

QByteArray pictureHead(const char* element)
{
    return QByteArray("<!doctype html><html><head><meta charset=\"utf-8\"/><style>html,body{margin:0;width:100%;"
                      "height:100%;background:#111;display:flex;align-items:center;justify-content:center;"
                      "overflow:hidden}")
        + element + "{max-width:100%;max-height:100%;width:auto;height:auto}</style></head><body>";
}

void write(const QString& path, const QByteArray& bytes) { writeFileAtomically(path, bytes.constData(), bytes.size()); }

QByteArray readLottieFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VelotrineError::exportFailed(QStringLiteral("Lottie JSON could not be read: ") + file.errorString());
    if (file.size() > kLottieFileBytes)
        throw VelotrineError::exportFailed(QStringLiteral("Lottie JSON could not be read: the file is too large."));
    return file.readAll();
}

// One embedded picture to move out: the asset's position, its file's name and its PNG bytes.
struct MovedPicture {
    qsizetype position = 0;
    QString fileName;
    QByteArray png;
    std::exception_ptr failure;
};

std::optional<MovedPicture> pictureToMove(const QJsonObject& asset, qsizetype position)
{
    static const QString prefix = QStringLiteral("data:image/png;base64,");
    const QJsonValue url = asset.value(QLatin1String("p"));
    if (!url.isString() || !url.toString().startsWith(prefix))
        return std::nullopt;
    MovedPicture moved;
    moved.position = position;
    moved.png = QByteArray::fromBase64(QStringView(url.toString()).mid(prefix.size()).toLatin1());
    if (moved.png.isEmpty())
        return std::nullopt;
    const QJsonValue id = asset.value(QLatin1String("id"));
    QString name = id.isString() ? id.toString() : QStringLiteral("image_") + QString::number(position + 1);
    name.replace(u'/', u'_').replace(QChar(0), u'_');
    moved.fileName = name + QStringLiteral(".png");
    return moved;
}

// The pictures moved out into the folder, written side by side (each file is synced to disk);
// the first failure is thrown once all have ended.
void moveOutPictures(QJsonArray& assets, const QString& folder)
{
    std::vector<MovedPicture> pictures;
    for (qsizetype i = 0; i < assets.size(); ++i)
        if (assets[i].isObject())
            if (std::optional<MovedPicture> moved = pictureToMove(assets[i].toObject(), i))
                pictures.push_back(std::move(*moved));
    QtConcurrent::blockingMap(pictures, [&folder](MovedPicture& picture) {
        try {
            write(folder + u'/' + picture.fileName, picture.png);
        } catch (...) {
            picture.failure = std::current_exception();
        }
        picture.png.clear();
    });
    for (const MovedPicture& picture : pictures) {
        if (picture.failure)
            std::rethrow_exception(picture.failure);
        QJsonObject asset = assets[picture.position].toObject();
        asset.insert(QLatin1String("u"), QString::fromLatin1(kAssetsFolderName) + u'/');
        asset.insert(QLatin1String("p"), picture.fileName);
        asset.insert(QLatin1String("e"), 0);
        assets[picture.position] = asset;
    }
}

} // namespace

bool removeWithoutFollowingLinks(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(path);
    if (!info.exists())
        return true;
    bool removed = true;
    const QFileInfoList entries
        = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries)
        removed = removeWithoutFollowingLinks(entry.filePath()) && removed;
    return QDir().rmdir(path) && removed;
}

Prepared prepareLottiePreview(const QString& path)
{
    const QFileInfo info(path);
    const QString root = info.absolutePath();
    QJsonParseError parse {};
    const QByteArray bytes = readLottieFile(path);
    const QJsonDocument parsed = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError)
        throw VelotrineError::exportFailed(QStringLiteral("Lottie JSON could not be read: %1 at offset %2.")
                                               .arg(parse.errorString())
                                               .arg(parse.offset));
    if (!parsed.isObject())
        throw VelotrineError::exportFailed(QStringLiteral("Lottie JSON was not an object."));
    QJsonObject document = parsed.object();

    const QString folder = root + u'/' + QLatin1String(kAssetsFolderName);
    removeWithoutFollowingLinks(folder);
    // A link that could not be removed is never written through.
    if (QFileInfo(folder).isSymLink() || !QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        throw VelotrineError::exportFailed(QStringLiteral("The preview's picture folder could not be made."));
    if (document.value(QLatin1String("assets")).isArray()) {
        QJsonArray assets = document.value(QLatin1String("assets")).toArray();
        moveOutPictures(assets, folder);
        document.insert(QLatin1String("assets"), assets);
    }
    // Our own compact writer: several times faster than Qt's on a document of numbers.
    JsonTextWriter writer(bytes.size(), {}, JsonTextWriter::Form::compact);
    writer.value(document);
    const QByteArray json = writer.takeDocument();
    write(root + u'/' + QLatin1String(kPreviewJsonName), json);

    QFile player(QString::fromLatin1(kPlayerResource));
    const bool withPlayer = player.open(QIODevice::ReadOnly);
    if (withPlayer)
        write(root + u'/' + QLatin1String(kPlayerName), player.readAll());
    const QString html = root + u'/' + QLatin1String(kLottiePageName);
    write(html, lottiePage(javaScriptStringLiteral(json), withPlayer));
    return { html, root };
}

QString writeImagePage(const QString& path)
{
    const QFileInfo info(path);
    const QString page = info.absolutePath() + u'/' + QLatin1String(kStillPageName);
    // The page is still loaded when it cannot be written: it may be there from before.
    try {
        write(page, imagePage(info.fileName()));
    } catch (const VelotrineError&) {
    }
    return page;
}

QByteArray imagePage(const QString& fileName)
{
    // Percent-encoded so that "#" or "?" in a name still names the file.
    const QString source = htmlEscaped(QString::fromLatin1(QUrl::toPercentEncoding(fileName)));
    return pictureHead("img") + "<img src=\"" + source.toUtf8() + "\" alt=\"\"/></body></html>";
}

QString errorPage(const QString& message)
{
    QString text = message;
    text.replace(u'&', QLatin1String("&amp;")).replace(u'<', QLatin1String("&lt;"));
    return QStringLiteral("<!doctype html><meta charset='utf-8'/><body style='background:#111;color:#f66;font:13px "
                          "system-ui,sans-serif;padding:16px'>Load failed: ")
        + text + QStringLiteral("</body>");
}

QByteArray javaScriptStringLiteral(QByteArrayView utf8)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QByteArray literal;
    literal.reserve(utf8.size() + utf8.size() / 8 + 2);
    literal += '"';
    const auto escape = [&](unsigned unit) {
        const char text[6]
            = { '\\', 'u', hex[(unit >> 12) & 0xf], hex[(unit >> 8) & 0xf], hex[(unit >> 4) & 0xf], hex[unit & 0xf] };
        literal.append(text, 6);
    };
    const char* bytes = utf8.data();
    const qsizetype size = utf8.size();
    qsizetype plain = 0; // start of the run copied as it is
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool separator = byte == 0xE2 && i + 2 < size && static_cast<unsigned char>(bytes[i + 1]) == 0x80
            && (static_cast<unsigned char>(bytes[i + 2]) == 0xA8 || static_cast<unsigned char>(bytes[i + 2]) == 0xA9);
        if (byte >= 0x20 && byte != '"' && byte != '\\' && byte != '<' && byte != '>' && byte != '&' && !separator)
            continue;
        literal.append(bytes + plain, i - plain);
        switch (byte) {
        case '"':
            literal += "\\\"";
            break;
        case '\\':
            literal += "\\\\";
            break;
        case '\n':
            literal += "\\n";
            break;
        default:
            if (separator) {
                escape(static_cast<unsigned char>(bytes[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
                i += 2;
            } else {
                escape(byte);
            }
        }
        plain = i + 1;
    }
    literal.append(bytes + plain, size - plain);
    literal += '"';
    return literal;
}

QByteArray lottiePage(const QByteArray& documentLiteral, bool withPlayer)
{
    QByteArray page = "<!doctype html><html><head><meta charset=\"utf-8\"/>"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/><style>"
                      "html,body{margin:0;width:100%;height:100%;background:#111;overflow:hidden}"
                      "#wrap{position:absolute;inset:0;display:flex;align-items:center;justify-content:center}"
                      "#c{position:relative;flex:0 0 auto;background:transparent}"
                      "#c svg,#c canvas{display:block;width:100%!important;height:100%!important}"
                      "#err{position:absolute;inset:0;color:#f66;font:13px system-ui,sans-serif;padding:16px;"
                      "display:none;white-space:pre-wrap}</style>";
    // Without the embedded player no script is fetched: the page says so.
    if (withPlayer)
        page += "<script src=\"" + QByteArray(kPlayerName) + "\"></script>";
    page += "</head><body><div id=\"wrap\"><div id=\"c\"></div></div><div id=\"err\"></div><script>\n(function(){\n"
            "var err=document.getElementById('err'),box=document.getElementById('c');\n"
            "function fail(m){err.style.display='block';err.textContent='Load failed\\n'+m;}\n"
            "function reason(e){return e&&e.message?e.message:String(e);}\n"
            "function viewport(){var d=document.documentElement,b=document.body;return{"
            "w:Math.max(d.clientWidth||0,window.innerWidth||0,b?b.clientWidth:0),"
            "h:Math.max(d.clientHeight||0,window.innerHeight||0,b?b.clientHeight:0)};}\n"
            "function fit(aw,ah){var v=viewport();if(v.w<8||v.h<8)return false;"
            "var s=Math.min(v.w/Math.max(1,aw),v.h/Math.max(1,ah));"
            "box.style.width=Math.max(1,Math.floor(aw*s))+'px';box.style.height=Math.max(1,Math.floor(ah*s))+'px';"
            "return true;}\n"
            "if(typeof lottie==='undefined'){fail('Lottie player script did not load.');return;}\n"
            "try{\nvar data=JSON.parse(";
    page += documentLiteral;
    page
        += ");\n"
           "var aw=Math.max(1,Number(data.w)||1920),ah=Math.max(1,Number(data.h)||1080),anim=null;\n"
           "function step(){try{if(!fit(aw,ah)){if(!anim)window.requestAnimationFrame(step);return;}\n"
           "if(!anim){anim=lottie.loadAnimation({container:box,renderer:'svg',"
           "loop:!(data.meta&&data.meta.loop===false),autoplay:true,animationData:data,assetsPath:'',"
           "rendererSettings:{preserveAspectRatio:'xMidYMid meet',progressiveLoad:true,hideOnTransparent:true}});\n"
           "window.zephyrcutAnimation=anim;"
           "anim.addEventListener('DOMLoaded',function(){document.documentElement.setAttribute('data-ready','1');});}\n"
           "else if(anim.resize)anim.resize();}catch(e){fail(reason(e));}}\n"
           "step();window.addEventListener('resize',step);\n"
           "if(window.ResizeObserver)new ResizeObserver(step).observe(document.documentElement);\n"
           "}catch(e){fail(reason(e));}\n})();\n</script></body></html>";
    return page;
}

} // namespace velotrine::LottiePreviewFiles
