/*
 * Runs a voice search screen with a hint and a microphone button that starts a recognizer dialog.
 * The dialog's delegate callbacks either push a search list with the recognized text or show the
 * error code in a popup. A fresh recognizer is made and configured each time the screen is about
 * to appear, after the previous one is cancelled. Popping the screen sets left_ and cancels the
 * recognizer, so late results and errors are ignored. A translucent navigation bar is made opaque
 * while the screen shows and is restored when it goes.
 */
#include "home/ASRDialogViewController.h"

#include "home/FirstListViewController.h"
#include "platform/core/Format.h"
#include "platform/core/TextCut.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationBar.h"
#include "platform/view/NavigationController.h"
#include "ui/FieldBounds.h"
#include "ui/PopupView.h"

// The base screen's view is already white.
ASRDialogViewController::ASRDialogViewController() = default;

ASRDialogViewController::~ASRDialogViewController()
{
    // Destruction stops any recognition still running.
    if (iflyRecognizerView_)
        iflyRecognizerView_->cancel();
}

void ASRDialogViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("搜索"));
    // Laid out below the bars, under an opaque navigation bar.
    if (plat::Application::systemVersion().compare(QLatin1String("7.0")) >= 0)
        setEdgesForExtendedLayout(plat::RectEdgeNone);
    result_ = QString(QLatin1String(""));
    const double w = plat::Application::mainScreenBounds().width();

    auto hint = std::make_shared<plat::Label>(QRectF(0, 70, w, 20));
    hint->setTextAlignment(plat::TextAlignment::Center);
    hint->setBackgroundColor(plat::Color::clearColor());
    hint->setFont(plat::Font::systemFontOfSize(17));
    hint->setTextColor(plat::Color::blackColor());
    hint->setText(QStringLiteral("点我开始说话哦亲"));
    view()->addSubview(hint);

    voiceButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    voiceButton_->setFrame(QRectF(0, 0, 146, 146));
    // Centred in the view's bounds as they are when the view loads.
    voiceButton_->setCenter(view()->bounds().center());
    voiceButton_->setBackgroundImage(plat::Image::named(QStringLiteral("voice")), plat::ControlStateNormal);
    auto weak = weakSelf(this);
    voiceButton_->addTarget(
        [weak](plat::Control &) {
            if (auto s = weak.lock())
                s->startListenning();
        },
        plat::ControlEventTouchUpInside);
    view()->addSubview(voiceButton_);

    // The popup is added to the view only when an error arrives.
    popView_ = PopupView::initWithFrame(QRectF(100, 300, 0, 0));
    popView_->setParentView(view());
}

void ASRDialogViewController::viewWillAppear(bool animated)
{
    FuUIViewViewController::viewWillAppear(animated);
    // The bar is opaque while this screen shows; the screens it shares the bar with get their
    // translucent bar back when it goes.
    if (auto nav = navigationController(); nav && !barMadeOpaque_
        && plat::Application::systemVersion().compare(QLatin1String("7.0")) >= 0) {
        // Records whether the bar was translucent, so only a bar this screen changed is restored.
        // The flag also stops a second appearance from overwriting the record.
        barMadeOpaque_ = nav->navigationBar()->isTranslucent();
        nav->navigationBar()->setTranslucent(false);
    }
    left_ = false;
    // The old recognizer loses its delegate before the new one replaces it, so it cannot call back
    // into this screen.
    cancelRecognizer();
    iflyRecognizerView_ = std::make_shared<plat::RecognizerDialogView>(view()->center());
    iflyRecognizerView_->setDelegate(sharedSelf(this));
    iflyRecognizerView_->setParameter(QStringLiteral("iat"), QStringLiteral("domain"));
    iflyRecognizerView_->setParameter(QStringLiteral("asr.pcm"), QStringLiteral("asr_audio_path"));
    iflyRecognizerView_->setParameter(QStringLiteral("0"), QStringLiteral("asr_ptt"));
    iflyRecognizerView_->setParameter(QStringLiteral("plain"), QStringLiteral("result_type"));
}

void ASRDialogViewController::viewWillDisappear(bool animated)
{
    FuUIViewViewController::viewWillDisappear(animated);
    if (auto nav = navigationController(); nav && barMadeOpaque_)
        nav->navigationBar()->setTranslucent(true);
    barMadeOpaque_ = false;
}

void ASRDialogViewController::viewDidDisappear(bool animated)
{
    FuUIViewViewController::viewDidDisappear(animated);
    // Popped: the microphone must not go on listening for a screen that is gone.
    if (!navigationController()) {
        left_ = true;
        cancelRecognizer();
    }
}

void ASRDialogViewController::cancelRecognizer()
{
    if (iflyRecognizerView_) {
        // The delegate is cleared before the cancel, so nothing the recognizer reports afterwards
        // reaches this screen.
        iflyRecognizerView_->setDelegate({});
        iflyRecognizerView_->cancel();
    }
}

void ASRDialogViewController::startListenning()
{
    // Before the first viewWillAppear there is no recognizer, so a tap does nothing.
    if (iflyRecognizerView_)
        iflyRecognizerView_->start();
}

void ASRDialogViewController::onResults(const QString &text, bool)
{
    if (left_)
        return;
    // A keyword as a typed one stops: what the server takes, cut where a character ends.
    result_ = text.left(plat::characterCut(text, kMaxNameFieldLength));
    // Text that cuts down to nothing pushes no list.
    if (!result_.isEmpty())
        jump();
}

void ASRDialogViewController::jump()
{
    auto nav = navigationController();
    if (!nav)
        return;
    auto list = std::make_shared<FirstListViewController>();
    list->setHidesBottomBarWhenPushed(true);
    list->setSTitle(QStringLiteral("搜索"));
    list->setClassId(QString(QLatin1String("")));
    list->setSearchStr(result_);
    nav->pushViewController(list, true);
}

void ASRDialogViewController::onError(int code)
{
    if (left_)
        return;
    view()->addSubview(popView_);
    // Each error adds the popup again and replaces its text with the new code.
    popView_->setText(plat::format(QStringLiteral("识别结束,错误码:%d"), {code}));
}
