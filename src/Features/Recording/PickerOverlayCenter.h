#pragma once

#include "App/Services/TransientOverlayCenter.h"

#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>

namespace velotrine {

// The registry of the open full-screen pickers: each registers how to take it down, and
// whoever needs the screen clear takes them all down at once. Minimising a titled window
// of the application does so too, and then hides the webcam preview unless a recording
// runs. Linux tells no application-hide, so only minimising and explicit dismissals close
// pickers. One instance, main thread.
class PickerOverlayCenter final : public QObject, public TransientOverlayCenter {
    Q_OBJECT

public:
    static const std::shared_ptr<PickerOverlayCenter>& shared();

    // `hideWebcamPreview` runs after a minimise outside a recording.
    explicit PickerOverlayCenter(std::function<void()> hideWebcamPreview);

    void start() override;
    void setIsRecording(std::function<bool()> isRecording) override { m_isRecording = std::move(isRecording); }
    // Swaps the registry out before it calls anything: a dismisser may register another.
    void dismissAll() override;

    QUuid add(std::function<void()> dismiss);
    void remove(const QUuid& token);
    qsizetype count() const { return m_dismissers.size(); }
    bool hasStarted() const { return m_started; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_hideWebcamPreview;
    std::function<bool()> m_isRecording = [] { return false; };
    QHash<QUuid, std::function<void()>> m_dismissers;
    bool m_started = false;
};

} // namespace velotrine
