#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <optional>

namespace velotrine {

// What the speech worker (velotrine-speech) and the program say to each other. The program
// runs the worker as
//   velotrine-speech voices LANGUAGE      one voices record: every voice, and the voice for
//                                         LANGUAGE ("de") when no voice is listed
//   velotrine-speech speak VOICE          the script in UTF-8 on standard input; samples
//                                         records, then done (or failure)
// The worker answers on standard output in records: a type byte, the payload's length as 4
// bytes little-endian, the payload. Its standard error is the speech libraries' to print on.
// The worker is trusted no further than its output: the reader refuses a record longer than
// kMaxPayloadBytes, and a worker that ends without done has failed, however it ended.
namespace SpeechWorkerProtocol {

inline constexpr char kProgramName[] = "velotrine-speech";

enum class RecordType : char {
    voices = 'V', // JSON {"voices": [{"id", "name", "languageCode"}], "localeVoice": id or ""}
    samples = 'S', // the sample rate (int32) then mono int16 samples, all little-endian
    failure = 'E', // the worker's own message, UTF-8 (a voice it does not have)
    done = 'D', // empty: everything was said
};

inline constexpr qsizetype kHeaderBytes = 5;
inline constexpr qsizetype kMaxPayloadBytes = qsizetype(4) << 20;
// A failure's message is shown: a longer one is not the worker's own.
inline constexpr qsizetype kMaxFailureBytes = 1024;

struct Record {
    RecordType type;
    QByteArray payload;
};

inline QByteArray encode(RecordType type, const QByteArray& payload)
{
    QByteArray bytes(kHeaderBytes, Qt::Uninitialized);
    bytes[0] = char(type);
    qToLittleEndian<std::uint32_t>(std::uint32_t(payload.size()), bytes.data() + 1);
    return bytes + payload;
}

inline QByteArray samplesPayload(const std::int16_t* samples, qsizetype count, int sampleRate)
{
    QByteArray payload(4 + count * 2, Qt::Uninitialized);
    qToLittleEndian<std::int32_t>(sampleRate, payload.data());
    qToLittleEndian<std::int16_t>(samples, count, payload.data() + 4);
    return payload;
}

// Gathers the worker's output as it arrives and hands out whole records. Malformed (an
// unknown type, a record too long) sticks: nothing more is handed out.
class RecordReader {
public:
    void append(const QByteArray& bytes) { m_pending.append(bytes); }

    std::optional<Record> next()
    {
        if (m_malformed || m_pending.size() < kHeaderBytes)
            return std::nullopt;
        const char type = m_pending.at(0);
        const std::uint32_t length = qFromLittleEndian<std::uint32_t>(m_pending.constData() + 1);
        const bool known = type == char(RecordType::voices) || type == char(RecordType::samples)
            || type == char(RecordType::failure) || type == char(RecordType::done);
        if (!known || length > std::uint32_t(kMaxPayloadBytes)) {
            m_malformed = true;
            return std::nullopt;
        }
        if (m_pending.size() < kHeaderBytes + qsizetype(length))
            return std::nullopt;
        Record record { RecordType(type), m_pending.mid(kHeaderBytes, qsizetype(length)) };
        m_pending.remove(0, kHeaderBytes + qsizetype(length));
        return record;
    }

    bool isMalformed() const { return m_malformed; }

private:
    QByteArray m_pending;
    bool m_malformed = false;
};

} // namespace SpeechWorkerProtocol

} // namespace velotrine
