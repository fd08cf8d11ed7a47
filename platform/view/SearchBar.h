#pragma once

#include "platform/view/TextField.h"
#include "platform/view/View.h"

#include <memory>
#include <vector>

namespace plat {

class Button;
class SearchBar;

// What a search bar asks and tells its delegate; every operation is optional.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar &) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar &) {}
    virtual bool searchBarShouldEndEditing(SearchBar &) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar &) {}
    // The person changed the text (typing, deleting, the clear button).
    virtual void textDidChange(SearchBar &, const QString & /*searchText*/) {}
    virtual void searchBarSearchButtonClicked(SearchBar &) {}
    virtual void searchBarCancelButtonClicked(SearchBar &) {}
};

enum class SearchBarStyle { Default, Prominent, Minimal };

// A grey bar holding a rounded search field (a magnifier at its left, a clear button while
// editing) and, when showsCancelButton, a "取消" button at its right. The return key is the
// search key: it reports searchBarSearchButtonClicked and keeps the keyboard up.
class SearchBar : public View {
public:
    SearchBar();
    explicit SearchBar(const QRectF &frame);
    ~SearchBar() override;

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool shows, bool animated = false);
    SearchBarStyle searchBarStyle() const { return style_; }
    void setSearchBarStyle(SearchBarStyle style);
    QColor barTintColor() const { return barTint_; }
    void setBarTintColor(const QColor &color);

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<TextField> textField() const { return field_; }
    std::shared_ptr<Button> cancelButton() const { return cancel_; }

    // Further listeners after the delegate (a search display controller).
    void addObserver(std::weak_ptr<SearchBarDelegate> observer) { observers_.push_back(std::move(observer)); }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isEditing() const;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    class FieldDelegate;
    friend class FieldDelegate;
    template <class F>
    void tell(F &&f);
    void build();

    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    std::vector<std::weak_ptr<SearchBarDelegate>> observers_;
    SearchBarStyle style_ = SearchBarStyle::Default;
    QColor barTint_ = QColor(0xC9, 0xC9, 0xCE);
    bool showsCancel_ = false;
};

} // namespace plat
