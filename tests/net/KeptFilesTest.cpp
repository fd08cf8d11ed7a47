// The files the app keeps of its intents: each is replaced, never written through a link in its
// place, and owner-only after every write; a row it cannot use is set aside as it was.
#include "net/Intents.h"

#include "platform/core/AppFolders.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kAccount = QStringLiteral("9");

QString documentsFile(const char *name) { return plat::AppFolders::documentPath(QString::fromLatin1(name)); }

void keepOne()
{
    PendingIntents::keep(PendingIntent{newIntentKey(), kAccount, "addCollect", {{"id", "3"}, {"uid", kAccount}, {"state", "0"}}, {}, {}});
}

using testing_support::fileKindAndMode;

void place(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(testing_support::writeReadableByOthers(path, bytes)) << qPrintable(path);
}

std::string contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(unreadable)";
}

struct KeptFile {
    const char *id;
    const char *name;
    std::function<QString()> path;
    QByteArray own;               // what a file of the app's own holds there
    std::function<void()> before; // what the app has read before the file is put there
    std::function<void()> write;  // what makes the app write it
};

const KeptFile kKeptFiles[] = {
    {"TheSealsSecret", "the seals' secret", [] { return plat::AppFolders::preferences() + "/intent-seal.key"; }, QByteArray(64, 'a'),
     [] {}, keepOne},
    {"TheKeptIntents", "the kept intents", [] { return documentsFile("pending-intents.json"); }, "[]",
     [] { PendingIntents::ofAccount(kAccount); }, keepOne},
    {"TheRowsSetAside", "the rows set aside", [] { return documentsFile("pending-intents-set-aside.json"); }, "[]", [] {},
     [] {
         place(documentsFile("pending-intents.json"), "[5]");
         PendingIntents::ofAccount(kAccount);
     }},
    {"TheListThatCouldNotBeRead", "the list that could not be read", [] { return documentsFile("pending-intents-unreadable.json"); }, "not a list", [] {},
     [] {
         place(documentsFile("pending-intents.json"), "not a list"); // 0644: it keeps the mode it is moved with
         PendingIntents::ofAccount(kAccount);
     }},
};

class KeptFiles : public ::testing::TestWithParam<std::tuple<int, bool>> {};

// A link in a kept file's place, to another file of the user's: the app's write replaces the link
// and leaves that file as it was. A kept file widened by hand to 0644: owner-only again after the
// app's next write.
TEST_P(KeptFiles, AreReplacedNeverWrittenThroughALinkAndAreOwnerOnly)
{
    const KeptFile &kept = kKeptFiles[std::get<0>(GetParam())];
    const bool link = std::get<1>(GetParam());
    SCOPED_TRACE(std::string(kept.name) + (link ? ", a link to another file" : ", widened to 0644"));
    const QString path = kept.path();
    kept.before();
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("theirs");
    if (link) {
        place(target, kept.own);
        ASSERT_TRUE(QFile::link(target, path));
    } else {
        place(path, kept.own);
    }
    kept.write();
    EXPECT_EQ(fileKindAndMode(path), "regular 0600");
    if (link) {
        EXPECT_EQ(contentOf(target), kept.own.toStdString()) << "the link's target is untouched";
        EXPECT_EQ(fileKindAndMode(target), "regular 0644");
    }
    for (const KeptFile &each : kKeptFiles) {
        if (QFile::exists(each.path())) {
            EXPECT_EQ(fileKindAndMode(each.path()), "regular 0600") << each.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachFile, KeptFiles, ::testing::Combine(::testing::Range(0, int(std::size(kKeptFiles))), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(kKeptFiles[std::get<0>(info.param)].id)
                                    + (std::get<1>(info.param) ? "_ALink" : "_Widened");
                         });

std::string setAsideRows() { return contentOf(documentsFile("pending-intents-set-aside.json")); }
std::string compact(const QJsonArray &rows) { return QJsonDocument(rows).toJson(QJsonDocument::Compact).toStdString(); }

// A row the app cannot use is set aside as it was, whatever JSON it is.
TEST(KeptRows, SetAsideKeepWhatTheyWere)
{
    const QByteArray rows = R"([5,"x",null,[1,2],{"key":"K1","act":"plogin","params":[["a","b"]],"n":1.5,"o":{"p":[true]}}])";
    place(documentsFile("pending-intents.json"), rows);
    EXPECT_TRUE(PendingIntents::ofAccount(kAccount).empty());
    EXPECT_EQ(PendingIntents::takeSetAside(), 5u);
    EXPECT_EQ(setAsideRows(), compact(QJsonDocument::fromJson(rows).array()));
}

// The rows set aside stay within what is read back of them: the oldest go first.
TEST(KeptRows, SetAsideStayWithinTheirBound)
{
    const QString older(200 * 1024, QLatin1Char('o'));
    const QString newer(200 * 1024, QLatin1Char('n'));
    place(documentsFile("pending-intents-set-aside.json"), QJsonDocument(QJsonArray{older}).toJson());
    place(documentsFile("pending-intents.json"), QJsonDocument(QJsonArray{newer}).toJson());
    PendingIntents::ofAccount(kAccount);
    EXPECT_LE(QFileInfo(documentsFile("pending-intents-set-aside.json")).size(), 256 * 1024);
    EXPECT_EQ(setAsideRows(), compact(QJsonArray{newer}));
}

} // namespace
