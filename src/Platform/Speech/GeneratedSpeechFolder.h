#pragma once

#include "Core/Utilities/VelotrineError.h"

#include <QString>
#include <QStringList>

namespace velotrine {

// The package's "Audio/Generated" folder while a spoken script is written into it. Resolved
// for writing, so a link in "Audio" or "Audio/Generated" is refused and nothing is written
// anywhere. Folders it had to make are removed again (when still empty) unless `keep` is
// called, so a failure leaves the package as it was. One thread.
class GeneratedSpeechFolder {
public:
    static inline const QString kRelativePath = QStringLiteral("Audio/Generated");

    // Throws `makeError` with the reason when the folder is refused or cannot be made.
    explicit GeneratedSpeechFolder(
        const QString& packageURL, VelotrineError (*makeError)(QString) = &VelotrineError::exportFailed);
    ~GeneratedSpeechFolder();
    GeneratedSpeechFolder(const GeneratedSpeechFolder&) = delete;
    GeneratedSpeechFolder& operator=(const GeneratedSpeechFolder&) = delete;

    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }
    // The write succeeded: the folders stay.
    void keep() { m_made.clear(); }

private:
    QString m_path;
    QStringList m_made; // deepest first
};

} // namespace velotrine
