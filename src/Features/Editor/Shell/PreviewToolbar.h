#pragma once

#include "Core/Models/ShapeClipStyle.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace velotrine {

class CanvasToolChip;
class CombineOpControl;
class CropRouteActions;
class EditorController;
class PreviewToolActions;
class ToolbarLabelButton;

// The row above the canvas, left to right: the frame-size and layout menus, the crop button
// and its reset, the canvas tool chips' slot, the shape adder with its kind menu, the
// combine control, the title chip, the preview zoom, the proxy/original switch, the build
// number and the full-screen slot. It reads the editor's state, the project and the
// settings and calls the actions; it keeps nothing of its own. The values that depend on
// the playhead (the crop target and labels, the picture count) are recomputed on a change
// of the project, selection or canvas, when a menu opens, when the parked playhead moves,
// and at most every 250 ms while playing.
//
// Where the row is narrower than its items, they give way in this order until they fit:
// the spacing tightens, the layout menu and the crop button fold to their icons (their
// tooltips kept), the build number goes, the frame-size menu folds to its icon, and then,
// one at a time, the quality switch, the zoom controls, the title chip, the shape adder
// with the combine control and the privacy blur chip move into a "More" menu at the row's
// end. Main thread.
class PreviewToolbar : public QWidget {
    Q_OBJECT

public:
    struct Options {
        // The build number item's text after "b"; none hides it. Default: the build's own.
        std::optional<QString> buildNumber;
        bool useBuildDefault = true;
    };

    PreviewToolbar(EditorController& controller, Options options, QWidget* parent = nullptr);
    explicit PreviewToolbar(EditorController& controller, QWidget* parent = nullptr);
    ~PreviewToolbar() override;

    // The row places these itself; other parts put their widgets in the slots.
    QWidget* toolChipSlot() const { return m_toolChipSlot; }
    QWidget* fullscreenSlot() const { return m_fullscreenSlot; }

    QToolButton* frameSizeButton() const { return m_frameButton; }
    QToolButton* layoutButton() const { return m_layoutButton; }
    QMenu* frameSizeMenu() const { return m_frameMenu; }
    QMenu* layoutMenu() const { return m_layoutMenu; }
    QAbstractButton* cropButton() const;
    QAbstractButton* resetCropButton() const;
    QAbstractButton* shapeButton() const;
    QToolButton* shapeKindButton() const { return m_shapeKindButton; }
    QMenu* shapeKindMenu() const { return m_shapeKindMenu; }
    CombineOpControl* combineControl() const { return m_combine; }
    QAbstractButton* titleChip() const;
    QToolButton* zoomOutButton() const { return m_zoomOut; }
    QToolButton* zoomInButton() const { return m_zoomIn; }
    QToolButton* fitButton() const { return m_fit; }
    QLabel* zoomReadout() const { return m_zoomReadout; }
    QWidget* qualitySwitch() const { return m_quality; }
    QAbstractButton* proxyButton() const;
    QAbstractButton* originalButton() const;
    QLabel* buildNumberLabel() const { return m_buildNumber; }
    // The shape kind the main shape button shows and adds now.
    ShapeClipStyle::Kind shownShapeKind() const { return m_shownShapeKind; }
    // How many times the playhead-dependent values were worked out (for the refresh rule).
    int playheadRefreshCount() const { return m_playheadRefreshCount; }

    // The playhead-dependent values, recomputed now.
    void refreshPlayheadValues();

    QToolButton* moreButton() const { return m_more; }
    QMenu* moreMenu() const { return m_moreMenu; }
    // How far the items gave way to fit the width: 0 when nothing did.
    int foldStep() const { return m_foldStep; }

    QSize minimumSizeHint() const override;

    static constexpr int kPlayingRefreshMs = 250;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The items that move into the More menu, in the order they go.
    enum class Overflow { quality, zoom, title, shapes, blur };
    static constexpr int kOverflowCount = 5;
    static constexpr int kFirstOverflowStep = 6;
    static constexpr int kLastFoldStep = kFirstOverflowStep + kOverflowCount - 1;

    void fitToWidth();
    void applyFold(int step);
    bool overflows(Overflow item) const;
    void rebuildMoreMenu();
    void build();
    void syncState();
    void onPlayheadMoved();
    void rebuildFrameMenu();
    void rebuildLayoutMenu();
    void syncShapeButton();

    EditorController& m_controller;
    QHBoxLayout* m_row = nullptr;
    QHBoxLayout* m_chipRow = nullptr;
    std::optional<QString> m_buildNumberText;
    std::unique_ptr<CropRouteActions> m_crop;
    std::unique_ptr<PreviewToolActions> m_tools;

    QToolButton* m_frameButton = nullptr;
    QMenu* m_frameMenu = nullptr;
    QToolButton* m_layoutButton = nullptr;
    QMenu* m_layoutMenu = nullptr;
    ToolbarLabelButton* m_cropButton = nullptr;
    QToolButton* m_resetCrop = nullptr;
    QWidget* m_toolChipSlot = nullptr;
    CanvasToolChip* m_selectChip = nullptr;
    CanvasToolChip* m_rotateChip = nullptr;
    CanvasToolChip* m_penChip = nullptr;
    QWidget* m_shapeGroup = nullptr;
    QHBoxLayout* m_shapeLayout = nullptr;
    CanvasToolChip* m_shapeButton = nullptr;
    QToolButton* m_shapeKindButton = nullptr;
    QMenu* m_shapeKindMenu = nullptr;
    CombineOpControl* m_combine = nullptr;
    CanvasToolChip* m_titleChip = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_zoomIn = nullptr;
    QToolButton* m_fit = nullptr;
    QLabel* m_zoomReadout = nullptr;
    QWidget* m_quality = nullptr;
    QButtonGroup* m_qualityGroup = nullptr;
    QLabel* m_buildNumber = nullptr;
    QWidget* m_fullscreenSlot = nullptr;
    QToolButton* m_more = nullptr;
    QMenu* m_moreMenu = nullptr;
    CanvasToolChip* m_blurChip = nullptr;
    QWidget* m_zoomGroup = nullptr;

    // What the project and selection show, before the fit hides what gives way.
    bool m_showsQuality = false;
    bool m_showsCombine = false;
    int m_foldStep = 0;

    ShapeClipStyle::Kind m_shownShapeKind = ShapeClipStyle::Kind::rectangle;
    QTimer m_playingRefresh;
    QElapsedTimer m_sinceRefresh;
    int m_playheadRefreshCount = 0;
};

} // namespace velotrine
