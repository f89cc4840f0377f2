#pragma once

#include "Core/Utilities/VelotrineError.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

namespace velotrine {

// The drop-in folders of <Application Support>/Velotrine/Library: canvas backgrounds,
// cursor images and sounds the user drops in with the file manager. The folders are the
// library; there is no catalogue. Main thread only.
class DropAssetLibrary : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString displayPath READ displayPath NOTIFY displayPathChanged)

public:
    enum class Kind { backgrounds, cursors, sounds };

    struct Item {
        QString path; // absolute; also the item's identity
        bool isImage() const;
        bool operator==(const Item&) const = default;
    };

    static constexpr const char* hintFileName = "Drop files here.txt";

    static DropAssetLibrary& shared();

    // Creates the folders and fills displayPath.
    explicit DropAssetLibrary(QObject* parent = nullptr);

    // The library root, created when missing; throws SystemError.
    QString rootDirectory() const;
    // A kind's folder, created when missing; throws SystemError.
    QString directory(Kind kind) const;
    // Creates the root and the three folders with their hint files and refreshes
    // displayPath; none when anything fails.
    std::optional<QString> ensureDirectories();
    // The kind's usable files, by name (case-insensitive, localised order).
    QList<Item> items(Kind kind);
    // Opens the kind's folder, or the root, in the file manager.
    void revealInFinder(std::optional<Kind> kind = std::nullopt);

    // Hands the library file to the media importer (`importFiles(QStringList files,
    // QString packageURL)` giving a list of prepared items) and gives the first item;
    // the importer's errors pass through, and an empty result fails with exportFailed
    // "Could not import library background.".
    template <typename Importer>
    static auto importBackground(const QString& file, const QString& packageURL, Importer&& importFiles)
    {
        auto items = importFiles(QStringList { file }, packageURL);
        if (items.isEmpty())
            throw VelotrineError::exportFailed(QStringLiteral("Could not import library background."));
        return items.first();
    }

    static QString folderName(Kind kind);
    static QStringList acceptedExtensions(Kind kind);
    // The two-line hint of a kind's folder.
    static QString hintText(Kind kind);

    // The library folder's path, or "(unavailable)".
    QString displayPath() const { return m_displayPath; }

signals:
    void displayPathChanged(const QString& path);

private:
    void setDisplayPath(const QString& path);
    static void writeDropHintIfNeeded(const QString& folder, Kind kind);
    static bool matches(const QString& fileName, Kind kind);

    QString m_displayPath;
};

} // namespace velotrine
