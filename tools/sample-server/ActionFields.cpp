#include "tools/sample-server/ActionFields.h"

#include "tools/sample-server/ServerState.h"

#include <QByteArrayView>
#include <QHash>

#include <algorithm>

namespace sample {

namespace {

struct Fields {
    bool form = false;
    QHash<QString, FieldKind> kinds;
};

using K = FieldKind;

// The fields every action takes.
const Fields &common()
{
    static const Fields fields{false,
                               {{"act", K::Id},
                                {"id", K::Id},
                                {"uid", K::Id},
                                {"state", K::Flag},
                                {"status", K::Flag},
                                {"type", K::Flag},
                                {"currentPage", K::Flag},
                                {"rowCountPerPage", K::Flag},
                                {"mapx", K::Coordinate},
                                {"mapy", K::Coordinate},
                                {"city", K::Name},
                                {"cityId", K::Name},
                                {"intent", K::Id},
                                {"settle", K::Flag},
                                {"first", K::Flag}}};
    return fields;
}

// Each action's further fields, and whether they come as a form. An action not named here takes the
// common ones alone.
const QHash<QString, Fields> &table()
{
    static const QHash<QString, Fields> actions{
        // Account.
        {"plogin", {false, {{"username", K::Phone}, {"password", K::Password}}}},
        {"register", {false, {{"username", K::Phone}, {"password", K::Password}}}},
        {"userSendRandomCode", {false, {{"mobilePhone", K::Phone}}}},
        {"updatePwd", {false, {{"id", K::Phone}, {"npwd", K::Password}}}},
        {"updateUserInfo", {true, {{"birth", K::Date}, {"realname", K::Name}, {"sex", K::Flag}, {"image", K::Picture}}}},
        // Cards and orders.
        {"cardList", {false, {{"title", K::Name}, {"category", K::Id}, {"sort", K::Flag}}}},
        {"cardORActList", {false, {{"title", K::Name}, {"category", K::Id}, {"sort", K::Flag}}}},
        {"receiveCard", {false, {{"tid", K::Id}, {"ordernum", K::Code}}}},
        {"recharge", {false, {{"ordernum", K::Code}, {"money", K::Amount}}}},
        {"useCard", {false, {{"money", K::Amount}}}},
        {"actOrder", {false, {{"ordernum", K::Code}}}},
        {"userCards", {false, {{"title", K::Name}, {"classId", K::Id}}}},
        {"myCards", {false, {{"title", K::Name}}}},
        {"pCardDetail", {false, {{"code", K::Code}}}},
        {"recommend", {false, {{"mobile", K::Phone}, {"card", K::Code}, {"remark", K::Text}}}},
        {"uploadCard",
         {true, {{"title", K::Name}, {"code", K::Code}, {"remark", K::Text}, {"front", K::Picture}, {"side", K::Picture}}}},
        // The ledger.
        {"userBillAdd", {false, {{"content", K::Text}, {"money", K::Amount}, {"time", K::Date}}}},
        {"userBillList", {false, {{"time", K::Date}}}},
        // Merchants and reservations.
        {"addComment",
         {true, {{"content", K::Text}, {"star", K::Flag}, {"image1", K::Picture}, {"image2", K::Picture}}}},
        {"feedback", {false, {{"reason", K::Text}, {"other", K::Text}, {"pid", K::Id}}}},
        {"otherOrder", {false, {{"content", K::Text}, {"money", K::Amount}, {"ordernum", K::Code}}}},
    };
    return actions;
}

// Whether `bytes` of UTF-8 decode to at most `max` UTF-16 units. A unit takes at most three bytes,
// so only bytes that may fit are decoded.
bool textWithin(QByteArrayView bytes, qsizetype max)
{
    if (bytes.size() <= max)
        return true;
    if (bytes.size() > 3 * max)
        return false;
    return QString::fromUtf8(bytes).size() <= max;
}

// Whether a one-line value holds a control character (C0, DEL or C1): a NUL or a line break in a
// name, a phone number or an id would be stored and shown as sent.
bool hasControl(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7f && u <= 0x9f);
    });
}

// Texts are typed over several lines; pictures are bytes.
bool oneLine(FieldKind kind) { return kind != K::Text && kind != K::Picture; }

Reply withControl(const QString &field)
{
    const QString name = field.left(maxFieldLength(K::Name));
    return Reply::json(envelope("400", {{"msg", QStringLiteral("%1 含有控制字符").arg(name)}, {"field", name}}), 400);
}

Reply tooLong(const QString &field, FieldKind kind)
{
    const qsizetype max = maxFieldLength(kind);
    const QString msg = kind == K::Picture ? QStringLiteral("图片过大，不能超过 %1 MB").arg(max / (1024 * 1024))
                                           : QStringLiteral("%1 过长，最多 %2 个字").arg(field.left(maxFieldLength(K::Name))).arg(max);
    return Reply::json(envelope("413", {{"msg", msg}, {"field", field.left(maxFieldLength(K::Name))}}), 413);
}

} // namespace

qsizetype maxFieldLength(FieldKind kind)
{
    switch (kind) {
    case K::Id:
        return 64;
    case K::Flag:
    case K::Phone:
    case K::Amount:
    case K::Date:
    case K::Coordinate:
        return 32;
    case K::Password:
        return 128;
    case K::Code:
    case K::Other:
        return 256;
    case K::Name:
        return 64; // the app's bound on a name it keeps (store/StoredValue.h)
    case K::Text:
        return 10000;
    case K::Picture:
        return ServerState::kMaxPictureBytes;
    }
    return 0;
}

FieldKind fieldKind(const QString &act, const QString &field)
{
    const auto action = table().constFind(act);
    if (action != table().constEnd())
        if (const auto kind = action->kinds.constFind(field); kind != action->kinds.constEnd())
            return *kind;
    return common().kinds.value(field, K::Other);
}

bool takesForm(const QString &act) { return table().value(act).form; }

std::optional<Reply> refuseOutOfBounds(const Request &request)
{
    const QString act = request.act();
    const qsizetype maxKey = maxFieldLength(K::Name);
    for (const auto &[key, value] : request.query) {
        if (key.size() > maxKey)
            return tooLong(key, K::Name);
        const FieldKind kind = fieldKind(act, key);
        if (value.size() > maxFieldLength(kind))
            return tooLong(key, kind);
        if (hasControl(key) || (oneLine(kind) && hasControl(value)))
            return withControl(key);
    }
    // A settle carries only its key and account: it never runs the action.
    const bool settle = request.value("settle") == QLatin1String("1") && !request.value("intent").isEmpty();
    if (takesForm(act) && !request.formRead && !settle)
        return Reply::json(envelope("400", {{"msg", QStringLiteral("请以表单提交")}}), 400);
    for (const FormPart &part : request.form) {
        if (part.name.size() > maxKey)
            return tooLong(part.name, K::Name);
        const FieldKind kind = fieldKind(act, part.name);
        const bool within = kind == K::Picture ? part.data.size() <= maxFieldLength(kind)
                                               : textWithin(part.data, maxFieldLength(kind));
        if (!within)
            return tooLong(part.name, kind);
        if (hasControl(part.name) || (oneLine(kind) && hasControl(QString::fromUtf8(part.data))))
            return withControl(part.name);
    }
    return std::nullopt;
}

} // namespace sample
