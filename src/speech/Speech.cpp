#include "Speech.h"

#include "Languages.h"
#include "SpeechTexts.h"

#include <stdexcept>

TSpeech::~TSpeech() = default;

TSpeechEngine* TSpeech::Engine()
{
    if (FEngine || !FProblem.empty())
        return FEngine.get();
    try {
        const auto create =
            reinterpret_cast<TCreateSpeechEngine>(FModule.Symbol(CreateSpeechEngineSymbol, SpeechMissingText));
        FEngine.reset(create());
    } catch (const std::runtime_error& Error) {
        FProblem = Error.what();
        return nullptr;
    }
    FEngine->OnStateChanged = [this] {
        if (OnStateChanged)
            OnStateChanged();
    };
    return FEngine.get();
}

std::string TSpeech::Once(const std::string& Text)
{
    return FSaid.insert(Text).second ? Text : std::string();
}

std::string TSpeech::Toggle(const std::string& Text, const std::string& Language)
{
    TSpeechEngine* engine = Engine();
    if (!engine)
        return Once(FProblem);
    if (Stop())
        return std::string();
    // Asked again at every command: a speech-dispatcher started since may answer now.
    if (const std::string problem = engine->Problem(); !problem.empty())
        return Once(CannotSpeakText(problem));
    if (Text.empty())
        return std::string();
    const TLanguage* language = FindLanguage(Language);
    FStopAsked = false;
    if (engine->Say(Text, language ? language->Code() : Language))
        return std::string();
    return Once(NoVoiceText(language ? language->Name : Language));
}

bool TSpeech::Speaking() const
{
    return FEngine && !FStopAsked && FEngine->Speaking();
}

bool TSpeech::Stop()
{
    if (!Speaking())
        return false;
    FEngine->Stop();
    // Stopped for the user from now on, whether or not the engine says so: a voice whose sound
    // output hangs never reports its end, and the command (or Esc) must not stop it for ever.
    FStopAsked = true;
    return true;
}

std::string TSpeech::VoiceLocale() const
{
    return FEngine ? FEngine->VoiceLocale() : std::string();
}
