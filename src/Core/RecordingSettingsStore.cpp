#include "Core/RecordingSettingsStore.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/ParsedJson.h"
#include "Core/Utilities/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace velotrine {

RecordingSettingsStore::RecordingSettingsStore(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    const QString key = QString::fromLatin1(defaultsKey);
    if (!m_defaults.contains(key)) {
        m_configuration.mode = RecordingMode::display;
        return;
    }
    // Anything stored that is not a readable plan leaves the new plan, and the stored value
    // waits unchanged for the next persist().
    const std::optional<QByteArray> data = m_defaults.dataValue(key);
    if (!data)
        return;
    try {
        const auto document = ParsedJson::parse(*data);
        if (document->rootIsObject())
            m_configuration = RecordingConfiguration::fromJson(JsonReader::rootOf(document));
    } catch (const JsonError&) {
    }
}

void RecordingSettingsStore::setConfiguration(const RecordingConfiguration& configuration)
{
    m_configuration = configuration;
    emit configurationChanged();
}

void RecordingSettingsStore::persist()
{
    const QByteArray data = QJsonDocument(m_configuration.toJson()).toJson(QJsonDocument::Compact);
    m_defaults.setValue(QString::fromLatin1(defaultsKey), data);
}

void RecordingSettingsStore::edit(const std::function<void(RecordingConfiguration&)>& change)
{
    RecordingConfiguration plan = m_configuration;
    change(plan);
    setConfiguration(plan);
    persist();
}

void RecordingSettingsStore::setIncludeAppInCapture(bool include)
{
    edit([include](RecordingConfiguration& plan) { plan.includeAppInCapture = include; });
}

} // namespace velotrine

#include "moc_RecordingSettingsStore.cpp"
