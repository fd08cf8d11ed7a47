#pragma once

#include "platform/core/ApplicationMain.h"

#include <memory>

class QWidget;

class AppDelegate : public plat::ApplicationDelegate, public std::enable_shared_from_this<AppDelegate> {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool didFinishLaunchingWithOptions(const QVariantMap &options) override;
    void willTerminate() override;
    bool openURL(const QUrl &url, const QString &sourceApplication) override;

private:
    std::unique_ptr<QWidget> window_;
};
