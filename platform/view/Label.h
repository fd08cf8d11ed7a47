#pragma once

#include "platform/view/AttributedString.h"
#include "platform/view/TextAttributes.h"
#include "platform/view/View.h"

#include <QFont>
#include <QStringList>

#include <optional>

namespace plat {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Shows read-only text: one font and colour, or an attributed string. Lines wrap at the width
// when numberOfLines is not 1 (0 means as many as fit); the text block is centred vertically in
// the bounds. A last visible line that cannot show the rest of the text, or is wider than the
// bounds, ends with "…" (at its head or middle in those truncating modes) in every mode but Clip,
// which cuts it. Lines bounded in number or height, at a width, lay out only the start of the text
// they could show (a head or middle cut also takes its end), so a huge text costs no more than a
// long one. Defaults: system font 17, black, left, one line, truncating tail, clear background,
// no touches.
class Label : public View, public TextAttributes {
public:
    Label();
    explicit Label(const QRectF &frame);

    QString text() const;
    void setText(const QString &text);
    QColor highlightedTextColor() const { return highlightedColor_; }
    void setHighlightedTextColor(const QColor &color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return breakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return adjusts_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return minScale_; }
    void setMinimumScaleFactor(double factor);
    // Setting attributed text replaces the plain text (and setText replaces it back).
    std::optional<AttributedString> attributedText() const { return attributed_; }
    void setAttributedText(const AttributedString &text);

    // The text's size wrapped at size.width (unbounded when 0), within numberOfLines, rounded up
    // (of the start laid out, when a width and numberOfLines bound it).
    QSizeF sizeThatFits(const QSizeF &size) const override;
    // What sizeThatFits gives a label of this plain text, font, mode and line count at `width`,
    // measured without making a view (a list measures its rows' heights with it).
    static QSizeF fittingSize(const QString &text, const QFont &font, LineBreakMode mode, int numberOfLines,
                              double width);
    // Where the text is drawn within `bounds` for the given line limit.
    virtual QRectF textRectForBounds(const QRectF &bounds, int numberOfLines) const;
    void draw(QPainter &painter, const QRectF &rect) override;
    // The text of each line as it is drawn in the bounds, the shortened last line with its "…".
    QStringList visibleLines() const;

protected:
    void textAttributeChanged(Attribute attribute) override;

private:
    struct Layout;
    struct Painted;
    Layout lay(double width, int maxLines, double maxHeight) const;
    // The text laid out for drawing at `size`, made again only when the size or the text changed.
    std::shared_ptr<const Painted> painted(const QSizeF &size) const;
    void relayText(); // after a change of what is laid out
    static Layout layText(const QString &text, const QFont &font, const AttributedString *attributed,
                          LineBreakMode breakMode, double width, int maxLines, double maxHeight);
    QColor currentColor() const;
    double fitScale(double width) const;
    bool shortensLastLine(const Layout &l, double width) const;
    QString shortenedLastLine(const Layout &l, double width) const;

    QString text_;
    std::optional<AttributedString> attributed_;
    QColor highlightedColor_;
    LineBreakMode breakMode_ = LineBreakMode::TruncateTail;
    int lines_ = 1;
    double minScale_ = 0;
    bool adjusts_ = false;
    bool highlighted_ = false;
    bool enabled_ = true;
    mutable std::shared_ptr<const Painted> painted_;
};

} // namespace plat
