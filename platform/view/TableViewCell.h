#pragma once

#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ListCell.h"

#include <QString>

#include <functional>
#include <memory>

namespace plat {

class Button;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// One row of a table (a ListCell). Subviews, back to front: backgroundView, selectedBackgroundView
// (shown while highlighted or selected, unless the selection style is None), contentView (which
// holds imageView, textLabel and detailTextLabel; put custom subviews here), the accessory, the
// separator line. Layout as the phone's styles (15-point margins):
// - Default: image, then the text label filling the rest; no detail label.
// - Value1: text label on the left, detail label (grey) right-aligned.
// - Value2: a blue right-aligned text label in a narrow left column, the detail beside it.
// - Subtitle: text label above a smaller detail label.
// A row's touches select it through its table: a tap selects (touch down highlights), a drag
// that scrolls cancels the highlight.
class TableViewCell : public ListCell {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, const QString &reuseIdentifier = {});
    ~TableViewCell() override;

    TableViewCellStyle style() const { return style_; }
    std::shared_ptr<Label> textLabel() const { return textLabel_; }
    // Null in the Default style.
    std::shared_ptr<Label> detailTextLabel() const { return detailTextLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A custom accessory replaces the accessory type's mark.
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(const std::shared_ptr<View> &view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; updateStateLook(); }

    // Also puts the delete button away.
    void prepareForReuse() override;
    void layoutSubviews() override;

    // The table that shows the cell (null when it is in none).
    std::shared_ptr<TableView> tableView() const;
    // The delete button while a swipe shows it (null otherwise).
    std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }

protected:
    void ensureBase() override;
    void updateStateLook() override;
    void willLeaveList() override;

private:
    friend class TableView;
    void setSeparator(bool visible, const QColor &color, double left, double right);
    void showDeleteButton(const QString &title, std::function<void()> action);
    void hideDeleteButton();

    TableViewCellStyle style_;
    std::shared_ptr<Label> textLabel_, detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> accessoryView_, accessoryMark_;
    std::shared_ptr<View> separator_;
    std::shared_ptr<Button> deleteButton_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    double separatorLeft_ = 15, separatorRight_ = 0;
};

} // namespace plat
