#include "Platform/Desktop/DirectoryChangeWatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace velotrine {

namespace {

Q_LOGGING_CATEGORY(lcWatcher, "com.quillhaven.Velotrine.DirectoryWatcher")

constexpr uint32_t kEvents
    = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB;

} // namespace

DirectoryChangeWatcher::DirectoryChangeWatcher(QObject* parent, AddWatch addWatch)
    : QObject(parent)
    , m_addWatch(addWatch ? std::move(addWatch) : AddWatch(&inotify_add_watch))
{
    // A named child, so the delay's type and interval can be read from outside.
    m_debounce.setParent(this);
    m_debounce.setObjectName(QString::fromLatin1(kDebounceTimerName));
    m_debounce.setSingleShot(true);
    m_debounce.setTimerType(Qt::PreciseTimer);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        if (m_onChange)
            m_onChange();
    });
}

DirectoryChangeWatcher::~DirectoryChangeWatcher() { stop(); }

void DirectoryChangeWatcher::start(const QStringList& paths, double latencySeconds)
{
    stop();
    m_latencySeconds = latencySeconds;
    QStringList existing;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path))
            existing.append(path);
    }
    if (existing.isEmpty())
        return;
    m_descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_descriptor < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &DirectoryChangeWatcher::readEvents);
    for (const QString& path : std::as_const(existing))
        watchTree(path);
}

void DirectoryChangeWatcher::stop()
{
    m_debounce.stop();
    m_notifier.reset();
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    m_watches.clear();
}

void DirectoryChangeWatcher::addWatch(const QString& path)
{
    const int watch = m_addWatch(m_descriptor, QFile::encodeName(path).constData(), kEvents | IN_DONT_FOLLOW);
    if (watch >= 0) {
        m_watches.insert(watch, path);
        return;
    }
    if (errno == ENOSPC && !m_loggedLimit) {
        m_loggedLimit = true;
        qCWarning(lcWatcher) << "inotify watch limit reached; changes below" << path << "are not seen";
    }
}

void DirectoryChangeWatcher::watchTree(const QString& path)
{
    addWatch(path);
    if (!QFileInfo(path).isDir())
        return;
    const QFileInfoList folders = QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& folder : folders) {
        // A link to a folder is not followed, so a link loop cannot recurse.
        if (!folder.isSymLink())
            watchTree(folder.absoluteFilePath());
    }
}

void DirectoryChangeWatcher::readEvents()
{
    alignas(inotify_event) char buffer[16 * 1024];
    bool any = false;
    for (;;) {
        const ssize_t length = ::read(m_descriptor, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_IGNORED) {
                m_watches.remove(event->wd);
                continue;
            }
            any = true;
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0) {
                const QString parent = m_watches.value(event->wd);
                if (!parent.isEmpty())
                    watchTree(QDir(parent).filePath(QFile::decodeName(event->name)));
            }
        }
    }
    if (any)
        scheduleNotify();
}

void DirectoryChangeWatcher::scheduleNotify() { m_debounce.start(); }

} // namespace velotrine

#include "moc_DirectoryChangeWatcher.cpp"
