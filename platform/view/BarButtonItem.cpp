/*
 * Builds bar items through factories that set only the fields of each kind, with a system item
 * getting its own title and, for Done and Save, the Done style. trigger() runs the action only
 * when the item is enabled, has an action and its tap target is not held.
 */
#include "platform/view/BarButtonItem.h"

namespace plat {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(const QString &title, BarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = title;
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(const ImagePtr &image, BarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = image;
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(const std::shared_ptr<View> &view)
{
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = view;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem which, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->system_ = true;
    item->systemItem_ = which;
    item->action_ = std::move(action);
    switch (which) {
    case BarButtonSystemItem::Done: item->title_ = QStringLiteral("完成"); item->style_ = BarButtonItemStyle::Done; break;
    case BarButtonSystemItem::Cancel: item->title_ = QStringLiteral("取消"); break;
    case BarButtonSystemItem::Edit: item->title_ = QStringLiteral("编辑"); break;
    case BarButtonSystemItem::Save: item->title_ = QStringLiteral("存储"); item->style_ = BarButtonItemStyle::Done; break;
    case BarButtonSystemItem::Add: item->title_ = QStringLiteral("+"); break;
    case BarButtonSystemItem::FlexibleSpace:
    // Space items get no title; a fixed space takes its width from setWidth().
    case BarButtonSystemItem::FixedSpace: break;
    }
    return item;
}

void BarButtonItem::trigger()
{
    if (!enabled_ || !action_ || tapTarget_.isHeld())
        return;
    // shared_from_this() needs the item to be owned by a shared_ptr, which every factory here
    // does.
    auto self = shared_from_this(); // the action may drop the item
    // The scope on tapTarget_ is what isHeld() checks above, so a trigger arriving while it is
    // held returns at once.
    TapScope tap(tapTarget_);
    // The copy keeps the running function alive if the action calls setAction() on its own item.
    auto action = action_;
    action(*this);
}

} // namespace plat
