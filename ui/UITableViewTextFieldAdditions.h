#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/view/IndexPath.h"
#include "platform/view/TableView.h"
#include "platform/view/TextField.h"

#include <memory>
#include <optional>
#include <vector>

// Forms built as tables of text-field rows: finding the edited row, moving editing to the
// next row with a text field, and keeping the edited row above the keyboard (HUIKeyboard).
// Rows are only found among the cells on screen.
namespace UITableViewTextFieldAdditions {

using plat::IndexPath;
using TablePtr = std::shared_ptr<plat::TableView>;

// The first enabled text field among the cell and its descendants (null for none).
std::shared_ptr<plat::TextField> textFieldForCell(const std::shared_ptr<plat::TableViewCell> &cell);
// The row whose text field is the first responder (a later section wins).
std::optional<IndexPath> indexPathForFirstResponder(const TablePtr &table);
std::shared_ptr<plat::TextField> currentFirstResponderTextField(const TablePtr &table);

// Focuses the text field of the row's cell (when there is one), then scrolls to the row, animated.
void makeFirstResponderForIndexPath(const TablePtr &table, const IndexPath &indexPath,
                                    plat::TableViewScrollPosition position = plat::TableViewScrollPosition::Middle);
// Moves editing to the next row with a text field after the edited one, wrapping to the top
// once. With nothing edited the search starts after row 0 of section 0 and does not wrap.
void makeNextCellWithTextFieldFirstResponder(const TablePtr &table);
// Searches from..to (inclusive) for a row with a text field, skipping the edited row, and
// focuses it; rows off screen are scrolled in and focused 0.4 s later. True when the last row
// examined has a text field.
bool makeNextCellWithTextFieldFirstResponderFromIndexPath(const TablePtr &table, const IndexPath &from,
                                                          const IndexPath &to);
// from <= path <= to, by section then row.
bool indexPath(const IndexPath &path, const IndexPath &from, const IndexPath &to);

// Between begin and end, a shown keyboard sets the table's bottom insets to the part of the
// table it covers and scrolls the edited row to the top; a hidden one sets them back to zero.
// The observers hold the table weakly. Calling begin twice adds a second pair.
void beginWatchingForKeyboardStateChanges(const TablePtr &table);
void endWatchingForKeyboardStateChanges(const TablePtr &table);
// The observer tokens of the table (empty when it is not watching).
std::vector<plat::ObserverToken> &notificationObservers(const TablePtr &table);

} // namespace UITableViewTextFieldAdditions
