#pragma once

#include "platform/view/View.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace plat {
class ImageView;
}

// Receives the index of the tapped choice. Optional (a no-op by default).
class TmrCheckBoxDelegate {
public:
    virtual ~TmrCheckBoxDelegate() = default;
    virtual void checkTheNumber(int index) { (void)index; }
};

// A row of exclusive choices, 80 points apart: a tick image ("zfz_fxk" chosen, "zfz_fxkw" not)
// and its title. The chosen one is the index in the record's "from" entry (0 when absent).
class TmrCheckBox : public plat::View {
public:
    explicit TmrCheckBox(const QRectF &frame);

    static std::shared_ptr<TmrCheckBox> initWithFrame(const QRectF &frame, const QStringList &tArray,
                                                      const QVariantMap &selectDic);

    // Chooses the item at the record's "from" index (none when outside); the delegate is not told.
    void refreshTheCheckBox(const QVariantMap &record);

    QVariantMap selectDic() const { return selectDic_; }
    void setSelectDic(const QVariantMap &record) { selectDic_ = record; }
    std::shared_ptr<TmrCheckBoxDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TmrCheckBoxDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::vector<std::shared_ptr<plat::ImageView>> &items() const { return items_; }
    // The chosen index, -1 when none.
    int selectedIndex() const { return selected_; }

    // A tap on choice k.
    void tapItem(int index);

private:
    void build(const QStringList &titles, const QVariantMap &record);
    void showChoice(int index);

    std::vector<std::shared_ptr<plat::ImageView>> items_;
    QVariantMap selectDic_;
    std::weak_ptr<TmrCheckBoxDelegate> delegate_;
    int selected_ = -1;
};
