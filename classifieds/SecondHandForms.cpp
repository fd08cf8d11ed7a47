/*
 * Describes two publish forms as data for PublishFormViewController. Each layout names the screen
 * and a row type, and gives the record of field keys the form starts with empty, a photo strip,
 * its buttons and its sections of rows. Each row gives a label, the record key it edits,
 * placeholder text and two flags. The last row of each form has no key.
 */
#include "classifieds/SecondHandForms.h"
#include "platform/core/StringConstant.h"

namespace {

// One phone hint shared by both forms.
constexpr plat::StringConstant kSecondHandPhoneHint = u"1380531000000";

PublishFormViewController::Layout goodsLayout()
{
    PublishFormViewController::Layout layout;
    layout.title = QStringLiteral("二手交易");
    layout.rowType = QStringLiteral("3");
    // Holds the key of every field row, plus "from", which no row names.
    layout.record = PublishFormViewController::emptyRecord({"title", "description", "price", "region", "linkMan", "phone", "from"});
    layout.photoStrip = true;
    layout.buttons = {QStringLiteral("发布")};
    layout.sections = {
        {{"标题", "title", "平板电脑", true}, {"描述", "description", "iPad", true}},
        {{"价格", "price", QString(7, ' ') + "元", false}},
        {{"区域", "region", "历下区", false}},
        {{"联系人", "linkMan", "至少两个字", false},
         {"手机号", "phone", kSecondHandPhoneHint, false},
         {"身 份", "", "", false, true}},
    };
    return layout;
}

PublishFormViewController::Layout carLayout()
{
    PublishFormViewController::Layout layout;
    layout.title = QStringLiteral("二手车");
    layout.rowType = QStringLiteral("3");
    layout.record = PublishFormViewController::emptyRecord(
        {"region", "category", "time", "distance", "description", "price", "linkMan", "phone", "from"});
    layout.photoStrip = true;
    layout.buttons = {QStringLiteral("保存"), QStringLiteral("发布")};
    layout.sections = {
        {{"区域", "region", "泺驰 青枫 1.6L", true},
         {"类别", "category", "黑色", true},
         {"上牌时间", "time", "2014年", true},
         {"行驶里程", "distance", "万里", true},
         {"描述", "description", "好车", true},
         {"价格", "price", "万元", true}},
        {{"联系人", "linkMan", "至少两个字", false},
         {"手机号", "phone", kSecondHandPhoneHint, false},
         {"身 份", "", "", false, true}},
    };
    return layout;
}

} // namespace

SecondMarkPublishViewController::SecondMarkPublishViewController() : PublishFormViewController(goodsLayout()) {}
SecondCarPublishViewController::SecondCarPublishViewController() : PublishFormViewController(carLayout()) {}
