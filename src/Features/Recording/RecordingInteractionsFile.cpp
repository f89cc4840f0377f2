#include "Features/Recording/RecordingInteractionsFile.h"

#include "Core/Utilities/AtomicFileWrite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velotrine {

namespace {

// A value's indented text, its inner lines moved right by one level.
QByteArray nested(const QJsonValue& value)
{
    QByteArray text;
    if (value.isArray())
        text = QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented).trimmed();
    else if (value.isObject())
        text = QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented).trimmed();
    else
        text = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    text.replace("\n", "\n    ");
    return text;
}

} // namespace

QByteArray interactionsFileData(const InteractionTrack& track)
{
    const QJsonObject object = track.toJson();
    static const char* const kOrder[] = { "events", "captureWidth", "captureHeight", "cursorSprites" };
    QByteArray data = "{\n";
    bool first = true;
    for (const char* key : kOrder) {
        if (!object.contains(QLatin1String(key)))
            continue;
        if (!first)
            data += ",\n";
        first = false;
        data += "    \"" + QByteArray(key) + "\": " + nested(object.value(QLatin1String(key)));
    }
    data += "\n}\n";
    return data;
}

void writeInteractionsFile(const InteractionTrack& track, const QString& path)
{
    const QByteArray data = interactionsFileData(track);
    writeFileAtomically(path, data.constData(), data.size());
}

} // namespace velotrine
