// The fixed "buy and need to know" page that the detail screens show from the second web server.
#include "tools/sample-server/ServerState.h"

namespace sample {

namespace {

QByteArray needToKnowPage()
{
    const QStringList notes = {
        "本信息由发布者提供，平台仅做展示，请在交易前核实对方身份与房源、职位的真实情况。",
        "看房或面试请选择白天，尽量结伴前往，不要向对方预先支付定金、押金或任何报名费用。",
        "签订租赁合同时请核对房产证与出租人身份证，约定租期、租金、押金及维修责任，保留收据。",
        "押一付三：入住时交一个月押金和三个月租金，退租时房屋设施完好即全额退还押金。",
        "水、电、燃气、暖气与宽带费用按实际用量结算，入住当天请与房东共同抄表并拍照留存。",
        "用人单位应在用工之日起一个月内签订书面劳动合同，并依法缴纳五险一金。",
        "试用期工资不得低于本单位相同岗位最低档工资的百分之八十，且不得低于济南市最低工资标准。",
        "如遇虚假信息或欺诈行为，请拨打平台客服电话 0531-8888 6666 或向当地公安机关报案。",
        "周边配套：步行五分钟至公交站，十分钟至地铁站，附近有超市、菜市场、银行与社区医院。",
        "交通指引：乘坐K51、K68、BRT1号线至泉城广场站下车，向东步行约三百米即到。",
    };
    QString body;
    for (int i = 0; i < notes.size(); ++i)
        body += QStringLiteral("<h3>%1. 须知</h3><p>%2</p>").arg(i + 1).arg(notes.at(i).toHtmlEscaped());
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>购买须知</title>"
                          "<style>body{font-family:sans-serif;font-size:13px;color:#555;margin:0}"
                          "h3{font-size:14px;color:#34ad8e;margin:8px 0 2px 0}p{margin:0 0 6px 0}</style>"
                          "</head><body>%1</body></html>")
        .arg(body)
        .toUtf8();
}

} // namespace

void installNeedToKnowActions(SampleServer &server, const StatePtr &)
{
    // The same page whatever the id, type and state.
    server.setAction("buyNeedToknow", [](const Request &) {
        return Reply::raw(needToKnowPage(), "text/html; charset=utf-8");
    });
}

} // namespace sample
