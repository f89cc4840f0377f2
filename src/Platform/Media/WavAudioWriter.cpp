#include "Platform/Media/WavAudioWriter.h"

#include "Core/Utilities/VelotrineError.h"

#include <QtEndian>

#include <limits>

namespace velotrine {

namespace {

constexpr quint16 kIeeeFloat = 3;
constexpr qint64 kHeaderBytes = 44;

void putLE32(QByteArray& bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void putLE16(QByteArray& bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

} // namespace

WavAudioWriter::WavAudioWriter(const QString& path, int sampleRate, int channelCount)
    : m_file(path)
    , m_sampleRate(sampleRate)
    , m_channelCount(channelCount)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw VelotrineError::exportFailed(QStringLiteral("Could not create ") + path);
    if (m_file.write(header()) != kHeaderBytes)
        fail();
}

WavAudioWriter::~WavAudioWriter()
{
    if (!m_finished) {
        m_file.close();
        m_file.remove();
    }
}

void WavAudioWriter::fail()
{
    const QString path = m_file.fileName();
    throw VelotrineError::exportFailed(QStringLiteral("Could not write ") + path);
}

QByteArray WavAudioWriter::header() const
{
    const quint64 dataBytes = quint64(m_framesWritten) * quint64(m_channelCount) * sizeof(float);
    const quint32 dataSize = quint32(std::min<quint64>(dataBytes, std::numeric_limits<quint32>::max() - 64));
    QByteArray bytes;
    bytes.reserve(kHeaderBytes);
    bytes.append("RIFF", 4);
    putLE32(bytes, 36 + dataSize);
    bytes.append("WAVEfmt ", 8);
    putLE32(bytes, 16);
    putLE16(bytes, kIeeeFloat);
    putLE16(bytes, quint16(m_channelCount));
    putLE32(bytes, quint32(m_sampleRate));
    putLE32(bytes, quint32(m_sampleRate * m_channelCount * int(sizeof(float))));
    putLE16(bytes, quint16(m_channelCount * int(sizeof(float))));
    putLE16(bytes, 32);
    bytes.append("data", 4);
    putLE32(bytes, dataSize);
    return bytes;
}

void WavAudioWriter::write(const float* interleaved, qsizetype frames)
{
    if (frames <= 0)
        return;
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "samples are written as they lie in memory");
    const qint64 bytes = qint64(frames) * m_channelCount * qint64(sizeof(float));
    if (m_file.write(reinterpret_cast<const char*>(interleaved), bytes) != bytes)
        fail();
    m_framesWritten += frames;
}

void WavAudioWriter::finish()
{
    if (!m_file.seek(0) || m_file.write(header()) != kHeaderBytes || !m_file.flush())
        fail();
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        fail();
    m_finished = true;
}

} // namespace velotrine
