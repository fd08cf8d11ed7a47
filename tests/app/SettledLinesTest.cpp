// What the app says of the intents it settles at a start: every line is seen for its whole time,
// one after another, and names only what the app itself sent, whatever the kept file says.
#include "net/Intents.h"
#include "platform/core/AppFolders.h"
#include "platform/view/Window.h"
#include "tests/app/TapTesting.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>
#include <vector>

namespace {

using namespace tap_testing;

class SettledLines : public PayingTaps {
protected:
    QString path() const { return plat::AppFolders::documentPath(QStringLiteral("pending-intents.json")); }
    QJsonArray rows() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
    }
    void write(const QJsonArray &rows) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(rows).toJson());
    }
    // A payment of `money` from the card in the bag that the server did, its answer lost: kept as
    // the card's screen keeps it.
    QString paid(const QString &bag, const QString &money, const QString &title)
    {
        const QString key = newIntentKey();
        EXPECT_EQ(client.act("useCard", {{"id", bag}, {"money", money}, {"intent", key}}).value("status").toString(), "200");
        PendingIntents::keep(PendingIntent{key, userId, "useCard", {{"id", bag}, {"money", money}}, title, money});
        return key;
    }
    double bagBalance()
    {
        QString code;
        bagIdOf("22", &code);
        return client.act("pCardDetail", {{"code", code}, {"state", "1"}}).value("card").toObject().value("balance").toString().toDouble();
    }
    // A favourite the server did, its answer lost.
    QString collected(const QString &item, const QString &title)
    {
        const QString key = newIntentKey();
        EXPECT_EQ(client.act("addCollect", {{"id", item}, {"uid", userId}, {"state", "0"}, {"intent", key}}).value("status").toString(),
                  "200");
        PendingIntents::keep(PendingIntent{key, userId, "addCollect", {{"id", item}, {"uid", userId}, {"state", "0"}}, title, {}});
        return key;
    }
};

// Six intents settled one right after another at a start, behind a row that cannot be read: each
// line is up for its whole time (a toast's 1.5 s) before the next takes its place.
TEST_F(SettledLines, EachIsUpForItsWholeTimeOneAfterAnother)
{
    const QString bag = bagIdOf("22");
    ASSERT_FALSE(bag.isEmpty());
    quit(); // kept as an earlier run left them
    paid(bag, "0.01", "台东步行街火锅储值卡");
    paid(bag, "0.02", "台东步行街火锅储值卡");
    for (const QString item : {"3", "4", "5", "6"})
        collected(item, {});
    QJsonArray kept = rows();
    ASSERT_EQ(kept.size(), 6);
    kept.prepend(QJsonObject{{"key", "bad key/1"}, {"account", userId}, {"act", "addCollect"}, {"params", QJsonArray{}}});
    write(kept);

    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<QString, qint64>> shown;
    struct Observing {
        ~Observing() { recordToasts(); } // the harness's record again
    } observing;
    plat::ProgressHUD::setShowObserver([&](const plat::ProgressHUD &hud) {
        if (hud.isToast())
            shown.emplace_back(hud.labelText(), clock.elapsed());
    });
    relaunch();
    ASSERT_TRUE(waitUntil([&] { return PendingIntents::ofAccount(userId).empty(); }, 30000) && waitForQuiet());

    QStringList lines;
    for (const auto &[line, at] : shown)
        lines << line;
    EXPECT_EQ(lines, (QStringList{"有 1 项待确认的操作无法读取，已略过", "台东步行街火锅储值卡 支付成功 ¥0.01",
                                  "台东步行街火锅储值卡 支付成功 ¥0.02", "操作成功", "操作成功", "操作成功", "操作成功"}));
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i].second - shown[i - 1].second, 1500) << "cut short: " << qPrintable(shown[i - 1].first);
}

// Rows whose words were edited by hand, and a row of an earlier version (its address, no seal):
// each is settled, said with the amount it sent and without a title or amount it gave itself.
TEST_F(SettledLines, NameOnlyWhatTheAppSent)
{
    const QString bag = bagIdOf("22");
    ASSERT_FALSE(bag.isEmpty());
    const double before = bagBalance();
    quit(); // kept as an earlier run left them
    const struct {
        const char *name;
        QString act;
        std::function<void(QJsonObject &)> edit;
        QString line;
    } cases[] = {
        {"as kept", "useCard", [](QJsonObject &) {}, "台东步行街火锅储值卡 支付成功 ¥0.01"},
        {"title and amount edited", "useCard",
         [](QJsonObject &row) {
             row["title"] = "另一张卡";
             row["amount"] = "999.00";
         },
         "支付成功"},
        {"amount edited", "useCard", [](QJsonObject &row) { row["amount"] = "999.00"; }, "支付成功"},
        {"the amount sent edited", "useCard",
         [](QJsonObject &row) {
             QJsonArray params = row["params"].toArray();
             for (qsizetype i = 0; i < params.size(); ++i)
                 if (params[i].toArray().at(0).toString() == "money")
                     params[i] = QJsonArray{"money", "999.00"};
             row["params"] = params;
         },
         "支付成功"},
        {"an earlier version's row", "useCard",
         [&](QJsonObject &row) {
             row.remove("params");
             row.remove("act");
             row.remove("seal");
             row["url"] = QStringLiteral("http://127.0.0.1/mobile.do?act=useCard&id=%1&money=0.01&intent=%2").arg(bag, row["key"].toString());
             row["title"] = "另一张卡";
             row["amount"] = "999.00";
         },
         "支付成功"},
        {"a favourite's title edited", "addCollect", [](QJsonObject &row) { row["title"] = "另一家店"; }, "操作成功"},
    };
    QStringList expected;
    for (const auto &c : cases) {
        if (c.act == "useCard")
            paid(bag, "0.01", "台东步行街火锅储值卡");
        else
            collected("3", "泉城老菜馆");
        expected << c.line;
    }
    QJsonArray kept = rows();
    ASSERT_EQ(kept.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < kept.size(); ++i) {
        QJsonObject row = kept[i].toObject();
        cases[i].edit(row);
        kept[i] = row;
    }
    write(kept);
    const double paidBefore = bagBalance();
    EXPECT_NEAR(before - paidBefore, 0.05, 0.001);

    relaunch();
    const auto window = plat::Window::keyWindow();
    ASSERT_TRUE(waitUntil([&] { return PendingIntents::ofAccount(userId).empty(); }, 30000) && waitForQuiet());
    QStringList said = toastsShown(window);
    said.sort();
    expected.sort();
    EXPECT_EQ(said, expected);
    EXPECT_NEAR(bagBalance(), paidBefore, 0.001) << "settled, never paid again";
    // The seals' secret is its owner's only.
    const QFileInfo secret(plat::AppFolders::preferences() + "/intent-seal.key");
    ASSERT_TRUE(secret.isFile());
    EXPECT_EQ(secret.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

// A settle the server refuses (a 4xx naming its key) with a message that reads as a settle's own
// outcome is a refusal all the same: struck, and never said as that outcome.
TEST_F(SettledLines, ARefusalInTheWordsOfAnOutcomeIsNoOutcome)
{
    const struct {
        const char *item;
        QString words;
    } cases[] = {{"3", "上次操作未完成"}, {"4", "上次操作的结果无法确认，请以记录为准"}};
    for (const auto &[item, words] : cases) {
        SCOPED_TRACE(words.toStdString());
        quit(); // kept as an earlier run left it
        collected(item, {});
        server->script("addCollect", sample::Reply::json({{"status", "403"}, {"msg", words}}, 403));
        relaunch();
        const auto window = plat::Window::keyWindow();
        ASSERT_TRUE(waitUntil([&] { return PendingIntents::ofAccount(userId).empty(); }) && waitForQuiet());
        ASSERT_FALSE(server->requestsFor("addCollect").empty());
        EXPECT_EQ(server->requestsFor("addCollect").back().value("settle"), "1");
        EXPECT_EQ(toastsShown(window), QStringList()) << "a refusal's words are not the outcome's";
        server->clearScripts();
    }
}

} // namespace
