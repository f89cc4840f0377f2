#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace velotrine::test {

// Sets an environment variable for the scope and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value);
    // Unsets it for the scope.
    ScopedEnvironment(const char* name, std::nullopt_t);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    QByteArray m_previous;
    bool m_had;
};

// Pins the fonts of a test process to DejaVu, so installed fonts change no size and no
// pixel. Made before the application: fontconfig then reads a generated config that lists
// only the faces of fonts-dejavu-core, which leaves DejaVu as the only fallback too (child processes
// inherit it). applyToApplication() then makes DejaVu Sans the application font. Made inside
// a test, it puts the environment back at its end: children started later would otherwise
// read a configuration that was removed with it.
class PinnedTestFonts {
public:
    PinnedTestFonts();
    PinnedTestFonts(const PinnedTestFonts&) = delete;
    PinnedTestFonts& operator=(const PinnedTestFonts&) = delete;
    void applyToApplication() const;

    static constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";

private:
    QTemporaryDir m_configFolder; // holds fonts.conf
    std::optional<ScopedEnvironment> m_configFile; // FONTCONFIG_FILE
    std::optional<ScopedEnvironment> m_configPath; // FONTCONFIG_PATH
};

// True when VELOTRINE_REQUIRE_TEST_SERVERS=1 (set by scripts/run-tests.sh): a test's own
// server, tool or locale that does not start is then a failure, so CI cannot go green on a
// broken set-up. A developer's bare ctest leaves it unset and such tests skip.
bool testServersRequired();

// Loads DejaVu Sans once and returns its family name; tests that measure text use it so
// results do not depend on the machine's fonts.
QString testFontFamily();

// Parses a JSON object literal; fails the current test (and returns {}) when it is not one.
QJsonObject jsonObject(const char* text);

// Compact JSON text of an object, keys sorted.
QByteArray compactJson(const QJsonObject& object);

// Writes a whole file, making its folder when missing; fails the current test when it cannot.
void writeFileBytes(const QString& path, const QByteArray& bytes);
// The whole file, or empty when it cannot be read.
QByteArray readFileBytes(const QString& path);
// An MP3 of a 440 Hz tone `seconds` long, as the speech service answers (FFmpeg's encoder).
QByteArray makeMp3Tone(double seconds);

// Sets LC_ALL for the scope (e.g. "de_DE.UTF-8"); `active()` is false when the machine
// lacks the locale.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool active() const { return m_active; }

private:
    QByteArray m_previous;
    bool m_active = false;
};

} // namespace velotrine::test

// Ends the test for want of a server, tool or locale (`reason` says which): a skip, or a
// failure when testServersRequired(). One statement without an else, like GTEST_SKIP().
#define VELOTRINE_SKIP_WITHOUT(reason)                                                                                 \
    return ::testing::internal::AssertHelper(::velotrine::test::testServersRequired()                                  \
                   ? ::testing::TestPartResult::kFatalFailure                                                          \
                   : ::testing::TestPartResult::kSkip,                                                                 \
               __FILE__, __LINE__, "")                                                                                 \
        = ::testing::Message() << (reason)                                                                             \
                               << (::velotrine::test::testServersRequired()                                            \
                                          ? " (VELOTRINE_REQUIRE_TEST_SERVERS is set)"                                 \
                                          : "")
