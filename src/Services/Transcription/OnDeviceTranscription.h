#pragma once

#include "Core/Media/SpeechLocale.h"
#include "Core/Models/TranscriptCue.h"
#include "Platform/Speech/SpeechRecognizer.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

namespace velotrine {

// Speech recognition of one media file on this computer: a file of at most 55 s in one
// pass, a longer one in 50-s slices overlapping by 0.4 s whose cues are shifted to file time
// and merged at the borders; the result grouped into sentence cues, times from the file's
// start. There is no network fallback.
namespace OnDeviceTranscription {

inline constexpr double kSinglePassLimit = 55;
inline constexpr double kSliceLength = 50;
inline constexpr double kSliceOverlap = 0.4;
inline constexpr double kEndTolerance = 0.05;
inline constexpr double kDuplicateWindow = 0.15;

// The speech-recognition permission. Recognition needs none on Linux: always authorized.
enum class Authorization { notDetermined, denied, restricted, authorized };
Authorization requestAuthorization();

// Makes the recogniser of a locale; throws VelotrineError (transcriptionFailed) with the
// unavailable-language message when it has none.
using RecognizerFactory = std::function<std::unique_ptr<SpeechRecognizer>(const SpeechLocale& locale)>;
// Called after each slice with the slices done and their number, on the worker.
using Progress = std::function<void(int done, int total)>;

struct Slice {
    double start = 0;
    double end = 0;
    bool operator==(const Slice&) const = default;
};
// The slices of a file of `duration` seconds: one for at most kSinglePassLimit.
QList<Slice> slices(double duration);

// The cues of one recognised slice, shifted by `offset`: one per segment with text, cut at
// the next segment's start, with one word timing; without segments one untimed 2-s cue of
// the formatted text.
QList<TranscriptCue> cuesFromSnapshot(const SpeechSnapshot& snapshot, double offset);

// Sorted by start (stable); a cue starting more than kDuplicateWindow before the end of the
// last kept cue with the same text (ignoring case) is dropped.
QList<TranscriptCue> mergeCues(QList<TranscriptCue> cues);

// Prepares the file (a converted copy is removed before returning), makes the recogniser,
// reads the samples and recognises them slice by slice. `stop` is checked between slices
// (VelotrineError::cancelled). Blocking; the caller's thread.
QList<TranscriptCue> transcribeOnDevice(const QString& path, const SpeechLocale& locale,
    const RecognizerFactory& makeRecognizer, std::stop_token stop = {}, const Progress& progress = {});

// The same with pocketsphinx, on a worker; the future finishes on the main thread's event
// loop like any QFuture watched there.
QFuture<QList<TranscriptCue>> transcribeOnDeviceAsync(
    const QString& path, const SpeechLocale& locale, std::stop_token stop = {}, Progress progress = {});

// The recogniser of this computer (pocketsphinx), its supported identifiers and availability
// test, for the language functions.
std::unique_ptr<SpeechRecognizer> makeOnDeviceRecognizer(const SpeechLocale& locale);
QStringList supportedLocales();
bool isLocaleAvailable(const QString& identifier);

} // namespace OnDeviceTranscription

} // namespace velotrine
