#pragma once

#include "Platform/Speech/SpeechWorkerProcess.h"
#include "Support/ExecutableFile.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace velotrine::test {

// A speech worker of a test's own, named by VELOTRINE_SPEECH_WORKER while this lives: a
// shell script that lists the voices through the real worker and speaks as `speaking` says
// (shell lines; "$@" are the worker's arguments, "$REAL" is the real worker), so a test can
// make a worker that hangs, starts late or dies.
class FakeSpeechWorker {
public:
    explicit FakeSpeechWorker(const QByteArray& speaking)
    {
        const QByteArray real = SpeechWorkerProcess::program().toUtf8();
        writeExecutable(path(),
            "#!/bin/sh\nREAL='" + real + "'\nif [ \"$1\" = voices ]; then exec \"$REAL\" \"$@\"; fi\n" + speaking
                + "\n");
        m_named = std::make_unique<ScopedEnvironment>("VELOTRINE_SPEECH_WORKER", path().toUtf8());
    }

    QString path() const { return m_folder.filePath(QStringLiteral("velotrine-speech")); }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ScopedEnvironment> m_named;
};

} // namespace velotrine::test
