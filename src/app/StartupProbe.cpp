#include "StartupProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{

// The kilobytes on the line of File that starts with Field ("VmRSS:"); -1 when there is none.
long Kilobytes(const char* File, const char* Field)
{
    long Result = -1;
    if (std::FILE* Stream = std::fopen(File, "r"))
    {
        char Line[256];
        const std::size_t Length = std::strlen(Field);
        while (std::fgets(Line, sizeof Line, Stream))
            if (std::strncmp(Line, Field, Length) == 0)
            {
                Result = std::strtol(Line + Length, nullptr, 10);
                break;
            }
        std::fclose(Stream);
    }
    return Result;
}

} // namespace

void TStartupProbe::WatchIfAsked(QWidget& Window)
{
    QWindow* Handle = Window.windowHandle();
    if (!std::getenv(Variable) || !Handle)
        return;
    auto* Probe = new TStartupProbe(&Window);
    Handle->installEventFilter(Probe);
    // A platform that exposes the window while showing it has no expose left to watch for.
    if (Handle->isExposed())
    {
        QEvent Exposed(QEvent::Expose);
        Probe->eventFilter(Handle, &Exposed);
    }
}

bool TStartupProbe::eventFilter(QObject* Watched, QEvent* Event)
{
    if (!FReported && Event->type() == QEvent::Expose)
    {
        auto* Window = qobject_cast<QWindow*>(Watched);
        if (Window && Window->isExposed())
        {
            FReported = true;
            // The expose is handled (and the window painted) before the line goes out.
            QTimer::singleShot(0, this, [] {
                timespec Now{};
                clock_gettime(CLOCK_REALTIME, &Now);
                std::printf("shown %lld %ld %ld\n",
                            static_cast<long long>(Now.tv_sec) * 1000000000LL + Now.tv_nsec,
                            Kilobytes("/proc/self/status", "VmRSS:"), Kilobytes("/proc/self/smaps_rollup", "Pss:"));
                std::fflush(stdout);
                // Not quit(): that asks the windows to close first, and a window that only
                // minimises (no tray) would keep the run going.
                QCoreApplication::exit(0);
            });
        }
    }
    return QObject::eventFilter(Watched, Event);
}
