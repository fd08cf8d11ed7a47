/*
 * Builds the bad replies of HostileServer and scripts them on the sample server. `reply` maps each
 * hostility to a sample::Reply. The three large bodies are built once, on first use, and copied on
 * each later call. `answer` hands that reply to the server's script for one action, or for every
 * request when the action is empty.
 */
#include "tests/support/HostileServer.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

namespace testing_support {

namespace {

QJsonObject hugeStringsEnvelope()
{
    // 1024 x 1024 copies of one character, put into every usual field, "msg" and "totalPage".
    const QString huge(1024 * 1024, QChar(u'长'));
    QJsonObject row;
    for (const char *key : {"id", "title", "name", "image", "content", "summary", "price", "realname"})
        row.insert(key, huge);
    // The huge row serves both as the envelope's own fields and as the single row of "dataList",
    // so a screen reading either place meets the huge strings.
    QJsonObject o = row;
    o.insert("status", "200");
    o.insert("msg", huge);
    o.insert("totalPage", huge);
    o.insert("dataList", QJsonArray{row});
    return o;
}

// The same 10,000 rows under every list key of the screens: the rows of the paged lists, the
// home page's banner, categories, merchants and rows, and the news categories.
QJsonObject hugeListEnvelope()
{
    QJsonArray rows;
    // Ids and titles run from 1 to 10000, and "state" cycles through 0 to 4, so every state value
    // turns up about 2000 times.
    for (int i = 0; i < 10000; ++i)
        rows.append(QJsonObject{{"id", QString::number(i + 1)},
                                {"title", QStringLiteral("第%1行").arg(i + 1)},
                                {"name", QStringLiteral("第%1类").arg(i + 1)},
                                {"image", "upload/none.png"},
                                {"price", "1.00"},
                                {"state", QString::number(i % 5)}});
    QJsonObject o{{"status", "200"}, {"totalPage", "1"}};
    // The same array is inserted under each of the six keys, making six lists of 10,000 rows in
    // one body.
    for (const char *key : {"dataList", "like", "types", "ps", "carousel", "type"})
        o.insert(key, rows);
    return o;
}

QByteArray hugePng()
{
    // A single-colour fill compresses well, so the PNG bytes stay small, but a decoder still has
    // to allocate 4000 x 4000 pixels (64,000,000 bytes at 4 bytes each in this format).
    QImage image(4000, 4000, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

const std::vector<HostileServer::Hostility> &HostileServer::all()
{
    // Lists each of the 14 enumerators once, in declaration order, so tables built on it cover
    // every hostility.
    static const std::vector<Hostility> every = {
        Hostility::NotJson,   Hostility::WrongTypes, Hostility::StatusOnly,       Hostility::HugeStrings,
        Hostility::HugeList,  Hostility::ServerError, Hostility::NotFound,        Hostility::WrongContentType,
        Hostility::Empty,     Hostility::Slow,       Hostility::Dropped,          Hostility::NoAnswer,
        Hostility::Endless,   Hostility::HugePicture};
    return every;
}

const char *HostileServer::name(Hostility hostility)
{
    switch (hostility) {
    case Hostility::NotJson: return "not JSON";
    case Hostility::WrongTypes: return "wrong types";
    case Hostility::StatusOnly: return "status only";
    case Hostility::HugeStrings: return "huge strings";
    case Hostility::HugeList: return "huge list";
    case Hostility::ServerError: return "500";
    case Hostility::NotFound: return "404";
    case Hostility::WrongContentType: return "wrong content type";
    case Hostility::Empty: return "empty";
    case Hostility::Slow: return "slow";
    case Hostility::Dropped: return "dropped";
    case Hostility::NoAnswer: return "no answer";
    case Hostility::Endless: return "endless";
    case Hostility::HugePicture: return "huge picture";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

sample::Reply HostileServer::reply(Hostility hostility)
{
    using sample::Reply;
    switch (hostility) {
    case Hostility::NotJson: return Reply::raw("<html><body>oops", "application/json");
    case Hostility::WrongTypes: return Reply::wrongTypes();
    case Hostility::StatusOnly: return Reply::json(QJsonObject{{"status", "200"}});
    case Hostility::HugeStrings: {
        // A function-local static is initialised once, on the first call that needs it; later
        // calls return a copy of it instead of building 8 MB of strings again.
        static const Reply r = Reply::json(hugeStringsEnvelope());
        return r;
    }
    case Hostility::HugeList: {
        static const Reply r = Reply::json(hugeListEnvelope());
        return r;
    }
    case Hostility::ServerError: return Reply::raw("internal server error", "text/plain", 500);
    case Hostility::NotFound: return Reply::raw("not found", "text/plain", 404);
    case Hostility::WrongContentType: return Reply::raw(R"({"status":"200"})", "image/png");
    case Hostility::Empty: return Reply::raw(QByteArray(), "application/json");
    case Hostility::Slow: return Reply::slow(slowMs);
    case Hostility::Dropped: return Reply::drop();
    case Hostility::NoAnswer: return Reply::noAnswer();
    case Hostility::Endless: return Reply::endless();
    case Hostility::HugePicture: {
        static const Reply r = Reply::raw(hugePng(), "image/png");
        return r;
    }
    }
    // A value outside the enumerators falls back to a dropped connection.
    return Reply::drop();
}

void HostileServer::answer(Hostility hostility, const QString &act)
{
    // Passes the act on as given, so an empty act reaches the server's script as the empty
    // QString.
    server().script(act, reply(hostility));
}

} // namespace testing_support
