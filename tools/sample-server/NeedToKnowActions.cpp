// The fixed notice page that the news, car and classified details show from the second web
// server (by default this server).
#include "tools/sample-server/ServerState.h"

namespace sample {

// Registers one action whose reply ignores the request entirely.
void installNeedToKnowActions(SampleServer &server, const StatePtr &)
{
    // Taller than a screen, the same for every id.
    server.setAction("buyNeedToknow", [](const Request &) {
        // Each row pairs a section heading with the paragraph written under it.
        static const char *const kSections[][2] = {
            {"服务说明", "本页面介绍同城信息服务的使用须知。平台展示的资讯、房源、职位、二手物品和生活服务信息均由发布者提供，"
                         "平台对信息进行基本审核，但不对其真实性作出保证，请您在交易前仔细核实。"},
            {"有效期", "信息自发布之日起保留三十天，到期后自动下架；发布者可在个人中心刷新或重新发布。"},
            {"使用规则", "请勿发布违法违规、虚假或重复的信息；同一信息每天只能刷新一次；涉及收费的服务请在页面中写明价格。"},
            {"交易安全", "看房、面试和当面交易请选择公共场所，不要提前支付定金或押金；如遇要求转账至个人账户的情况，请提高警惕。"},
            {"退款说明", "通过平台支付的服务费用，服务开始前可申请全额退款；服务开始后如有争议，可联系客服协商处理。"},
            {"隐私保护", "您的手机号码仅在您同意后向对方展示；平台不会将您的个人信息提供给第三方用于营销。"},
            {"投诉与举报", "如发现虚假或违规信息，可在详情页点击举报，或拨打客服电话 0531-88886666（济南）、"
                           "0532-66668888（青岛），工作时间为每天九点至二十一点。"},
            {"温馨提示", "节假日期间部分商家营业时间有所调整，请以商家公告为准；恶劣天气下户外活动可能临时取消，请留意通知。"},
        };
        QString body;
        for (const auto &section : kSections) {
            body += QStringLiteral("<h2>%1</h2>").arg(QString::fromUtf8(section[0]));
            // Repeating every paragraph three times is what makes the page run taller than a
            // screen.
            for (int i = 0; i < 3; ++i)
                body += QStringLiteral("<p>%1</p>").arg(QString::fromUtf8(section[1]));
        }
        // The built sections go in through %1 without escaping; the fixed texts above contain no
        // markup.
        const QByteArray html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>购买须知</title>"
                                               "<style>body{font-family:sans-serif;font-size:13px;color:#333;margin:8px}"
                                               "h1{font-size:16px;color:#34ad8e}h2{font-size:14px}</style></head>"
                                               "<body><h1>购买须知</h1>%1</body></html>")
                                    .arg(body)
                                    .toUtf8();
        // The reply is served as UTF-8 HTML with Reply::raw's default status.
        return Reply::raw(html, "text/html; charset=utf-8");
    });
}

} // namespace sample
