#pragma once

#include "platform/view/Application.h"
#include "platform/view/TableView.h"

#include <QRectF>

#include <memory>

// A screen's table at `frame` in `style`, the screen its data source and delegate, added to the
// screen's view. The caller sets its look (separators, background) after.
template <class Screen>
std::shared_ptr<plat::TableView> addScreenTable(const std::shared_ptr<Screen> &screen, const QRectF &frame,
                                                plat::TableViewStyle style = plat::TableViewStyle::Plain)
{
    auto table = std::make_shared<plat::TableView>(frame, style);
    table->setDataSource(screen);
    table->setDelegate(screen);
    screen->view()->addSubview(table);
    return table;
}

// The same over the whole screen, the grouped forms' table (login, settings, profile forms).
template <class Screen>
std::shared_ptr<plat::TableView> addFormTable(const std::shared_ptr<Screen> &screen)
{
    const QRectF bounds = plat::Application::mainScreenBounds();
    return addScreenTable(screen, QRectF(0, 0, bounds.width(), bounds.height()), plat::TableViewStyle::Grouped);
}

// Separators from edge to edge (on every system the app runs on).
inline void edgeToEdgeSeparators(plat::TableView &table)
{
    if (plat::Application::systemVersionNumber() >= 7.0)
        table.setSeparatorInset(plat::EdgeInsets{0, 0, 0, 0});
}

// A list screen's table: plain, over the whole screen, single-line separators from edge to edge,
// the screen its data source and delegate, added to the screen's view.
template <class Screen>
std::shared_ptr<plat::TableView> addListTable(const std::shared_ptr<Screen> &screen)
{
    const QRectF bounds = plat::Application::mainScreenBounds();
    auto table = addScreenTable(screen, QRectF(0, 0, bounds.width(), bounds.height()));
    table->setSeparatorStyle(plat::TableViewCellSeparatorStyle::SingleLine);
    edgeToEdgeSeparators(*table);
    return table;
}
