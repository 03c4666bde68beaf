#pragma once

#include <functional>
#include <string>

// A speech engine as the speech module makes it: the module is opened at the first command, so
// this interface holds no toolkit types.
class TSpeechEngine
{
public:
    virtual ~TSpeechEngine() = default;

    // Why the engine cannot speak at all (no speech-dispatcher, no output module); empty when it
    // can.
    virtual std::string Problem() = 0;
    // Starts speaking Text (UTF-8) with a voice of Language (an ISO 639-1 code, else 639-3).
    // Returns false when the engine has no voice of that language: its default voice speaks then.
    virtual bool Say(const std::string& Text, const std::string& Language) = 0;
    virtual void Stop() = 0;
    virtual bool Speaking() = 0;
    // The locale of the voice that speaks ("es_ES"), empty when none is chosen.
    virtual std::string VoiceLocale() = 0;

    // On the calling thread, each time speaking starts or ends.
    std::function<void()> OnStateChanged;
};

extern "C" {
// The module's one export: a new engine, owned by the caller.
typedef TSpeechEngine* (*TCreateSpeechEngine)();
}

inline constexpr const char* CreateSpeechEngineSymbol = "ParlinoCreateSpeechEngine";
