// The speech module: the only code linked against Qt TextToSpeech, opened at the first command.
#include "SpeechEngine.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// speech-dispatcher: offline voices for about a hundred languages (espeak-ng).
const char* const EngineName = "speechd";
const char* const NotAnswering = "speech-dispatcher does not answer.";
// libspeechd waits for the daemon without a limit, and a daemon whose output is stuck never
// answers: the engine lives on a thread of its own, and the window waits this long at most.
#ifdef PARLINO_SANITIZED_BUILD
// The checked build starts the engine many times slower (the daemon's voice list alone takes
// seconds there); the limit is for a daemon that never answers, not for a slow one.
constexpr std::chrono::seconds AnswerTime(45);
#else
constexpr std::chrono::seconds AnswerTime(8);
#endif
// Ending the program waits less: a daemon that does not let go must not hold Exit.
constexpr std::chrono::seconds EndTime(1);

// What the engine's thread and the window share. It outlives an engine whose thread never came
// back from the daemon: that thread still holds it.
struct TShared
{
    QThread Thread;
    QObject Host; // lives on Thread: what runs there is queued to it
    QTextToSpeech* Speech = nullptr;
    QLocale DefaultLocale;
    std::atomic<bool> Speaking{false};
    std::mutex Lock;
    std::string VoiceLocale; // under Lock
};

// Engines whose thread is stuck in the daemon for good: kept, never joined nor destroyed (not
// even at the program's end, where destroying a running thread aborts), so that ending the
// program does not wait for them.
std::vector<std::shared_ptr<TShared>>& Abandoned()
{
    static auto* abandoned = new std::vector<std::shared_ptr<TShared>>;
    return *abandoned;
}

class TQtSpeechEngine : public TSpeechEngine
{
public:
    TQtSpeechEngine() : FShared(std::make_shared<TShared>())
    {
        FShared->Host.moveToThread(&FShared->Thread);
        FShared->Thread.start();
        // The state changes arrive on the engine's thread; the owner hears of them on its own.
        QPointer<QObject> owner(QCoreApplication::instance());
        auto* self = this;
        FOwnerAlive = std::make_shared<std::atomic<bool>>(true);
        auto alive = FOwnerAlive;
        Run([shared = FShared.get(), owner, self, alive] {
            shared->Speech = new QTextToSpeech(QString::fromLatin1(EngineName));
            shared->DefaultLocale = shared->Speech->locale();
            QObject::connect(shared->Speech, &QTextToSpeech::stateChanged, [shared, owner, self, alive](QTextToSpeech::State State) {
                shared->Speaking = State == QTextToSpeech::Speaking;
                if (owner)
                    QMetaObject::invokeMethod(owner, [self, alive] {
                        if (*alive && self->OnStateChanged)
                            self->OnStateChanged();
                    }, Qt::QueuedConnection);
            });
        });
    }

    ~TQtSpeechEngine() override
    {
        *FOwnerAlive = false;
        if (!FStuck && Run([shared = FShared.get()] { delete shared->Speech; }, EndTime)) {
            FShared->Thread.quit();
            if (FShared->Thread.wait(static_cast<unsigned long>(std::chrono::milliseconds(EndTime).count())))
                return;
        }
        Abandoned().push_back(FShared);
    }

    std::string Problem() override
    {
        if (!QTextToSpeech::availableEngines().contains(QString::fromLatin1(EngineName)))
            return "the package qt6-speech-speechd-plugin is not installed.";
        auto problem = std::make_shared<std::string>();
        if (!Run([problem, shared = FShared.get()] {
                if (shared->Speech->state() == QTextToSpeech::Error) {
                    const QString reason = shared->Speech->errorString();
                    *problem = reason.isEmpty() ? std::string(NotAnswering) : reason.toStdString();
                }
            }))
            return NotAnswering;
        return *problem;
    }

    bool Say(const std::string& Text, const std::string& Language) override
    {
        auto found = std::make_shared<bool>(false);
        Run([found, Text, Language, shared = FShared.get()] {
            const QLocale wanted(QString::fromStdString(Language));
            if (wanted.language() != QLocale::C) {
                for (const QLocale& locale : shared->Speech->availableLocales()) {
                    if (locale.language() == wanted.language()) {
                        shared->Speech->setLocale(locale);
                        *found = true;
                        break;
                    }
                }
            }
            if (!*found)
                shared->Speech->setLocale(shared->DefaultLocale);
            shared->Speech->say(QString::fromStdString(Text));
            const std::lock_guard<std::mutex> lock(shared->Lock);
            shared->VoiceLocale = shared->Speech->voice().locale().name().toStdString();
        });
        // Not answering counts as speaking with some voice: Problem says why at the next command.
        return *found || FStuck;
    }

    void Stop() override
    {
        if (FStuck)
            return;
        // Not waited for: a stop must never hold the window.
        QMetaObject::invokeMethod(&FShared->Host, [shared = FShared.get()] { shared->Speech->stop(); },
                                  Qt::QueuedConnection);
    }

    bool Speaking() override { return !FStuck && FShared->Speaking; }

    std::string VoiceLocale() override
    {
        const std::lock_guard<std::mutex> lock(FShared->Lock);
        return FShared->VoiceLocale;
    }

private:
    // Runs Fn on the engine's thread and waits for it, Limit at most. A call that does not
    // come back in time leaves the engine stuck: nothing more is asked of it. Fn captures only what
    // outlives a wait that gives up: copies, shared results and the shared state.
    template <class TFn>
    bool Run(TFn Fn, std::chrono::seconds Limit = AnswerTime)
    {
        if (FStuck)
            return false;
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> answered = done->get_future();
        QMetaObject::invokeMethod(&FShared->Host, [Fn = std::move(Fn), done]() mutable {
            Fn();
            done->set_value();
        }, Qt::QueuedConnection);
        if (answered.wait_for(Limit) == std::future_status::ready)
            return true;
        FStuck = true;
        return false;
    }

    std::shared_ptr<TShared> FShared;
    std::shared_ptr<std::atomic<bool>> FOwnerAlive;
    bool FStuck = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) TSpeechEngine* ParlinoCreateSpeechEngine()
{
    return new TQtSpeechEngine();
}
