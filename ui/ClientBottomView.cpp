/*
 * Builds the white contact bar at the bottom of a detail page. Its left side is either an apply
 * button (when position is true) or up to two contact lines, and its right side always has call
 * and message buttons. The mobile number is copied from infoDic during build, and both phone
 * buttons later turn it into a tel: or sms: URL through phoneURL. A number that fails the check is
 * logged and opens nothing. The buttons reach the view through weak references, and the apply
 * button forwards to the delegate only while the delegate exists.
 */
#include "ui/ClientBottomView.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"

#include <QRegularExpression>

namespace {
std::shared_ptr<plat::Label> lineLabel(const QRectF &frame, const QString &text)
{
    auto label = std::make_shared<plat::Label>(frame);
    label->setBackgroundColor(plat::Color::clearColor());
    label->setTextAlignment(plat::TextAlignment::Left);
    label->setTextColor(plat::Color::blackColor());
    label->setFont(plat::Font::systemFontOfSize(13));
    label->setText(text);
    return label;
}

// The text shown for a missing value.
QString shown(const plat::JsonValue &value) { return value.isAbsent() ? QStringLiteral("(null)") : value.text(); }
} // namespace

ClientBottomView::ClientBottomView(const QRectF &frame) : plat::View(frame) {}

std::shared_ptr<ClientBottomView> ClientBottomView::initWithFrame(const QRectF &frame, const plat::JsonValue &infoDic,
                                                                  bool position)
{
    auto bar = std::make_shared<ClientBottomView>(frame);
    bar->build(infoDic, position);
    return bar;
}

void ClientBottomView::build(const plat::JsonValue &infoDic, bool position)
{
    const double W = plat::Application::mainScreenBounds().width();
    const double h = frame().height();
    setBackgroundColor(plat::Color::whiteColor());
    mobile_ = infoDic["mobile"].text();
    auto weak = weakSelf(this);

    if (position) {
        auto apply = plat::Button::buttonWithType(plat::ButtonType::Custom);
        // Vertically centred: a 50-point bar puts the 25-point button at y 12.5.
        apply->setFrame(QRectF(20, (h - 25) / 2, 72, 25));
        apply->setBackgroundImage(plat::Image::named("qiuzu_button_fabu.jpg"));
        apply->setTitle(QStringLiteral("申请职位"));
        apply->setTitleColor(plat::Color::whiteColor());
        apply->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
        apply->addTarget(
            [weak](plat::Control &) {
                if (auto self = weak.lock())
                    self->applyThePosition();
            },
            plat::ControlEventTouchUpInside);
        addSubview(apply);
    } else if (!infoDic["contacts"].isAbsent() || !infoDic["identity"].isAbsent() || !infoDic["mobile"].isAbsent()) {
        addSubview(lineLabel(QRectF(8, 10, W / 2, 15),
                             QString("%1(%2)").arg(shown(infoDic["contacts"]), shown(infoDic["identity"]))));
        addSubview(lineLabel(QRectF(8, 25, W / 2 + 50, 15),
                             QStringLiteral("联系电话:") + shown(infoDic["mobile"])));
    }

    auto call = plat::Button::buttonWithType(plat::ButtonType::Custom);
    // The call button sits 8 points from the right edge, and the message button sits another 27 +
    // 8 points to its left.
    call->setFrame(QRectF(W - 27 - 8, (h - 27) / 2, 27, 27));
    call->setBackgroundImage(plat::Image::named("zfz_xq_dh"));
    call->addTarget(
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->callThelinkMan();
        },
        plat::ControlEventTouchUpInside);
    addSubview(call);

    auto message = plat::Button::buttonWithType(plat::ButtonType::Custom);
    message->setFrame(QRectF(W - 27 - 8 - 27 - 8, (h - 27) / 2, 27, 27));
    message->setBackgroundImage(plat::Image::named("zfz_xq_dx"));
    message->addTarget(
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->messageThelinkMan();
        },
        plat::ControlEventTouchUpInside);
    addSubview(message);
}

QUrl ClientBottomView::phoneURL(const QString &scheme, const QString &number)
{
    // Accepts 1 to 32 digits, plus signs, minus signs and spaces after trimming, and also requires
    // at least one digit. So " 138 0000 " passes as "138 0000", while "+-" or "12a" give an empty
    // URL.
    static const QRegularExpression checked(QStringLiteral("^[0-9+\\- ]{1,32}$"));
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    const QString trimmed = number.trimmed();
    if (!checked.match(trimmed).hasMatch() || !trimmed.contains(digit))
        return {};
    QUrl url;
    url.setScheme(scheme);
    url.setPath(trimmed);
    return url;
}

bool ClientBottomView::callThelinkMan()
{
    const QUrl url = phoneURL("tel", mobile_);
    // A rejected number gives an empty URL, so the call returns false without asking the
    // application to open anything.
    if (!url.isValid() || url.isEmpty()) {
        qWarning("not a phone number: \"%s\"", qUtf8Printable(mobile_));
        return false;
    }
    // Otherwise the result is whatever openURL reports.
    return plat::Application::sharedApplication().openURL(url);
}

bool ClientBottomView::messageThelinkMan()
{
    const QUrl url = phoneURL("sms", mobile_);
    if (!url.isValid() || url.isEmpty()) {
        qWarning("not a phone number: \"%s\"", qUtf8Printable(mobile_));
        return false;
    }
    return plat::Application::sharedApplication().openURL(url);
}

void ClientBottomView::applyThePosition()
{
    // With no delegate set, or once it is gone, the tap does nothing.
    if (auto delegate = delagate_.lock())
        delegate->applyThePosition();
}
