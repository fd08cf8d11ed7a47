#include "ui/UIAlertViewHUIAddtion.h"

#include "platform/view/AlertView.h"

namespace UIAlertViewHUIAddtion {

// Shows a one-button alert with no delegate and returns it, so the caller may keep or dismiss it.
std::shared_ptr<plat::AlertView> showAlertWithTitle(const QString &title, const QString &message,
                                                    const QString &cancelButtonTitle)
{
    auto alert = plat::AlertView::make(title, message, {}, cancelButtonTitle);
    alert->show();
    return alert;
}

std::shared_ptr<plat::AlertView> showAlertWithTag(int tag, const QString &title, const QString &message,
                                                  std::weak_ptr<plat::AlertViewDelegate> delegate,
                                                  const QString &cancelButtonTitle, const QString &otherButtonTitle)
{
    QStringList others;
    // Only a null title omits the second button; an empty but non-null string still adds one.
    if (!otherButtonTitle.isNull())
        others << otherButtonTitle;
    auto alert = plat::AlertView::make(title, message, std::move(delegate), cancelButtonTitle, others);
    alert->setTag(tag);
    alert->show();
    return alert;
}

} // namespace UIAlertViewHUIAddtion
