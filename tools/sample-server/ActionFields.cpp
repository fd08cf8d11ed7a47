#include "tools/sample-server/ActionFields.h"

#include "tools/sample-server/ServerState.h"

#include <QByteArrayView>
#include <QHash>

#include <algorithm>

namespace sample {

namespace {

// A field: what it holds, and what the user calls what they filled in (said in a refusal).
struct Field {
    FieldKind kind = FieldKind::Other;
    QString label;
};

struct Fields {
    bool form = false;
    QHash<QString, Field> fields;
};

using K = FieldKind;

// The fields every action takes.
const Fields &common()
{
    static const Fields fields{false,
                               {{"act", {K::Id, "操作"}},
                                {"id", {K::Id, "编号"}},
                                {"uid", {K::Id, "账号"}},
                                {"state", {K::Flag, "状态"}},
                                {"status", {K::Flag, "状态"}},
                                {"type", {K::Flag, "类型"}},
                                {"currentPage", {K::Flag, "页码"}},
                                {"rowCountPerPage", {K::Flag, "每页条数"}},
                                {"mapx", {K::Coordinate, "位置"}},
                                {"mapy", {K::Coordinate, "位置"}},
                                {"city", {K::Name, "城市"}},
                                {"cityId", {K::Name, "城市"}},
                                {"intent", {K::Id, "操作"}},
                                {"settle", {K::Flag, "操作"}},
                                {"first", {K::Flag, "操作"}}}};
    return fields;
}

// Each action's further fields, and whether they come as a form. An action not named here takes the
// common ones alone.
const QHash<QString, Fields> &table()
{
    static const QHash<QString, Fields> actions{
        // Account.
        {"plogin", {false, {{"username", {K::Phone, "手机号"}}, {"password", {K::Password, "密码"}}}}},
        {"register", {false, {{"username", {K::Phone, "手机号"}}, {"password", {K::Password, "密码"}}}}},
        {"userSendRandomCode", {false, {{"mobilePhone", {K::Phone, "手机号"}}}}},
        {"updatePwd", {false, {{"id", {K::Phone, "手机号"}}, {"npwd", {K::Password, "新密码"}}}}},
        {"updateUserInfo",
         {true,
          {{"birth", {K::Date, "生日"}},
           {"realname", {K::Name, "昵称"}},
           {"sex", {K::Flag, "性别"}},
           {"image", {K::Picture, "头像"}}}}},
        // Cards and orders.
        {"cardList", {false, {{"title", {K::Name, "搜索内容"}}, {"category", {K::Id, "分类"}}, {"sort", {K::Flag, "排序"}}}}},
        {"cardORActList",
         {false, {{"title", {K::Name, "搜索内容"}}, {"category", {K::Id, "分类"}}, {"sort", {K::Flag, "排序"}}}}},
        {"receiveCard", {false, {{"tid", {K::Id, "会员卡"}}, {"ordernum", {K::Code, "订单号"}}}}},
        {"recharge", {false, {{"ordernum", {K::Code, "订单号"}}, {"money", {K::Amount, "金额"}}}}},
        {"useCard", {false, {{"money", {K::Amount, "金额"}}}}},
        {"actOrder", {false, {{"ordernum", {K::Code, "订单号"}}}}},
        {"userCards", {false, {{"title", {K::Name, "搜索内容"}}, {"classId", {K::Id, "分类"}}}}},
        {"myCards", {false, {{"title", {K::Name, "搜索内容"}}}}},
        {"pCardDetail", {false, {{"code", {K::Code, "卡号"}}}}},
        {"recommend",
         {false, {{"mobile", {K::Phone, "商家名称"}}, {"card", {K::Code, "卡号"}}, {"remark", {K::Text, "推荐理由"}}}}},
        {"uploadCard",
         {true,
          {{"title", {K::Name, "卡名称"}},
           {"code", {K::Code, "卡号"}},
           {"remark", {K::Text, "备注"}},
           {"front", {K::Picture, "卡片正面照片"}},
           {"side", {K::Picture, "卡片背面照片"}}}}},
        // The ledger.
        {"userBillAdd", {false, {{"content", {K::Text, "记账内容"}}, {"money", {K::Amount, "金额"}}, {"time", {K::Date, "日期"}}}}},
        {"userBillList", {false, {{"time", {K::Date, "月份"}}}}},
        // Merchants and reservations.
        {"addComment",
         {true,
          {{"content", {K::Text, "评论内容"}},
           {"star", {K::Flag, "评分"}},
           {"image1", {K::Picture, "图片"}},
           {"image2", {K::Picture, "图片"}}}}},
        {"feedback", {false, {{"reason", {K::Text, "举报原因"}}, {"other", {K::Text, "其他说明"}}, {"pid", {K::Id, "商家"}}}}},
        {"otherOrder", {false, {{"content", {K::Text, "预订内容"}}, {"money", {K::Amount, "金额"}}, {"ordernum", {K::Code, "订单号"}}}}},
    };
    return actions;
}

// The field `name` of the action `act`: its own, then the common one, else none (Other, no label).
Field fieldOf(const QString &act, const QString &name)
{
    const auto action = table().constFind(act);
    if (action != table().constEnd())
        if (const auto field = action->fields.constFind(name); field != action->fields.constEnd())
            return *field;
    return common().fields.value(name);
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

// What a refusal calls a field: its label, else (a field no action declares) what was sent.
QString labelOf(const Field &field) { return field.label.isEmpty() ? QStringLiteral("提交的内容") : field.label; }

// A refusal naming the field as the user knows it (`msg`) and by its name on the wire (`field`).
Reply refused(int status, const QString &msg, const QString &wire)
{
    const QString name = wire.left(maxFieldLength(K::Name));
    return Reply::json(envelope(QString::number(status), {{"msg", msg}, {"field", name}}), status);
}

Reply withControl(const QString &wire, const Field &field)
{
    return refused(400, QStringLiteral("%1含有控制字符").arg(labelOf(field)), wire);
}

Reply tooLong(const QString &wire, const Field &field)
{
    const qsizetype max = maxFieldLength(field.kind);
    const QString msg = field.kind == K::Picture ? QStringLiteral("%1过大，不能超过 %2 MB").arg(labelOf(field)).arg(max / (1024 * 1024))
                                                 : QStringLiteral("%1过长，最多 %2 个字").arg(labelOf(field)).arg(max);
    return refused(413, msg, wire);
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

FieldKind fieldKind(const QString &act, const QString &field) { return fieldOf(act, field).kind; }

bool takesForm(const QString &act) { return table().value(act).form; }

std::optional<Reply> refuseOutOfBounds(const Request &request)
{
    const QString act = request.act();
    const qsizetype maxKey = maxFieldLength(K::Name);
    const Field unnamed{K::Name, {}}; // a name no action declares, too long to be one
    for (const auto &[key, value] : request.query) {
        if (key.size() > maxKey)
            return tooLong(key, unnamed);
        const Field field = fieldOf(act, key);
        if (value.size() > maxFieldLength(field.kind))
            return tooLong(key, field);
        if (hasControl(key) || (oneLine(field.kind) && hasControl(value)))
            return withControl(key, field);
    }
    // A settle carries only its key and account: it never runs the action.
    const bool settle = request.value("settle") == QLatin1String("1") && !request.value("intent").isEmpty();
    if (takesForm(act) && !request.formRead && !settle)
        return Reply::json(envelope("400", {{"msg", QStringLiteral("请以表单提交")}}), 400);
    for (const FormPart &part : request.form) {
        if (part.name.size() > maxKey)
            return tooLong(part.name, unnamed);
        const Field field = fieldOf(act, part.name);
        const bool within = field.kind == K::Picture ? part.data.size() <= maxFieldLength(field.kind)
                                                     : textWithin(part.data, maxFieldLength(field.kind));
        if (!within)
            return tooLong(part.name, field);
        if (hasControl(part.name) || (oneLine(field.kind) && hasControl(QString::fromUtf8(part.data))))
            return withControl(part.name, field);
    }
    return std::nullopt;
}

} // namespace sample
