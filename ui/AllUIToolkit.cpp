/*
 * Holds stateless builders for bar items, backgrounds, the hub scroll area, coloured labels and
 * separators, plus two computations: date arithmetic and a sort of records by distance. None of
 * them keeps state between calls; each view is built, configured and returned, or added to the
 * view it is given.
 */
#include "ui/AllUI.h"

#include "platform/core/Image.h"
#include "platform/core/Json.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "ui/BarButtons.h"

#include <QDate>

std::shared_ptr<plat::BarButtonItem> AllUI::getTheBarButtonItemImg(const QString &imageName, plat::Control::Action action,
                                                                   const QSizeF &size)
{
    return plat::BarButtonItem::withCustomView(imageBarButton(imageName, size, std::move(action)));
}

std::shared_ptr<plat::BarButtonItem> AllUI::getTheBarButtonItemTitle(const QString &title, plat::Control::Action action)
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(QRectF(0, 0, 50, 25));
    button->setTitle(title);
    button->setTitleColor(plat::Color::rgb(52, 173, 142));
    // An empty action leaves the button without a target, so a tap does nothing.
    if (action)
        button->addTarget(std::move(action), plat::ControlEventTouchUpInside);
    return plat::BarButtonItem::withCustomView(button);
}

std::shared_ptr<plat::ImageView> AllUI::getTheBackGroundImg(const QRectF &frame)
{
    auto view = std::make_shared<plat::ImageView>(frame);
    view->setImage(plat::Image::named(QStringLiteral("bg")));
    view->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleBottomMargin);
    return view;
}

std::shared_ptr<plat::ScrollView> AllUI::addHubScrollView(plat::View &view, double height)
{
    const double w = plat::Application::mainScreenBounds().width();
    // The background is added first so that the scroll view lies above it. It is always 306 high,
    // whatever height the scroll view gets.
    view.addSubview(getTheBackGroundImg(QRectF(0, 150, w, 306)));
    auto scrollView = std::make_shared<plat::ScrollView>(QRectF(0, 150, w, height));
    scrollView->setBackgroundColor(plat::Color::clearColor());
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleHeight);
    view.addSubview(scrollView);
    return scrollView;
}

void AllUI::showTheMoreColorWithFstr(const QString &fstr, const QColor &fColor, const QString &mstr,
                                     const QColor &mColor, const QString &lstr, const QColor &lColor,
                                     plat::Label &label)
{
    plat::AttributedString text(fstr + mstr + lstr);
    // The ranges are counted in the strings' UTF-16 lengths. For "ab", "c" and "de" the colours
    // cover (0,2), (2,1) and (3,2); an empty part gives a zero-length range.
    const int f = int(fstr.size()), m = int(mstr.size());
    text.setColor(fColor, 0, f);
    text.setColor(mColor, f, m);
    text.setColor(lColor, f + m, int(lstr.size()));
    label.setAttributedText(text);
}

QColor AllUI::separatorColor() { return plat::Color::rgb(235, 235, 235); }

std::shared_ptr<plat::View> AllUI::theLineView(const QRectF &frame) { return theLineView(frame, separatorColor()); }

std::shared_ptr<plat::View> AllUI::theLineView(const QRectF &frame, const QColor &color)
{
    auto line = std::make_shared<plat::View>(frame);
    line->setBackgroundColor(color);
    return line;
}

QString AllUI::theNextDaywithToday(int day, int currentMonth, int currentYear, int furture)
{
    // A real date counts on the calendar (any count, century leap years included).
    const QDate date(currentYear, currentMonth, day);
    if (date.isValid()) {
        // For example, day 28, month 2, year 2024 plus 2 days gives "2024-3-1".
        const QDate next = date.addDays(furture);
        if (next.isValid())
            return QStringLiteral("%1-%2-%3").arg(next.year()).arg(next.month()).arg(next.day());
    }
    // Otherwise one carry by the month's length, a month number past 12 counting as 30 days.
    int year = currentYear, month = currentMonth;
    // Only one month is carried, and a negative count never borrows. For example, day 31, month 4,
    // year 2023 is not a real date, so 31 + 5 = 36 > 30 gives day 6 of month 5: "2023-5-6". A day
    // that runs past two months stays too large.
    const qint64 s = qint64(day) + furture;
    qint64 result = s;
    auto carry = [&](int length) {
        if (s > length) {
            result = s - length;
            // A December carry rolls into January of the next year; for example, day 32, month 12
            // plus 1 gives day 2, month 1.
            if (month == 12) {
                month = 1;
                ++year;
            } else {
                ++month;
            }
        }
    };
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        carry(31);
        break;
    case 2:
        // The leap rule tests the given year, since February never changes the year.
        carry((currentYear % 4 == 0 && currentYear % 100 != 0) || currentYear % 400 == 0 ? 29 : 28);
        break;
    default:
        carry(30);
        break;
    }
    return QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(result);
}

QJsonArray AllUI::fromSmallToBig(const QJsonArray &records)
{
    // Each record's distance is read once, not at every comparison.
    std::vector<std::pair<double, qsizetype>> order;
    order.reserve(std::size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i)
        order.emplace_back(plat::JsonValue(records.at(i))["range"].doubleValue(), i);
    // The stable sort on the distance alone keeps the original index order for ties: distances [2,
    // 5, 2] give indices 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QJsonArray result;
    for (const auto &entry : order)
        result.append(records.at(entry.second));
    return result;
}
