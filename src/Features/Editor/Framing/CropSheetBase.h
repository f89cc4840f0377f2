#pragma once

#include "Platform/Media/PreviewFrameGrabber.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace velotrine {

class CropApplyButton;
class CropStage;
class InspectorSegmentTrack;

// What both crop sheets share: the header (title, subtitle, the "Aspect" picker), the stage
// and the footer ("Reset", the summary, "Cancel", "Apply Crop"), Escape and Return, and the
// loading of the picture off the main thread. A sheet never closes itself: its host closes
// it after a callback. Main thread.
class CropSheetBase : public QDialog {
    Q_OBJECT

public:
    struct AspectLock {
        QString raw; // the picker's value
        QString label;
    };

    CropStage* stage() const { return m_stage; }
    // The "Aspect" segments, one per lock in order.
    InspectorSegmentTrack* aspectPicker() const { return m_picker; }
    QAbstractButton* resetButton() const { return m_reset; }
    QAbstractButton* cancelButton() const { return m_cancel; }
    QAbstractButton* applyButton() const;
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    // The whole subtitle (the label shows it on one line, elided to its width).
    const QString& subtitleText() const { return m_subtitleText; }
    QString summaryText() const;
    QString aspectLockRaw() const { return m_lock; }
    // What a pick in the picker does: a new lock refits the crop; the same lock again nothing.
    void chooseAspectLock(const QString& raw);

    // Runs the sheet's Apply (the button, Return).
    virtual void apply() = 0;

    static constexpr int kMinimumWidth = 720;
    static constexpr int kMinimumHeight = 520;
    static constexpr int kStillEdge = 2880;
    static constexpr int kQuickFrameEdge = 720;

protected:
    CropSheetBase(const QString& title, const QString& subtitle, int pickerWidth, std::vector<AspectLock> locks,
        std::function<void()> onCancel, QWidget* parent);

    // The display ratio of a lock; none for the free lock.
    virtual std::optional<double> ratioOf(const QString& raw) const = 0;
    // The picture: a quick frame of the movie at once (often cached by the canvas), then
    // its exact still; or a bounded image. Both come back only while the sheet lives.
    void loadMovie(const QString& path, double seconds);
    void loadImage(const QString& path);

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void syncSummary();
    void syncPicker();

    CropStage* m_stage;
    InspectorSegmentTrack* m_picker;
    std::vector<AspectLock> m_locks;
    QLabel* m_title;
    QLabel* m_subtitle;
    QString m_subtitleText;
    QLabel* m_summary;
    QAbstractButton* m_reset;
    QAbstractButton* m_cancel;
    CropApplyButton* m_apply;
    QString m_lock = QStringLiteral("free");
    std::function<void()> m_onCancel;
    FrameGrabGeneration m_quickFrames;
};

} // namespace velotrine
