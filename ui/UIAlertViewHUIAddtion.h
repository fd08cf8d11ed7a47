#pragma once

#include <QString>

#include <memory>

namespace plat {
class AlertView;
class AlertViewDelegate;
} // namespace plat

// One-call alerts. Both return the alert already shown.
namespace UIAlertViewHUIAddtion {
// No delegate, one (cancel) button.
std::shared_ptr<plat::AlertView> showAlertWithTitle(const QString &title, const QString &message,
                                                    const QString &cancelButtonTitle);
// With a tag and a delegate; `otherButtonTitle` is a single title (none: only the cancel button).
std::shared_ptr<plat::AlertView> showAlertWithTag(int tag, const QString &title, const QString &message,
                                                  std::weak_ptr<plat::AlertViewDelegate> delegate,
                                                  const QString &cancelButtonTitle,
                                                  const QString &otherButtonTitle = QString());
} // namespace UIAlertViewHUIAddtion
