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

// A pin, unpin or delete of a card box's record, named by the record's "id".
struct CardBoxChange {
    enum Kind { Pin, Unpin, Delete };
    Kind kind = Pin;
    QString id;
    int serial = 0; // the box's own count of its changes
    // Makes it in another copy of the records: the record's "top" set, or the record gone.
    void applyTo(QJsonArray &records) const;
};

// What the card box tells its owner; every operation is optional.
class CardBoxViewDelegate {
public:
    virtual ~CardBoxViewDelegate() = default;
    // A tile was tapped.
    virtual void jumpToTheMemberCardDetailView(const plat::JsonValue &record) { (void)record; }
    // The pin label was tapped. The box has started moving the tile: a record whose "top" is "0"
    // to the top (a pin), one whose "top" is "1" among the unpinned ones (an unpin).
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
// picture slides aside over "置顶" and "删除"), a right swipe closes it; deleting slides a tile
// out and moves the tiles below it up.
//
// Pins follow the order of the server's card lists: pinning a tile moves it to the top, above
// the tiles pinned before it, and the others keep their order below; unpinning moves it below
// the pinned tiles, before the first unpinned one of a higher id. Each tile shows its own mark,
// and its record's "top" says what the tile shows.
//
// Tile i stands at index i of tiles(), has tag i, and its record stands at index i of
// records(); every operation keeps the three in step. A tile being deleted takes no second
// delete and no pin; a deletion that ends after the box was emptied or reloaded touches nothing.
//
// The box remembers the pins, unpins and deletes it has made since the last load, in order. One
// whose request fails is taken back: the box shows the load with the others made in turn, so
// what later ones did stays and each record a delete took comes back at its place. Once the box
// is loaded again or emptied, nothing is put back; one accepted after a load is made in the
// records shown, should they still show the card otherwise.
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
    // Shows `records` anew, as loadTheCard does on an emptied box.
    void reload(const QJsonArray &records);
    // The completion of the pin, unpin or delete that `screen` sends while the box tells it of one
    // (upTheCard, deleteTheCard): a refusal (a "status" other than "200") or a failure takes it
    // back, as long as the box has not been loaded or emptied since; an accepted one goes to
    // `accepted` on the screen, which makes it in its copies of the records and in the box
    // (keepAccepted). The box is held weakly, as the screen is.
    template <class Screen>
    ActingCompletion putBackUnlessAccepted(Requests &owner, const std::shared_ptr<Screen> &screen,
                                           std::function<void(Screen &, const CardBoxChange &)> accepted);
    // Keeps a change the server accepted. The box shows it as made while it remembers it; once
    // loaded since, it makes it in the records it shows should they show the card otherwise.
    // Only for records of the list the change was made on (their ids name the same cards).
    void keepAccepted(const CardBoxChange &change);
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
    // A change made since the last load: `record` is the record's place in loaded_.
    struct Change {
        int serial = 0;
        CardBoxChange::Kind kind = CardBoxChange::Pin;
        std::size_t record = 0;
    };

    void build();
    int indexOf(const MemberCardView *card) const;
    void finishDeletion(const std::shared_ptr<MemberCardView> &card, int generation);
    // Builds the tiles of the loaded records with the remembered changes made in turn.
    void showChanges();
    // Makes the change in an order of places (and in the marks).
    void makeChange(const Change &change, std::vector<std::size_t> &places);
    // The loaded record at `place` as its tile shows it.
    plat::JsonValue shownRecord(std::size_t place) const;
    // Puts the tiles in the order of `places` (of the same records) and lists their records.
    void reorder(const std::vector<std::size_t> &places);
    // Stacks the tiles in order, sets their marks and moves each to its place.
    void settleTiles();
    void removeTiles();
    // Remembers a change of tile `index` and tells the delegate, whose request names it.
    Change tellDelegate(CardBoxChange::Kind kind, int index);
    // Takes back the change `serial` names, if it is still remembered.
    void takeBack(int serial);

    std::shared_ptr<plat::ScrollView> mainScrollView_;
    QJsonArray cardArray_;
    std::vector<std::shared_ptr<MemberCardView>> cunCarArray_;
    std::vector<plat::JsonValue> dataArray_;
    std::weak_ptr<CardBoxViewDelegate> delegate_;
    // The records of the last load, the place in them of each tile's record (in step with the
    // tiles), whether each loaded record is shown pinned, and the changes since, in the order
    // they were made.
    std::vector<plat::JsonValue> loaded_;
    std::vector<std::size_t> places_;
    std::vector<bool> pinned_;
    std::vector<Change> changes_;
    int changeSerial_ = 0;
    // Whether tiles are shown (not since deleteTheAll).
    bool shown_ = false;
    // The change the delegate is being told of (serial 0: none).
    CardBoxChange telling_;
    // Grows whenever the tiles are built anew or removed; an animation started under an older
    // one leaves the lists alone.
    int generation_ = 0;
};

template <class Screen>
ActingCompletion CardBoxView::putBackUnlessAccepted(Requests &owner, const std::shared_ptr<Screen> &screen,
                                                    std::function<void(Screen &, const CardBoxChange &)> accepted)
{
    auto takeBack = [box = weakSelf(this), serial = telling_.serial] {
        if (auto b = box.lock())
            b->takeBack(serial);
    };
    return actOnScreen<Screen>(
        owner, screen,
        [takeBack, change = telling_, accepted = std::move(accepted)](Screen &s, const plat::JsonValue &reply) {
            if (reply["status"].string() != QLatin1String("200"))
                takeBack();
            else if (accepted)
                accepted(s, change);
        },
        [takeBack](Screen &) { takeBack(); });
}
