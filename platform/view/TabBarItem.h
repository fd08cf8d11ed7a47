#pragma once

#include "platform/core/Image.h"

#include <QString>

#include <functional>

namespace plat {

// What a tab shows in the tab bar: title, image (tinted by the bar: the tint colour when
// selected, grey otherwise), an optional selected image shown as it is, and a badge.
class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(const QString &title, const ImagePtr &image, int tag = 0) : title_(title), image_(image), tag_(tag) {}

    QString title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; changed(); }
    ImagePtr image() const { return image_; }
    void setImage(const ImagePtr &image) { image_ = image; changed(); }
    ImagePtr selectedImage() const { return selectedImage_; }
    void setSelectedImage(const ImagePtr &image) { selectedImage_ = image; changed(); }
    // Null shows no badge; an empty string shows a small dot-sized badge.
    QString badgeValue() const { return badge_; }
    void setBadgeValue(const QString &value) { badge_ = value; changed(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; changed(); }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Called when something shown changes (set by the tab bar).
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

private:
    void changed() { if (onChange_) onChange_(); }
    QString title_;
    ImagePtr image_, selectedImage_;
    QString badge_;
    bool enabled_ = true;
    int tag_ = 0;
    std::function<void()> onChange_;
};

} // namespace plat
