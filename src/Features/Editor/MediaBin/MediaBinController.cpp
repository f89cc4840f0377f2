#include "Features/Editor/MediaBin/MediaBinController.h"

#include "App/AppState.h"
#include "Core/Commands/MoveProjectMediaCommand.h"
#include "Core/Media/MediaLibraryPath.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/MediaBin/MediaBinFolders.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"
#include "Platform/Capture/VoiceoverRecorder.h"
#include "Platform/Desktop/DesktopActions.h"

namespace velotrine {

namespace {

const QList<MediaReference>& noMedia()
{
    static const QList<MediaReference> empty;
    return empty;
}

QStringList importableSuffixes()
{
    QStringList suffixes;
    for (const auto& list : { MediaImportService::videoExtensions(), MediaImportService::audioExtensions(),
             MediaImportService::imageExtensions() }) {
        for (const std::string_view extension : list)
            suffixes.append(QString::fromLatin1(extension.data(), qsizetype(extension.size())));
    }
    return suffixes;
}

} // namespace

MediaBinController::MediaBinController(EditorController& editor, MediaBinPreviewCache* cache)
    : QObject(&editor)
    , m_editor(editor)
    , m_cache(cache ? cache : new MediaBinPreviewCache(this))
{
    m_cache->setParent(this);
    AppState& app = editor.app();
    m_lastPackage = app.currentPackageURL();
    m_lastEpoch = app.mediaLibraryEpoch();
    m_lastMedia = projectMedia();
    m_lastMediaCount = app.currentProject() ? app.currentProject()->media.size() : -1;
    const EditorState& state = editor.state();
    m_lastFolder = state.mediaBinFolderPath;
    m_lastSearch = state.mediaSearch;
    m_lastFilter = state.mediaFilter;
    connect(&app, &AppState::currentProjectChanged, this, &MediaBinController::onProjectChanged);
    connect(&app, &AppState::currentPackageURLChanged, this, &MediaBinController::onPackageChanged);
    connect(&app, &AppState::mediaLibraryEpochChanged, this, &MediaBinController::onEpochChanged);
    connect(&editor, &EditorController::stateChanged, this, &MediaBinController::onStateChanged);
}

MediaBinController::~MediaBinController() = default;

const QList<MediaReference>& MediaBinController::projectMedia() const
{
    const std::optional<VelotrineProject>& project = m_editor.app().currentProject();
    return project ? project->media : noMedia();
}

MediaBinBrowsing::State MediaBinController::browsingState() const
{
    const EditorState& state = m_editor.state();
    return { state.mediaSearch, state.mediaFilter, state.mediaBinFolderPath, state.mediaBinExtraFolders };
}

void MediaBinController::ensureCache() const
{
    Key key { m_mediaRevision, browsingState() };
    if (m_key == key)
        return;
    m_visible = MediaBinBrowsing::visibleMedia(projectMedia(), key.state);
    // A flat search lists no folders: their counts wait until asked for.
    m_folders.reset();
    m_counts.reset();
    if (!MediaBinBrowsing::isSearching(key.state.search)) {
        m_folders = MediaBinBrowsing::collapsedFolders(m_visible);
        m_browse = MediaBinBrowsing::browse(m_visible, *m_folders, key.state);
    } else {
        m_browse = { {}, m_visible };
    }
    m_key = std::move(key);
}

const QList<MediaReference>& MediaBinController::visibleMedia() const
{
    ensureCache();
    return m_visible;
}

const MediaBinBrowsing::Browse& MediaBinController::browse() const
{
    ensureCache();
    return m_browse;
}

int MediaBinController::folderCount(const QString& folder) const
{
    ensureCache();
    if (!m_counts) {
        if (!m_folders)
            m_folders = MediaBinBrowsing::collapsedFolders(m_visible);
        m_counts = MediaBinBrowsing::folderCounts(*m_folders);
    }
    return m_counts->value(folder, 0);
}

std::optional<MediaReference> MediaBinController::focusedItem() const
{
    const std::optional<QUuid>& id = m_editor.state().mediaPreviewFocusID;
    if (!id)
        return std::nullopt;
    for (const MediaReference& item : projectMedia()) {
        if (item.id == *id)
            return item;
    }
    return std::nullopt;
}

bool MediaBinController::canCreateFolder() const
{
    return MediaBinBrowsing::canCreateFolder(m_editor.state().mediaBinFolderPath);
}

void MediaBinController::panelShown()
{
    refreshExtraFolders();
    syncFocus();
}

void MediaBinController::refreshExtraFolders()
{
    const std::optional<QString>& package = m_editor.app().currentPackageURL();
    if (package != m_folderWalkPackage) {
        m_folderWalk = ImportedFolderWalk();
        m_folderWalkPackage = package;
    }
    QSet<QString> folders = MediaBinFolders::knownFolders(package, mediaFolders(), &m_folderWalk);
    std::optional<QString> openFolder = m_editor.state().mediaBinFolderPath;
    if (package && openFolder && !openFolder->isEmpty()) {
        openFolder = MediaBinBrowsing::collapsed(*openFolder);
        folders.insert(*openFolder);
    }
    // Most refreshes find what the bin already knows: telling the observers would only make
    // them browse again.
    const EditorState& now = m_editor.state();
    if (folders == now.mediaBinExtraFolders && (!package || openFolder == now.mediaBinFolderPath))
        return;
    m_editor.mutate([&](EditorState& s) {
        s.mediaBinExtraFolders = std::move(folders);
        if (package && openFolder)
            s.mediaBinFolderPath = openFolder;
    });
}

const QSet<QString>& MediaBinController::mediaFolders()
{
    // A list still shared with the one the folders came from is unchanged (copy on write).
    const QList<MediaReference>& media = projectMedia();
    if (!m_mediaFolders || !media.isSharedWith(m_mediaFoldersSource)) {
        m_mediaFolders = MediaBinBrowsing::foldersFromMedia(media);
        m_mediaFoldersSource = media;
    }
    return *m_mediaFolders;
}

void MediaBinController::syncFocus()
{
    const QList<MediaReference> listed = browse().files;
    m_editor.mutate([&](EditorState& s) {
        MediaBinBrowsing::Focus focus { s.mediaPreviewFocusID, s.mediaPreviewScrubTime };
        MediaBinBrowsing::syncFocus(listed, s.selectedMediaIDs, focus);
        s.mediaPreviewFocusID = focus.id;
        s.mediaPreviewScrubTime = focus.scrubTime;
    });
    emit contentsChanged();
}

void MediaBinController::openFolder(const std::optional<QString>& folder)
{
    std::optional<QString> target = folder;
    if (target && target->isEmpty())
        target.reset();
    m_editor.mutate([&](EditorState& s) { s.mediaBinFolderPath = target; });
}

void MediaBinController::navigateUp()
{
    openFolder(MediaBinBrowsing::parentFolder(m_editor.state().mediaBinFolderPath));
}

void MediaBinController::setSearch(const QString& search)
{
    m_editor.mutate([&](EditorState& s) { s.mediaSearch = search; });
}

void MediaBinController::setFilter(MediaBinBrowsing::Filter filter)
{
    m_editor.mutate([&](EditorState& s) { s.mediaFilter = filter; });
}

void MediaBinController::openFolderOf(const MediaReference& media)
{
    if (const std::optional<QString> folder = MediaBinBrowsing::collapsedFolder(media))
        openFolder(folder);
}

void MediaBinController::clickItem(const QUuid& id, Qt::KeyboardModifiers modifiers)
{
    const QList<MediaReference>& listed = browse().files;
    m_editor.mutate([&](EditorState& s) {
        const MediaBinBrowsing::Selection next
            = MediaBinBrowsing::click({ s.selectedMediaIDs, s.mediaSelectionAnchorID }, id, listed, modifiers);
        s.selectedMediaIDs = next.selected;
        s.mediaSelectionAnchorID = next.anchor;
        const MediaBinBrowsing::Focus focus
            = MediaBinBrowsing::focus({ s.mediaPreviewFocusID, s.mediaPreviewScrubTime }, id);
        s.mediaPreviewFocusID = focus.id;
        s.mediaPreviewScrubTime = focus.scrubTime;
    });
}

QList<QUuid> MediaBinController::actionSet(const QUuid& id) const
{
    return MediaBinBrowsing::actionSet(id, m_editor.state().selectedMediaIDs, browse().files);
}

void MediaBinController::addAtPlayhead(const QUuid& id)
{
    m_editor.verbs().media().placeMediaOnTimeline(actionSet(id), std::nullopt, std::nullopt, m_editor.state().playhead);
}

void MediaBinController::extractAudio(const MediaReference& media, bool addToTimeline)
{
    m_editor.verbs().clips().extractAudioFromVideo(media, addToTimeline, TimelineClip {});
}

void MediaBinController::moveMedia(const MediaReference& media, const std::optional<QString>& folder)
{
    AppState& app = m_editor.app();
    const std::optional<QString> package = app.currentPackageURL();
    if (!package)
        return;
    app.perform(std::make_shared<MoveProjectMediaCommand>(*package, media.id, folder));
    m_cache->invalidateAll();
    if (folder)
        m_editor.mutate([&](EditorState& s) { s.mediaBinExtraFolders.insert(*folder); });
    refreshExtraFolders();
}

void MediaBinController::requestNewFolder()
{
    if (!m_editor.app().currentPackageURL() || !canCreateFolder())
        return;
    m_editor.mutate([](EditorState& s) {
        s.newMediaFolderName.clear();
        s.showNewMediaFolderAlert = true;
    });
}

void MediaBinController::createFolder(const QString& name)
{
    const std::optional<QString> path = MediaBinBrowsing::newFolderPath(m_editor.state().mediaBinFolderPath, name);
    const std::optional<QString> package = m_editor.app().currentPackageURL();
    if (!path || !package)
        return;
    // A refused path (a link inside the package, say) makes nothing and lists nothing; a
    // folder that could not be made still lists until the next refresh.
    if (!MediaBinFolders::createImportedFolder(*package, *path))
        return;
    m_editor.mutate([&](EditorState& s) { s.mediaBinExtraFolders.insert(*path); });
}

void MediaBinController::revealFolder(const QString& binFolder)
{
    const std::optional<QString> package = m_editor.app().currentPackageURL();
    if (!package)
        return;
    if (const std::optional<QString> folder = MediaBinFolders::revealableFolder(*package, binFolder))
        DesktopActions::instance().revealItem(*folder);
}

void MediaBinController::revealFolderOf(const MediaReference& media)
{
    if (const std::optional<QString> folder = MediaLibraryPath::libraryFolder(media.relativePath))
        revealFolder(*folder);
}

void MediaBinController::revealFile(const MediaReference& media)
{
    const std::optional<QString> package = m_editor.app().currentPackageURL();
    if (!package)
        return;
    if (const std::optional<QString> file = MediaBinFolders::revealableFile(*package, media))
        DesktopActions::instance().revealItem(*file);
}

void MediaBinController::pickMediaFiles()
{
    DesktopActions::FilesRequest request;
    request.prompt = QStringLiteral("Import");
    request.message = QStringLiteral("Import media files into this project");
    request.suffixes = importableSuffixes();
    const std::optional<QStringList> chosen = DesktopActions::instance().chooseFiles(request);
    if (!chosen || chosen->isEmpty())
        return;
    importFiles(*chosen);
}

void MediaBinController::importFiles(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    AppState& app = m_editor.app();
    if (!app.currentPackageURL()) {
        app.setErrorMessage(QStringLiteral("Open a project before importing media"));
        return;
    }
    m_editor.verbs().media().importMediaFromFinder(paths, false, std::nullopt, std::nullopt, std::nullopt);
}

void MediaBinController::onProjectChanged()
{
    const QList<MediaReference>& media = projectMedia();
    // Most edits leave the media list shared with the last one seen: no comparison then.
    if (!media.isSharedWith(m_lastMedia) && media != m_lastMedia)
        ++m_mediaRevision;
    m_lastMedia = media;
    const qsizetype count = m_editor.app().currentProject() ? media.size() : -1;
    if (count != m_lastMediaCount) {
        m_lastMediaCount = count;
        refreshExtraFolders();
        syncFocus();
        return;
    }
    emit contentsChanged();
}

void MediaBinController::onPackageChanged()
{
    const std::optional<QString>& package = m_editor.app().currentPackageURL();
    if (package == m_lastPackage)
        return;
    m_lastPackage = package;
    m_cache->invalidateAll();
    openFolder(std::nullopt);
    refreshExtraFolders();
    syncFocus();
    if (m_editor.voiceoverRecorder().isRecording())
        m_editor.voiceoverRecorder().cancel();
}

void MediaBinController::onEpochChanged()
{
    const std::uint64_t epoch = m_editor.app().mediaLibraryEpoch();
    if (epoch == m_lastEpoch)
        return;
    m_lastEpoch = epoch;
    m_cache->invalidateAll();
    refreshExtraFolders();
    syncFocus();
}

void MediaBinController::onStateChanged()
{
    const EditorState& state = m_editor.state();
    const bool folderChanged = state.mediaBinFolderPath != m_lastFolder;
    const bool narrowed = state.mediaSearch != m_lastSearch || state.mediaFilter != m_lastFilter;
    if (!folderChanged && !narrowed)
        return;
    m_lastFolder = state.mediaBinFolderPath;
    m_lastSearch = state.mediaSearch;
    m_lastFilter = state.mediaFilter;
    if (folderChanged) {
        m_editor.mutate([](EditorState& s) {
            s.selectedMediaIDs.clear();
            s.mediaSelectionAnchorID.reset();
        });
    }
    syncFocus();
}

} // namespace velotrine

#include "moc_MediaBinController.cpp"
