#pragma once

#include "Core/Utilities/EnumNames.h"

namespace velotrine {

// A language-model provider, stored by its case name.
enum class AIProviderKind { off, local, openai, anthropic, gemini, openaiCompatible };

template <> struct EnumNames<AIProviderKind> {
    static constexpr std::string_view typeName = "AIProviderKind";
    static constexpr EnumCase<AIProviderKind> cases[] = {
        { AIProviderKind::off, "off" },
        { AIProviderKind::local, "local" },
        { AIProviderKind::openai, "openai" },
        { AIProviderKind::anthropic, "anthropic" },
        { AIProviderKind::gemini, "gemini" },
        { AIProviderKind::openaiCompatible, "openaiCompatible" },
    };
};

} // namespace velotrine
