// Typed fields whose value the server bounds stop at that bound as they are typed, so what is sent
// (and kept) is what the field shows, and the server never refuses it for its length.
#include "cards/BindViewController.h"
#include "cards/UpMyCardViewController.h"
#include "home/FirstListViewController.h"
#include "home/SearchViewController.h"
#include "platform/device/ImagePickerController.h"
#include "platform/view/TextField.h"
#include "store/DataBase.h"
#include "tests/support/AppTesting.h"
#include "tests/support/HudTesting.h"
#include "tools/sample-server/ActionFields.h"
#include "tools/sample-server/Multipart.h"
#include "ui/FieldBounds.h"

#include <QImage>

#include <functional>

using namespace testing_support;

namespace {

class FieldBounds : public SignedInApp {
protected:
    template <class Screen>
    std::shared_ptr<Screen> push(const std::shared_ptr<Screen> &screen, int tab)
    {
        app->mainVC()->setSelectedIndex(tab);
        tabNav(tab)->pushViewController(screen, false);
        finishAnimations();
        return screen;
    }
    // A picture for one of the upload's photo slots, through its sheet and the picker.
    void pickPhoto(const std::shared_ptr<UpMyCardViewController> &screen, bool left, QColor colour)
    {
        ASSERT_TRUE(tap(left ? screen->leftBtn() : screen->rightBtn()));
        ASSERT_TRUE(finishAnimations());
        ASSERT_TRUE(tapActionSheetButton(QStringLiteral("相册")));
        ASSERT_TRUE(finishAnimations());
        auto picker = std::dynamic_pointer_cast<plat::ImagePickerController>(screen->presentedViewController());
        ASSERT_TRUE(picker);
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(colour);
        picker->pick(picture);
        ASSERT_TRUE(finishAnimations());
    }
    // The last value of `key` the server got with `act`, from the query or the form.
    QString sent(const QString &act, const QString &key)
    {
        const auto requests = requestsFor(act);
        if (requests.empty())
            return {};
        const sample::Request &r = requests.back();
        if (r.has(key))
            return r.value(key);
        QList<sample::FormPart> parts;
        if (sample::parseMultipart(r.header("content-type"), r.body, &parts))
            for (const auto &p : parts)
                if (p.name == key)
                    return QString::fromUtf8(p.data);
        return {};
    }
};

TEST_F(FieldBounds, TypingPastTheServersBoundStopsInTheFieldAndSendsWhatShows)
{
    struct Row {
        const char *field;
        QString typed;
        qsizetype bound;
        const char *act;
        const char *key;
        // Opens the screen with the field (the form's other fields filled), or null.
        std::function<std::shared_ptr<plat::TextField>()> open;
        std::function<void()> submit;
    };
    std::shared_ptr<SearchViewController> search;
    std::shared_ptr<UpMyCardViewController> upload;
    std::shared_ptr<BindViewController> bind;
    std::shared_ptr<QORLoginViewController> login;
    // The card photo form, its photos taken and the other of its name and number filled; the
    // field of the number, or of the name.
    const auto openUpload = [&](bool number) -> std::shared_ptr<plat::TextField> {
        upload = push(std::make_shared<UpMyCardViewController>(), 2);
        typeText(number ? upload->textField1() : upload->textField2(), number ? "泉映影城会员卡" : "WD 0531 7788");
        pickPhoto(upload, true, Qt::red);
        pickPhoto(upload, false, Qt::blue);
        return number ? upload->textField2() : upload->textField1();
    };
    const Row rows[] = {
        {"搜索 keyword", QStringLiteral("泉城路火锅").repeated(14), kMaxNameFieldLength, "cardORActList", "title",
         [&] {
             search = push(std::make_shared<SearchViewController>(), 0);
             EXPECT_TRUE(waitUntil([&] { return search->historyTable() != nullptr; }));
             auto field = search->searchView()->searchField();
             field->becomeFirstResponder();
             return field;
         },
         [&] { pressReturn(search->searchView()->searchField()); }},
        {"拍照存卡 card name", QStringLiteral("泉映影城会员卡").repeated(10), kMaxNameFieldLength, "uploadCard", "title",
         [&] { return openUpload(false); }, [&] { upload->subMite(); }},
        {"拍照存卡 card number", QStringLiteral("6228 0531 7788 ").repeated(19), kMaxCodeFieldLength, "uploadCard", "code",
         [&] { return openUpload(true); }, [&] { upload->subMite(); }},
        {"推荐卡 merchant name", QStringLiteral("泉城路百货商场").repeated(6), kMaxPhoneFieldLength, "recommend", "mobile",
         [&] {
             bind = std::make_shared<BindViewController>();
             bind->setType("1");
             bind->setCId("3");
             bind->setCardId("6228 3701");
             push(bind, 2);
             typeText(bind->textField3(), "常去");
             return bind->textField1();
         },
         [&] { bind->submite(); }},
        {"登录 phone", QString(40, '9'), kMaxPhoneFieldLength, "plogin", "username",
         [&]() -> std::shared_ptr<plat::TextField> {
             signIn(false);
             if (!tapTab(app->mainVC(), 2) || !finishAnimations())
                 return nullptr;
             login = presentedLogin(app->mainVC());
             if (!login)
                 return nullptr;
             typeText(testing_support::loginField(login, 1), "123456");
             return testing_support::loginField(login, 0);
         },
         [&] { tap(findButton(login->view(), "登录")); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.field);
        ASSERT_GT(row.typed.size(), row.bound);
        // The app's bound is the server's for the field.
        EXPECT_EQ(row.bound, sample::maxFieldLength(sample::fieldKind(row.act, row.key)));
        auto field = row.open();
        ASSERT_TRUE(field);
        typeText(field, row.typed);
        typeText(field, "z"); // nothing more goes in
        const QString kept = row.typed.left(row.bound);
        EXPECT_EQ(field->text(), kept);

        const std::size_t before = requestsFor(row.act).size();
        row.submit();
        ASSERT_TRUE(waitUntil([&] { return requestsFor(row.act).size() == before + 1; }));
        EXPECT_EQ(sent(row.act, row.key), kept);
        ASSERT_TRUE(waitUntil([&] { return !overlayShown(app->window()); }));
        EXPECT_FALSE(renderToArtifact(app->window(), QStringLiteral("field-bound-%1-%2.png").arg(row.act, row.key)).isEmpty());
    }

    // The search's list asks for the keyword as typed, and the history keeps it whole.
    auto list = std::dynamic_pointer_cast<FirstListViewController>(tabNav(0)->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->searchStr(), rows[0].typed.left(kMaxNameFieldLength));
    const QList<DataItem> history = DataBase::sharedDataBase().selecetItem(nullptr, DataBase::kOldRecord);
    ASSERT_FALSE(history.isEmpty());
    EXPECT_EQ(history.back().title(), rows[0].typed.left(kMaxNameFieldLength));
    // The card photo upload was stored, not refused for its title's length.
    EXPECT_TRUE(waitToast(upload->view(), "上传成功"));
}

} // namespace
