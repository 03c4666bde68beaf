#pragma once

#include "Adware.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QTimer;

// The main window's banner: the Adware component set up with the window's settings, the start
// timer tmrBannerLoad (2000 ms, created disabled; nothing in the program enables it) and the
// busy flag. The window connects the timer through its error guard and gives the status line:
//
//   Banner = new TBannerLoader(imgBanner, this);
//   Banner->OnStatusText = [this](const std::string& Text) { SetStatusText(Text); };
//   connect(Banner->tmrBannerLoad, &QTimer::timeout, this,
//           [this] { Guarded([this] { Banner->tmrBannerLoadTimer(); }); });
class TBannerLoader : public QObject
{
    Q_OBJECT

public:
    static const char* const BannerImageURL;
    static const char* const BannerLinkURL;

    explicit TBannerLoader(QLabel* imgBanner, QObject* Parent = nullptr);

    TAdware* Adware = nullptr;        // child of this object
    QTimer* tmrBannerLoad = nullptr;  // child of this object
    bool FBannerBusy = false;

    // Receives the status-line texts of the banner's progress.
    std::function<void(const std::string& Text)> OnStatusText;

    // Requests the banner once per enabling of the timer.
    void tmrBannerLoadTimer();

    // Adware's OnProgress: "AdLoad: " and the percentage received, when the size is known.
    void AdwareProgress(QObject* Sender, int64_t TotalSize, int64_t Readed);

    // "AdLoad: " followed by Readed / TotalSize * 100 rounded to the nearest integer, halves to
    // the even neighbour. TotalSize must not be 0.
    static std::string AdLoadText(int64_t TotalSize, int64_t Readed);
};
