#pragma once

#include "platform/view/Label.h"
#include "platform/view/TextField.h"
#include "platform/view/View.h"

#include <QFont>
#include <QTextCursor>

#include <memory>

class QGraphicsProxyWidget;
class QTextEdit;

namespace plat {

class TextView;

// What a text view asks and tells its delegate; every operation is optional.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView &) { return true; }
    virtual void textViewDidBeginEditing(TextView &) {}
    virtual bool textViewShouldEndEditing(TextView &) { return true; }
    virtual void textViewDidEndEditing(TextView &) {}
    virtual void textViewDidChange(TextView &) {}
    // Asked before a typed, pasted or deleted change; false keeps the text as it is.
    virtual bool shouldChangeTextInRange(TextView &, TextRange /*range*/, const QString & /*replacement*/)
    {
        return true;
    }
};

// Several lines of plain text that scroll: a real QTextEdit in a QGraphicsProxyWidget. A tap
// makes an editable text view the first responder; a drag while not editing and the mouse wheel
// scroll it. textViewDidChange follows changes the person makes (not setText). A paste key or a
// drop puts in the text that the delegate was asked about, read once from the clipboard or the
// drop; nothing else pastes. A maximum length bounds the text in UTF-16 units: of a paste or a
// drop that would pass it what fits goes in, cut where a character ends (plat::characterCut), as
// a text field does; a key or an input method's commit that does not fit is refused, and so is a
// change of which nothing fits. The delegate is asked about what goes in. setText() cuts the same way.
class TextView : public View, public TextAttributes {
public:
    TextView();
    explicit TextView(const QRectF &frame);
    ~TextView() override;

    QString text() const;
    void setText(const QString &text);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    // 0: no bound.
    qsizetype maxLength() const { return maxLength_; }
    void setMaxLength(qsizetype length);

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The size of the laid-out text at the current width, insets included.
    QSizeF contentSize() const;
    double contentOffsetY() const;
    void setContentOffsetY(double y);
    // Width kept; height that shows all the text.
    QSizeF sizeThatFits(const QSizeF &size) const override;

    QTextEdit *textEdit() const { return edit_; }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void touchesBegan(const std::vector<Touch> &touches) override;
    void touchesMoved(const std::vector<Touch> &touches) override;
    void touchesEnded(const std::vector<Touch> &touches) override;
    void touchesCancelled(const std::vector<Touch> &touches) override;
    void wheelScrolled(const QPointF &delta) override;
    void layoutSubviews() override;

protected:
    void textAttributeChanged(Attribute attribute) override;

private:
    class Editor;
    class Filter;
    void build();
    void applyPalette();
    bool allowChange(TextRange range, const QString &replacement);
    // Puts `text` in place of what `cursor` selects once the delegate allows it; empty text does nothing.
    void insertText(QTextCursor cursor, const QString &text);

    QGraphicsProxyWidget *proxy_ = nullptr;
    QTextEdit *edit_ = nullptr;
    Filter *filter_ = nullptr;
    std::weak_ptr<TextViewDelegate> delegate_;
    bool editable_ = true;
    bool scrollEnabled_ = true;
    bool programmatic_ = false;
    bool dragged_ = false;
    qsizetype maxLength_ = 0;
};

} // namespace plat
