#pragma once

#include "platform/core/Image.h"
#include "platform/device/BottomSheet.h"
#include "platform/device/ShareKit.h"

#include <vector>

namespace plat {

// The sharing kit's sheet: a title, one button per offered platform (an icon over the
// platform's name, four to a row) and "取消", over the key window. Picking a platform slides the
// sheet away and shares through ShareKit::shareContent, whose result goes to the callback;
// "取消" or a tap on the dimming reports Cancel. Without a key window it reports Fail.
class ShareSheet : public BottomSheet {
public:
    ShareSheet(ShareContent content, std::vector<SharePlatform> platforms, ShareKit::ResultCallback callback);

    // Shows a sheet (the presenter installShareSheet gives the kit).
    static void show(const ShareContent &content, const std::vector<SharePlatform> &platforms,
                        ShareKit::ResultCallback callback);
    // The round icon drawn for a platform (points, drawn at 2 pixels a point).
    static ImagePtr iconFor(SharePlatform platform, double size = 50);

private:
    void choose(SharePlatform platform);
    void cancel();
    ShareContent content_;
    std::vector<SharePlatform> platforms_;
    ShareKit::ResultCallback callback_;
    bool answered_ = false;
};

// Makes the share sheet the sharing kit's sheet (called once at launch).
void installShareSheet();

} // namespace plat
