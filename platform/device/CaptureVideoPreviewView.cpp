#include "platform/device/CaptureVideoPreviewView.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Image.h"
#include "platform/device/CaptureSession.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"

#include <QFileDialog>

namespace plat {

CaptureVideoPreviewView::CaptureVideoPreviewView(const QRectF &frame) : View(frame) {}
CaptureVideoPreviewView::~CaptureVideoPreviewView() = default;

std::shared_ptr<CaptureVideoPreviewView> CaptureVideoPreviewView::layerWithSession(
    const std::shared_ptr<CaptureSession> &session, const QRectF &frame)
{
    auto view = std::make_shared<CaptureVideoPreviewView>(frame);
    view->build(session);
    return view;
}

void CaptureVideoPreviewView::build(const std::shared_ptr<CaptureSession> &session)
{
    setBackgroundColor(Color::blackColor());
    setClipsToBounds(true);
    picture_ = std::make_shared<ImageView>(QRectF(QPointF(0, 0), frame().size()));
    picture_->setContentMode(ContentMode::ScaleAspectFill);
    picture_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(picture_);
    if (!session)
        return;

    // Frames are turned into pictures on the capture's thread, shown on the main thread.
    std::weak_ptr<ImageView> weakPicture = picture_;
    const QSize most = (frame().size() * 2).toSize();
    session->setPreviewFrameHandler([weakPicture, most](const CaptureFrame &frame) {
        QImage image = frame.toImage();
        if (image.isNull())
            return;
        if (image.width() > most.width() * 2 || image.height() > most.height() * 2)
            image = image.scaled(most, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        dispatchMain([weakPicture, image] {
            if (auto view = weakPicture.lock())
                view->setImage(Image::fromQImage(image));
        });
    });

    auto feeder = std::dynamic_pointer_cast<PictureFeeder>(session->input());
    if (!feeder)
        return;
    feeder_ = feeder;
    choose_ = Button::buttonWithType(ButtonType::Custom);
    choose_->setFrame(QRectF(frame().width() - 78, frame().height() - 30, 72, 24));
    choose_->setAutoresizingMask(FlexibleLeftMargin | FlexibleTopMargin);
    choose_->setTitle(QStringLiteral("选择图片"));
    choose_->titleLabel()->setFont(Font::systemFontOfSize(12));
    choose_->setTitleColor(Color::whiteColor());
    choose_->setBackgroundColor(QColor(0, 0, 0, 150));
    choose_->layer().setCornerRadius(4);
    std::weak_ptr<View> weak = weak_from_this();
    choose_->addTarget([weak](Control &) {
        if (auto self = std::static_pointer_cast<CaptureVideoPreviewView>(weak.lock()))
            self->choosePictureFile();
    }, ControlEventTouchUpInside);
    addSubview(choose_);
}

void CaptureVideoPreviewView::choosePictureFile()
{
    if (feeder_.expired())
        return;
    // A non-blocking dialog: the main loop keeps running while the person looks for a file.
    auto *dialog = new QFileDialog(nullptr, QStringLiteral("选择图片"), QString(),
                                   QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    std::weak_ptr<PictureFeeder> feeder = feeder_;
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [feeder](const QString &path) {
        if (auto f = feeder.lock())
            f->setPictureFile(path);
    });
    dialog->open();
}

} // namespace plat
