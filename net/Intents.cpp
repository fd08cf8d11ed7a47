#include "net/Intents.h"

#include "net/Actions.h"

#include "platform/core/AppFolders.h"
#include "platform/core/OwnFiles.h"

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

namespace {

constexpr qint64 kMaxFileBytes = 256 * 1024;
constexpr qsizetype kMaxKey = 64;
constexpr qsizetype kMaxAccount = 64;
constexpr std::size_t kMaxParams = 24;
constexpr qsizetype kMaxParamName = 32;
constexpr qsizetype kMaxParamValue = 1024;
constexpr qsizetype kMaxTitle = 32;
constexpr qsizetype kMaxOldUrl = 4096;
constexpr int kMaxSetAside = 64;

bool isKey(const QString &key)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return shape.match(key).hasMatch();
}

bool isParamName(const QString &name)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_]{1,32}$"));
    return shape.match(name).hasMatch() && name != QLatin1String("act") && name != QLatin1String("intent")
           && name != QLatin1String("settle");
}

bool isAmount(const QString &amount)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{1,9}\\.[0-9]{2}$"));
    return amount.isEmpty() || shape.match(amount).hasMatch();
}

bool hasControl(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString paramValue(const plat::QueryItems &params, QLatin1StringView name)
{
    for (const auto &[key, value] : params)
        if (key == name)
            return value;
    return QString();
}

// Whether an intent is data the app may send: a kept action's parameters, a well-formed key and
// account, and for an order a confirm that names its order.
bool sendable(const PendingIntent &intent)
{
    const ActionDeclaration *declared = declarationOf(intent.act);
    if (!declared || !acts(declared->kind) || declared->kept == Kept::Unkept || !isKey(intent.key)
        || intent.account.isEmpty() || intent.account.size() > kMaxAccount || hasControl(intent.account)
        || intent.params.size() > kMaxParams || intent.title.size() > kMaxTitle || hasControl(intent.title)
        || !isAmount(intent.amount))
        return false;
    for (const auto &[name, value] : intent.params)
        if (!isParamName(name) || value.size() > kMaxParamValue)
            return false;
    return declared->kept != Kept::Order || !paramValue(intent.params, QLatin1StringView("ordernum")).trimmed().isEmpty();
}

// The amount a paying row's own parameters move ("money", as the action sends it) with two decimals; empty
// when it sends none or one that is not an amount.
QString sentAmount(const plat::QueryItems &params)
{
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,9})(?:\\.([0-9]{0,2})0*)?$"));
    const auto match = shape.match(paramValue(params, QLatin1StringView("money")).trimmed());
    if (!match.hasMatch())
        return QString();
    const QString cents = match.captured(2).leftJustified(2, QLatin1Char('0'));
    return QString::number(match.captured(1).toLongLong()) + '.' + cents;
}

bool sendsAmount(const plat::QueryItems &params)
{
    return std::any_of(params.begin(), params.end(), [](const auto &item) { return item.first == QLatin1String("money"); });
}

// This install's secret for the seals of its rows (Library/Preferences/intent-seal.key, made at
// first use): a row's title and amount are said only when its seal is this install's.
QByteArray sealSecret()
{
    static QString path;
    static QByteArray secret;
    const QString now = plat::AppFolders::preferences() + QStringLiteral("/intent-seal.key");
    if (path == now && !secret.isEmpty())
        return secret;
    path = now;
    secret.clear();
    QFile file(path);
    if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink() && file.open(QIODevice::ReadOnly))
        secret = QByteArray::fromHex(file.read(128));
    file.close();
    if (secret.size() == 32) {
        plat::keepOwnerOnly(path); // a secret: its owner's only, also when widened by hand
    } else {
        secret.resize(32);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(secret.data()), 8);
        plat::replaceFile(path, secret.toHex()); // a link in its place is replaced, never written through
    }
    return secret;
}

// The seal of what a row says of itself, bound to its key, account, action and parameters.
QString sealOf(const PendingIntent &intent)
{
    QByteArray text;
    const auto add = [&](const QString &part) {
        const QByteArray bytes = part.toUtf8();
        text += QByteArray::number(bytes.size()) + ':' + bytes;
    };
    add(intent.key);
    add(intent.account);
    add(intent.act);
    for (const auto &[name, value] : intent.params) {
        add(name);
        add(value);
    }
    add(intent.title);
    add(intent.amount);
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(text, sealSecret(), QCryptographicHash::Sha256).toHex());
}

// What an intent says of itself, only when this install sealed it (a row edited by hand, or of an
// earlier version, says neither title nor amount: its parameters may be edited too): its title, and
// the amount its parameters move when it sends one.
void sayOnlyWhatIsTrue(PendingIntent &intent, bool sealed)
{
    if (!sealed) {
        intent.title.clear();
        intent.amount.clear();
        return;
    }
    const ActionDeclaration *declared = declarationOf(intent.act);
    if (declared && declared->kind == RequestKind::Paying && sendsAmount(intent.params))
        intent.amount = sentAmount(intent.params);
}

// A row of an earlier version kept its address: only its action and parameters are read from it,
// never where it pointed.
bool readOldRow(const QJsonObject &row, PendingIntent &intent)
{
    const QString url = row.value("url").toString();
    if (url.isEmpty() || url.size() > kMaxOldUrl)
        return false;
    const QUrlQuery query(QUrl(url).query(QUrl::FullyEncoded));
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &[name, value] : items) {
        if (name == QLatin1String("act"))
            intent.act = value;
        else if (name == QLatin1String("intent")) {
            if (value != intent.key)
                return false;
        } else if (name != QLatin1String("settle"))
            intent.params.emplace_back(name, value);
    }
    return true;
}

QJsonObject rowOf(const PendingIntent &intent)
{
    QJsonArray params;
    for (const auto &[name, value] : intent.params)
        params.append(QJsonArray{name, value});
    return QJsonObject{{"key", intent.key},         {"account", intent.account}, {"act", intent.act},
                       {"params", params},          {"title", intent.title},     {"amount", intent.amount},
                       {"made", double(intent.madeAt)}, {"seal", sealOf(intent)}};
}

struct Store {
    QString path;
    std::vector<PendingIntent> intents;
    QHash<QString, int> inFlight;
    std::size_t setAside = 0;
};

// Rows read back that are not the app's data, each kept as it was (any JSON value), the newest
// kMaxSetAside within the bound of what is read back.
void setAside(const QString &path, const QJsonArray &rows)
{
    if (rows.isEmpty())
        return;
    const QString asidePath = QFileInfo(path).dir().filePath(QStringLiteral("pending-intents-set-aside.json"));
    QJsonArray kept;
    QFile old(asidePath);
    const QFileInfo oldInfo(asidePath); // read only from a regular file (a pipe's read would wait)
    if (oldInfo.isFile() && !oldInfo.isSymLink() && oldInfo.size() <= kMaxFileBytes && old.open(QIODevice::ReadOnly))
        kept = QJsonDocument::fromJson(old.read(kMaxFileBytes)).array();
    for (const QJsonValue &row : rows)
        kept.append(row);
    while (kept.size() > kMaxSetAside)
        kept.removeFirst();
    QByteArray bytes = QJsonDocument(kept).toJson(QJsonDocument::Compact);
    while (bytes.size() > kMaxFileBytes) {
        kept.removeFirst();
        bytes = QJsonDocument(kept).toJson(QJsonDocument::Compact);
    }
    plat::replaceFile(asidePath, bytes);
}

void save(const Store &s)
{
    QJsonArray rows;
    for (const PendingIntent &intent : s.intents)
        rows.append(rowOf(intent));
    plat::replaceFile(s.path, QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

Store &store()
{
    static Store s;
    const QString path = plat::AppFolders::documentPath(QStringLiteral("pending-intents.json"));
    if (s.path == path)
        return s;
    s.path = path;
    s.intents.clear();
    const QFileInfo info(path);
    QFile file(path);
    // A file that cannot be read as the app's own list is moved aside whole, owner-only (a link is
    // dropped).
    const auto unreadable = [&] {
        ++s.setAside;
        const QString aside = info.dir().filePath(QStringLiteral("pending-intents-unreadable.json"));
        QFile::remove(aside);
        if (info.isSymLink() || !QFile::rename(path, aside))
            QFile::remove(path);
        else
            plat::keepOwnerOnly(aside);
    };
    if (!info.exists() && !info.isSymLink())
        return s;
    if (info.isSymLink() || !info.isFile() || info.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        unreadable();
        return s;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxFileBytes));
    file.close();
    if (!document.isArray()) {
        unreadable();
        return s;
    }
    QJsonArray aside;
    for (const QJsonValue &value : document.array()) {
        const QJsonObject row = value.toObject(); // empty for a value that is not an object
        PendingIntent intent;
        intent.key = row.value("key").toString();
        intent.account = row.value("account").toString();
        intent.title = row.value("title").toString();
        intent.amount = row.value("amount").toString();
        intent.madeAt = qint64(row.value("made").toDouble());
        bool read = true;
        if (row.contains("params")) {
            intent.act = row.value("act").toString();
            const QJsonArray params = row.value("params").toArray();
            for (const QJsonValue &param : params) {
                const QJsonArray pair = param.toArray();
                if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString()) {
                    read = false;
                    break;
                }
                intent.params.emplace_back(pair[0].toString(), pair[1].toString());
            }
        } else {
            read = readOldRow(row, intent);
        }
        if (!read || !sendable(intent) || s.intents.size() >= PendingIntents::kMaxPending) {
            aside.append(value);
            continue;
        }
        // A row edited by hand (or of an earlier version) is settled all the same, said without
        // the words it gave itself.
        sayOnlyWhatIsTrue(intent, row.value("seal").toString() == sealOf(intent));
        s.intents.push_back(std::move(intent));
    }
    if (!aside.isEmpty()) {
        s.setAside += std::size_t(aside.size());
        setAside(path, aside);
    }
    if (!aside.isEmpty())
        save(s);
    return s;
}

} // namespace

QString PendingIntent::subject() const
{
    const ActionDeclaration *declared = declarationOf(act);
    return declared ? subjectOf(*declared, act, params) : act;
}

PendingIntent::Mode PendingIntent::mode() const
{
    const ActionDeclaration *declared = declarationOf(act);
    return declared && declared->kept == Kept::Order ? Mode::Redo : Mode::Settle;
}

QString PendingIntent::doneLine() const
{
    const ActionDeclaration *declared = declarationOf(act);
    QStringList parts;
    if (!title.isEmpty())
        parts << title;
    if (declared)
        if (const QString text = doneTextOf(*declared, params); !text.isEmpty())
            parts << text;
    if (!amount.isEmpty())
        parts << QStringLiteral("¥") + amount;
    return parts.join(' ');
}

namespace PendingIntents {

void keep(const PendingIntent &given)
{
    PendingIntent intent = given;
    intent.title = intent.title.left(kMaxTitle);
    sayOnlyWhatIsTrue(intent, true);
    if (!intent.madeAt)
        intent.madeAt = QDateTime::currentMSecsSinceEpoch();
    if (!sendable(intent))
        return;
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
        if (intent.account == account && intent.subject() == subject)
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

std::size_t takeSetAside() { return std::exchange(store().setAside, 0); }

void markInFlight(const QString &key) { ++store().inFlight[key]; }
void unmarkInFlight(const QString &key)
{
    Store &s = store();
    if (auto it = s.inFlight.find(key); it != s.inFlight.end() && --it.value() <= 0)
        s.inFlight.erase(it);
}
bool inFlight(const QString &key) { return store().inFlight.contains(key); }

void reload()
{
    Store &s = store();
    s.path.clear();
    s.inFlight.clear(); // a new run: nothing of the old one is on its way
}

} // namespace PendingIntents

QString newIntentKey()
{
    // RFC 9562 version 7: 48 bits of milliseconds, the version, then random bits with the variant.
    const quint64 ms = quint64(QDateTime::currentMSecsSinceEpoch()) & 0xffffffffffffULL;
    QRandomGenerator *random = QRandomGenerator::system();
    const quint64 high = (ms << 16) | 0x7000 | (random->generate() & 0x0fff);
    const quint64 low = (random->generate64() & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    return QStringLiteral("%1%2").arg(high, 16, 16, QLatin1Char('0')).arg(low, 16, 16, QLatin1Char('0'));
}

QString intentConfirmingText() { return QStringLiteral("正在确认结果，请稍候"); }
QString intentNotDoneText(bool paying)
{
    return paying ? QStringLiteral("上次操作未完成，未扣款或积分") : QStringLiteral("上次操作未完成");
}
QString intentNaming(const QString &title, const QString &amount)
{
    QStringList parts;
    if (!title.isEmpty())
        parts << title;
    if (!amount.isEmpty())
        parts << QStringLiteral("¥") + amount;
    return parts.join(' ');
}

namespace {
QString named(const QString &naming, const QString &line) { return naming.isEmpty() ? line : naming + ' ' + line; }
} // namespace

QString intentPendingText(const QString &title, const QString &amount)
{
    return named(intentNaming(title, amount), QStringLiteral("结果暂未确认，稍后将自动查询"));
}
QString intentCannotTellText(const QString &title, const QString &amount)
{
    return named(intentNaming(title, amount), QStringLiteral("上次操作的结果无法确认，请以记录为准"));
}
QString intentNotRunText(const QString &title) { return named(title, QStringLiteral("未执行，请稍后重试")); }
QString intentOrderNotPlacedText(const QString &title, const QString &amount)
{
    return named(intentNaming(title, amount), QStringLiteral("结果暂未确认，本次未下单"));
}
