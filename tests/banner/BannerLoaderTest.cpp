#include "BannerLoader.h"

#include "LoopbackHttpServer.h"
#include "PictureFixtures.h"
#include "TempDir.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

TEST(BannerLoader, ProgressTextRoundsHalvesToTheEvenNeighbour)
{
    const struct
    {
        int64_t Total, Readed;
        const char* Expected;
    } rows[] = {
        {2048, 512, "AdLoad: 25"},
        {2048, 2048, "AdLoad: 100"},
        {2048, 0, "AdLoad: 0"},
        {8, 1, "AdLoad: 12"},   // 12.5
        {8, 3, "AdLoad: 38"},   // 37.5
        {40, 1, "AdLoad: 2"},   // 2.5, not exact as a binary fraction
        {40, 3, "AdLoad: 8"},   // 7.5
        {3, 1, "AdLoad: 33"},   // 33.33
        {3, 2, "AdLoad: 67"},   // 66.67
        {1000, 1005, "AdLoad: 100"}, // 100.5: more than announced
        {1000, 1015, "AdLoad: 102"}, // 101.5
        {-200, 1, "AdLoad: 0"},  // -0.5, from a negative announced length
        {-200, 3, "AdLoad: -2"}, // -1.5
    };
    for (const auto& row : rows)
        EXPECT_EQ(TBannerLoader::AdLoadText(row.Total, row.Readed), row.Expected)
            << row.Readed << " of " << row.Total;
}

TEST(BannerLoader, ProgressWritesTheStatusLineOnlyWhenTheSizeIsKnown)
{
    QLabel banner;
    TBannerLoader loader(&banner);
    std::vector<std::string> texts;
    loader.OnStatusText = [&](const std::string& Text) { texts.push_back(Text); };

    loader.AdwareProgress(loader.Adware, 0, 700);
    EXPECT_TRUE(texts.empty());
    loader.AdwareProgress(loader.Adware, 2048, 512);
    EXPECT_EQ(texts, std::vector<std::string>{"AdLoad: 25"});
    // The component's progress is wired to the handler.
    ASSERT_TRUE(loader.Adware->OnProgress);
    loader.Adware->OnProgress(nullptr, 4, 3);
    EXPECT_EQ(texts.back(), "AdLoad: 75");
    EXPECT_EQ(texts.size(), 2u);
}

TEST(BannerLoader, TimerIsCreatedDisabledAndItsHandlerRequestsTheBannerOnce)
{
    TLoopbackHttpServer::KeepRequestsOnLoopback();
    TTempDir folder;
    TLoopbackHttpServer server;
    server.SetResponse("/banner.gif", TLoopbackResponse::Ok(PictureFixtures::StripedGif(4, 2, {Qt::red, Qt::blue})));
    QLabel banner;
    TBannerLoader loader(&banner);
    EXPECT_EQ(loader.Adware->Image, &banner);
    EXPECT_EQ(loader.tmrBannerLoad->interval(), 2000);
    EXPECT_FALSE(loader.tmrBannerLoad->isActive());
    EXPECT_FALSE(loader.FBannerBusy);
    loader.Adware->ProgramFolder = folder.Path();
    loader.Adware->ImageURL = server.Url("/banner.gif");
    std::vector<std::string> texts;
    loader.OnStatusText = [&](const std::string& Text) { texts.push_back(Text); };

    // While busy, a tick does nothing.
    loader.tmrBannerLoad->start();
    loader.FBannerBusy = true;
    loader.tmrBannerLoadTimer();
    EXPECT_FALSE(loader.Adware->Busy());
    EXPECT_TRUE(loader.tmrBannerLoad->isActive());

    loader.FBannerBusy = false;
    loader.tmrBannerLoadTimer();
    EXPECT_FALSE(loader.tmrBannerLoad->isActive());
    EXPECT_FALSE(loader.FBannerBusy);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loader.Adware->Busy(); }, 10000));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(banner.pixmap().size(), QSize(4, 2));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "AdLoad: 100");
}
