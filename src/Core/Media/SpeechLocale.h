#pragma once

#include <QString>

namespace velotrine {

// A recognition locale as its identifier, kept exactly as given ("en_US" and "en-US" stay
// apart, "Auto" stays "Auto"): the saved transcript's language and the speech service's
// language code both read it.
struct SpeechLocale {
    QString identifier;

    // The English name of the identifier's language, with its territory when it names one
    // ("German (Germany)"); an identifier whose language is unknown shows as itself.
    QString displayName() const;

    // The user's current locale: the system's, with the C and POSIX locales as en_US.
    static SpeechLocale current();

    bool operator==(const SpeechLocale&) const = default;
};

} // namespace velotrine
