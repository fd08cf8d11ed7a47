/*
 * Checks how parsed JSON values read as text, numbers and flags. The table of cases runs each
 * value through every reader. The other tests check that indexing past the end or into the wrong
 * type gives an absent value instead of failing, and that input which is not a JSON object or
 * array parses to absent. The last test checks the printf-style formatter on plain values, JSON
 * values and missing values.
 */
#include "platform/core/Format.h"
#include "platform/core/Json.h"

#include <gtest/gtest.h>

using plat::JsonValue;

namespace {
// One row per value placed under key "v": the expected string, int, double and bool readings of
// it.
struct Case {
    const char *json; // {"v": <value>}
    const char *string; // nullptr: null QString
    int intValue;
    double doubleValue;
    bool boolValue;
};

// Worked cases: 3.5 and -3.7 read as ints 3 and -3, truncated toward zero. " 42abc" reads its
// leading number 42. "YES" is true yet 0 as a number, while "0" is false. 1e300 and -12345678901
// clamp to the int limits 2147483647 and -2147483648. null, a missing key, an object and an array
// all give a null string and zeros.
const Case kCases[] = {
    {R"({"v": 200})", "200", 200, 200, true},
    {R"({"v": "200"})", "200", 200, 200, true},
    {R"({"v": 3.5})", "3.5", 3, 3.5, true},
    {R"({"v": -3.7})", "-3.7", -3, -3.7, true},
    {R"({"v": 0.1})", "0.1", 0, 0.1, true},
    {R"({"v": " 42abc"})", " 42abc", 42, 42, true},
    {R"({"v": "3.9"})", "3.9", 3, 3.9, true},
    {R"({"v": "abc"})", "abc", 0, 0, false},
    {R"({"v": ""})", "", 0, 0, false},
    {R"({"v": "YES"})", "YES", 0, 0, true},
    {R"({"v": "007"})", "007", 7, 7, true},
    {R"({"v": "0"})", "0", 0, 0, false},
    {R"({"v": true})", "1", 1, 1, true},
    {R"({"v": false})", "0", 0, 0, false},
    {R"({"v": null})", nullptr, 0, 0, false},
    {R"({"w": 1})", nullptr, 0, 0, false},
    {R"({"v": {"a": 1}})", nullptr, 0, 0, false},
    {R"({"v": [1, 2]})", nullptr, 0, 0, false},
    {R"({"v": 1e300})", "1e+300", 2147483647, 1e300, true},
    {R"({"v": "99999999999999999999"})", "99999999999999999999", 2147483647, 1e20, true},
    {R"({"v": -12345678901})", "-12345678901", -2147483647 - 1, -12345678901.0, true},
    {R"({"v": "济南"})", "济南", 0, 0, false},
};
} // namespace

TEST(JsonValue, ReadsOddValuesAsThePhoneDoes)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.json);
        const JsonValue root = JsonValue::parse(c.json);
        ASSERT_TRUE(root.isObject());
        const JsonValue v = root["v"];
        if (c.string)
            EXPECT_EQ(v.string(), QString::fromUtf8(c.string));
        else
            EXPECT_TRUE(v.string().isNull());
        // Unlike string(), text() is never null, not even for null, missing, object or array
        // values.
        EXPECT_EQ(v.text().isNull(), false);
        EXPECT_EQ(v.intValue(), c.intValue);
        EXPECT_DOUBLE_EQ(v.doubleValue(), c.doubleValue);
        EXPECT_EQ(v.boolValue(), c.boolValue);
    }
}

TEST(JsonValue, AccessNeverIndexesOutOfRangeOrFailsOnAWrongType)
{
    const JsonValue root = JsonValue::parse(R"({"status":"200","dataList":[{"id":1},{"id":"2"}],"n":5})");
    EXPECT_EQ(root["dataList"].count(), 2);
    EXPECT_EQ(root["dataList"][1]["id"].intValue(), 2);
    // Index 2 of a two-element array, and -1 below, read as absent instead of going out of range.
    EXPECT_TRUE(root["dataList"][2]["id"].isAbsent());
    EXPECT_TRUE(root["dataList"][-1].isAbsent());
    // Each step on a wrong type stays absent, so a chain can go on indexing without checks.
    EXPECT_TRUE(root["n"]["x"][0]["y"].isAbsent());   // number used as object and array
    EXPECT_EQ(root["n"].count(), 0);
    EXPECT_TRUE(root["status"][0].isAbsent());        // string used as array
    EXPECT_EQ(root[0].count(), 0);                    // object used as array
    EXPECT_EQ(root.keys().size(), 3);
    EXPECT_TRUE(root.contains("n"));
    EXPECT_FALSE(root["dataList"].contains("n"));
}

TEST(JsonValue, TextThatIsNotJsonParsesToAbsent)
{
    // Includes a truncated object, HTML and a bare JSON string: none of them is an object or
    // array, so all give absent.
    for (const char *text : {"", " ", "not json", "{\"a\":", "<html></html>", "\"just a string\""}) {
        SCOPED_TRACE(text);
        const JsonValue v = JsonValue::parse(text);
        EXPECT_TRUE(v.isAbsent());
        EXPECT_TRUE(v["status"].string().isNull());
    }
    EXPECT_TRUE(JsonValue::parse("[1,2]").isArray());
}

TEST(Format, ConversionsTheAppUses)
{
    const JsonValue reply = JsonValue::parse(R"({"money": 12.5, "count": 3, "name": "卡"})");
    struct Row {
        QString got;
        QString want;
    };
    // %@ prints an absent value or null string as "(null)". %lf prints six decimals. The string
    // "3.456" rounds to 3.46 under %.2f. A placeholder with no argument left prints nothing, so
    // "%@ %@" with one argument ends in a space.
    const Row rows[] = {
        {plat::format("%d", {42}), "42"},
        {plat::format("%lf", {2.5}), "2.500000"},
        {plat::format("%.1f", {reply["money"]}), "12.5"},
        {plat::format("%.2f", {reply["money"]}), "12.50"},
        {plat::format("%.2f", {QString("3.456")}), "3.46"},
        {plat::format("%@", {reply["missing"]}), "(null)"},
        {plat::format("%@", {QString()}), "(null)"},
        {plat::format("%@#%@#", {QString("text"), reply["name"]}), "text#卡#"},
        {plat::format("%@", {reply["count"]}), "3"},
        {plat::format("%d%%", {reply["count"]}), "3%"},
        {plat::format("%ld-%02d", {7L, 5}), "7-05"},
        {plat::format("%@ %@", {QString("only one")}), "only one "},
        {plat::format("appid=%@,timeout=%@", {QString("abc"), QString("20000")}), "appid=abc,timeout=20000"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(r.got, r.want);
}
