/*
 * Exercises the platform text field, text view, search bar and search display controller through
 * their Qt editors, as a user would reach them. Each test builds a window, adds the control,
 * attaches a recording delegate and drives it with taps, key presses, input-method commits, pastes
 * and drops from the test-support helpers. It then checks the text, the cursor, the delegate's
 * calls and the control events. FieldFixture shares one field, its FieldLog delegate and an events
 * list fed by control targets across the field tests. Table-driven tests loop over case arrays
 * under SCOPED_TRACE so a failure names its case.
 */
#include "platform/view/Button.h"
#include "platform/view/Font.h"
#include "platform/view/SearchBar.h"
#include "platform/view/SearchDisplayController.h"
#include "platform/view/TextField.h"
#include "platform/view/TextView.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace testing_support;
using plat::TextField;
using plat::TextRange;

namespace {

// Records each delegate call by name, in order, and each proposed change separately as its range
// and replacement. Each allow flag lets a test refuse beginning, ending, clearing or returning.
struct FieldLog : plat::TextFieldDelegate {
    std::vector<std::string> calls;
    std::vector<std::pair<TextRange, QString>> changes;
    bool allowBegin = true, allowEnd = true, allowClear = true, allowReturn = true;
    // When empty, every change is accepted; when set, it alone decides each change.
    std::function<bool(TextRange, const QString &)> veto;

    bool textFieldShouldBeginEditing(TextField &) override { calls.push_back("shouldBegin"); return allowBegin; }
    void textFieldDidBeginEditing(TextField &) override { calls.push_back("didBegin"); }
    bool textFieldShouldEndEditing(TextField &) override { calls.push_back("shouldEnd"); return allowEnd; }
    void textFieldDidEndEditing(TextField &) override { calls.push_back("didEnd"); }
    bool shouldChangeCharactersInRange(TextField &, TextRange range, const QString &text) override
    {
        // The change is recorded before the veto runs, so refused changes are in the log too.
        changes.emplace_back(range, text);
        return veto ? veto(range, text) : true;
    }
    bool textFieldShouldClear(TextField &) override { calls.push_back("shouldClear"); return allowClear; }
    bool textFieldShouldReturn(TextField &) override { calls.push_back("shouldReturn"); return allowReturn; }
};

struct FieldFixture : ::testing::Test {
    std::shared_ptr<plat::Window> window = std::make_shared<plat::Window>();
    // The field is 280 wide and 31 high; the side-view test derives its expected frames from these
    // sizes.
    std::shared_ptr<TextField> field = std::make_shared<TextField>(QRectF(20, 100, 280, 31));
    std::shared_ptr<FieldLog> log = std::make_shared<FieldLog>();
    std::vector<std::string> events;

    FieldFixture()
    {
        window->addSubview(field);
        field->setDelegate(log);
        // Maps each editing event mask to the label its target appends to events, so tests can
        // compare the exact sequence of control events.
        const std::pair<unsigned, const char *> names[] = {
            {plat::ControlEventEditingDidBegin, "EditingDidBegin"},
            {plat::ControlEventEditingChanged, "EditingChanged"},
            {plat::ControlEventEditingDidEnd, "EditingDidEnd"},
        };
        // Each target copies its label into a std::string it owns; it captures this so it can
        // append to the fixture's events.
        for (auto [event, name] : names)
            field->addTarget([this, n = std::string(name)](plat::Control &) { events.push_back(n); }, event);
    }
    // Calls endEditing(true) on the window before the fixture's members are released.
    ~FieldFixture() override { window->endEditing(true); }
};

} // namespace

// Typing "ab1" makes three changes and the single character one more, hence four EditingChanged
// events; the backspace is the fifth change the delegate sees.
TEST_F(FieldFixture, TypingThroughKeyEventsReachesTextAndEditingChanged)
{
    ASSERT_TRUE(tap(field));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    typeText(field, "ab1");
    typeText(field, QStringLiteral("中"));
    EXPECT_EQ(field->text(), QStringLiteral("ab1中"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "EditingChanged"), 4);
    pressBackspace(field);
    EXPECT_EQ(field->text(), "ab1");
    // The delegate saw each change as a range and its replacement.
    ASSERT_EQ(log->changes.size(), 5u);
    // The second typed key, "b", goes in at location 1 and replaces a range of length 0.
    EXPECT_EQ(log->changes[1], std::make_pair(TextRange{1, 0}, QString("b")));
    // The backspace removes the one character at location 3 and replaces it with an empty string.
    EXPECT_EQ(log->changes[4], std::make_pair(TextRange{3, 1}, QString()));

    // Setting the text is not an edit.
    events.clear();
    field->setText("set");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(log->changes.size(), 5u);
    // Typing after setText extends the new text.
    field->lineEdit()->end(false);
    typeText(field, "x");
    EXPECT_EQ(field->text(), "setx");
}

TEST_F(FieldFixture, DelegateCanVetoChanges)
{
    field->becomeFirstResponder();
    // No more than four characters, and no "x".
    log->veto = [this](TextRange range, const QString &text) {
        // The length after the change is the current length, minus the replaced range, plus the
        // insertion. With "abcd" and "e" typed at the end, that is 4 - 0 + 1 = 5, which is over 4,
        // so the key is refused.
        return !text.contains('x') && field->text().size() - range.length + text.size() <= 4;
    };
    typeText(field, "abxcdef");
    // Traced: a and b pass, x is refused by the first test, c and d pass, and e and f are refused
    // by the length test.
    EXPECT_EQ(field->text(), "abcd");
    // Only the four accepted keys fire EditingChanged; refused ones fire nothing.
    EXPECT_EQ(std::count(events.begin(), events.end(), "EditingChanged"), 4);
    // Vetoing a deletion keeps the character.
    log->veto = [](TextRange, const QString &text) { return !text.isEmpty(); };
    pressBackspace(field);
    EXPECT_EQ(field->text(), "abcd");
}

// The keyboard type is a hint to an on-screen keyboard: what a key types or an input method
// commits in one go is kept as it came, never with a character left out and its neighbours joined.
TEST_F(FieldFixture, KeyboardTypesAreHintsAndKeepWhatIsTyped)
{
    struct Case {
        plat::KeyboardType type;
        QString typed;
        Qt::InputMethodHints hints;
    };
    // Each string holds characters the hint would exclude, such as letters on a number pad, to
    // show nothing is filtered out.
    const Case cases[] = {
        {plat::KeyboardType::NumberPad, "88.8", Qt::ImhDigitsOnly},
        {plat::KeyboardType::NumberPad, "1a2-3 4", Qt::ImhDigitsOnly},
        {plat::KeyboardType::PhonePad, "+86 138*#a", Qt::ImhDialableCharactersOnly},
        {plat::KeyboardType::DecimalPad, "12.34", Qt::ImhFormattedNumbersOnly},
        {plat::KeyboardType::EmailAddress, "a@b.cn", Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase},
        {plat::KeyboardType::Default, "a 1", Qt::ImhNone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        field->setKeyboardType(c.type);
        // Each keyboard type is checked against the exact hint flags set on the underlying
        // QLineEdit.
        EXPECT_EQ(field->lineEdit()->inputMethodHints(), c.hints);
        field->setText(QString());
        typeText(field, c.typed);
        EXPECT_EQ(field->text(), c.typed) << "key by key";
        field->setText(QString());
        // The second path delivers the whole string in one input-method commit rather than as
        // separate keys.
        QInputMethodEvent commit;
        commit.setCommitString(c.typed);
        QCoreApplication::sendEvent(field->lineEdit(), &commit);
        EXPECT_EQ(field->text(), c.typed) << "in one commit";
    }
}

// A maximum length takes what fits of a change, cut where a character ends, however the change
// comes; a change of which nothing fits leaves the text, and the delegate is asked about what goes in.
TEST_F(FieldFixture, AMaximumLengthTakesWhatFitsOfEachChange)
{
    enum How { Keys, Paste, Commit };
    // Its two UTF-16 units must be kept or dropped together.
    const QString face = QString::fromUtf8("😀"); // two UTF-16 units
    // 100 copies of one combining mark. After "e", the bound of 5 keeps "e" and four marks, so the
    // cut falls between code points, not after a whole cluster.
    const QString accents = QString(100, QChar(0x0301));
    const struct {
        const char *what;
        QString before;
        int from, to; // the cursor, or the selection, where the change goes in
        How how;
        QString input, after;
        int cursor;
        QString asked; // the last replacement the delegate is asked about; null: none
    } cases[] = {
        {"keys past the bound", "", 0, 0, Keys, "abcdefg", "abcde", 5, "e"},
        {"a paste at the end", "ab", 2, 2, Paste, "123456789", "ab123", 5, "123"},
        {"a paste in the middle", "abcd", 2, 2, Paste, "XYZ", "abXcd", 3, "X"},
        {"a paste over a selection", "abcde", 0, 5, Paste, "xyz12345", "xyz12", 5, "xyz12"},
        {"an input method's commit", "", 0, 0, Commit, QStringLiteral("中文字符串们"), QStringLiteral("中文字符串"), 5,
         QStringLiteral("中文字符串")},
        {"a pair of units at the bound", "ab", 2, 2, Paste, face.repeated(3), "ab" + face, 4, face},
        {"a pair of units with one unit left", "abcd", 4, 4, Paste, face, "abcd", 4, {}},
        {"a letter with 100 marks", "", 0, 0, Paste, "e" + accents, "e" + accents.left(4), 5, "e" + accents.left(4)},
        {"a family of emoji", "a", 1, 1, Paste, QString::fromUtf8("👨‍👩‍👧") + "x", QString::fromUtf8("a👨‍"), 4,
         QString::fromUtf8("👨‍")},
    };
    // Every case runs under the same bound of 5 UTF-16 units.
    field->setMaxLength(5);
    field->becomeFirstResponder();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        field->setText(c.before);
        // setSelection takes a start and a length. Equal from and to give a bare cursor at from.
        field->lineEdit()->setSelection(c.from, c.to - c.from);
        // Both logs are cleared per case so that "asked" and the events describe only this case's
        // change.
        log->changes.clear();
        events.clear();
        switch (c.how) {
        // Keys are sent one at a time: "abcdefg" fills to "abcde", and f and g have no room, so
        // the last question asked is about "e".
        case Keys: typeText(field, c.input); break;
        case Paste:
            // The clipboard route goes through QLineEdit::paste, so pasting is cut like typing.
            QGuiApplication::clipboard()->setText(c.input);
            field->lineEdit()->paste();
            break;
        case Commit: {
            QInputMethodEvent commit;
            commit.setCommitString(c.input);
            QCoreApplication::sendEvent(field->lineEdit(), &commit);
            break;
        }
        }
        // Worked cases. Pasting "XYZ" into "abcd" has room for 1 unit, giving "abX" + "cd" with
        // the cursor at 3. One face after "abcd" needs 2 units where 1 is left, so nothing goes
        // in. The family starts "a" + man (2 units) + joiner (1 unit) = 4, and the next person
        // would need 2 more, so the cut falls after the joiner.
        EXPECT_EQ(field->text(), c.after);
        EXPECT_EQ(field->lineEdit()->cursorPosition(), c.cursor);
        // A null QString from {} means no question is expected at all, which differs from an empty
        // replacement.
        if (c.asked.isNull()) {
            EXPECT_TRUE(log->changes.empty());
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_FALSE(log->changes.empty());
            EXPECT_EQ(log->changes.back().second, c.asked);
            EXPECT_FALSE(events.empty());
        }
    }

    // Setting the text or the bound cuts it too; no bound takes any length.
    field->setText("abcdefgh");
    EXPECT_EQ(field->text(), "abcde");
    // Lowering the bound trims the text already in the field.
    field->setMaxLength(3);
    EXPECT_EQ(field->text(), "abc");
    // A bound of 0 turns the limit off.
    field->setMaxLength(0);
    field->setText("abcdefgh");
    EXPECT_EQ(field->text(), "abcdefgh");
}

TEST_F(FieldFixture, SecureEntryHidesTextInRendering)
{
    field->setText("WWWWWW");
    // The unmasked rendering, kept to compare with the masked one.
    const QImage plain = field->renderToImage(2.0);
    field->setSecureTextEntry(true);
    EXPECT_EQ(field->text(), "WWWWWW");
    // Only the display text is masked; text() still returns the real characters.
    EXPECT_FALSE(field->lineEdit()->displayText().contains('W'));
    const QImage secure = field->renderToImage(2.0);
    EXPECT_NE(plain, secure);
    // Something is drawn for the hidden characters.
    field->setText(QString());
    // The secure rendering differs from an empty field's, so the masked characters draw something
    // visible.
    EXPECT_NE(field->renderToImage(2.0), secure);
}

TEST_F(FieldFixture, ReturnKeyAsksTheDelegateAndEndsOnExit)
{
    field->becomeFirstResponder();
    log->calls.clear();
    events.clear();
    pressReturn(field); // no target for the exit: the keyboard stays
    EXPECT_EQ(log->calls, std::vector<std::string>{"shouldReturn"});
    EXPECT_TRUE(field->isFirstResponder());

    int exits = 0;
    // An EditingDidEndOnExit target now exists, so an accepted return can resign the field.
    field->addTarget([&](plat::Control &) { ++exits; }, plat::ControlEventEditingDidEndOnExit);
    log->allowReturn = false;
    // With the delegate refusing, the exit target is not called and the field keeps focus.
    pressReturn(field);
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(field->isFirstResponder());

    log->allowReturn = true;
    pressReturn(field);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isFirstResponder());
    // events was cleared before the first return, and no text changed, so the resign's
    // EditingDidEnd is the only event.
    EXPECT_EQ(events, std::vector<std::string>{"EditingDidEnd"});
    // Resigning through return asks shouldEnd and then reports didEnd, like any other way editing
    // ends.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"shouldReturn", "shouldReturn", "shouldReturn", "shouldEnd",
                                                    "didEnd"}));
}

TEST_F(FieldFixture, TapBeginsEditingAndEndEditingResigns)
{
    // A refused begin is still asked (the first shouldBegin) but produces no didBegin and no
    // focus.
    log->allowBegin = false;
    tap(field);
    EXPECT_FALSE(field->isFirstResponder());
    log->allowBegin = true;
    tap(field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(plat::View::currentFirstResponder(), field);
    EXPECT_EQ(events, std::vector<std::string>{"EditingDidBegin"});

    log->allowEnd = false;
    // endEditing(false) respects the delegate's refusal and returns false. The second shouldEnd in
    // the log comes from the accepted attempt below.
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(field->isFirstResponder());
    log->allowEnd = true;
    EXPECT_TRUE(window->endEditing(false));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(log->calls, (std::vector<std::string>{"shouldBegin", "shouldBegin", "didBegin", "shouldEnd",
                                                    "shouldEnd", "didEnd"}));
    EXPECT_EQ(events, (std::vector<std::string>{"EditingDidBegin", "EditingDidEnd"}));

    // Another field taking over ends this one's editing first; a disabled field takes no tap.
    auto other = std::make_shared<TextField>(QRectF(20, 200, 280, 31));
    window->addSubview(other);
    tap(field);
    tap(other);
    EXPECT_TRUE(other->isFirstResponder());
    // Focus moving to the other field ends this field's editing first.
    EXPECT_FALSE(field->isEditing());
    field->setEnabled(false);
    // A disabled field ignores the tap, so focus stays on the other field.
    tap(field);
    EXPECT_TRUE(other->isFirstResponder());
}

TEST_F(FieldFixture, ClearButtonShowsByModeAndClears)
{
    // Visibility is checked only after a layout pass, and with this mode the button shows only
    // while editing.
    field->setClearButtonMode(plat::TextFieldViewMode::WhileEditing);
    field->setText("hello");
    window->layoutIfNeeded();
    EXPECT_TRUE(field->clearButton()->isHidden());
    field->becomeFirstResponder();
    window->layoutIfNeeded();
    ASSERT_FALSE(field->clearButton()->isHidden());
    const QRectF textRect = field->textRectForBounds(field->bounds());
    // The text rect stops at the clear button's left edge, so text never runs under it.
    EXPECT_LE(textRect.right(), field->clearButton()->frame().left());

    // Refusing textFieldShouldClear leaves the text untouched when the button is tapped.
    log->allowClear = false;
    tap(field->clearButton());
    EXPECT_EQ(field->text(), "hello");
    log->allowClear = true;
    events.clear();
    tap(field->clearButton());
    EXPECT_EQ(field->text(), "");
    // An accepted clear is an edit and fires exactly one EditingChanged.
    EXPECT_EQ(events, std::vector<std::string>{"EditingChanged"});
    window->layoutIfNeeded();
    // The button hides once nothing is left to clear, even though the field is still editing.
    EXPECT_TRUE(field->clearButton()->isHidden()); // nothing left to clear

    field->setClearButtonMode(plat::TextFieldViewMode::UnlessEditing);
    field->setText("x");
    window->layoutIfNeeded();
    // The field is still first responder, so UnlessEditing hides the button.
    EXPECT_TRUE(field->clearButton()->isHidden());
}

TEST_F(FieldFixture, SideViewsFollowTheirModes)
{
    auto left = plat::View::make(QRectF(0, 0, 30, 30));
    auto right = plat::View::make(QRectF(0, 0, 24, 24));
    field->setLeftView(left);
    field->setLeftViewMode(plat::TextFieldViewMode::Always);
    field->setRightView(right);
    field->setRightViewMode(plat::TextFieldViewMode::WhileEditing);
    window->layoutIfNeeded();
    EXPECT_FALSE(left->isHidden());
    EXPECT_TRUE(right->isHidden());
    // The left view keeps its 30 by 30 size at x 0 and is centred vertically in the 31-high field:
    // (31 - 30) / 2 = 0.5.
    EXPECT_EQ(left->frame(), QRectF(0, 0.5, 30, 30));
    EXPECT_GE(field->textRectForBounds(field->bounds()).left(), 30);
    field->becomeFirstResponder();
    window->layoutIfNeeded();
    EXPECT_FALSE(right->isHidden());
    // The right view sits flush right at 280 - 24 = 256 and is centred at (31 - 24) / 2 = 3.5.
    EXPECT_EQ(right->frame(), QRectF(256, 3.5, 24, 24));
    EXPECT_LE(field->textRectForBounds(field->bounds()).right(), 256);
}

// A text field's and a text view's font, colour and alignment reach their Qt editors; an invalid
// colour reads back as black; aligning a text view keeps its text.
TEST(TextAttributes, ReachTheEditors)
{
    auto field = std::make_shared<TextField>(QRectF(0, 0, 200, 31));
    auto view = std::make_shared<plat::TextView>(QRectF(0, 0, 200, 100));
    view->setText("第一行");
    // Both TextField and TextView bind to a plat::TextAttributes reference, so one loop checks
    // both.
    struct Editor {
        const char *name;
        plat::TextAttributes &attributes;
        QWidget *editor;
        // The editor's alignment can also carry vertical flags, so only the horizontal bits are
        // compared.
        std::function<Qt::Alignment()> alignment;
    };
    const Editor editors[] = {
        {"field", *field, field->lineEdit(), [&] { return field->lineEdit()->alignment() & Qt::AlignHorizontal_Mask; }},
        {"view", *view, view->textEdit(), [&] { return view->textEdit()->alignment() & Qt::AlignHorizontal_Mask; }},
    };
    for (const auto &e : editors) {
        SCOPED_TRACE(e.name);
        e.attributes.setFont(plat::Font::boldSystemFontOfSize(21));
        EXPECT_EQ(e.editor->font().pixelSize(), 21);
        EXPECT_TRUE(e.editor->font().bold());
        e.attributes.setTextColor(QColor(200, 10, 20));
        EXPECT_EQ(e.editor->palette().color(QPalette::Active, QPalette::Text), QColor(200, 10, 20));
        // An invalid QColor is stored and applied as black rather than passed through.
        e.attributes.setTextColor(QColor());
        EXPECT_EQ(e.attributes.textColor(), QColor(Qt::black));
        EXPECT_EQ(e.editor->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
        // Each platform alignment is paired with the Qt flag its editor must report.
        for (auto [alignment, qt] : {std::pair{plat::TextAlignment::Right, Qt::AlignRight},
                                     std::pair{plat::TextAlignment::Center, Qt::AlignHCenter},
                                     std::pair{plat::TextAlignment::Left, Qt::AlignLeft}}) {
            e.attributes.setTextAlignment(alignment);
            EXPECT_EQ(e.attributes.textAlignment(), alignment);
            EXPECT_EQ(e.alignment(), Qt::Alignment(qt));
        }
    }
    EXPECT_EQ(view->text(), "第一行");
}

// Emoji in a one-line field and in a text view, in the app's own font, are drawn in colour by the
// colour emoji font that scripts/setup installs: without it the field drew boxes and the text
// view (写评价) blanks or boxes. The same editor without text is the control.
TEST(TextAttributes, EmojiDrawInColourInTheEditors)
{
    auto window = std::make_shared<plat::Window>();
    auto field = std::make_shared<TextField>(QRectF(20, 100, 280, 31));
    auto view = std::make_shared<plat::TextView>(QRectF(20, 150, 280, 60));
    window->addSubview(field);
    window->addSubview(view);
    struct Editor {
        const char *name;
        std::shared_ptr<plat::View> view;
        plat::TextAttributes &attributes;
        std::function<void(const QString &)> setText;
    };
    const Editor editors[] = {
        {"field", field, *field, [&](const QString &text) { field->setText(text); }},
        {"view", view, *view, [&](const QString &text) { view->setText(text); }},
    };
    // Pixels of a strong colour: an emoji's, never black text, a grey box or the white ground.
    const auto coloured = [](const QImage &image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Qt's HSV and alpha components run from 0 to 255. These thresholds keep only
                // opaque, saturated, bright pixels.
                n += c.alpha() > 200 && c.hsvSaturation() > 120 && c.value() > 120 ? 1 : 0;
            }
        return n;
    };
    for (const Editor &e : editors) {
        SCOPED_TRACE(e.name);
        e.attributes.setFont(plat::Font::systemFontOfSize(17));
        e.setText(QString());
        // The empty editor's count is the baseline, so colour from the editor's own frame or focus
        // is not credited to the emoji.
        const int blank = coloured(e.view->renderToImage(2.0));
        e.setText(QStringLiteral("好👍🎉🍎"));
        const int drawn = coloured(e.view->renderToImage(2.0));
        // The rendered image is written out, and its path is printed if the check fails.
        const QString path = renderToArtifact(e.view, QStringLiteral("emoji-%1.png").arg(e.name)); // to look at
        // The emoji must add more than 300 strongly coloured pixels over the empty editor.
        EXPECT_GT(drawn, blank + 300) << qPrintable(path);
    }
}

TEST(TextView, TypingVetoAndDidChange)
{
    auto window = std::make_shared<plat::Window>();
    auto view = std::make_shared<plat::TextView>(QRectF(10, 100, 300, 100));
    window->addSubview(view);
    struct Log : plat::TextViewDelegate {
        int changes = 0, began = 0, ended = 0;
        // A plain function pointer, so only captureless lambdas can be assigned; null means
        // accept.
        bool (*veto)(const QString &) = nullptr;
        void textViewDidChange(plat::TextView &) override { ++changes; }
        void textViewDidBeginEditing(plat::TextView &) override { ++began; }
        void textViewDidEndEditing(plat::TextView &) override { ++ended; }
        bool shouldChangeTextInRange(plat::TextView &, TextRange, const QString &text) override
        {
            return !veto || veto(text);
        }
    };
    auto log = std::make_shared<Log>();
    view->setDelegate(log);
    tap(view);
    EXPECT_TRUE(view->isFirstResponder());
    EXPECT_EQ(log->began, 1);
    typeText(view, "ab");
    // The Return key sends "\r", yet the text holds "\n". The four changes are a, b, the newline
    // and c.
    pressKey(view->textEdit(), Qt::Key_Return, "\r");
    typeText(view, "c");
    EXPECT_EQ(view->text(), "ab\nc");
    EXPECT_EQ(log->changes, 4);
    // Refusing "\n" shows that Return reaches the delegate as a newline, not as "\r".
    log->veto = [](const QString &text) { return text != "\n"; };
    pressKey(view->textEdit(), Qt::Key_Return, "\r");
    EXPECT_EQ(view->text(), "ab\nc");

    // The content grows with the text; sizeThatFits follows it.
    const double oneBlock = view->contentSize().height();
    view->setText(QString("line\n").repeated(20));
    EXPECT_EQ(log->changes, 4); // setText is not an edit
    EXPECT_GT(view->contentSize().height(), oneBlock * 5);
    // sizeThatFits at width 300 with height 0 reports exactly the content height.
    EXPECT_EQ(view->sizeThatFits(QSizeF(300, 0)).height(), view->contentSize().height());

    window->endEditing(true);
    EXPECT_EQ(log->ended, 1);
    // A view that is not editable ignores taps and does not become first responder.
    view->setEditable(false);
    tap(view);
    EXPECT_FALSE(view->isFirstResponder());
}

// A paste key or a drop puts in the text that the delegate was asked about, in place of the
// selection or at the drop's point, once; a refused one leaves the text as it was. Another program
// taking the clipboard while the delegate judges (as an X clipboard's owner changes) does not
// change what goes in. The editor's own paste puts nothing in.
TEST(TextView, PasteAndDropPutInWhatTheDelegateAllowed)
{
    auto window = std::make_shared<plat::Window>();
    auto view = std::make_shared<plat::TextView>(QRectF(10, 100, 300, 100));
    window->addSubview(view);
    struct Log : plat::TextViewDelegate {
        std::vector<std::pair<TextRange, QString>> asked;
        int changes = 0;
        bool allow = true;
        QString taken; // what another program puts on the clipboard while the change is judged
        void textViewDidChange(plat::TextView &) override { ++changes; }
        bool shouldChangeTextInRange(plat::TextView &, TextRange range, const QString &text) override
        {
            asked.emplace_back(range, text);
            // The clipboard changes after the question is asked. The expected "abcd" shows the
            // text inserted is the one the delegate judged, not the clipboard's new contents.
            if (!taken.isNull())
                QGuiApplication::clipboard()->setText(taken);
            return allow;
        }
    };
    auto log = std::make_shared<Log>();
    view->setDelegate(log);
    view->becomeFirstResponder();
    QTextEdit *edit = view->textEdit();

    enum How { Key, Drop, EditorPaste };
    const struct {
        const char *what;
        QString before;
        int from, to; // the selection, or where the drop lands
        How how;
        QString input;
        bool allow;
        QString taken, after;
        bool asked; // about (from, to - from) and the input
    } cases[] = {
        {"a paste at the end", "ab", 2, 2, Key, QStringLiteral("菜很好吃"), true, {}, QStringLiteral("ab菜很好吃"), true},
        {"a paste over a selection", "abcd", 1, 3, Key, "XY", true, {}, "aXYd", true},
        {"a paste of two lines", "ab", 1, 1, Key, "1\n2", true, {}, "a1\n2b", true},
        {"a paste refused", "ab", 2, 2, Key, "cd", false, {}, "ab", true},
        {"the clipboard taken while judged", "ab", 2, 2, Key, "cd", true, QStringLiteral("别的程序"), "abcd", true},
        {"a drop", "abcd", 2, 2, Drop, QStringLiteral("服务"), true, {}, QStringLiteral("ab服务cd"), true},
        {"a drop refused", "abcd", 2, 2, Drop, "XY", false, {}, "abcd", true},
        {"the editor's own paste", "ab", 2, 2, EditorPaste, "cd", true, {}, "ab", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        view->setText(c.before);
        // from and to set anchor and position, so a selection from 1 to 3 covers "bc".
        QTextCursor selection = edit->textCursor();
        selection.setPosition(c.from);
        selection.setPosition(c.to, QTextCursor::KeepAnchor);
        edit->setTextCursor(selection);
        // Paste cases read this clipboard text; the drop carries its own mime data instead.
        QGuiApplication::clipboard()->setText(c.input);
        *log = Log();
        log->allow = c.allow;
        log->taken = c.taken;
        switch (c.how) {
        case Key: {
            // A Ctrl+V key press is the paste route that asks the delegate.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::sendEvent(edit, &press);
            break;
        }
        case Drop: {
            // The drop point is the centre of the cursor rectangle at from, so the text lands at
            // that position.
            QTextCursor at(edit->document());
            at.setPosition(c.from);
            QMimeData dropped;
            dropped.setText(c.input);
            QDropEvent drop(edit->cursorRect(at).center(), Qt::CopyAction | Qt::MoveAction, &dropped, Qt::LeftButton,
                            Qt::NoModifier);
            // The drop goes to the viewport, where QTextEdit receives drag-and-drop events.
            QCoreApplication::sendEvent(edit->viewport(), &drop);
            break;
        }
        // Calling QTextEdit::paste directly is expected to insert nothing and ask nothing.
        case EditorPaste: edit->paste(); break;
        }
        EXPECT_EQ(view->text(), c.after);
        if (c.asked) {
            EXPECT_EQ(log->asked.size(), 1u);
            if (!log->asked.empty()) {
                EXPECT_EQ(log->asked[0].first, (TextRange{c.from, c.to - c.from}));
                EXPECT_EQ(log->asked[0].second, c.input);
            }
        } else {
            EXPECT_TRUE(log->asked.empty());
        }
        // Refused cases and the editor's own paste leave the text as it was, so they must not
        // report a change.
        const bool inserted = c.after != c.before;
        EXPECT_EQ(log->changes, inserted ? 1 : 0);
        if (inserted) {
            // The cursor ends after the inserted text: replacing "bc" in "abcd" with "XY" leaves
            // it at 1 + 2 = 3.
            EXPECT_EQ(edit->textCursor().position(), c.from + c.input.size());
        }
    }
}

namespace {
// Records each search bar delegate call by name, in order, and keeps the text from the most recent
// textDidChange.
struct BarLog : plat::SearchBarDelegate {
    std::vector<std::string> calls;
    QString lastText;
    void searchBarTextDidBeginEditing(plat::SearchBar &) override { calls.push_back("didBegin"); }
    void textDidChange(plat::SearchBar &, const QString &text) override
    {
        calls.push_back("textDidChange");
        lastText = text;
    }
    void searchBarSearchButtonClicked(plat::SearchBar &) override { calls.push_back("search"); }
    void searchBarCancelButtonClicked(plat::SearchBar &) override { calls.push_back("cancel"); }
};
} // namespace

TEST(SearchBar, ReportsTypingSearchAndCancel)
{
    auto window = std::make_shared<plat::Window>();
    auto bar = std::make_shared<plat::SearchBar>(QRectF(0, 64, 320, 44));
    window->addSubview(bar);
    auto log = std::make_shared<BarLog>();
    bar->setDelegate(log);
    bar->setPlaceholder(QStringLiteral("搜索城市"));
    // The bar passes its placeholder on to its inner text field.
    EXPECT_EQ(bar->textField()->placeholder(), QStringLiteral("搜索城市"));

    tap(bar->textField());
    EXPECT_TRUE(bar->isEditing());
    typeText(bar->textField(), "ji");
    EXPECT_EQ(bar->text(), "ji");
    EXPECT_EQ(log->lastText, "ji");
    pressReturn(bar->textField());
    // Return reports a search but, unlike a plain field, leaves editing on.
    EXPECT_TRUE(bar->isEditing()); // the search key keeps the keyboard
    EXPECT_EQ(log->calls, (std::vector<std::string>{"didBegin", "textDidChange", "textDidChange", "search"}));

    // The cancel button starts hidden.
    EXPECT_TRUE(bar->cancelButton()->isHidden());
    bar->setShowsCancelButton(true);
    window->layoutIfNeeded();
    ASSERT_FALSE(bar->cancelButton()->isHidden());
    // Once shown, the cancel button sits to the right of the text field without overlapping it.
    EXPECT_LE(bar->textField()->frame().right(), bar->cancelButton()->frame().left());
    tap(bar->cancelButton());
    EXPECT_EQ(log->calls.back(), "cancel");
}

TEST(SearchBar, DisplayControllerCoversContentsWhileSearching)
{
    auto window = std::make_shared<plat::Window>();
    // The contents are 504 high, and the 44-high bar sits at their top.
    auto contents = plat::View::make(QRectF(0, 64, 320, 504));
    window->addSubview(contents);
    auto bar = std::make_shared<plat::SearchBar>(QRectF(0, 0, 320, 44));
    contents->addSubview(bar);
    auto log = std::make_shared<BarLog>();
    bar->setDelegate(log);
    auto sdc = plat::SearchDisplayController::make(bar, contents);
    int made = 0;
    std::vector<QString> reloads;
    // The factory counts how many results views are made. The first is made only once there is
    // text, and it is then reused.
    sdc->setResultsFactory([&] {
        ++made;
        return plat::View::make();
    });
    // Each reload records the bar's text at that moment, once per text change.
    sdc->setReloadResults([&](plat::View &) { reloads.push_back(bar->text()); });

    tap(bar->textField());
    EXPECT_TRUE(sdc->isActive());
    EXPECT_TRUE(bar->showsCancelButton());
    EXPECT_EQ(made, 0); // no text yet: only the dimming cover
    typeText(bar->textField(), "ab");
    ASSERT_EQ(made, 1);
    auto results = sdc->searchResultsView();
    EXPECT_EQ(results->superview(), contents);
    // The results fill the contents below the bar: y 44 and height 504 - 44 = 460.
    EXPECT_EQ(results->frame(), QRectF(0, 44, 320, 460));
    EXPECT_EQ(reloads, (std::vector<QString>{"a", "ab"}));
    // The bar is the last subview, so it draws above the results.
    EXPECT_EQ(contents->subviews().back(), bar); // the bar stays on top

    tap(bar->cancelButton());
    EXPECT_FALSE(sdc->isActive());
    EXPECT_EQ(bar->text(), "");
    EXPECT_FALSE(bar->isEditing());
    // Cancelling removes the results view and clears the text, leaving the bar as the only subview
    // of contents.
    EXPECT_EQ(results->superview(), nullptr);
    EXPECT_EQ(contents->subviews().size(), 1u);
    EXPECT_EQ(log->calls.back(), "cancel");
}
