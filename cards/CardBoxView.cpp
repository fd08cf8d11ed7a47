/*
 * Shows member card tiles as an overlapping vertical stack and keeps three lists in step: the
 * tiles, the records they show, and each record's place in the last load. Every pin, unpin or
 * delete is first remembered in changes_ with a serial, then told to the delegate. A failed
 * request is undone by takeBack, which rebuilds from the loaded records replaying the remaining
 * changes; an accepted one arriving after a reload is replayed by keepAccepted. generation_ grows
 * on each rebuild or removal, so completions of older animations leave the lists alone.
 */
#include "cards/CardBoxView.h"

#include "ui/RecordBounds.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"

#include <algorithm>

namespace {
double cardBoxScreenWidth() { return plat::Application::mainScreenBounds().width(); }

// Moves only the tile's picture, at x relative to the tile, uncovering or covering the labels
// beneath it; the width is the screen width less 25, narrowed to float.
void slideTilePicture(const std::shared_ptr<MemberCardView> &card, double x)
{
    const QRectF f = card->cardBgImgView()->frame();
    card->cardBgImgView()->setFrame(QRectF(x, f.y(), double(float(cardBoxScreenWidth() - 25)), 106));
}

void placeTile(const std::shared_ptr<MemberCardView> &card, double x, double y)
{
    card->setFrame(QRectF(x, y, double(float(cardBoxScreenWidth() - 25)), CardBoxView::kTileHeight));
}
} // namespace

void CardBoxChange::applyTo(QJsonArray &records) const
{
    // Walks backwards so removeAt never shifts an index still to be visited; every record with the
    // id changes, duplicates included, and a non-object record takes only a delete.
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        if (plat::JsonValue(records.at(i))["id"].text() != id)
            continue;
        if (kind == Delete) {
            records.removeAt(i);
        } else if (records.at(i).isObject()) {
            QJsonObject record = records.at(i).toObject();
            record.insert("top", kind == Pin ? "1" : "0");
            records.replace(i, record);
        }
    }
}

CardBoxView::CardBoxView(const QRectF &frame) : plat::View(frame) {}
CardBoxView::~CardBoxView() = default;

std::shared_ptr<CardBoxView> CardBoxView::initWithFrame(const QRectF &frame, const QJsonArray &cardArray)
{
    auto box = std::make_shared<CardBoxView>(frame);
    box->cardArray_ = cardArray;
    box->build();
    box->loadTheCard(cardArray);
    return box;
}

void CardBoxView::build()
{
    setBackgroundColor(plat::Color::clearColor());
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, cardBoxScreenWidth(), frame().height() - 10));
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    addSubview(mainScrollView_);
}

QRectF CardBoxView::tileFrame(int index)
{
    // Tile 3 stands at y 276 and ends at 382, 14 points below the top of tile 4 at 368.
    return QRectF(12.5, kTileStep * index, double(float(cardBoxScreenWidth() - 25)), kTileHeight);
}

int CardBoxView::indexOf(const MemberCardView *card) const
{
    // Matched by pointer; -1 once the tile has left the list through a deletion or a rebuild.
    for (std::size_t i = 0; i < cunCarArray_.size(); ++i)
        if (cunCarArray_[i].get() == card)
            return int(i);
    return -1;
}

void CardBoxView::loadTheCard(const QJsonArray &records)
{
    // One tile per record, all built at once: a bounded number of them.
    const qsizetype count = std::min<qsizetype>(records.size(), kMostCardBoxTiles);
    loaded_.clear();
    for (qsizetype i = 0; i < count; ++i)
        loaded_.emplace_back(records.at(i));
    // A load forgets every remembered change, so none is ever replayed onto new records.
    changes_.clear();
    showChanges();
}

void CardBoxView::showChanges()
{
    // The loaded records, then each change made in turn.
    std::vector<std::size_t> places(loaded_.size());
    // pinned_ is indexed by place in loaded_, not by tile, starting from each record's own "top".
    pinned_.assign(loaded_.size(), false);
    for (std::size_t i = 0; i < loaded_.size(); ++i) {
        places[i] = i;
        pinned_[i] = loaded_[i]["top"].string() == QLatin1String("1");
    }
    // A change whose record an earlier delete removed finds no place and does nothing.
    for (const Change &c : changes_)
        makeChange(c, places);

    // Callers that rebuild remove the old tiles first; the new generation voids animations started
    // on them.
    ++generation_;
    shown_ = true;
    cunCarArray_.clear();
    dataArray_.clear();
    places_ = places;
    mainScrollView_->setContentSize(QSizeF(cardBoxScreenWidth(), kTileStep * double(places.size())));
    for (std::size_t place : places)
        dataArray_.push_back(shownRecord(place));

    auto weak = weakSelf(this);
    for (std::size_t i = 0; i < dataArray_.size(); ++i) {
        const plat::JsonValue &record = dataArray_[i];
        auto card = MemberCardView::initWithFrame(tileFrame(int(i)), nullptr,
                                                  plat::Color::whiteColor(), record["image"].text());
        // The mark comes from pinned_, which shownRecord also writes into the record's "top".
        if (pinned_[places[i]])
            card->setPinned(true);
        card->deleteLable()->setHidden(true);
        card->upLable()->setHidden(true);
        card->titleLable()->setText(record["title"].string());
        const QString icon = MemberCardView::kindIconName(record["state"].string());
        card->flagImg()->setImage(icon.isEmpty() ? nullptr : plat::Image::named(icon));
        card->setTag(int(i));
        card->setDelegate(weak);

        card->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &g) {
            if (auto self = weak.lock())
                self->jumpToTheCardDetail(g);
        }));
        // One recognizer per direction; swipeTheCar reads the direction back to choose between
        // opening and closing.
        for (auto direction : {plat::SwipeGestureRecognizer::Left, plat::SwipeGestureRecognizer::Right}) {
            auto swipe = std::make_shared<plat::SwipeGestureRecognizer>([weak](plat::GestureRecognizer &g) {
                if (auto self = weak.lock())
                    self->swipeTheCar(g);
            });
            swipe->setDirection(direction);
            card->addGestureRecognizer(swipe);
        }
        cunCarArray_.push_back(card);
        mainScrollView_->addSubview(card);
    }
}

void CardBoxView::makeChange(const Change &change, std::vector<std::size_t> &places)
{
    // A record no longer placed, because a delete took it, ignores later changes.
    const auto at = std::find(places.begin(), places.end(), change.record);
    if (at == places.end())
        return;
    places.erase(at);
    switch (change.kind) {
    case CardBoxChange::Delete:
        return;
    case CardBoxChange::Pin:
        // Pinning goes to the very top, above tiles pinned earlier.
        pinned_[change.record] = true;
        places.insert(places.begin(), change.record);
        return;
    case CardBoxChange::Unpin: {
        pinned_[change.record] = false;
        const long long id = loaded_[change.record]["id"].longLongValue();
        // Unpinning skips pinned places and lands before the first unpinned record of a higher
        // numeric id, or at the end: unpinned ids 3, 8 and 12 put id 10 between 8 and 12.
        const auto before = std::find_if(places.begin(), places.end(), [this, id](std::size_t place) {
            return !pinned_[place] && loaded_[place]["id"].longLongValue() > id;
        });
        places.insert(before, change.record);
        return;
    }
    }
}

plat::JsonValue CardBoxView::shownRecord(std::size_t place) const
{
    const plat::JsonValue &record = loaded_[place];
    // The loaded record comes back as is when it is not an object or its "top" already agrees;
    // otherwise a copy with "top" rewritten, so taps and delegate calls see the shown state.
    if (!record.raw().isObject() || (record["top"].string() == QLatin1String("1")) == pinned_[place])
        return record;
    QJsonObject shown = record.object();
    shown.insert("top", pinned_[place] ? "1" : "0");
    return shown;
}

void CardBoxView::reorder(const std::vector<std::size_t> &places)
{
    // Reuses the existing tile objects by the place of their record, so places must hold the same
    // records as places_.
    std::vector<std::shared_ptr<MemberCardView>> tileAt(loaded_.size());
    for (std::size_t i = 0; i < places_.size(); ++i)
        tileAt[places_[i]] = cunCarArray_[i];
    places_ = places;
    cunCarArray_.clear();
    dataArray_.clear();
    for (std::size_t i = 0; i < places_.size(); ++i) {
        cunCarArray_.push_back(tileAt[places_[i]]);
        cunCarArray_.back()->setTag(int(i));
        dataArray_.push_back(shownRecord(places_[i]));
    }
}

void CardBoxView::settleTiles()
{
    for (std::size_t i = 0; i < cunCarArray_.size(); ++i) {
        // Raising each in order leaves every tile over the one above it, covering its lowest 14
        // points.
        mainScrollView_->bringSubviewToFront(cunCarArray_[i]);
        cunCarArray_[i]->setPinned(pinned_[places_[i]]);
    }
    // The animation works on a copy of the list, unaffected by later changes to it.
    plat::View::animate(0.2, [tiles = cunCarArray_] {
        for (std::size_t i = 0; i < tiles.size(); ++i)
            placeTile(tiles[i], 12.5, tileFrame(int(i)).y());
    });
}

void CardBoxView::removeTiles()
{
    ++generation_;
    for (const auto &card : cunCarArray_)
        card->removeFromSuperview();
}

void CardBoxView::deleteTheAll()
{
    removeTiles();
    shown_ = false;
    changes_.clear(); // what a pending request took is no longer shown
}

void CardBoxView::reload(const QJsonArray &records)
{
    deleteTheAll();
    loadTheCard(records);
}

CardBoxView::Change CardBoxView::tellDelegate(CardBoxChange::Kind kind, int index)
{
    // Serials start at 1, so serial 0 in telling_ means none; the change is remembered even with
    // no delegate, and points at the loaded record, not the tile.
    const Change change{++changeSerial_, kind, places_[std::size_t(index)]};
    changes_.push_back(change);
    auto d = delegate();
    if (!d)
        return change;
    // Copies, because the delegate may reload or empty the box during the call.
    const plat::JsonValue record = dataArray_[std::size_t(index)];
    const std::shared_ptr<MemberCardView> card = cunCarArray_[std::size_t(index)];
    // Set only for the length of the call, so a putBackUnlessAccepted made inside it captures this
    // change's serial and id.
    telling_ = CardBoxChange{kind, record["id"].text(), change.serial};
    if (kind == CardBoxChange::Delete)
        d->deleteTheCard(record);
    else
        d->upTheCard(record, card);
    telling_ = CardBoxChange{};
    return change;
}

void CardBoxView::takeBack(int serial)
{
    // If pin 1 of A and delete 2 of B are remembered and 1 fails, the rebuild shows B still gone
    // and A back at its loaded place.
    const auto taken = std::find_if(changes_.begin(), changes_.end(), [serial](const Change &c) { return c.serial == serial; });
    if (taken == changes_.end())
        return; // loaded or emptied since
    changes_.erase(taken);
    removeTiles();
    showChanges();
}

void CardBoxView::keepAccepted(const CardBoxChange &change)
{
    const auto remembered = [&change](const Change &c) { return c.serial == change.serial; };
    if (!shown_ || std::any_of(changes_.begin(), changes_.end(), remembered))
        return; // emptied, or shown as it was made
    for (std::size_t i = 0; i < dataArray_.size(); ++i) {
        if (dataArray_[i]["id"].text() != change.id)
            continue;
        const std::size_t place = places_[i];
        // Made again only where it still differs: a delete always, a pin on an unpinned tile, an
        // unpin on a pinned one; a pin whose reloaded record already has "top" "1" does nothing.
        if (change.kind == CardBoxChange::Delete || pinned_[place] != (change.kind == CardBoxChange::Pin)) {
            // Not one a request will take back.
            changes_.push_back(Change{++changeSerial_, change.kind, place});
            removeTiles();
            showChanges();
        }
        return;
    }
}

void CardBoxView::jumpToTheCardDetail(plat::GestureRecognizer &recognizer)
{
    auto card = std::dynamic_pointer_cast<MemberCardView>(recognizer.view());
    // Taps on a tile sliding out are ignored.
    if (!card || card->isBeingDeleted())
        return;
    const int index = indexOf(card.get());
    if (index < 0)
        return;
    if (auto d = delegate())
        d->jumpToTheMemberCardDetailView(dataArray_[std::size_t(index)]);
}

void CardBoxView::swipeTheCar(plat::GestureRecognizer &recognizer)
{
    auto swipe = dynamic_cast<plat::SwipeGestureRecognizer *>(&recognizer);
    auto card = std::dynamic_pointer_cast<MemberCardView>(recognizer.view());
    if (!swipe || !card)
        return;
    // A left swipe opens: the picture overshoots to -107.5, springs back to -97.5 and rests at
    // -102.5 with the labels shown; a right swipe hides them and bounces 5, -5, 0.
    const bool left = swipe->direction() & plat::SwipeGestureRecognizer::Left;
    const double stages[2][3] = {{5, -5, 0}, {-107.5, -97.5, -102.5}};
    const double *x = stages[left ? 1 : 0];
    plat::View::animate(0.2, [card, x] { slideTilePicture(card, x[0]); }, [card, left, x0 = x[1], x1 = x[2]](bool) {
        card->upLable()->setHidden(!left);
        card->deleteLable()->setHidden(!left);
        plat::View::animate(0.2, [card, x0] { slideTilePicture(card, x0); }, [card, x1](bool) {
            plat::View::animate(0.2, [card, x1] { slideTilePicture(card, x1); });
        });
    });
}

void CardBoxView::becomeToTheFirst(const std::shared_ptr<MemberCardView> &s)
{
    const int ks = indexOf(s.get());
    if (ks < 0 || s->isBeingDeleted())
        return;
    const int generation = generation_;
    // Pin or unpin follows the tile's current mark; the generation taken before lets the check
    // below notice a rebuild or removal the delegate made.
    const Change change =
        tellDelegate(pinned_[places_[std::size_t(ks)]] ? CardBoxChange::Unpin : CardBoxChange::Pin, ks);
    if (generation_ != generation || indexOf(s.get()) != ks)
        return; // the owner changed the box meanwhile
    std::vector<std::size_t> places = places_;
    makeChange(change, places);
    reorder(places);

    // The tile closes and leaves; then every tile goes to its place.
    auto weak = weakSelf(this);
    // The picture closes, the tile slides off to x -320, then settleTiles runs unless the tiles
    // were rebuilt or removed meanwhile.
    plat::View::animate(0.2, [s] { slideTilePicture(s, 0); }, [weak, s, generation](bool) {
        plat::View::animate(0.2, [s] { placeTile(s, -320, s->frame().y()); }, [weak, generation](bool) {
            auto self = weak.lock();
            if (self && self->generation_ == generation)
                self->settleTiles();
        });
    });
}

void CardBoxView::deleteSelfFromTheBox(const std::shared_ptr<MemberCardView> &s)
{
    const int k = indexOf(s.get());
    if (k < 0 || s->isBeingDeleted())
        return;
    // Marked before the delegate is told, so further taps, deletes and pins on this tile do
    // nothing.
    s->setBeingDeleted(true);
    tellDelegate(CardBoxChange::Delete, k);

    auto weak = weakSelf(this);
    const int generation = generation_;
    // The picture slides to -77.5, then off to -320, before the lists change.
    plat::View::animate(0.2, [s] { slideTilePicture(s, -77.5); }, [weak, s, generation](bool) {
        plat::View::animate(0.2, [s] { slideTilePicture(s, -320); }, [weak, s, generation](bool) {
            if (auto self = weak.lock())
                self->finishDeletion(s, generation);
        });
    });
}

void CardBoxView::finishDeletion(const std::shared_ptr<MemberCardView> &card, int generation)
{
    if (generation != generation_)
        return; // emptied or reloaded meanwhile: the lists are new
    const int k = indexOf(card.get());
    if (k < 0)
        return;
    // All three lists lose the entry together, the content shrinks by one 92-point step, and each
    // tile below takes the next lower tag and slides up into its frame.
    cunCarArray_.erase(cunCarArray_.begin() + k);
    dataArray_.erase(dataArray_.begin() + k);
    places_.erase(places_.begin() + k);
    const QSizeF size = mainScrollView_->contentSize();
    mainScrollView_->setContentSize(QSizeF(size.width(), size.height() - kTileStep));
    card->removeFromSuperview();
    for (std::size_t i = std::size_t(k); i < cunCarArray_.size(); ++i) {
        auto tile = cunCarArray_[i];
        tile->setTag(int(i));
        plat::View::animate(0.15, [tile, i] { placeTile(tile, 12.5, tileFrame(int(i)).y()); });
    }
}
