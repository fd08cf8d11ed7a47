/*
 * Sets up the job-offer, resume and resume-centre forms, together with the extra pieces of the
 * offer form and the centre. Each layout function fills a PublishFormViewController::Layout. The
 * resume form and the centre share their sections through resumeRows: the form gets keyed rows, so
 * what is typed can be stored, and the centre gets unkeyed ones. The offer form adds a segment bar
 * and a background picture before its table. The centre adds an edit button that pushes a new
 * resume form.
 */
#include "classifieds/JobForms.h"

#include "classifieds/ClassifiedParts.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/NavigationController.h"
#include "ui/AllUI.h"
#include "ui/SegListView.h"

namespace {
using Row = PublishFormViewController::Row;

PublishFormViewController::Layout jobOfferLayout()
{
    PublishFormViewController::Layout layout;
    layout.title = QStringLiteral("发布招聘信息");
    layout.rowType = QStringLiteral("1");
    // The record keys are the same strings as the row keys below, spelt identically, "salay" and
    // "workingExpence" included.
    layout.record = PublishFormViewController::emptyRecord({"company", "positionName", "salay", "workRegion", "address", "positionCategory",
                                    "workingExpence", "workingRequest", "linkMan", "phone"});
    layout.storesChoice = false;
    // The table starts 33 points down, at the same y as the background picture added in
    // addBeforeTable.
    layout.tableTop = 33;
    layout.tableBottom = 64;
    layout.headerHeight = 5;
    layout.buttons = {QStringLiteral("保存")};
    layout.sections = {
        {{"公 司", "company", "济南泉城网络科技有限公司", true}},
        {{"职位名称", "positionName", "请填写职位名称", false},
         {"薪资水平", "salay", "请填写薪资水平", true},
         {"工作区域", "workRegion", "历下区", true},
         {"详细地址", "address", "济南市历下区经十路9777号", true},
         {"职位类别", "positionCategory", "请选择职位类别", true},
         {"工作年限", "workingExpence", "不限", true},
         {"任职要求", "workingRequest", "请写岗位职责和任职要求", true}},
        {{"联系人", "linkMan", "王先生", false}, {"联系电话", "phone", "13805310000", false}},
    };
    return layout;
}

// The resume's rows, shared by the resume form and the resume centre; with `keys` the text rows
// carry their field names.
std::vector<std::vector<Row>> resumeRows(bool keys)
{
    // When keys is false every text row gets an empty key. The sex row's key is empty in both
    // cases.
    auto key = [keys](const char *name) { return keys ? QString::fromLatin1(name) : QString(); };
    return {
        {{"姓 名", key("name"), "小雨", false},
         {"性 别", "", "", false, true},
         {"出生年份", key("brithday"), "YYYY/mm/dd", true},
         {"最高学历", key("eduBackGround"), "请选择你的最高学历", true},
         {"工作经验", key("expence"), "请选择你的工作经验", true},
         {"手机号", key("phone"), "请输入你的手机号", true}},
        {{"期望薪资", key("salary"), "请选择你的期望薪资", true}, {"期望职位", key("position"), "请选择你的职位申请", true}},
        {{"自我评价", key("comment"), "请选择您的亮点或者时间经验", false}},
    };
}

PublishFormViewController::Layout resumeLayout()
{
    PublishFormViewController::Layout layout;
    layout.title = QStringLiteral("创建简历");
    layout.rowType = QStringLiteral("2");
    // These are the keys of resumeRows(true) plus "from", which no row names.
    layout.record = PublishFormViewController::emptyRecord({"name", "from", "brithday", "eduBackGround", "expence", "phone", "salary",
                                    "position", "comment"});
    layout.photoStrip = true;
    layout.headerHeight = 5;
    layout.buttons = {QStringLiteral("创建简历")};
    layout.sections = resumeRows(true);
    return layout;
}

PublishFormViewController::Layout resumeCentreLayout()
{
    PublishFormViewController::Layout layout;
    layout.title = QStringLiteral("简历中心");
    layout.rowType = QStringLiteral("2");
    // Nothing typed or chosen is kept: the layout stores neither text nor choices, and
    // resumeRows(false) gives every row an empty key.
    layout.storesText = false;
    layout.storesChoice = false;
    layout.headerHeight = 5;
    layout.buttons = {QStringLiteral("保存")};
    layout.sections = resumeRows(false);
    return layout;
}
} // namespace

PublishPositionViewController::PublishPositionViewController() : PublishFormViewController(jobOfferLayout()) {}

void PublishPositionViewController::addBeforeTable()
{
    // The segment bar is added first, so the picture added after it lies above the bar from y = 33
    // down. Only the bar's top 33 points stay uncovered.
    seg();
    const QRectF screen = plat::Application::mainScreenBounds();
    auto picture = std::make_shared<plat::ImageView>(QRectF(0, 33, screen.width(), screen.height()));
    picture->setImage(plat::Image::named(QStringLiteral("beijing.jpg")));
    view()->addSubview(picture);
}

void PublishPositionViewController::seg()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const QJsonArray segments{QJsonObject{{"name", QStringLiteral("商家信息发布")}},
                              QJsonObject{{"name", QStringLiteral("个人信息发布")}}};
    // The bar is framed over the whole screen and starts on segment 0.
    segView_ = SegListView::initWithFrame(screen, plat::JsonValue(segments), 0, false, false);
    // A choice only goes to the log; the form itself does not change.
    segView_->setListBlock([](const plat::JsonValue &record) { classified_parts::logChoice(record); });
    view()->addSubview(segView_);
}

CreateResumeViewController::CreateResumeViewController() : PublishFormViewController(resumeLayout()) {}

ResumeViewController::ResumeViewController() : PublishFormViewController(resumeCentreLayout()) {}

void ResumeViewController::viewDidLoad()
{
    // The base class builds the form first, then the edit button is set on the navigation item.
    PublishFormViewController::viewDidLoad();
    addTheRightBtn();
}

void ResumeViewController::addTheRightBtn()
{
    auto weak = weakSelf(this);
    // The action holds the screen weakly, so a tap after the screen has gone does nothing.
    navigationItem().setRightBarButtonItem(AllUI::getTheBarButtonItemImg(
        QStringLiteral("zhaopin_jianli_xiugai"),
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->publishYourResume();
        },
        QSizeF(25, 25)));
}

void ResumeViewController::publishYourResume()
{
    // Each tap pushes a new resume form; without a navigation controller nothing opens.
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<CreateResumeViewController>(), true);
}
