/*
 * A bottom sheet that offers the given platforms as icon buttons, four to a row, between a title
 * and a cancel button. Each button finds its sheet by walking up its superviews and then calls
 * choose or cancel. Both set answered_ first, so the callback is used at most once and later taps
 * do nothing. choose passes the content to ShareKit::shareContent, while cancel reports Cancel
 * itself. show presents the sheet, and installShareSheet makes show the kit's presenter.
 */
#include "platform/device/ShareSheet.h"

#include "platform/core/Dispatch.h"
#include "platform/view/Button.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"

#include <QPainter>

#include <cmath>

namespace plat {

namespace {
constexpr double kShareCell = 80;     // a platform's cell, square
constexpr double kPerRow = 4;
constexpr double kTitleHeight = 44;
constexpr double kCancelHeight = 50;

// An icon over its title.
class PlatformButton : public Button {
public:
    PlatformButton() : Button(ButtonType::Custom) {}
    void layoutSubviews() override
    {
        Button::layoutSubviews();
        const QRectF b = bounds();
        // Places a 50-point icon centred 6 points from the top, with an 18-high title at 58 below
        // it, inside the 80-point cell.
        imageView()->setFrame(QRectF((b.width() - 50) / 2, 6, 50, 50));
        titleLabel()->setFrame(QRectF(0, 58, b.width(), 18));
        titleLabel()->setTextAlignment(TextAlignment::Center);
    }
};

// The search starts at the superview, never the view itself, and returns null once the button is
// no longer inside a sheet.
std::shared_ptr<ShareSheet> shareSheetOf(const View &view)
{
    for (auto v = view.superview(); v; v = v->superview())
        if (auto sheet = std::dynamic_pointer_cast<ShareSheet>(v))
            return sheet;
    return nullptr;
}

double heightFor(std::size_t count)
{
    // There is always at least one row. For example, 5 platforms give 2 rows and a height of 44 +
    // 160 + 10 + 50 = 264.
    const double rows = std::max(1.0, std::ceil(double(count) / kPerRow));
    return kTitleHeight + rows * kShareCell + 10 + kCancelHeight;
}
} // namespace

ShareSheet::ShareSheet(ShareContent content, std::vector<SharePlatform> platforms, ShareKit::ResultCallback callback)
    : BottomSheet(heightFor(platforms.size())), content_(std::move(content)), platforms_(std::move(platforms)),
      callback_(std::move(callback))
{
    auto p = panel();
    const double w = 320, h = heightFor(platforms_.size());
    p->setFrame(QRectF(0, 0, w, h));
    auto title = std::make_shared<Label>(QRectF(0, 0, w, kTitleHeight));
    title->setText(content_.title.isEmpty() ? QStringLiteral("分享到") : content_.title);
    title->setFont(Font::systemFontOfSize(15));
    title->setTextColor(QColor(90, 90, 90));
    title->setTextAlignment(TextAlignment::Center);
    title->setAutoresizingMask(FlexibleWidth);
    p->addSubview(title);

    // Centres the four-column grid in the 320-wide panel: (320 - 4 × 80) / 2 = 0, so the cells
    // start at the left edge.
    const double inset = (w - kPerRow * kShareCell) / 2;
    for (std::size_t i = 0; i < platforms_.size(); ++i) {
        const SharePlatform platform = platforms_[i];
        auto button = std::make_shared<PlatformButton>();
        // For example, index 5 lands in column 1 and row 1: x = 80 and y = 44 + 80 = 124.
        button->setFrame(QRectF(inset + double(i % 4) * kShareCell, kTitleHeight + double(i / 4) * kShareCell, kShareCell, kShareCell));
        button->setTitle(ShareKit::displayName(platform));
        button->setTitleColor(QColor(60, 60, 60));
        button->titleLabel()->setFont(Font::systemFontOfSize(12));
        button->setImage(iconFor(platform));
        // The lambda captures only the platform and finds the sheet at tap time, so buttons hold
        // no reference to the sheet.
        button->addTarget([platform](Control &c) {
            if (auto sheet = shareSheetOf(c))
                sheet->choose(platform);
        }, ControlEventTouchUpInside);
        p->addSubview(button);
    }

    auto cancelButton = Button::buttonWithType(ButtonType::Custom);
    cancelButton->setFrame(QRectF(0, h - kCancelHeight, w, kCancelHeight));
    cancelButton->setBackgroundColor(Qt::white);
    cancelButton->setTitle(QStringLiteral("取消"));
    cancelButton->setTitleColor(QColor(50, 50, 50));
    cancelButton->titleLabel()->setFont(Font::systemFontOfSize(17));
    cancelButton->setAutoresizingMask(FlexibleWidth);
    cancelButton->addTarget([](Control &c) {
        if (auto sheet = shareSheetOf(c))
            sheet->cancel();
    }, ControlEventTouchUpInside);
    p->addSubview(cancelButton);
}

ImagePtr ShareSheet::iconFor(SharePlatform platform, double size)
{
    QColor colour;
    QString glyph;
    switch (platform) {
    case SharePlatform::SinaWeibo: colour = QColor(230, 22, 45); glyph = QStringLiteral("微博"); break;
    case SharePlatform::WechatTimeline: colour = QColor(80, 180, 60); glyph = QStringLiteral("圈"); break;
    case SharePlatform::WechatSession: colour = QColor(26, 173, 25); glyph = QStringLiteral("微信"); break;
    case SharePlatform::QQ: colour = QColor(18, 150, 219); glyph = QStringLiteral("QQ"); break;
    case SharePlatform::SMS: colour = QColor(76, 217, 100); glyph = QStringLiteral("短信"); break;
    }
    // The icon is drawn at twice the point size and tagged with scale 2.0, so a 50-point icon is a
    // 100-pixel image.
    const int px = int(std::round(size * 2));
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, px, px));
    // Two-character glyphs get a smaller font (0.3 of the size) than single ones (0.42) so they
    // fit in the circle. The pixel size is doubled to match the 2x image.
    QFont font = Font::boldSystemFontOfSize(glyph.size() > 1 ? size * 0.3 : size * 0.42);
    font.setPixelSize(int(std::round(Font::pointSize(font) * 2)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, px, px), Qt::AlignCenter, glyph);
    painter.end();
    return Image::fromQImage(image, 2.0);
}

void ShareSheet::choose(SharePlatform platform)
{
    if (answered_ || isDismissing())
        return;
    answered_ = true;
    auto callback = std::move(callback_);
    const ShareContent content = content_;
    dismiss();
    ShareKit::shareContent(platform, content, std::move(callback));
}

void ShareSheet::cancel()
{
    if (answered_ || isDismissing())
        return;
    answered_ = true;
    auto callback = std::move(callback_);
    // With no platforms the Cancel result names SMS, matching what ShareKit::share reports.
    const SharePlatform platform = platforms_.empty() ? SharePlatform::SMS : platforms_.front();
    dismiss();
    if (callback)
        dispatchMain([callback, platform] { callback(platform, ShareResponseState::Cancel, DeviceError{}, true); });
}

void ShareSheet::show(const ShareContent &content, const std::vector<SharePlatform> &platforms,
                         ShareKit::ResultCallback callback)
{
    auto sheet = std::make_shared<ShareSheet>(content, platforms, callback);
    // The handler holds the sheet weakly, so the sheet's own member does not keep the sheet alive.
    sheet->onDimmingTapped = [weak = std::weak_ptr<ShareSheet>(sheet)] {
        if (auto s = weak.lock())
            s->cancel();
    };
    if (sheet->present())
        return;
    // When presenting fails, answered_ blocks any later tap from using the callback. The same
    // "没有分享界面" Fail that ShareKit::share gives is posted instead.
    sheet->answered_ = true;
    if (callback) {
        const SharePlatform platform = platforms.empty() ? SharePlatform::SMS : platforms.front();
        dispatchMain([callback, platform] {
            callback(platform, ShareResponseState::Fail,
                     DeviceError{kShareErrorDomain, -1, QStringLiteral("没有分享界面")}, true);
        });
    }
}

// Call this once at start-up; after that, share() goes through ShareSheet::show.
void installShareSheet() { ShareKit::setSheetPresenter(&ShareSheet::show); }

} // namespace plat
