#pragma once

#include "cards/MemberCardView.h"
#include "platform/core/Json.h"
#include "platform/view/View.h"
#include "ui/OverlayRequest.h"

#include <QJsonArray>

#include <functional>
#include <memory>
#include <vector>

namespace plat {
class GestureRecognizer;
class ScrollView;
} // namespace plat

// What the card box tells its owner; every operation is optional.
class CardBoxViewDelegate {
public:
    virtual ~CardBoxViewDelegate() = default;
    // A tile was tapped.
    virtual void jumpToTheMemberCardDetailView(const plat::JsonValue &record) { (void)record; }
    // The pin label was tapped (the box has started moving the tile to the top).
    virtual void upTheCard(const plat::JsonValue &record, const std::shared_ptr<MemberCardView> &card)
    {
        (void)record;
        (void)card;
    }
    // The delete label was tapped (the box slides the tile out and closes the gap).
    virtual void deleteTheCard(const plat::JsonValue &record) { (void)record; }
};

// A vertical stack of card tiles in a scroll view, each 106 high and 92 below the one above,
// so that it covers the lowest 14 points of its neighbour. A left swipe opens a tile (its
// picture slides aside over "置顶" and "删除"), a right swipe closes it; pinning moves a tile to
// the top, deleting slides it out and moves the tiles below it up.
//
// Tile i stands at index i of tiles(), has tag i, and its record stands at index i of
// records(); every operation keeps the three in step. A tile being deleted takes no second
// delete and no pin; a deletion that ends after the box was emptied or reloaded touches nothing.
class CardBoxView : public plat::View, public MemberCardViewDelegate {
public:
    static constexpr double kTileHeight = 106;
    static constexpr double kTileStep = 92;

    static std::shared_ptr<CardBoxView> initWithFrame(const QRectF &frame, const QJsonArray &cardArray);
    explicit CardBoxView(const QRectF &frame);
    ~CardBoxView() override;

    // Builds the tiles of the records (replacing the lists and the content size).
    void loadTheCard(const QJsonArray &records);
    // Removes every tile from the scroll view; the lists and the content size stay until the
    // next loadTheCard.
    void deleteTheAll();
    // The records as shown now, in their order: what a failed pin or delete puts back (reload).
    QJsonArray shownRecords() const;
    // Shows `records` anew, as loadTheCard does on an emptied box.
    void reload(const QJsonArray &records);
    // The completion of a pin or delete that `screen` sends for a tile: a refusal (a "status"
    // other than "200") or a failure puts back the records shown now; an accepted reply goes to
    // `accepted` on the screen. The box is held weakly, as the screen is.
    template <class Screen>
    ActingCompletion putBackUnlessAccepted(Requests &owner, const std::shared_ptr<Screen> &screen,
                                           std::function<void(Screen &, const plat::JsonValue &)> accepted);
    // Gesture actions of the tiles.
    void jumpToTheCardDetail(plat::GestureRecognizer &recognizer);
    void swipeTheCar(plat::GestureRecognizer &recognizer);

    void becomeToTheFirst(const std::shared_ptr<MemberCardView> &card) override;
    void deleteSelfFromTheBox(const std::shared_ptr<MemberCardView> &card) override;

    std::shared_ptr<CardBoxViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CardBoxViewDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    const QJsonArray &cardArray() const { return cardArray_; }
    const std::vector<std::shared_ptr<MemberCardView>> &cunCarArray() const { return cunCarArray_; }
    const std::vector<plat::JsonValue> &dataArray() const { return dataArray_; }
    // The frame of tile i.
    static QRectF tileFrame(int index);

private:
    void build();
    int indexOf(const MemberCardView *card) const;
    void finishDeletion(const std::shared_ptr<MemberCardView> &card, int generation);

    std::shared_ptr<plat::ScrollView> mainScrollView_;
    QJsonArray cardArray_;
    std::vector<std::shared_ptr<MemberCardView>> cunCarArray_;
    std::vector<plat::JsonValue> dataArray_;
    std::weak_ptr<CardBoxViewDelegate> delegate_;
    // Grows with every load and empty; a deletion started under an older one leaves the lists alone.
    int generation_ = 0;
};

template <class Screen>
ActingCompletion CardBoxView::putBackUnlessAccepted(Requests &owner, const std::shared_ptr<Screen> &screen,
                                                    std::function<void(Screen &, const plat::JsonValue &)> accepted)
{
    auto putBack = [box = std::weak_ptr<CardBoxView>(std::static_pointer_cast<CardBoxView>(shared_from_this())),
                    shown = shownRecords()] {
        if (auto b = box.lock())
            b->reload(shown);
    };
    return actOnScreen<Screen>(
        owner, screen,
        [putBack, accepted = std::move(accepted)](Screen &s, const plat::JsonValue &reply) {
            if (reply["status"].string() != QLatin1String("200"))
                putBack();
            else if (accepted)
                accepted(s, reply);
        },
        [putBack](Screen &) { putBack(); });
}
