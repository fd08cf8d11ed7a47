/*
 * Builds the layouts of the three housing forms. Each function fills a
 * PublishFormViewController::Layout with its title, row type, record, buttons and sections of
 * rows. Each constructor hands its layout to the base class, which draws the form from it. The
 * rental and wanted forms start with empty records that also carry "from". The whole-flat form
 * sets no record and stores neither text nor choices.
 */
#include "classifieds/HousingForms.h"
#include "platform/core/StringConstant.h"

namespace {
using Row = PublishFormViewController::Row;

QVariantMap housingRecord(const QStringList &keys, const QString &from)
{
    // emptyRecord gives each key its starting value, and "from" is added beside them: "0" for the
    // rental form and an empty string for the wanted form.
    QVariantMap record = PublishFormViewController::emptyRecord(keys);
    record.insert(QStringLiteral("from"), from);
    return record;
}

constexpr plat::StringConstant kHousingSamplePlace = u"历下区泉城路";
constexpr plat::StringConstant kHousingTwoButtons[] = {u"保存", u"发布"};

PublishFormViewController::Layout rentalLayout()
{
    PublishFormViewController::Layout layout;
    layout.rowType = QStringLiteral("1");
    layout.record = housingRecord({"region", "buildings", "address", "space", "rentMoney", "type", "title",
                                   "description", "linkMan", "phone"},
                                  QStringLiteral("0"));
    layout.photoStrip = true;
    layout.tableBottom = 74;
    // The labels come from one shared array, so all three forms show the same two buttons.
    layout.buttons = {kHousingTwoButtons[0], kHousingTwoButtons[1]};
    layout.sections = {
        {{"区 域", "region", kHousingSamplePlace, true},
         {"楼 盘", "buildings", "楼盘", true},
         {"地 段", "address", QString(kHousingSamplePlace).chopped(1), true}},
        {{"面积", "space", "平米", false}, {"租金", "rentMoney", QString(16, ' ') + "元/月", true}},
        {{"类 型", "type", "写字楼", false}},
        {{"标 题", "title", "8-28字", false}, {"描 述", "description", "10字以上", true}},
        {{"联系人", "linkMan", "至少两个字", false},
         {"手机号", "phone", "13805310000", false},
         {"身 份", "", "", false, true}},
    };
    return layout;
}

PublishFormViewController::Layout wantedLayout()
{
    PublishFormViewController::Layout layout;
    layout.title = QStringLiteral("求租房");
    layout.rowType = QStringLiteral("1");
    layout.record = housingRecord({"region", "rooms", "money", "title", "description", "linkMan", "phone"}, QString(QLatin1String("")));
    layout.buttons = {kHousingTwoButtons[0], kHousingTwoButtons[1]};
    layout.sections = {
        {{"区 域", "region", kHousingSamplePlace, true},
         {"期望厅室", "rooms", "整组一室", true},
         {"租 金", "money", "500/月", true}},
        {{"标 题", "title", "8-28字", false}, {"描 述", "description", "10字以上", true}},
        {{"联系人", "linkMan", "至少两个字", false},
         {"手机号", "phone", "请输入手机号", false},
         {"身 份", "", "", false, true}},
    };
    return layout;
}

PublishFormViewController::Layout wholeFlatLayout()
{
    PublishFormViewController::Layout layout;
    layout.title = QStringLiteral("整套出租");
    layout.rowType = QStringLiteral("1");
    // With neither text nor choices stored and no record set, this form's fields keep showing
    // their hints.
    layout.storesText = false;
    layout.storesChoice = false;
    layout.photoStrip = true;
    layout.tableBottom = 74;
    layout.buttons = {kHousingTwoButtons[0], kHousingTwoButtons[1]};
    layout.sections = {
        {{"小 区", "", "1-30字", true}, {"区域", "", kHousingSamplePlace, true}},
        {{"户型", "", "  室   厅   卫  ", false},
         {"面积", "", " 平米", true},
         {"租金", "", QString(16, ' ') + "元/月", true}},
        {{"标 题", "", "8-28字", false}, {"描 述", "", "10字以上", true}},
        {{"联系人", "", "至少两个字", false}, {"手机号", "", "", false}, {"身 份", "", "", false, true}},
    };
    return layout;
}
} // namespace

// Each constructor builds its layout fresh and passes it by value to PublishFormViewController.
RentOfficeBuildingViewController::RentOfficeBuildingViewController() : PublishFormViewController(rentalLayout()) {}
ForRentViewController::ForRentViewController() : PublishFormViewController(wantedLayout()) {}
RentWholeViewController::RentWholeViewController() : PublishFormViewController(wholeFlatLayout()) {}
