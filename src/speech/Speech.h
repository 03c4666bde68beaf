#pragma once

#include "LazyLibrary.h"
#include "SpeechEngine.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

// Reading text aloud. The speech module (and with it the speech engine) is loaded at the first
// command, never at start. Each sentence about what could not be done is said once a run: a
// reason speech cannot work, a language without a voice.
class TSpeech
{
public:
    // ModuleFile: the speech module's file name (another one only in tests).
    explicit TSpeech(const std::string& ModuleFile = PARLINO_SPEECH_PLUGIN) : FModule(ModuleFile) {}
    ~TSpeech();

    // The command: stops while speaking; otherwise speaks Text with a voice of Language (a code
    // in any form). Returns what the status line is to say, or empty text.
    std::string Toggle(const std::string& Text, const std::string& Language);

    bool Speaking() const;
    // Stops a voice that is speaking; false when none was.
    bool Stop();
    // The locale of the voice last chosen ("es_ES"); empty before the first speaking.
    std::string VoiceLocale() const;
    bool Loaded() const { return FModule.Loaded(); }

    // Each time speaking starts or ends.
    std::function<void()> OnStateChanged;

private:
    // The engine, loaded at the first call; null when it cannot be had (FProblem says why).
    TSpeechEngine* Engine();
    // Text the first time it is asked for, empty after.
    std::string Once(const std::string& Text);

    TLazyLibrary FModule;
    std::unique_ptr<TSpeechEngine> FEngine;
    std::string FProblem;
    // Stop was asked since the last text was given to the engine.
    bool FStopAsked = false;
    std::set<std::string> FSaid;
};
