#include "platform/device/RecognizerDialogView.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QCoreApplication>
#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace plat;
using namespace testing_support;

namespace {

struct DialogRecorder : RecognizerDialogDelegate {
    std::vector<std::pair<QString, bool>> results;
    std::vector<int> codes;
    void onResults(const QString &text, bool isLast) override { results.emplace_back(text, isLast); }
    void onError(int code) override { codes.push_back(code); }
};

// The dialog's editor, found as a person's keyboard would reach it.
QLineEdit *editorOf(const std::shared_ptr<View> &root)
{
    for (auto &v : findAll<View>(root))
        for (QGraphicsItem *child : v->item()->childItems())
            if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(child))
                if (auto *edit = qobject_cast<QLineEdit *>(proxy->widget()))
                    return edit;
    return nullptr;
}

class RecognizerDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        dialog = std::make_shared<RecognizerDialogView>(QPointF(160, 284));
        recorder = std::make_shared<DialogRecorder>();
        dialog->setDelegate(recorder);
        dialog->setParameter("iat", "domain");
        dialog->setParameter("asr.pcm", "asr_audio_path");
    }
    void TearDown() override { SpeechRecognizer::setEngine(nullptr); }

    std::shared_ptr<Window> window;
    std::shared_ptr<RecognizerDialogView> dialog;
    std::shared_ptr<DialogRecorder> recorder;
};

} // namespace

TEST_F(RecognizerDialogTest, WithoutAnEngineTheTypedPhraseIsTheResult)
{
    SpeechRecognizer::setEngine(nullptr);
    EXPECT_FALSE(dialog->start());
    EXPECT_EQ(dialog->superview(), window);
    EXPECT_EQ(dialog->center(), QPointF(160, 284));
    EXPECT_TRUE(findLabel(dialog, "请说话"));
    EXPECT_TRUE(dialog->isTyping());
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(recorder->codes.empty()) << "the end is told once the panel has gone";
    EXPECT_EQ(dialog->superview(), window) << "the panel stays for typing";
    EXPECT_FALSE(renderToArtifact(window, "recognizer_dialog.png").isEmpty());

    tap(findButton(dialog, "确定"));
    EXPECT_TRUE(recorder->results.empty()) << "nothing typed, nothing delivered";

    QLineEdit *edit = editorOf(dialog);
    ASSERT_TRUE(edit);
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral(" 济南 火锅"));
    QCoreApplication::sendEvent(edit, &key);
    EXPECT_EQ(dialog->typedText(), " 济南 火锅");
    ASSERT_TRUE(tap(findButton(dialog, "确定")));
    EXPECT_EQ(recorder->results, (std::vector<std::pair<QString, bool>>{{"济南 火锅", true}}));
    EXPECT_EQ(recorder->codes, (std::vector<int>{kSpeechErrorNoEngine}));
    EXPECT_FALSE(dialog->superview());

    // Started again: an empty field.
    EXPECT_FALSE(dialog->start());
    EXPECT_EQ(dialog->typedText(), "");
}

TEST_F(RecognizerDialogTest, EngineResultsReachTheDelegateThenTheEnd)
{
    auto engine = std::make_shared<ScriptedSpeechEngine>(std::vector<QString>{"济南", "济南火锅"});
    SpeechRecognizer::setEngine(engine);
    EXPECT_TRUE(dialog->start());
    EXPECT_FALSE(dialog->isTyping());
    EXPECT_FALSE(findButton(dialog, "确定") && isShown(findButton(dialog, "确定")));
    EXPECT_EQ(engine->lastParameters().value("domain").toString(), "iat");
    EXPECT_EQ(engine->lastParameters().value("asr_audio_path").toString(), "asr.pcm");
    ASSERT_TRUE(waitUntil([&] { return !recorder->codes.empty(); }));
    EXPECT_EQ(recorder->results,
              (std::vector<std::pair<QString, bool>>{{"济南", false}, {"济南火锅", true}}));
    EXPECT_EQ(recorder->codes, (std::vector<int>{0}));
    EXPECT_FALSE(dialog->superview());

    // An engine's error code goes to the delegate as it is.
    engine->setTexts({});
    engine->setEndCode(10118);
    recorder->codes.clear();
    EXPECT_TRUE(dialog->start());
    ASSERT_TRUE(waitUntil([&] { return !recorder->codes.empty(); }));
    EXPECT_EQ(recorder->codes, (std::vector<int>{10118}));
}

TEST_F(RecognizerDialogTest, CancelTakesThePanelAwayAndNothingMoreComes)
{
    for (const bool withEngine : {true, false}) {
        recorder->results.clear();
        recorder->codes.clear();
        SpeechRecognizer::setEngine(withEngine ? std::make_shared<ScriptedSpeechEngine>(std::vector<QString>{"火锅"})
                                               : nullptr);
        dialog->start();
        ASSERT_TRUE(tapNow(findButton(dialog, "取消"))); // while it listens
        EXPECT_FALSE(dialog->superview());
        EXPECT_FALSE(dialog->isListening());
        ASSERT_TRUE(waitForQuiet());
        EXPECT_TRUE(recorder->results.empty());
        // Without an engine the typing panel's end is told once it has gone.
        EXPECT_EQ(recorder->codes, withEngine ? std::vector<int>{} : std::vector<int>{kSpeechErrorNoEngine})
            << (withEngine ? "engine" : "no engine");
    }
    // cancel() itself tells nothing, with or without an engine.
    for (const bool withEngine : {true, false}) {
        recorder->codes.clear();
        SpeechRecognizer::setEngine(withEngine ? std::make_shared<ScriptedSpeechEngine>(std::vector<QString>{"火锅"})
                                               : nullptr);
        dialog->start();
        dialog->cancel();
        EXPECT_FALSE(dialog->superview());
        ASSERT_TRUE(waitForQuiet());
        EXPECT_TRUE(recorder->codes.empty()) << (withEngine ? "engine" : "no engine");
    }
}
