#include "App/UserErrorText.h"

#include "AI/Providers/ElevenLabsClientError.h"
#include "Core/Utilities/ErrorDetail.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/VelotrineError.h"

#include <cerrno>

namespace velotrine {

QString userErrorText(const std::exception& error)
{
    if (const auto* velotrine = dynamic_cast<const VelotrineError*>(&error))
        return velotrine->errorDescription();
    return bridgedError(error).description();
}

QString speechServiceErrorText(const std::exception& error)
{
    if (const auto* client = dynamic_cast<const ElevenLabsClientError*>(&error))
        return client->userMessage();
    return userErrorText(error);
}

bool isFileNotFound(const std::exception& error)
{
    const SystemError bridged = bridgedError(error);
    return bridged.domain() == QLatin1String(SystemError::posixDomain) && bridged.code() == ENOENT;
}

} // namespace velotrine
