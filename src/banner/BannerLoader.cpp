/*
 * Sets up a TAdware with fixed banner addresses, uncached and without waiting, and turns its
 * progress reports into status text through OnStatusText. The two-second timer starts one load
 * when it fires and then stops itself.
 */
#include "BannerLoader.h"

#include <QLabel>
#include <QTimer>

const char* const TBannerLoader::BannerImageURL = "http://www.example.com/parlino/banner.gif";
const char* const TBannerLoader::BannerLinkURL = "http://www.example.com/parlino/";

TBannerLoader::TBannerLoader(QLabel* imgBanner, QObject* Parent) : QObject(Parent)
{
    // As a child of this loader it is destroyed with it, and its destructor stops any running
    // transfer.
    Adware = new TAdware(this);
    Adware->setObjectName("Adware");
    Adware->Image = imgBanner;
    Adware->ImageURL = BannerImageURL;
    Adware->LinkURL = BannerLinkURL;
    Adware->AcceptTypes = "*/*";
    Adware->BinaryData = false;
    Adware->UseCache = false;
    Adware->WaitThread = false;
    Adware->OnProgress = [this](QObject* Sender, int64_t TotalSize, int64_t Readed) {
        AdwareProgress(Sender, TotalSize, Readed);
    };

    tmrBannerLoad = new QTimer(this);
    tmrBannerLoad->setObjectName("tmrBannerLoad");
    tmrBannerLoad->setInterval(2000);
}

void TBannerLoader::tmrBannerLoadTimer()
{
    if (FBannerBusy)
        return;
    // Load refuses while a transfer runs; stopping the timer makes each start of it one load
    // attempt.
    Adware->Load();
    FBannerBusy = true;
    tmrBannerLoad->stop();
    FBannerBusy = false;
}

void TBannerLoader::AdwareProgress(QObject*, int64_t TotalSize, int64_t Readed)
{
    // An unknown size is skipped, so AdLoadText never divides by zero here.
    if (TotalSize == 0)
        return;
    if (OnStatusText)
        OnStatusText(AdLoadText(TotalSize, Readed));
}

std::string TBannerLoader::AdLoadText(int64_t TotalSize, int64_t Readed)
{
    // Exact arithmetic: a binary fraction would turn some halves (2.5 %, say) into 2.4999...
    __int128 numerator = static_cast<__int128>(Readed) * 100;
    __int128 denominator = TotalSize;
    // The sign moves to the numerator so that the floor step below only ever meets a positive
    // denominator.
    if (denominator < 0)
    {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder < 0)
    {
        // Floor division, so that the remainder lies in [0, denominator).
        quotient -= 1;
        remainder += denominator;
    }
    // Halves round to even. For a total of 200, 5 read gives 500/200 = 2 remainder 100, an exact
    // half with even 2, so "AdLoad: 2". With 7 read, 700/200 = 3 remainder 100 rounds up to 4.
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0))
        quotient += 1;
    return "AdLoad: " + std::to_string(static_cast<long long>(quotient));
}
