#include "platform/core/OwnFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testing_support::fileKindAndMode;

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// Whatever has the name, the new bytes are a regular owner-only file there, and what a link there
// pointed to is as it was; nothing else is left in the folder.
TEST(ReplaceFile, MakesANewOwnerOnlyFileWhateverHadTheName)
{
    struct Case {
        const char *name;
        std::function<void(const QString &name, const QString &other)> before;
    };
    const Case cases[] = {
        {"nothing", [](const QString &, const QString &) {}},
        {"a file widened to 0644", [](const QString &name, const QString &) { ASSERT_TRUE(testing_support::writeReadableByOthers(name, "old")); }},
        {"a link to another file", [](const QString &name, const QString &other) { QFile::link(other, name); }},
        {"a link to nothing", [](const QString &name, const QString &other) { QFile::link(other + ".gone", name); }},
        {"a link to a folder", [](const QString &name, const QString &other) { QFile::link(QFileInfo(other).path(), name); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder, elsewhere;
        const QString name = folder.filePath("kept.json");
        const QString other = elsewhere.filePath("theirs");
        ASSERT_TRUE(testing_support::writeReadableByOthers(other, "theirs"));
        c.before(name, other);
        ASSERT_TRUE(plat::replaceFile(name, "new"));
        EXPECT_EQ(fileKindAndMode(name), "regular 0600");
        EXPECT_EQ(contentOf(name), "new");
        EXPECT_EQ(contentOf(other), "theirs");
        EXPECT_EQ(fileKindAndMode(other), "regular 0644");
        EXPECT_EQ(entriesOf(folder.path()), QStringList{"kept.json"});
        EXPECT_EQ(entriesOf(elsewhere.path()), QStringList{"theirs"});
    }
}

// A name it cannot take (a folder has it, or its folder is not there) is left as it was.
TEST(ReplaceFile, FailsLeavingTheNameAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("kept.json"));
    EXPECT_FALSE(plat::replaceFile(folder.filePath("kept.json"), "new"));
    EXPECT_EQ(fileKindAndMode(folder.filePath("kept.json")), "folder");
    EXPECT_FALSE(plat::replaceFile(folder.filePath("none/kept.json"), "new"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"kept.json"});
}
