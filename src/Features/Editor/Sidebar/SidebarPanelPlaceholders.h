#pragma once

#include "Core/Models/MediaReference.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace velotrine {

class AppState;

// Stand-ins for the panel bodies that other parts of the editor build, each over the inputs
// the real panel takes, so the sidebar's own behaviour can be used and seen meanwhile.

// The project's media catalogue by file name, each with "Remove…", which asks the sidebar.
class MediaBinPlaceholder : public QWidget {
    Q_OBJECT

public:
    MediaBinPlaceholder(AppState& state, std::function<void(const MediaReference&)> onRemove, QWidget* parent);

private:
    void rebuild();

    AppState& m_state;
    std::function<void(const MediaReference&)> m_onRemove;
    QVBoxLayout* m_rows = nullptr;
};

} // namespace velotrine
