#include "app/AppDelegate.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

bool AppDelegate::didFinishLaunchingWithOptions(const QVariantMap &)
{
    window_ = std::make_unique<QWidget>();
    window_->setWindowTitle("Qorvane");
    window_->resize(320, 568);
    auto *layout = new QVBoxLayout(window_.get());
    auto *label = new QLabel(QStringLiteral("Qorvane"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window_->show();
    return true;
}

void AppDelegate::willTerminate() {}

bool AppDelegate::openURL(const QUrl &, const QString &)
{
    return false;
}
