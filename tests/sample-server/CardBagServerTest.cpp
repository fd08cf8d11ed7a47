// The seed account's card bag on the sample server: category rows, the seeded cards and the
// code pictures of a card's member number.
#include "tests/sample-server/Client.h"
#include "tests/support/TestServer.h"
#include "tools/sample-server/CodePictures.h"

#include <QImage>
#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

using testing_support::TestServer;

namespace {

class SeededBag : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QJsonObject login = client.act("plogin", {{"username", "13800000000"}, {"password", "123456"}});
        ASSERT_EQ(login.value("status").toString(), "200");
        uid = login.value("id").toString();
    }
    QJsonArray bag(const QString &classId, const QString &title = "")
    {
        return client.act("userCards", {{"id", uid}, {"title", title}, {"classId", classId}}).value("dataList").toArray();
    }
    static QSet<QString> kinds(const QJsonArray &rows)
    {
        QSet<QString> out;
        for (const QJsonValue &r : rows)
            out << r.toObject().value("state").toString();
        return out;
    }

    std::unique_ptr<TestServer> server = TestServer::withSeed();
    Client client{server->baseUrl()};
    QString uid;
};

TEST_F(SeededBag, CategoryRowsSelectTheirKinds)
{
    struct Case {
        QString classId;
        QSet<QString> kinds;
    };
    for (const Case &c : {Case{"", {"0", "1", "2", "3"}}, Case{"0", {"0", "1", "2", "3"}}, Case{"1", {"3"}},
                          Case{"4", {"0"}}, Case{"3", {"1", "2"}}}) {
        SCOPED_TRACE(c.classId.toStdString());
        EXPECT_EQ(kinds(bag(c.classId)), c.kinds);
    }
    EXPECT_EQ(bag("0").size(), 8);
    EXPECT_EQ(client.act("userCards", {{"id", uid}, {"title", ""}, {"classId", "9"}}).value("status").toString(), "202");
}

TEST_F(SeededBag, TheSeedAccountHoldsEveryKindInBothCitiesAndTwoLocalCards)
{
    const QJsonArray rows = bag("");
    QSet<QString> jinan, qingdao;
    int pinned = 0;
    for (const QJsonValue &v : rows) {
        const QJsonObject r = v.toObject();
        (r.value("cardId").toString().toInt() <= 18 ? jinan : qingdao) << r.value("state").toString();
        pinned += r.value("top").toString() == "1";
    }
    EXPECT_EQ(jinan, (QSet<QString>{"0", "1", "2", "3"}));
    EXPECT_EQ(qingdao, (QSet<QString>{"0", "1", "2", "3"}));
    EXPECT_EQ(pinned, 1);
    EXPECT_EQ(rows.first().toObject().value("top").toString(), "1");
    bool cents = false;
    for (const QJsonValue &v : rows)
        cents = cents || v.toObject().value("balance").toString() == "128.50";
    EXPECT_TRUE(cents);

    const QJsonArray local = client.act("myCards", {{"id", uid}, {"title", ""}}).value("dataList").toArray();
    ASSERT_EQ(local.size(), 2);
    for (const QJsonValue &v : local) {
        const Fetched photo = client.get(server->baseUrl() + v.toObject().value("image").toString());
        EXPECT_EQ(photo.status, 200);
        EXPECT_FALSE(QImage::fromData(photo.body).isNull());
    }
}

TEST_F(SeededBag, CodePicturesAreDrawnFromTheMemberNumber)
{
    const QString code = bag("1").first().toObject().value("code").toString();
    const QJsonObject card = client.act("pCardDetail", {{"code", code}, {"state", "1"}}).value("card").toObject();
    for (const char *key : {"ercode", "barcode"}) {
        const Fetched png = client.get(server->baseUrl() + card.value(key).toString());
        ASSERT_EQ(png.status, 200) << key;
        EXPECT_FALSE(QImage::fromData(png.body).isNull()) << key;
    }
    EXPECT_EQ(sample::memberCodeImage(code, sample::MemberCode::QR).size(), QSize(200, 200));
    EXPECT_EQ(sample::memberCodeImage(code, sample::MemberCode::Code128).width(), 360);
    EXPECT_TRUE(sample::memberCodeImage("", sample::MemberCode::QR).isNull());
    EXPECT_TRUE(sample::memberCodeImage("卡号", sample::MemberCode::Code128).isNull());
    QString member;
    sample::MemberCode kind = sample::MemberCode::QR;
    EXPECT_TRUE(sample::memberCodePath("upload/code/bar-QV1.png", &member, &kind));
    EXPECT_EQ(member, "QV1");
    EXPECT_EQ(kind, sample::MemberCode::Code128);
    EXPECT_FALSE(sample::memberCodePath("upload/card/1.png", &member, &kind));
}

} // namespace
