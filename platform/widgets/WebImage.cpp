#include "platform/widgets/WebImage.h"

#include "platform/net/ImageLoader.h"
#include "platform/net/QueryBuilder.h"
#include "platform/view/ImageView.h"
#include "platform/view/Window.h"

namespace plat {

namespace {

// The size the view draws its picture at, from its bounds, content mode and the screen's scale;
// full size for a view without a size yet or one that draws pictures at their own size.
ImageFit fitFor(const ImageView &view, bool full = false)
{
    ImageFit fit;
    if (full)
        return fit;
    switch (view.contentMode()) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: fit.mode = ImageFit::Mode::Stretch; break;
    case ContentMode::ScaleAspectFit: fit.mode = ImageFit::Mode::Inside; break;
    case ContentMode::ScaleAspectFill: fit.mode = ImageFit::Mode::Cover; break;
    default: return fit;
    }
    fit.points = view.bounds().size();
    fit.scale = Window::screenScale();
    return fit;
}

// One view's wait for the picture of an address, kept by the view. The bytes are fetched at once;
// the picture is made at the view's size when the view is first drawn (one never seen costs no
// pixels), asked again at a new size when the view is laid out at another, and given up when the
// view goes.
class AddressSource : public ImageViewSource {
public:
    AddressSource(ImageLoader &loader, const QString &url, bool full) : loader_(loader), url_(url), full_(full) {}
    ~AddressSource() override
    {
        if (token_)
            token_->cancel();
    }

    const QString &url() const { return url_; }
    bool shown() const { return shown_; }

    // Shows the picture at the view's size when it is in memory, else fetches its bytes and waits
    // for the view's first drawing.
    void start(ImageView &view, bool now)
    {
        if (now) {
            ask(view);
            return;
        }
        const ImageFit fit = fitFor(view, full_);
        if (ImagePtr image = loader_.cachedImage(urlFromEncoded(url_), fit)) {
            fit_ = fit;
            view.setImage(image);
            shown_ = true;
            return;
        }
        unseen_ = true;
        token_ = loader_.fetch(urlFromEncoded(url_));
    }

    void viewDrawn(ImageView &view) override
    {
        if (unseen_) {
            unseen_ = false;
            ask(view);
        }
    }

    // Asks for the picture at the view's size; what was asked before is given up after that.
    void ask(ImageView &view)
    {
        fit_ = fitFor(view, full_);
        const quint64 serial = ++serial_;
        const std::weak_ptr<View> weak = view.weak_from_this();
        ImageLoadTokenPtr previous = std::move(token_);
        // A picture in memory comes back before load() returns.
        ImageLoadTokenPtr token = loader_.load(urlFromEncoded(url_), fit_, [weak, serial](const ImagePtr &image) {
            auto strong = std::static_pointer_cast<ImageView>(weak.lock());
            auto *self = strong ? dynamic_cast<AddressSource *>(strong->source()) : nullptr;
            if (!self || self->serial_ != serial)
                return;
            self->token_.reset();
            if (image) {
                strong->setImage(image);
                self->shown_ = true;
            }
        });
        if (serial_ == serial && !token->isFinished())
            token_ = std::move(token);
        if (previous)
            previous->cancel();
    }

    void viewLaidOut(ImageView &view) override
    {
        if (!unseen_ && fitFor(view, full_) != fit_)
            ask(view);
    }

private:
    ImageLoader &loader_;
    QString url_;
    bool full_ = false;
    ImageFit fit_;
    ImageLoadTokenPtr token_;
    quint64 serial_ = 0;
    bool unseen_ = false; // not drawn since the picture was asked for
    bool shown_ = false; // the picture has been set on the view
};

} // namespace

namespace {

// The view's earlier wait is given up only after the new one is asked for: a download that the
// new address shares is never stopped and started again.
void ask(ImageLoader &loader, ImageView &view, const QString &url, const ImagePtr &placeholder, bool full,
         bool now = false)
{
    view.setImage(placeholder);
    if (url.trimmed().isEmpty() || view.weak_from_this().expired()) {
        // Nothing keeps the view alive for a later answer: only a picture in memory is shown.
        std::unique_ptr<ImageViewSource> previous = view.setSource(nullptr);
        if (!url.trimmed().isEmpty())
            if (ImagePtr image = loader.cachedImage(urlFromEncoded(url), fitFor(view, full)))
                view.setImage(image);
        return;
    }
    auto source = std::make_unique<AddressSource>(loader, url, full);
    AddressSource *wait = source.get();
    std::unique_ptr<ImageViewSource> previous = view.setSource(std::move(source));
    wait->start(view, now);
}

} // namespace

void setImageWithURL(ImageLoader &loader, ImageView &view, const QString &url, const ImagePtr &placeholder)
{
    ask(loader, view, url, placeholder, false);
}

void preloadImageWithURL(ImageView &view, const QString &url, const ImagePtr &placeholder)
{
    ask(ImageLoader::shared(), view, url, placeholder, false, true);
}

void setFullImageWithURL(ImageView &view, const QString &url, const ImagePtr &placeholder)
{
    ask(ImageLoader::shared(), view, url, placeholder, true);
}

void setImageWithURL(ImageView &view, const QString &url, const ImagePtr &placeholder)
{
    setImageWithURL(ImageLoader::shared(), view, url, placeholder);
}

void setImageWithURL(ImageView &view, const QUrl &url, const ImagePtr &placeholder)
{
    setImageWithURL(ImageLoader::shared(), view, QString::fromUtf8(url.toEncoded()), placeholder);
}

void cancelImageLoad(ImageView &view)
{
    if (dynamic_cast<AddressSource *>(view.source()))
        view.setSource(nullptr);
}

QString imageURL(const ImageView &view)
{
    auto *source = dynamic_cast<const AddressSource *>(view.source());
    return source ? source->url() : QString();
}

bool showsPicture(const ImageView &view)
{
    auto *source = dynamic_cast<const AddressSource *>(view.source());
    return source && source->shown();
}

} // namespace plat
