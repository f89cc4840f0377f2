#pragma once

#include "Core/Models/RecordingConfiguration.h"

#include <QObject>

#include <functional>

namespace velotrine {

class UserDefaults;

// The recording plan in memory, loaded from the preferences when the store is made and
// written back only by persist(). A first start (nothing stored) records a whole display;
// a stored plan that cannot be read is ignored silently and left as it is until the next
// persist() replaces it. Main thread only; each owner (the application, the screenshot hub)
// makes its own store over the same key.
class RecordingSettingsStore : public QObject {
    Q_OBJECT

public:
    static constexpr const char* defaultsKey = "velotrine.recording.configuration";

    explicit RecordingSettingsStore(UserDefaults& defaults, QObject* parent = nullptr);

    const RecordingConfiguration& configuration() const { return m_configuration; }
    // Replaces the plan and notifies; never writes the preferences.
    void setConfiguration(const RecordingConfiguration& configuration);
    // Writes the plan as compact JSON data under defaultsKey.
    void persist();
    // Changes the plan as it is now, notifies and persists: what every control of the plan
    // (the record bar, the menus, the Settings window) does.
    void edit(const std::function<void(RecordingConfiguration&)>& change);
    // Whether the application's own windows may appear in captures (X11 has no sharing type
    // for the floating panels: the flag decides which windows are listed and hidden).
    void setIncludeAppInCapture(bool include);

signals:
    void configurationChanged();

private:
    UserDefaults& m_defaults;
    RecordingConfiguration m_configuration;
};

} // namespace velotrine
