#pragma once

#include "Core/SavedPresets.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QMenu;

namespace velotrine {

class TimelineLinkageControl;
class TimelinePanelModel;
class TimelinePlayAreaButton;
class TimelineToolbarButton;
class TimelineVoiceoverButton;

// The toolbar's leading row: the zoom group, the layer group, the voiceover button, the
// bookmark group, the edit tools, the playback tools and the ripple-and-snap tools (each a
// section the user may hide, with its divider), the aiming hint while a zoom is aimed, and
// at least 12 points of empty space. Built once; every change of the session's selection or
// play area, the preferences, the inputs or the hidden set updates what shows. Every tool
// runs an editor action by id, a callback or a preference. Main thread.
class TimelineToolbarLeading : public QWidget {
    Q_OBJECT

public:
    // Makes what the bookmark popup shows, parented to the popup.
    using BookmarkBrowserFactory = std::function<QWidget*(QWidget* popup)>;

    explicit TimelineToolbarLeading(TimelinePanelModel& model, QWidget* parent = nullptr);

    // The section's widget, its divider included.
    QWidget* section(TimelineToolbarSection section) const { return m_sections.at(int(section)); }
    // The buttons by what they read; none when there is none.
    TimelineToolbarButton* button(const QString& help) const;
    QList<TimelineToolbarButton*> buttons() const { return m_buttons; }
    TimelineVoiceoverButton* voiceoverButton() const { return m_voiceover; }
    TimelinePlayAreaButton* playAreaButton() const { return m_playArea; }
    TimelineLinkageControl* linkageControl() const { return m_linkage; }
    QMenu* zoomMenu() const { return m_zoomMenu; }
    QMenu* layerMenu() const { return m_layerMenu; }
    QMenu* bookmarkMenu() const { return m_bookmarkMenu; }
    QAbstractButton* zoomMenuButton() const { return m_zoomMenuButton; }
    QWidget* bookmarkTile() const { return m_bookmarkTile; }
    QLabel* aimingHint() const { return m_aimingHint; }
    QLabel* settingHint() const { return m_settingHint; }
    QAbstractButton* settingCancel() const { return m_settingCancel; }
    QWidget* trailingSpace() const { return m_trailingSpace; }
    // The bookmark browser's window while it is open.
    QWidget* bookmarkPopup() const { return m_bookmarkPopup; }

    void setBookmarkBrowserFactory(BookmarkBrowserFactory factory) { m_browserFactory = std::move(factory); }
    // Opens the bookmark browser under the bookmark tile, or closes it.
    void setBookmarkBrowserOpen(bool open);

    // Follows the session, the preferences, the inputs and the hidden set.
    void sync();

private:
    void buildZoomGroup();
    void buildLayerGroup();
    void buildBookmarkGroup();
    void buildEditTools();
    void buildPlaybackTools();
    void buildRippleTools();
    QWidget* addSection(TimelineToolbarSection section, QWidget* content);
    TimelineToolbarButton* keep(TimelineToolbarButton* button);
    // The toolbar's own rules beside the actions' gates: Delete needs a clip, zoom block or
    // keyframe selected, Remove Gaps a clip.
    bool deleteHasTarget() const;
    bool gapsHaveTarget() const;

    TimelinePanelModel& m_model;
    QList<QWidget*> m_sections;
    QList<TimelineToolbarButton*> m_buttons;
    TimelineVoiceoverButton* m_voiceover = nullptr;
    TimelinePlayAreaButton* m_playArea = nullptr;
    TimelineLinkageControl* m_linkage = nullptr;
    QMenu* m_zoomMenu = nullptr;
    QMenu* m_layerMenu = nullptr;
    QMenu* m_bookmarkMenu = nullptr;
    QAbstractButton* m_zoomMenuButton = nullptr;
    QWidget* m_bookmarkTile = nullptr;
    QLabel* m_aimingHint = nullptr;
    QLabel* m_settingHint = nullptr;
    QAbstractButton* m_settingCancel = nullptr;
    QWidget* m_trailingSpace = nullptr;
    TimelineToolbarButton* m_undo = nullptr;
    TimelineToolbarButton* m_redo = nullptr;
    TimelineToolbarButton* m_addKeyframe = nullptr;
    TimelineToolbarButton* m_delete = nullptr;
    TimelineToolbarButton* m_loop = nullptr;
    TimelineToolbarButton* m_gaps = nullptr;
    TimelineToolbarButton* m_ripple = nullptr;
    TimelineToolbarButton* m_snap = nullptr;
    QPointer<QWidget> m_bookmarkPopup;
    BookmarkBrowserFactory m_browserFactory;
};

} // namespace velotrine
