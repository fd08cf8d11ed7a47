#pragma once

#include "platform/view/TextField.h"
#include "platform/view/View.h"

#include <QString>

#include <memory>

// What the search field tells its delegate; both operations are optional.
class HeadSearchViewDelegate {
public:
    virtual ~HeadSearchViewDelegate() = default;
    // The search key with the field's text (empty too); the field is cleared afterwards. A
    // delegate that leaves this out gets nothing and the text stays in the field.
    virtual void startSearchContent(const QString &text)
    {
        (void)text;
        leftOut_ = true;
    }
    // The microphone was tapped.
    virtual void jumpToYUYin() {}

private:
    friend class HeadSearchView;
    bool leftOut_ = false; // set by the default startSearchContent
};

// The rounded white search field of the navigation bar: a magnifier at the left, the placeholder
// "搜商家", a microphone at the right that starts spoken search. It reports the typed words on
// the keyboard's search key and a tap on the microphone.
class HeadSearchView : public plat::View, public plat::TextFieldDelegate {
public:
    explicit HeadSearchView(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<HeadSearchView> initWithFrame(const QRectF &frame);

    std::shared_ptr<plat::TextField> searchField() const { return searchField_; }
    // The microphone image view (its tap sends jumpToTheXunFei).
    std::shared_ptr<plat::View> micView() const { return micView_; }
    std::shared_ptr<HeadSearchViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<HeadSearchViewDelegate> &delegate) { delegate_ = delegate; }

    bool textFieldShouldReturn(plat::TextField &field) override;
    void jumpToTheXunFei();
    // Closes the keyboard and reports the text; the field keeps it.
    void search();

private:
    void build();
    // Sends startSearchContent; false when the delegate leaves it out (or there is none).
    bool sendSearch(const QString &text);

    std::shared_ptr<plat::TextField> searchField_;
    std::shared_ptr<plat::View> micView_;
    std::weak_ptr<HeadSearchViewDelegate> delegate_;
};
