#include "AI/Providers/ElevenLabsSpeechFile.h"
#include "Support/FolderEntries.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace velotrine {
namespace {

// Every name that appeared in `folder` while `work` ran.
QStringList namesMadeDuring(const QString& folder, const std::function<void()>& work)
{
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watcher, 0);
    EXPECT_GE(::inotify_add_watch(watcher, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO), 0);
    work();
    QStringList names;
    alignas(inotify_event) char buffer[65536];
    for (ssize_t length; (length = ::read(watcher, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0)
                names.append(QFile::decodeName(event->name));
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watcher);
    return names;
}

TEST(ElevenLabsSpeechFile, theDownloadedMp3_neverHasANameInThePackage)
{
    QTemporaryDir root;
    const QString package = root.filePath("Demo.zephyrcut");
    const QString generated = package + "/Audio/Generated";
    QDir().mkpath(generated);
    GeneratedSpeech speech;
    const QStringList names
        = namesMadeDuring(generated, [&] { speech = ElevenLabsSpeechFile::store(test::makeMp3Tone(3.0), package); });
    // A killed run can leave only what had a name.
    for (const QString& name : names)
        EXPECT_FALSE(name.contains(".mp3", Qt::CaseInsensitive)) << name.toStdString();
    EXPECT_EQ(test::folderEntries(generated), QStringList { QFileInfo(speech.relativePath).fileName() });
    EXPECT_GT(speech.durationSeconds, 2.5);
}

} // namespace
} // namespace velotrine
