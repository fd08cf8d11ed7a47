#include "news/HomePageLayout.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "ui/AllUI.h"
#include "ui/HeadScrollView.h"

namespace {
const QString kHomeFiller = QStringLiteral(
    "时间掌控能力，知识水平，现场解决问题的能力识水平，现场解决问题的能力识水平，现场解决问题的能力识水平，现场解决问题的能力识水平，现场解决问题的能力");
}

HomePageLayout HomePageLayout::inView(const std::shared_ptr<plat::View> &view)
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width(), h = screen.height();
    HomePageLayout home;
    home.scrollView = AllUI::addHubScrollView(*view, h - 150);
    home.scrollView->setContentSize(QSizeF(w, 299));
    home.banner = HeadScrollView::sampleBanner();
    home.banner->setAutoresizingMask(plat::FlexibleBottomMargin);
    view->addSubview(home.banner);
    return home;
}

std::shared_ptr<plat::Button> HomePageLayout::addButton(int index, const QString &title, const QString &picture,
                                                        plat::Control::Action action) const
{
    const double w = plat::Application::mainScreenBounds().width();
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setImage(plat::Image::named(picture), plat::ControlStateNormal);
    button->setTag(index);
    button->setAutoresizingMask(plat::FlexibleRightMargin);
    button->setFrame(QRectF(5, 15 + 71 * index, 310, 60));
    button->addTarget(std::move(action), plat::ControlEventTouchUpInside);

    auto name = std::make_shared<plat::Label>(QRectF(83, 8, w - 113, 20));
    name->setBackgroundColor(plat::Color::clearColor());
    name->setTextAlignment(plat::TextAlignment::Left);
    name->setTextColor(plat::Color::whiteColor());
    name->setFont(plat::Font::systemFontOfSize(12));
    name->setText(title);
    button->addSubview(name);

    auto text = std::make_shared<plat::Label>(QRectF(83, 23, w - 103, 28));
    text->setBackgroundColor(plat::Color::clearColor());
    text->setTextAlignment(plat::TextAlignment::Left);
    text->setTextColor(plat::Color::whiteColor());
    text->setFont(plat::Font::systemFontOfSize(8));
    text->setLineBreakMode(plat::LineBreakMode::WordWrap);
    text->setNumberOfLines(2);
    text->setText(kHomeFiller);
    button->addSubview(text);

    scrollView->addSubview(button);
    return button;
}
