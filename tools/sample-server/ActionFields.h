#pragma once

#include "tools/sample-server/SampleServer.h"

#include <QString>

#include <optional>

namespace sample {

// What a field of an action holds (a query value or a form part), which bounds what it may carry:
// no longer than its action keeps or reads, nor than the app sends (net/*.cpp and its screens).
enum class FieldKind {
    Id,         // an id the server handed out, an action's name
    Flag,       // a state, a type, a page number, a star count, a sex
    Phone,      // a phone number (also the account name)
    Password,
    Code,       // an SMS code, a card's number or scanned code, an order number
    Amount,     // money as typed ("12.50")
    Date,       // "yyyy-MM-dd", "yyyy-MM"
    Coordinate, // a latitude or longitude as text
    Name,       // a nickname, a card title, a search keyword, a city: the app keeps 64 characters
    Text,       // a review, a report, a remark, a ledger line: typed with no bound in the app
    Picture,    // a file part: a JPEG or PNG
    Other,      // a field no action declares
};

// The longest value of a kind: in UTF-16 units as decoded, and in bytes for a picture.
qsizetype maxFieldLength(FieldKind kind);

// The kind of `field` for the action `act`, as the seed server's table declares it (its
// ActionFields.cpp): the action's own fields, then those every action takes (ids, paging,
// position), else Other.
FieldKind fieldKind(const QString &act, const QString &field);

// Whether the action takes its fields as a multipart form (a POST), not in the query.
bool takesForm(const QString &act);

// The refusal of a request to a seeded action with a field past its bound, or of a form action's
// request that brings no form: HTTP 413 or 400 with the envelope of that status and a `msg` the
// app can show, naming the field as the user knows it (the table's label: "评论内容过长，最多 10000
// 个字"), and `field`, its name on the wire; none when every field is within its bound. Keys are
// bounded as names. Costs the bounds, not the values: a part's bytes are decoded only when they may
// fit.
std::optional<Reply> refuseOutOfBounds(const Request &request);

} // namespace sample
