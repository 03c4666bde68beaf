// The speech module: the only code linked against Qt TextToSpeech, opened at the first command.
#include "SpeechEngine.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>

namespace {

// speech-dispatcher: offline voices for about a hundred languages (espeak-ng).
const char* const EngineName = "speechd";

class TQtSpeechEngine : public TSpeechEngine
{
public:
    TQtSpeechEngine() : FSpeech(QString::fromLatin1(EngineName))
    {
        FDefaultLocale = FSpeech.locale();
        QObject::connect(&FSpeech, &QTextToSpeech::stateChanged, [this](QTextToSpeech::State) {
            if (OnStateChanged)
                OnStateChanged();
        });
    }

    std::string Problem() override
    {
        if (!QTextToSpeech::availableEngines().contains(QString::fromLatin1(EngineName)))
            return "the package qt6-speech-speechd-plugin is not installed.";
        if (FSpeech.state() == QTextToSpeech::Error) {
            const QString reason = FSpeech.errorString();
            return reason.isEmpty() ? std::string("speech-dispatcher does not answer.") : reason.toStdString();
        }
        return std::string();
    }

    bool Say(const std::string& Text, const std::string& Language) override
    {
        const QLocale wanted(QString::fromStdString(Language));
        bool found = false;
        if (wanted.language() != QLocale::C) {
            for (const QLocale& locale : FSpeech.availableLocales()) {
                if (locale.language() == wanted.language()) {
                    FSpeech.setLocale(locale);
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            FSpeech.setLocale(FDefaultLocale);
        FSpeech.say(QString::fromStdString(Text));
        return found;
    }

    void Stop() override { FSpeech.stop(); }

    bool Speaking() override { return FSpeech.state() == QTextToSpeech::Speaking; }

    std::string VoiceLocale() override { return FSpeech.voice().locale().name().toStdString(); }

private:
    QTextToSpeech FSpeech;
    QLocale FDefaultLocale;
};

} // namespace

extern "C" __attribute__((visibility("default"))) TSpeechEngine* ParlinoCreateSpeechEngine()
{
    return new TQtSpeechEngine();
}
