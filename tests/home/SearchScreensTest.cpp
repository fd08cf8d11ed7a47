/*
 * Tests for the search screens. They cover the search page's class buttons, its history and the
 * lists it opens; spoken search through a scripted engine or with no engine; leaving spoken search
 * while it listens; and the two category screens. SearchScreens extends HomeListTest. Its SetUp
 * makes sure the MyFootData table exists, empties the old-record table, and shows a plain root
 * controller so each screen under test is pushed above it. Its TearDown clears the process-wide
 * speech engine before the base teardown. openSearch pops to the root, pushes a fresh
 * SearchViewController and waits for its history table, which a refused class list leaves absent.
 * HeldSpeechEngine keeps the callbacks given to start, so a test can deliver a result after the
 * screen is gone.
 */
#include "home/ASRDialogViewController.h"
#include "home/FirstListViewController.h"
#include "home/MoreViewController.h"
#include "home/SearchViewController.h"

#include "merchants/SpecialProductViewController.h"
#include "platform/device/SpeechRecognizer.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationBar.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TableViewCell.h"
#include "platform/view/TextField.h"
#include "store/DataBase.h"
#include "tests/home/HomeListTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TextTesting.h"
#include "ui/PopupView.h"

#include <QJsonArray>
#include <QGraphicsProxyWidget>
#include <QJsonObject>
#include <QLineEdit>

using namespace testing_support;

namespace {

class SearchScreens : public HomeListTest {
protected:
    void SetUp() override
    {
        HomeListTest::SetUp();
        DataBase::sharedDataBase().createTable(QStringLiteral("MyFootData"));
        // Emptying the old-record table gives each test an empty search history; the history test
        // reads that table back after clearing.
        DataBase::sharedDataBase().deleteAllTableName(DataBase::kOldRecord);
        showRoot(std::make_shared<plat::ViewController>());
    }
    void TearDown() override
    {
        // Without this reset, an engine set by one test would stay installed for the next test.
        plat::SpeechRecognizer::setEngine(nullptr);
        HomeListTest::TearDown();
    }
    // Finishes animations, then casts the top screen; the result is null if the top screen is of
    // another type.
    template <class T>
    std::shared_ptr<T> pushed()
    {
        finishAnimations();
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    std::shared_ptr<SearchViewController> openSearch()
    {
        nav->popToRootViewControllerAnimated(false);
        auto search = std::make_shared<SearchViewController>();
        nav->pushViewController(search, false);
        finishAnimations();
        if (!waitUntil([&] { return search->historyTable() != nullptr; }))
            return nullptr;
        return search;
    }
    // Reads each row through the controller's own data-source method instead of the table's
    // visible cells, so rows outside the visible area are counted too.
    QStringList historyRows(const std::shared_ptr<SearchViewController> &search)
    {
        QStringList rows;
        auto table = search->historyTable();
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r)
            rows << search->cellForRowAtIndexPath(*table, plat::IndexPath::indexPathForRow(r, 0))->textLabel()->text();
        return rows;
    }
    // Focuses the field, types only non-empty text, then presses Return, so an empty term is still
    // submitted.
    void typeAndSearch(const std::shared_ptr<SearchViewController> &search, const QString &text)
    {
        auto field = search->searchView()->searchField();
        field->becomeFirstResponder();
        if (!text.isEmpty())
            typeText(field, text);
        pressReturn(field);
    }
};

TEST_F(SearchScreens, HistoryKeepsEveryTermOldestFirst)
{
    auto search = openSearch();
    ASSERT_TRUE(search);
    // Six classes: four and two buttons, the history under the second row.
    ASSERT_EQ(search->classButtons().size(), 6u);
    // Four 70-point buttons fit in a row of 320, and the 40 points left are split into five gaps
    // of 8. Button 5 is the second in row 2: x = 8 + 78 = 86 and y = 64 + 8 + 40 = 112.
    const double g = (320 - 280) / 5.0;
    EXPECT_EQ(search->classButtons()[5]->frame(), QRectF(g + (g + 70), 64 + g + (g + 32), 70, 32));
    // The history table starts after two button rows: 64 + 8 + 80 = 152.
    EXPECT_EQ(search->historyTable()->frame().y(), 64 + g + (g + 32) * 2);
    // Even an empty history shows its clear row.
    EXPECT_EQ(historyRows(search), QStringList({"清除历史记录"}));
    EXPECT_FALSE(renderToArtifact(window, "search.png").isEmpty());
    // The field fits between the back button and the right spacer.
    EXPECT_GE(search->searchView()->frame().x(), search->backButton()->frame().right());
    // The field must end at or before 320 − 8 − 20 = 292.
    EXPECT_LE(search->searchView()->frame().right(), 320 - 8 - 20);

    struct Step {
        const char *typed;       // typed and searched; null: tap history row `row`
        int row;
        const char *listKeyword; // the list opened
        QStringList history;     // shown when the screen opens again
    };
    // Each search appends its term, even a repeated one. Tapping a history row appends that row's
    // term again. An empty search opens a list for "" but adds nothing. In step four, row 1 holds
    // "O'Brien's 咖啡".
    const Step steps[] = {
        {"火锅", 0, "火锅", {"火锅", "清除历史记录"}},
        {"O'Brien's 咖啡", 0, "O'Brien's 咖啡", {"火锅", "O'Brien's 咖啡", "清除历史记录"}},
        {"火锅", 0, "火锅", {"火锅", "O'Brien's 咖啡", "火锅", "清除历史记录"}},
        {nullptr, 1, "O'Brien's 咖啡", {"火锅", "O'Brien's 咖啡", "火锅", "O'Brien's 咖啡", "清除历史记录"}},
        {"", 0, "", {"火锅", "O'Brien's 咖啡", "火锅", "O'Brien's 咖啡", "清除历史记录"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.listKeyword);
        const QStringList before = historyRows(search);
        // Counts the list requests before the step so the new list's request can be told apart.
        const std::size_t asked = (*server)->requestsFor("cardORActList").size();
        if (step.typed) {
            typeAndSearch(search, QString::fromUtf8(step.typed));
        } else {
            ASSERT_TRUE(tap(search->historyTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(step.row, 0))));
        }
        auto list = pushed<FirstListViewController>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->sTitle(), "搜索");
        EXPECT_EQ(list->searchStr(), step.listKeyword);
        EXPECT_TRUE(list->classId().isEmpty());
        // This list's own request, not the one of the step before.
        ASSERT_TRUE(waitUntil([&] { return (*server)->requestsFor("cardORActList").size() > asked; }));
        // The title parameter carries the keyword unchanged, including the apostrophe and the
        // space.
        EXPECT_EQ((*server)->requestsFor("cardORActList").back().value("title"), step.listKeyword);
        nav->popViewControllerAnimated(false);
        finishAnimations();
        EXPECT_EQ(historyRows(search), before); // the list shown is the one read at opening
        // A fresh screen reads the history again from the database.
        search = openSearch();
        ASSERT_TRUE(search);
        EXPECT_EQ(historyRows(search), step.history);
    }

    // Clearing empties the list at once, without its clear row; reopening shows the clear row.
    const int last = search->historyTable()->numberOfRowsInSection(0) - 1;
    // Scrolls the last row into view so that its cell exists for the tap.
    search->historyTable()->scrollToRowAtIndexPath(plat::IndexPath::indexPathForRow(last, 0),
                                                   plat::TableViewScrollPosition::Bottom, false);
    ASSERT_TRUE(tap(search->historyTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(last, 0))));
    EXPECT_TRUE(historyRows(search).isEmpty());
    // The clear row empties the stored history too, not just the table.
    EXPECT_TRUE(DataBase::sharedDataBase().selecetItem(nullptr, DataBase::kOldRecord).isEmpty());
    search = openSearch();
    EXPECT_EQ(historyRows(search), QStringList({"清除历史记录"}));
}

TEST_F(SearchScreens, ClassesAndTheMicrophoneOpenTheirScreens)
{
    auto search = openSearch();
    ASSERT_TRUE(search);
    // The class list is asked for with act=searchClass alone.
    EXPECT_EQ((*server)->requestsFor("searchClass").front().query, (QList<QPair<QString, QString>>{{"act", "searchClass"}}));
    // In the seed, button 1 is "休闲娱乐" with class id "2".
    ASSERT_TRUE(tap(search->classButtons()[1]));
    auto list = pushed<FirstListViewController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->sTitle(), "休闲娱乐");
    EXPECT_EQ(list->classId(), "2");
    EXPECT_TRUE(list->hidesBottomBarWhenPushed());
    nav->popViewControllerAnimated(false);
    finishAnimations();
    // Tapping the microphone pushes the spoken-search screen.
    ASSERT_TRUE(tap(search->searchView()->micView()));
    EXPECT_TRUE(pushed<ASRDialogViewController>());

    // A refused class list leaves only the search field, which still works.
    (*server)->script("searchClass", sample::Reply::json({{"status", "202"}}));
    nav->popToRootViewControllerAnimated(false);
    auto bare = std::make_shared<SearchViewController>();
    nav->pushViewController(bare, false);
    finishAnimations();
    // The second searchClass request is the one from the new screen.
    ASSERT_TRUE(waitUntil([&] { return (*server)->requestsFor("searchClass").size() == 2; }));
    ASSERT_TRUE(waitForQuiet());
    // With status 202, neither the history table nor any class button is built.
    EXPECT_FALSE(bare->historyTable());
    EXPECT_TRUE(bare->classButtons().empty());
    typeAndSearch(bare, "KTV");
    EXPECT_TRUE(pushed<FirstListViewController>());
}

TEST_F(SearchScreens, SpokenSearchOpensTheListForEachText)
{
    // The scripted engine reports the given texts as results when it starts.
    auto engine = std::make_shared<plat::ScriptedSpeechEngine>(std::vector<QString>{"济南火锅"});
    plat::SpeechRecognizer::setEngine(engine);
    auto asr = std::make_shared<ASRDialogViewController>();
    nav->pushViewController(asr, false);
    finishAnimations();
    EXPECT_EQ(asr->title(), "搜索");
    EXPECT_TRUE(findLabel(asr->view(), "点我开始说话哦亲"));
    auto first = asr->recognizerView();
    ASSERT_TRUE(first);
    // The recogniser is set up with these four parameters.
    EXPECT_EQ(first->parameter("domain"), "iat");
    EXPECT_EQ(first->parameter("asr_audio_path"), "asr.pcm");
    EXPECT_EQ(first->parameter("asr_ptt"), "0");
    EXPECT_EQ(first->parameter("result_type"), "plain");
    EXPECT_FALSE(renderToArtifact(window, "spoken-search.png").isEmpty());

    struct Case {
        std::vector<QString> texts;
        QStringList lists; // keywords of the lists pushed
        int code;
    };
    // Each case lists the texts the engine reports, the keywords of the lists expected in push
    // order, and the end code. An empty text pushes nothing, two texts push two lists, and no text
    // with code 10118 pushes nothing. In the last case, 63 characters, an emoji and one more
    // character are cut after the 63 characters.
    const Case cases[] = {
        {{"济南火锅"}, {"济南火锅"}, 0},
        {{""}, {}, 0},
        {{"美食", "美食广场"}, {"美食", "美食广场"}, 0},
        {{}, {}, 10118},
        // A keyword stops where the server's bound does, between two characters.
        {{QString(63, u'长') + QString::fromUtf8("😀") + "尾"}, {QString(63, u'长')}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lists.join("|").toStdString());
        // Returns to the spoken-search screen for each case, so only this case's lists are
        // counted.
        nav->popToViewController(asr, false);
        finishAnimations();
        auto recognizer = asr->recognizerView();
        engine->setTexts(c.texts);
        engine->setEndCode(c.code);
        // The start count proves that one tap starts the engine exactly once.
        const int starts = engine->startCount();
        ASSERT_TRUE(tap(asr->voiceButton()));
        EXPECT_EQ(engine->startCount(), starts + 1);
        EXPECT_EQ(engine->lastParameters().value("asr_audio_path").toString(), "asr.pcm");
        // The pop view appears when recognition ends, and its text carries the end code.
        ASSERT_TRUE(waitUntil([&] { return asr->popView()->superview() != nullptr; }));
        finishAnimations();
        EXPECT_EQ(asr->popView()->textLabel()->text(), QString("识别结束,错误码:%1").arg(c.code));
        QStringList lists;
        // Collects the keywords of every list screen in the stack, in push order.
        for (const auto &screen : nav->viewControllers())
            if (auto list = std::dynamic_pointer_cast<FirstListViewController>(screen)) {
                EXPECT_EQ(list->sTitle(), "搜索");
                lists << list->searchStr();
            }
        EXPECT_EQ(lists, c.lists);
        if (!c.lists.isEmpty()) {
            // Back on the screen: a new recogniser.
            nav->popToViewController(asr, false);
            finishAnimations();
            EXPECT_NE(asr->recognizerView(), recognizer);
        }
    }
    const auto lists = (*server)->requestsFor("cardORActList");
    ASSERT_FALSE(lists.empty());
    // The server receives the same cut keyword that the list shows.
    EXPECT_EQ(lists.back().value("title"), QString(63, u'长')) << "sent as the list shows it";
    // Spoken searches add nothing to the search history.
    EXPECT_TRUE(DataBase::sharedDataBase().selecetItem(nullptr, DataBase::kOldRecord).isEmpty());
}

// The screen lays out below an opaque bar (the hint 70 points under it); without a speech engine
// the end's code shows once the typing panel has gone, not under it.
TEST_F(SearchScreens, SpokenSearchSitsBelowItsBarAndShowsTheEndAboveThePanel)
{
    // With no engine, the recogniser shows a typing panel instead, and each end reports code
    // 20001.
    plat::SpeechRecognizer::setEngine(nullptr);
    auto bar = nav->navigationBar();
    // The bar is translucent before the screen opens, opaque while it is shown, and translucent
    // again after leaving it.
    ASSERT_TRUE(bar->isTranslucent());
    auto asr = std::make_shared<ASRDialogViewController>();
    nav->pushViewController(asr, false);
    finishAnimations();
    EXPECT_FALSE(bar->isTranslucent());
    auto hint = findLabel(asr->view(), "点我开始说话哦亲");
    ASSERT_TRUE(hint);
    const QRectF barFrame = bar->convertRectToView(bar->bounds(), nullptr);
    // In window coordinates, the hint's top is exactly 70 points below the bar's bottom.
    EXPECT_DOUBLE_EQ(hint->convertRectToView(hint->bounds(), nullptr).top(), barFrame.bottom() + 70);

    for (const char *button : {"取消", "确定"}) {
        SCOPED_TRACE(button);
        nav->popToViewController(asr, false);
        finishAnimations();
        // Removes the pop view left over from the previous round so its new appearance can be
        // seen.
        asr->popView()->removeFromSuperview();
        ASSERT_TRUE(tap(asr->voiceButton()));
        auto panel = asr->recognizerView();
        ASSERT_TRUE(panel->isTyping());
        ASSERT_TRUE(isShown(panel));
        EXPECT_FALSE(asr->popView()->superview()) << "nothing under the panel";
        if (QString(button) == "确定") {
            // The panel's text field is a QLineEdit inside a QGraphicsProxyWidget. This searches
            // the child items of every view in the panel and keeps the first one found.
            QLineEdit *edit = nullptr;
            for (auto &v : findAll<plat::View>(panel))
                for (QGraphicsItem *child : v->item()->childItems())
                    if (auto *proxy = dynamic_cast<QGraphicsProxyWidget *>(child))
                        edit = edit ? edit : qobject_cast<QLineEdit *>(proxy->widget());
            ASSERT_TRUE(edit);
            typeText(edit, "火锅");
        }
        // Either button takes the panel away, and only after that does the end's code show.
        ASSERT_TRUE(tap(findButton(panel, button)));
        EXPECT_FALSE(panel->superview());
        ASSERT_TRUE(waitUntil([&] { return asr->popView()->superview() != nullptr; }));
        EXPECT_EQ(asr->popView()->textLabel()->text(), "识别结束,错误码:20001");
        if (QString(button) == "取消") {
            EXPECT_EQ(nav->topViewController(), asr);
            EXPECT_EQ(asr->popView()->window(), window); // on the screen, fading out
            EXPECT_FALSE(renderToArtifact(window, "spoken-search-no-engine.png").isEmpty());
        }
    }
    nav->popToRootViewControllerAnimated(false);
    finishAnimations();
    EXPECT_TRUE(bar->isTranslucent()) << "the bar is given back";
}

// An engine that listens until told: it keeps the callbacks and notes a cancel.
class HeldSpeechEngine : public plat::SpeechEngine {
public:
    // Ignores the parameters and only stores the callbacks, so nothing is heard until hear is
    // called.
    void start(const QVariantMap &, Callbacks callbacks) override { callbacks_ = std::move(callbacks); }
    void stop() override {}
    void cancel() override { cancelled = true; }
    // Delivers the text as a final result and then ends with code 0 and an empty message, each
    // only if that callback was set.
    void hear(const QString &text)
    {
        if (callbacks_.result)
            callbacks_.result(text, true);
        if (callbacks_.end)
            callbacks_.end(0, QString());
    }
    bool cancelled = false;

private:
    Callbacks callbacks_;
};

TEST_F(SearchScreens, LeavingSpokenSearchStopsItsRecogniser)
{
    auto engine = std::make_shared<HeldSpeechEngine>();
    plat::SpeechRecognizer::setEngine(engine);
    auto asr = std::make_shared<ASRDialogViewController>();
    nav->pushViewController(asr, false);
    finishAnimations();
    ASSERT_TRUE(tap(asr->voiceButton()));
    auto recognizer = asr->recognizerView();
    // The recogniser keeps listening because the engine holds the callbacks and never ends by
    // itself.
    ASSERT_TRUE(recognizer->isListening());
    EXPECT_FALSE(engine->cancelled);

    // Popping the screen must cancel the engine, stop listening and remove the recogniser view.
    nav->popViewControllerAnimated(false);
    finishAnimations();
    EXPECT_TRUE(engine->cancelled);
    EXPECT_FALSE(recognizer->isListening());
    EXPECT_FALSE(recognizer->superview());
    // Whatever the engine still says opens nothing.
    engine->hear("火锅");
    ASSERT_TRUE(waitForQuiet());
    // Only the root remains, no pop view is shown, and no list request was sent.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(asr->popView()->superview());
    EXPECT_TRUE((*server)->requestsFor("cardORActList").empty());
}

TEST_F(SearchScreens, MoreCategoriesLayOutGroupPanels)
{
    auto more = std::make_shared<MoreViewController>();
    nav->pushViewController(more, false);
    finishAnimations();
    // dic becomes a JSON object once the cates reply has come.
    ASSERT_TRUE(waitUntil([&] { return more->dic().isObject(); }));
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(more->view()); }));
    EXPECT_EQ(more->title(), "更多分类");
    EXPECT_EQ((*server)->requestsFor("cates").front().query, (QList<QPair<QString, QString>>{{"act", "cates"}}));
    // Seeded groups of 3, 2, 2, 2, 2, 2 sub-categories: one row each, 115 high.
    auto panels = findAll<MoreSelectView>(more->mainScrollView());
    ASSERT_EQ(panels.size(), 6u);
    // Panel 1 starts at 115, directly under panel 0.
    EXPECT_EQ(panels[1]->frame(), QRectF(0, 115, 320, 115));
    // 15 + 6 · 115 = 705.
    EXPECT_EQ(more->mainScrollView()->contentSize(), QSizeF(320, 15 + 6 * 115));
    waitForPictures(window);
    EXPECT_FALSE(renderToArtifact(window, "more-categories.png").isEmpty());

    // The height is 65 plus 50 for each row of up to three sub-categories: 0 gives 65, 3 one row
    // (115), 4 two rows (165) and 7 three rows (215).
    for (auto [count, height] : {std::pair{0, 65.0}, {3, 115.0}, {4, 165.0}, {7, 215.0}})
        EXPECT_EQ(MoreSelectView::heightFor(count), height) << count;

    // In the seed, "电影" in panel 1 has class id "202".
    ASSERT_TRUE(tap(findButton(panels[1], "电影")));
    auto list = pushed<FirstListViewController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->sTitle(), "电影");
    EXPECT_EQ(list->classId(), "202");
    EXPECT_TRUE(list->hidesBottomBarWhenPushed());

    // A refused reply: the toast and an empty screen.
    (*server)->script("cates", sample::Reply::json({{"status", "202"}}));
    auto empty = std::make_shared<MoreViewController>();
    nav->pushViewController(empty, false);
    finishAnimations();
    // Waits for the "暂无更多分类" toast to appear.
    ASSERT_TRUE(waitToast(empty->view(), "暂无更多分类"));
    EXPECT_TRUE(findAll<MoreSelectView>(empty->mainScrollView()).empty());
}

TEST_F(SearchScreens, TheOlderCategoryListOpensByRowState)
{
    (*server)->script("category", sample::Reply::json(
                                      {{"status", "200"},
                                       {"dataList", QJsonArray{QJsonObject{{"id", "1"}, {"title", "美食"}, {"image", "upload/type/1.png"}, {"state", "0"}},
                                                               QJsonObject{{"id", "2"}, {"title", "活动"}, {"image", "upload/type/2.png"}, {"state", "1"}},
                                                               QJsonObject{{"id", "3"}, {"title", "敬请期待"}, {"image", "upload/type/3.png"}, {"state", "10"}}}}}));
    // The scripted rows have the states "0", "1" and "10". State 0 opens a list for the row's id
    // and title, state 1 opens SpecialProductViewController with type "1", and state 10 opens
    // nothing.
    auto older = std::make_shared<FirstMoreViewController>();
    nav->pushViewController(older, false);
    finishAnimations();
    ASSERT_TRUE(waitUntil([&] { return older->dataArray().size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(older->view()); }));
    EXPECT_EQ(older->title(), "更多分类");
    auto rowCell = [&](int row) { return older->tableView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)); };

    // Tapping the state-10 row leaves the category screen on top.
    ASSERT_TRUE(tap(rowCell(2)));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), older);
    ASSERT_TRUE(tap(rowCell(1)));
    auto activities = pushed<SpecialProductViewController>();
    ASSERT_TRUE(activities);
    EXPECT_EQ(activities->type(), "1");
    nav->popViewControllerAnimated(false);
    finishAnimations();
    ASSERT_TRUE(tap(rowCell(0)));
    auto list = pushed<FirstListViewController>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->sTitle(), "美食");
    EXPECT_EQ(list->classId(), "1");
}

} // namespace
