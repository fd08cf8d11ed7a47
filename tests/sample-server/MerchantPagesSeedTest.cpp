/*
 * Checks the seeded merchant pages of the sample server: one merchant's products and reviews paged
 * out to the end, a merchant with none, a city's activities and a feedback report. The fixture's
 * allPages() keeps requesting pages of one action until a reply is not "200", concatenating the
 * rows and counting the pages. pictureServed() fetches a path relative to the server's base URL.
 * The tests compare those counts and rows with what the partnerDetail action shows.
 */
#include "tests/sample-server/Client.h"
#include "tests/support/TestServer.h"

#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

using testing_support::TestServer;

namespace {

class MerchantPagesSeed : public ::testing::Test {
protected:
    std::unique_ptr<TestServer> server = TestServer::withSeed();
    Client client{server->baseUrl()};

    // Every row of a paged action, page by page until "202"; the page count seen.
    QJsonArray allPages(const QString &act, Params params, int *pages)
    {
        QJsonArray rows;
        *pages = 0;
        for (int page = 1; page < 20; ++page) {
            Params p = params;
            p.emplace_back("currentPage", QString::number(page));
            const QJsonObject reply = client.act(act, p);
            if (reply.value("status").toString() != "200")
                break;
            ++*pages;
            for (const QJsonValue &v : reply.value("dataList").toArray())
                rows.append(v);
        }
        return rows;
    }
    bool pictureServed(const QString &path) { return client.get(server->baseUrl() + path).status == 200; }
};

TEST_F(MerchantPagesSeed, TheFirstMerchantFillsThreePagesOfProductsAndReviews)
{
    int pages = 0;
    const QJsonArray products = allPages("productList", {{"id", "1"}, {"rowCountPerPage", "10"}}, &pages);
    EXPECT_EQ(pages, 3);
    bool withoutPicture = false;
    for (const QJsonValue &v : products) {
        const QString image = v.toObject().value("image").toString();
        // At least one product must lack a picture, and each product that has one must have it
        // served.
        withoutPicture |= image.isEmpty();
        if (!image.isEmpty()) {
            EXPECT_TRUE(pictureServed(image)) << image.toStdString();
        }
    }
    EXPECT_TRUE(withoutPicture);

    const QJsonArray reviews = allPages("commentList", {{"id", "1"}, {"rowCountPerPage", "15"}, {"state", "0"}}, &pages);
    EXPECT_EQ(pages, 3);
    QSet<int> pictureCounts;
    int longest = 0;
    for (const QJsonValue &v : reviews) {
        const QJsonArray images = v.toObject().value("imageList").toArray();
        // Collects how many pictures each review carries; the seed must include reviews with 0, 1,
        // 4 and 5 pictures.
        pictureCounts.insert(int(images.size()));
        longest = std::max(longest, int(v.toObject().value("content").toString().size()));
        for (const QJsonValue &p : images)
            EXPECT_TRUE(pictureServed(p.toObject().value("image").toString()));
    }
    for (int n : {0, 1, 4, 5})
        EXPECT_TRUE(pictureCounts.contains(n)) << n;
    EXPECT_GT(longest, 400); // past the ten lines a row shows

    // The page shows the first four products and the latest reviews.
    const QJsonObject detail = client.act("partnerDetail", {{"id", "1"}});
    EXPECT_EQ(detail.value("productList").toArray().size(), 4);
    // comments is text equal to the number of reviews gathered over all three pages, not just
    // those on the detail page.
    EXPECT_EQ(detail.value("partner").toObject().value("comments").toString(), QString::number(reviews.size()));
}

TEST_F(MerchantPagesSeed, AMerchantWithNothingActivitiesAndTheReport)
{
    // Merchant 120 has no products or reviews: the detail still answers "200" with empty lists,
    // while the paged lists answer "202" from the first page.
    const QJsonObject empty = client.act("partnerDetail", {{"id", "120"}});
    EXPECT_EQ(empty.value("status").toString(), "200");
    EXPECT_TRUE(empty.value("productList").toArray().isEmpty());
    EXPECT_TRUE(empty.value("commentList").toArray().isEmpty());
    EXPECT_EQ(client.status("productList", {{"id", "120"}, {"currentPage", "1"}}), "202");
    EXPECT_EQ(client.status("commentList", {{"id", "120"}, {"currentPage", "1"}, {"state", "0"}}), "202");
    EXPECT_EQ(client.act("partnerDetail", {{"id", "121"}}).value("partner").toObject().value("title").toString(),
              "青岛啤酒街海鲜坊");

    int pages = 0;
    // Activities for city id 370100 fill two pages of 20 rows, and every row must carry both the
    // expire and the love keys.
    const QJsonArray acts = allPages("cardORActList", {{"cityId", "370100"}, {"state", "1"}, {"rowCountPerPage", "20"}},
                                     &pages);
    EXPECT_EQ(pages, 2);
    for (const QJsonValue &v : acts) {
        EXPECT_TRUE(v.toObject().contains("expire"));
        EXPECT_TRUE(v.toObject().contains("love"));
    }

    EXPECT_EQ(client.status("feedback", {{"id", "1"}, {"reason", "关门了"}, {"other", ""}, {"pid", "120"}}), "200");
    // The server keeps the requests it received for each action; the last feedback request must
    // have passed pid through as sent.
    EXPECT_EQ(server->server().requestsFor("feedback").back().value("pid"), "120");
}

} // namespace
