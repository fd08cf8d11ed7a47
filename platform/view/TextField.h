#pragma once

#include "platform/core/Image.h"
#include "platform/view/Control.h"
#include "platform/view/Label.h"

#include <QFont>

#include <memory>

class QGraphicsProxyWidget;
class QLineEdit;

namespace plat {

class Button;
class TextField;

// A span of text in UTF-16 positions.
struct TextRange {
    int location = 0;
    int length = 0;
    bool operator==(const TextRange &) const = default;
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class KeyboardType { Default, NumberPad, PhonePad, EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

// What a text field asks and tells its delegate. Every operation is optional: the defaults
// allow everything and do nothing.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField &) { return true; }
    virtual void textFieldDidBeginEditing(TextField &) {}
    virtual bool textFieldShouldEndEditing(TextField &) { return true; }
    virtual void textFieldDidEndEditing(TextField &) {}
    // Asked before a typed, pasted or deleted change is made; false keeps the old text.
    virtual bool shouldChangeCharactersInRange(TextField &, TextRange /*range*/, const QString & /*replacement*/)
    {
        return true;
    }
    virtual bool textFieldShouldClear(TextField &) { return true; }
    virtual bool textFieldShouldReturn(TextField &) { return true; }
};

// One line of editable text: a real QLineEdit in a QGraphicsProxyWidget, so typing, selection,
// the clipboard and input methods work. A tap makes it the first responder and gives the editor
// Qt's focus; resigning takes the focus away. Sends EditingDidBegin, EditingChanged (typed
// changes and the clear button, not setText), EditingDidEnd and, on the return key when the
// delegate's textFieldShouldReturn agrees, EditingDidEndOnExit (a field with a target for it
// then resigns, as the phone's keyboard does). The placeholder is drawn grey while the text is
// empty. The keyboard type only tells an on-screen keyboard what to offer (Qt's input-method
// hints): the field keeps whatever a keyboard types or a paste brings, as a phone's field does
// under a hardware keyboard, so a screen that wants a number checks the text it reads.
// A maximum length bounds the text in UTF-16 units: of a change that would pass it (a key, a
// paste, an input method's commit) what fits goes in, cut where a character ends
// (plat::characterCut), and the rest is dropped, as a phone's field with a maximum length does;
// a change of which nothing fits leaves the text as it was. A change that brings a control
// character (a line break, a tab, a NUL) is refused whole: one line holds none, and nothing is
// joined around what was dropped. The delegate is asked about what goes in. setText() and
// setMaxLength() cut the text the same way.
class TextField : public Control, public TextAttributes {
public:
    TextField();
    explicit TextField(const QRectF &frame);
    ~TextField() override;

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    // Drawn under the text when the border style is not the rounded rectangle.
    ImagePtr background() const { return background_; }
    void setBackground(const ImagePtr &image);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type);
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    TextFieldViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(const std::shared_ptr<View> &view);
    TextFieldViewMode leftViewMode() const { return leftMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(const std::shared_ptr<View> &view);
    TextFieldViewMode rightViewMode() const { return rightMode_; }
    void setRightViewMode(TextFieldViewMode mode);
    // 0: no bound but the editor's own (32,767 units).
    qsizetype maxLength() const { return maxLength_; }
    void setMaxLength(qsizetype length);
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBegin_ = clears; }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    // Editing since it became first responder (and still first responder).
    bool isEditing() const { return editing_ && isFirstResponder(); }
    void setEnabled(bool enabled) override;

    // The rectangles of the parts, in bounds coordinates.
    QRectF textRectForBounds(const QRectF &bounds) const;
    QRectF clearButtonRectForBounds(const QRectF &bounds) const;
    QRectF leftViewRectForBounds(const QRectF &bounds) const;
    QRectF rightViewRectForBounds(const QRectF &bounds) const;

    // The embedded editor (for tests and input helpers).
    QLineEdit *lineEdit() const { return edit_; }
    std::shared_ptr<Button> clearButton() const { return clearButton_; }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void endTracking(const Touch &touch) override;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;
    void draw(QPainter &painter, const QRectF &rect) override;

protected:
    void textAttributeChanged(Attribute attribute) override;

private:
    class Validator;
    friend class Validator;
    void build();
    void attach(const std::shared_ptr<View> &view);
    void applyPalette();
    void applyKeyboardType();
    bool showsFor(TextFieldViewMode mode) const;
    void userEdited();
    void returnPressed();
    void clearTapped();
    void focusGained();

    QGraphicsProxyWidget *proxy_ = nullptr;
    QLineEdit *edit_ = nullptr;
    Validator *validator_ = nullptr;
    QString lastText_; // the text before the change being validated
    bool programmatic_ = false;
    bool validating_ = false;
    std::shared_ptr<Button> clearButton_;
    std::shared_ptr<View> leftView_, rightView_;
    std::weak_ptr<TextFieldDelegate> delegate_;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    ImagePtr background_;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
    TextFieldViewMode leftMode_ = TextFieldViewMode::Never;
    TextFieldViewMode rightMode_ = TextFieldViewMode::Never;
    bool secure_ = false;
    bool editing_ = false;
    bool clearsOnBegin_ = false;
    qsizetype maxLength_ = 0;
};

} // namespace plat
