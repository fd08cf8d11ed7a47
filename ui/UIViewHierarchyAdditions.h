#pragma once

#include "platform/view/View.h"

#include <functional>
#include <memory>
#include <vector>

// Walking a view's descendants.
namespace UIViewHierarchyAdditions {

// The view itself, then each direct subview's own list in order (depth first, parents first).
std::vector<std::shared_ptr<plat::View>> allSubviewsForView(const std::shared_ptr<plat::View> &view);
inline std::vector<std::shared_ptr<plat::View>> allSubviews(const std::shared_ptr<plat::View> &view)
{
    return allSubviewsForView(view);
}
// Calls `block` with the view, then with each direct subview (not deeper).
void visitSubviewsForView(const std::shared_ptr<plat::View> &view, const std::function<void(plat::View &)> &block);
// Calls `block` for every element of allSubviews(view), in order.
void visitAllSubviewsWithBlock(const std::shared_ptr<plat::View> &view, const std::function<void(plat::View &)> &block);

} // namespace UIViewHierarchyAdditions
