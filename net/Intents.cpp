#include "net/Intents.h"

#include "platform/core/AppFolders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace {

constexpr qint64 kMaxFileBytes = 256 * 1024;
constexpr qsizetype kMaxKey = 64;
constexpr qsizetype kMaxName = 128;
constexpr qsizetype kMaxUrl = 2048; // a pending intent is a GET; an upload keeps its address alone
constexpr qsizetype kMaxText = 64;

struct Store {
    QString path;
    std::vector<PendingIntent> intents;
    QSet<QString> inFlight;
};

Store &store()
{
    static Store s;
    const QString path = plat::AppFolders::documentPath(QStringLiteral("pending-intents.json"));
    if (s.path != path) {
        s.path = path;
        s.intents.clear();
        const QFileInfo info(path);
        QFile file(path);
        if (info.isFile() && !info.isSymLink() && info.size() <= kMaxFileBytes && file.open(QIODevice::ReadOnly)) {
            const QJsonArray rows = QJsonDocument::fromJson(file.read(kMaxFileBytes)).array();
            for (const QJsonValue &row : rows) {
                const QJsonObject o = row.toObject();
                PendingIntent intent;
                intent.key = o.value("key").toString().left(kMaxKey);
                intent.account = o.value("account").toString().left(kMaxName);
                intent.act = o.value("act").toString().left(kMaxName);
                intent.subject = o.value("subject").toString().left(kMaxName);
                intent.url = o.value("url").toString();
                intent.mode = o.value("mode").toString() == QLatin1String("redo") ? PendingIntent::Mode::Redo
                                                                                 : PendingIntent::Mode::Settle;
                intent.doneText = o.value("done").toString().left(kMaxText);
                intent.madeAt = qint64(o.value("made").toDouble());
                if (intent.key.isEmpty() || intent.url.isEmpty() || intent.url.size() > kMaxUrl)
                    continue;
                if (s.intents.size() < PendingIntents::kMaxPending)
                    s.intents.push_back(std::move(intent));
            }
        }
    }
    return s;
}

void save(const Store &s)
{
    QJsonArray rows;
    for (const PendingIntent &intent : s.intents)
        rows.append(QJsonObject{{"key", intent.key},
                                {"account", intent.account},
                                {"act", intent.act},
                                {"subject", intent.subject},
                                {"url", intent.url},
                                {"mode", intent.mode == PendingIntent::Mode::Redo ? "redo" : "settle"},
                                {"done", intent.doneText},
                                {"made", double(intent.madeAt)}});
    QSaveFile file(s.path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(rows).toJson(QJsonDocument::Compact));
    file.commit();
}

} // namespace

namespace PendingIntents {

void keep(const PendingIntent &given)
{
    PendingIntent intent = given;
    intent.key = intent.key.left(kMaxKey);
    intent.account = intent.account.left(kMaxName);
    intent.act = intent.act.left(kMaxName);
    intent.subject = intent.subject.left(kMaxName);
    intent.doneText = intent.doneText.left(kMaxText);
    if (intent.key.isEmpty() || intent.url.size() > kMaxUrl)
        return;
    if (!intent.madeAt)
        intent.madeAt = QDateTime::currentMSecsSinceEpoch();
    Store &s = store();
    std::erase_if(s.intents, [&](const PendingIntent &kept) { return kept.key == intent.key; });
    if (s.intents.size() >= kMaxPending)
        s.intents.erase(s.intents.begin());
    s.intents.push_back(std::move(intent));
    save(s);
}

void strike(const QString &key)
{
    Store &s = store();
    if (std::erase_if(s.intents, [&](const PendingIntent &kept) { return kept.key == key; }))
        save(s);
}

std::optional<PendingIntent> forSubject(const QString &account, const QString &subject)
{
    for (const PendingIntent &intent : store().intents)
        if (intent.account == account && intent.subject == subject)
            return intent;
    return std::nullopt;
}

std::vector<PendingIntent> ofAccount(const QString &account)
{
    std::vector<PendingIntent> found;
    for (const PendingIntent &intent : store().intents)
        if (intent.account == account)
            found.push_back(intent);
    return found;
}

void markInFlight(const QString &key) { store().inFlight.insert(key); }
void unmarkInFlight(const QString &key) { store().inFlight.remove(key); }
bool inFlight(const QString &key) { return store().inFlight.contains(key); }

void reload() { store().path.clear(); }

} // namespace PendingIntents

QString newIntentKey() { return QUuid::createUuid().toString(QUuid::Id128); }

QString intentConfirmingText() { return QStringLiteral("正在确认结果，请稍候"); }
QString intentPendingText() { return QStringLiteral("结果暂未确认，稍后将自动查询"); }
QString intentNotDoneText(bool paying)
{
    return paying ? QStringLiteral("上次操作未完成，未扣款或积分") : QStringLiteral("上次操作未完成");
}
bool isIntentNotDoneText(const QString &line) { return line == intentNotDoneText(true) || line == intentNotDoneText(false); }
