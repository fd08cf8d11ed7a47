/*
 * Flattens and walks view trees. allSubviewsForView builds a depth-first, parent-first list by
 * recursion. One visitor covers a single level, and the other covers that whole list.
 */
#include "ui/UIViewHierarchyAdditions.h"

namespace UIViewHierarchyAdditions {

std::vector<std::shared_ptr<plat::View>> allSubviewsForView(const std::shared_ptr<plat::View> &view)
{
    std::vector<std::shared_ptr<plat::View>> out;
    if (!view)
        return out;
    out.push_back(view);
    for (const auto &sub : view->subviews()) {
        // Example: A holding B (which holds C) and D gives A, B, C, D.
        auto part = allSubviewsForView(sub);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

void visitSubviewsForView(const std::shared_ptr<plat::View> &view, const std::function<void(plat::View &)> &block)
{
    if (!view || !block)
        return;
    block(*view);
    // A copy: the block may change the subviews.
    const auto subs = view->subviews();
    for (const auto &sub : subs)
        block(*sub);
}

void visitAllSubviewsWithBlock(const std::shared_ptr<plat::View> &view, const std::function<void(plat::View &)> &block)
{
    if (!block)
        return;
    // The whole list is built before the first call, so views the block adds are not visited.
    for (const auto &v : allSubviewsForView(view))
        block(*v);
}

} // namespace UIViewHierarchyAdditions
