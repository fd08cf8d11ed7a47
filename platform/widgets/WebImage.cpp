#include "platform/widgets/WebImage.h"

#include "platform/net/ImageLoader.h"
#include "platform/view/ImageView.h"

#include <unordered_map>

namespace plat {

namespace {

// What each view waits for, by view address; an entry whose view has gone is stale.
struct Wait {
    std::weak_ptr<View> view;
    ImageLoadTokenPtr token;
    QString url;
    quint64 serial = 0;
};

std::unordered_map<const ImageView *, Wait> &waits()
{
    static std::unordered_map<const ImageView *, Wait> map;
    return map;
}

quint64 nextSerial = 1;
std::size_t sweepAt = 64;

void sweep()
{
    auto &map = waits();
    if (map.size() < sweepAt)
        return;
    for (auto it = map.begin(); it != map.end();) {
        if (it->second.view.expired()) {
            if (it->second.token)
                it->second.token->cancel();
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    sweepAt = std::max<std::size_t>(64, map.size() * 2);
}

// Asks for the view's new picture; hands back the wait it replaces, still running.
void askImage(ImageLoader &loader, ImageView &view, const QString &url, const ImagePtr &placeholder,
              ImageLoadTokenPtr &previous)
{
    Wait &wait = waits()[&view];
    previous = std::move(wait.token);
    wait.token.reset();
    wait.url = url;
    wait.view = view.weak_from_this();
    const quint64 serial = nextSerial++;
    wait.serial = serial;
    view.setImage(placeholder);
    if (url.trimmed().isEmpty())
        return;

    std::weak_ptr<View> weak = wait.view;
    if (weak.expired()) {
        // Nothing keeps the view alive for a later answer: only a picture in memory is shown.
        waits().erase(&view);
        auto box = std::make_shared<ImagePtr>();
        ImageLoadTokenPtr token = loader.load(url, [box](const ImagePtr &image) { *box = image; });
        token->cancel();
        if (*box)
            view.setImage(*box);
        return;
    }
    const ImageView *key = &view;
    // A picture in memory comes back before load() returns.
    ImageLoadTokenPtr token = loader.load(url, [weak, key, serial](const ImagePtr &image) {
        auto strong = std::static_pointer_cast<ImageView>(weak.lock());
        if (!strong)
            return;
        auto it = waits().find(key);
        if (it == waits().end() || it->second.serial != serial)
            return;
        it->second.token.reset();
        if (image)
            strong->setImage(image);
    });
    auto it = waits().find(key);
    if (it != waits().end() && it->second.serial == serial && !token->isFinished())
        it->second.token = token;
}

} // namespace

// The view's earlier wait is given up only after the new one is asked for, and the stale waits
// of views that have gone only after that: a download that the new address shares is never
// stopped and started again.
void setImageWithURL(ImageLoader &loader, ImageView &view, const QString &url, const ImagePtr &placeholder)
{
    ImageLoadTokenPtr previous;
    askImage(loader, view, url, placeholder, previous);
    if (previous)
        previous->cancel();
    sweep();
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
    auto &map = waits();
    auto it = map.find(&view);
    if (it == map.end())
        return;
    if (it->second.token)
        it->second.token->cancel();
    map.erase(it);
}

QString imageURL(const ImageView &view)
{
    auto &map = waits();
    auto it = map.find(&view);
    if (it == map.end() || it->second.view.expired())
        return QString();
    return it->second.url;
}

} // namespace plat
