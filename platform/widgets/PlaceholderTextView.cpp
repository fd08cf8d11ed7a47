/*
 * Passes the placeholder text and colour to the underlying editor through apply, which each setter
 * and the constructor call.
 */
#include "platform/widgets/PlaceholderTextView.h"

#include <QPalette>
#include <QTextEdit>

namespace plat {

// The editor draws the placeholder itself while its document is empty.
PlaceholderTextView::PlaceholderTextView() : PlaceholderTextView(QRectF()) {}

// Calling apply here hands the default colour to the editor from the start.
PlaceholderTextView::PlaceholderTextView(const QRectF &frame) : TextView(frame) { apply(); }

void PlaceholderTextView::setPlaceholder(const QString &placeholder)
{
    placeholder_ = placeholder;
    apply();
}

void PlaceholderTextView::setPlaceholderColor(const QColor &color)
{
    placeholderColor_ = color;
    apply();
}

void PlaceholderTextView::apply()
{
    QTextEdit *edit = textEdit();
    // Without an editor, the values stay only in the fields until a later setter call.
    if (!edit)
        return;
    QPalette pal = edit->palette();
    // Only the PlaceholderText role of a copy of the palette changes; the copy is then set back.
    pal.setColor(QPalette::PlaceholderText, placeholderColor_);
    edit->setPalette(pal);
    edit->setPlaceholderText(placeholder_);
    setNeedsDisplay();
}

} // namespace plat
