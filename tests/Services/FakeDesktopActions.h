#pragma once

#include "Platform/Desktop/DesktopActions.h"

#include <QList>
#include <QPair>

namespace velotrine::test {

// Records what the services ask of the desktop; answers the folder chooser from `chosen`,
// the file chooser from `chosenFile` and the files chooser from `chosenFiles`.
class FakeDesktopActions final : public DesktopActions {
public:
    struct State {
        std::optional<QString> chosen;
        QList<FolderRequest> folderRequests;
        QStringList revealed;
        QStringList revealedItems;
        std::optional<QString> chosenFile;
        QList<FileRequest> fileRequests;
        std::optional<QStringList> chosenFiles;
        QList<FilesRequest> filesRequests;
        QList<QPair<QString, QStringList>> launched;
        QStringList launchable; // programs that start; others fail
        int activations = 0;
    };

    // Installs a fake for the scope of a test and gives access to its record.
    static State& install()
    {
        auto fake = std::make_unique<FakeDesktopActions>();
        State& state = fake->m_state;
        DesktopActions::install(std::move(fake));
        return state;
    }

    std::optional<QString> chooseFolder(const FolderRequest& request) override
    {
        m_state.folderRequests.append(request);
        return m_state.chosen;
    }
    std::optional<QString> chooseFile(const FileRequest& request) override
    {
        m_state.fileRequests.append(request);
        return m_state.chosenFile;
    }
    std::optional<QStringList> chooseFiles(const FilesRequest& request) override
    {
        m_state.filesRequests.append(request);
        return m_state.chosenFiles;
    }
    void revealFolder(const QString& path) override { m_state.revealed.append(path); }
    void revealItem(const QString& path) override { m_state.revealedItems.append(path); }
    bool launch(const QString& program, const QStringList& arguments) override
    {
        m_state.launched.append({ program, arguments });
        return m_state.launchable.contains(program);
    }
    void activateApplication() override { ++m_state.activations; }

private:
    State m_state;
};

} // namespace velotrine::test
