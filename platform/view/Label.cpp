#include "platform/view/Label.h"

#include "platform/view/Font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace plat {

struct Label::Layout {
    std::shared_ptr<QTextLayout> layout;
    QString text;
    int lineCount = 0;
    double height = 0;
    double width = 0;
    bool truncated = false; // text remains after the last laid line
};

namespace {
QList<QTextLayout::FormatRange> formatsOf(const AttributedString &s, int shift = 0, int limit = INT_MAX)
{
    QList<QTextLayout::FormatRange> out;
    for (const auto &run : s.runs()) {
        QTextLayout::FormatRange r;
        r.start = run.start - shift;
        r.length = run.length;
        if (r.start < 0) {
            r.length += r.start;
            r.start = 0;
        }
        r.length = std::min(r.length, limit - r.start);
        if (r.length <= 0)
            continue;
        if (run.font)
            r.format.setFont(*run.font, QTextCharFormat::FontPropertiesAll);
        if (run.color)
            r.format.setForeground(*run.color);
        out.push_back(r);
    }
    return out;
}

// The most characters one line `width` wide can show in `font`, generously: glyphs as narrow as
// a twentieth of the line's height, of up to four characters each.
qsizetype charsPerLine(double width, const QFont &font)
{
    const double narrowest = QFontMetricsF(font).height() / 20;
    return 64 + 4 * qsizetype(std::ceil(width / narrowest));
}

// The font of the text with the smallest lines.
QFont smallestFont(const QFont &font, const AttributedString *attributed)
{
    QFont out = font;
    if (attributed)
        for (const auto &run : attributed->runs())
            if (run.font && QFontMetricsF(*run.font).height() < QFontMetricsF(out).height())
                out = *run.font;
    return out;
}
} // namespace

Label::Label() : TextAttributes(Font::systemFontOfSize(17))
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

Label::Label(const QRectF &frame) : Label()
{
    setFrame(frame);
}

QString Label::text() const { return attributed_ ? attributed_->text() : text_; }

void Label::setText(const QString &text)
{
    attributed_.reset();
    text_ = text;
    relayText();
}

void Label::setAttributedText(const AttributedString &text)
{
    attributed_ = text;
    text_ = text.text();
    relayText();
}

void Label::textAttributeChanged(Attribute) { relayText(); }

void Label::setHighlightedTextColor(const QColor &color)
{
    highlightedColor_ = color;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled)
{
    enabled_ = enabled;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    lines_ = std::max(0, lines);
    relayText();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    breakMode_ = mode;
    relayText();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    adjusts_ = adjusts;
    relayText();
}

void Label::setMinimumScaleFactor(double factor)
{
    minScale_ = std::clamp(factor, 0.0, 1.0);
    relayText();
}

QColor Label::currentColor() const
{
    if (!enabled_)
        return QColor(textColor().red(), textColor().green(), textColor().blue(), textColor().alpha() / 2);
    if (highlighted_ && highlightedColor_.isValid())
        return highlightedColor_;
    return textColor();
}

// Lays the text out at `width` (unbounded when 0), at most `maxLines` lines (0: any) and, when
// maxHeight > 0, only lines that fit in that height (at least one).
Label::Layout Label::lay(double width, int maxLines, double maxHeight) const
{
    return layText(text(), font(), attributed_ ? &*attributed_ : nullptr, breakMode_, width, maxLines, maxHeight);
}

Label::Layout Label::layText(const QString &text, const QFont &font, const AttributedString *attributed,
                             LineBreakMode breakMode, double width, int maxLines, double maxHeight)
{
    Layout out;
    // Lines bounded in number and width show at most a start of the text: only that is laid out.
    qsizetype laid = text.size();
    if (width > 0 && (maxLines > 0 || maxHeight > 0)) {
        const QFont smallest = smallestFont(font, attributed);
        qsizetype lines = maxLines > 0 ? maxLines : laid;
        if (maxHeight > 0)
            lines = std::min(lines, qsizetype(2 * maxHeight / QFontMetricsF(smallest).height()) + 1);
        laid = std::min(laid, lines * charsPerLine(width, smallest));
    }
    out.text = text.left(laid);
    out.text.replace(QChar('\n'), QChar::LineSeparator);
    out.layout = std::make_shared<QTextLayout>(out.text, font);
    if (attributed)
        out.layout->setFormats(formatsOf(*attributed, 0, int(laid)));
    QTextOption option;
    if (maxLines == 1)
        option.setWrapMode(QTextOption::NoWrap);
    else if (breakMode == LineBreakMode::CharWrap)
        option.setWrapMode(QTextOption::WrapAnywhere);
    else
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    out.layout->setTextOption(option);
    out.layout->beginLayout();
    double y = 0;
    int end = 0;
    while (maxLines == 0 || out.lineCount < maxLines) {
        QTextLine line = out.layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width > 0 ? width : 1e7);
        if (maxHeight > 0 && out.lineCount > 0 && y + line.height() > maxHeight + 0.5)
            break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        out.width = std::max(out.width, line.naturalTextWidth());
        end = line.textStart() + line.textLength();
        ++out.lineCount;
    }
    out.layout->endLayout();
    out.height = y;
    out.truncated = end < text.size();
    return out;
}

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    if (text().isEmpty())
        return QSizeF(0, 0);
    const Layout l = lay(size.width() > 0 ? size.width() : 0, lines_, 0);
    return QSizeF(std::ceil(l.width), std::ceil(l.height));
}

QSizeF Label::fittingSize(const QString &text, const QFont &font, LineBreakMode mode, int numberOfLines, double width)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const Layout l = layText(text, font, nullptr, mode, width > 0 ? width : 0, numberOfLines, 0);
    return QSizeF(std::ceil(l.width), std::ceil(l.height));
}

QRectF Label::textRectForBounds(const QRectF &bounds, int numberOfLines) const
{
    const Layout l = lay(bounds.width(), numberOfLines, bounds.height());
    const double w = std::min(bounds.width(), l.width);
    double x = bounds.left();
    if (textAlignment() == TextAlignment::Center)
        x += (bounds.width() - w) / 2;
    else if (textAlignment() == TextAlignment::Right)
        x += bounds.width() - w;
    return QRectF(x, bounds.top() + (bounds.height() - l.height) / 2, w, l.height);
}

// The scale of the font in the bounds (below 1 only when the font shrinks to fit one line).
double Label::fitScale(double width) const
{
    if (!adjusts_ || lines_ != 1)
        return 1.0;
    const double smallest = minScale_ > 0 ? minScale_ : 0.05;
    // Laid out as far as the smallest font could show: a longer text shrinks to that anyway.
    const double natural = lay(width / smallest, 1, 0).width;
    return natural > width ? std::max(smallest, width / natural) : 1.0;
}

// A last line is shortened with "…" when the text goes on past it or it is wider than the
// label, in every mode but Clip: a phone's label never ends a cut line mid-word or mid-glyph.
bool Label::shortensLastLine(const Layout &l, double width) const
{
    if (breakMode_ == LineBreakMode::Clip || l.lineCount == 0)
        return false;
    return l.truncated || l.layout->lineAt(l.lineCount - 1).naturalTextWidth() > width + 0.5;
}

QString Label::shortenedLastLine(const Layout &l, double width) const
{
    const int start = l.layout->lineAt(l.lineCount - 1).textStart();
    QFont lineFont = font();
    if (attributed_)
        for (const auto &run : attributed_->runs())
            if (run.font && run.start <= start && start < run.start + run.length)
                lineFont = *run.font;
    // The rest of the text, of a long one only both ends: more than the line can show of either.
    const QString all = text();
    const qsizetype keep = charsPerLine(width, lineFont);
    QString rest = all.size() - start > 2 * keep ? all.mid(start, keep) + all.right(keep) : all.mid(start);
    rest.replace(QChar('\n'), QChar(' '));
    rest.replace(QChar::LineSeparator, QChar(' '));
    const Qt::TextElideMode mode = breakMode_ == LineBreakMode::TruncateHead ? Qt::ElideLeft
        : breakMode_ == LineBreakMode::TruncateMiddle                        ? Qt::ElideMiddle
                                                                             : Qt::ElideRight;
    QString shown = QFontMetricsF(lineFont).elidedText(rest, mode, width);
    if (shown == rest && l.truncated)
        shown = rest.trimmed() + QStringLiteral("…");
    return shown;
}

// The text laid out for one size: kept until the size or anything laid out changes, so that a
// paint only draws the lines.
struct Label::Painted {
    QSizeF size;
    double factor = 1.0;
    Layout layout;
    std::vector<std::shared_ptr<QTextLayout>> tails; // per line: the shortened rest, or null
};

std::shared_ptr<const Label::Painted> Label::painted(const QSizeF &size) const
{
    if (painted_ && painted_->size == size)
        return painted_;
    auto out = std::make_shared<Painted>();
    out->size = size;
    const double f = fitScale(size.width());
    out->factor = f;
    const double w = size.width() / f, h = size.height() / f;
    out->layout = lay(w, lines_, h);
    const Layout &l = out->layout;
    out->tails.resize(std::size_t(std::max(0, l.lineCount)));
    if (l.lineCount > 0) {
        const int i = l.lineCount - 1;
        QTextLine line = l.layout->lineAt(i);
        if (shortensLastLine(l, w)) {
            // The rest of the text, shortened with an ellipsis to the width.
            const QString shown = shortenedLastLine(l, w);
            auto tail = std::make_shared<QTextLayout>(shown, font());
            if (attributed_ && breakMode_ != LineBreakMode::TruncateHead && breakMode_ != LineBreakMode::TruncateMiddle)
                tail->setFormats(formatsOf(*attributed_, line.textStart(), int(shown.size()) - 1));
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            tail->setTextOption(option);
            tail->beginLayout();
            QTextLine t = tail->createLine();
            t.setLeadingIncluded(true);
            t.setLineWidth(1e7);
            t.setPosition(QPointF(0, 0));
            tail->endLayout();
            out->tails[std::size_t(i)] = tail;
        }
    }
    painted_ = out;
    return out;
}

QStringList Label::visibleLines() const
{
    QStringList out;
    const QRectF r = bounds();
    if (text().isEmpty() || r.width() <= 0)
        return out;
    const auto p = painted(r.size());
    const Layout &l = p->layout;
    for (int i = 0; i < l.lineCount; ++i) {
        const QTextLine line = l.layout->lineAt(i);
        if (const auto &tail = p->tails[std::size_t(i)])
            out << tail->text();
        else
            out << l.text.mid(line.textStart(), line.textLength()).replace(QChar::LineSeparator, QChar(' ')).trimmed();
    }
    return out;
}

void Label::relayText()
{
    painted_.reset();
    setNeedsDisplay();
}

void Label::draw(QPainter &painter, const QRectF &rect)
{
    const QRectF r = bounds();
    (void)rect;
    if (text().isEmpty() || r.width() <= 0)
        return;
    const auto p = painted(r.size());
    const double f = p->factor;
    painter.save();
    painter.translate(r.topLeft());
    painter.scale(f, f);
    const double w = r.width() / f, h = r.height() / f;
    const Layout &l = p->layout;
    painter.setPen(currentColor());
    double y = (h - l.height) / 2;
    auto xFor = [&](double lineWidth) {
        switch (textAlignment()) {
        case TextAlignment::Center: return (w - lineWidth) / 2;
        case TextAlignment::Right: return w - lineWidth;
        default: return 0.0;
        }
    };
    for (int i = 0; i < l.lineCount; ++i) {
        QTextLine line = l.layout->lineAt(i);
        if (const auto &tail = p->tails[std::size_t(i)]) {
            QTextLine t = tail->lineAt(0);
            t.draw(&painter, QPointF(xFor(t.naturalTextWidth()), y + line.y()));
        } else {
            line.draw(&painter, QPointF(xFor(line.naturalTextWidth()), y));
        }
    }
    painter.restore();
}

} // namespace plat
