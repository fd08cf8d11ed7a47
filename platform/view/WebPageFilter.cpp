/*
 * Bounds an HTML page in one forward pass so that Qt's text layout gets a page of limited size and
 * nesting. filterWebPage makes a PageFilter for the page and calls run once. run scans text and
 * tags, charges each character to a running cost, and cuts the page once the cost passes maxChars.
 * Each complete tag goes to tag, which sends closing tags to closeTag and opening tags to openTag,
 * and openTag sends img tags to picture. They share a stack of open counted elements, a per-name
 * count of dropped opening tags whose closing tags must also go, and a flag that flattens every
 * later table once the cell bound is passed.
 */
#include "platform/view/WebPageFilter.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace plat {

namespace {

// Elements with no closing tag: openTag copies them through without pushing them, and closeTag
// drops any closing tag written for them.
bool isVoidElement(const QString &name)
{
    static const QSet<QString> names = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                        "link", "meta", "param", "source", "track", "wbr"};
    return names.contains(name);
}

// Elements that are not counted in the nesting depth (the document's frame and raw text).
bool isFrameElement(const QString &name)
{
    static const QSet<QString> names = {"html", "head", "body", "title", "style", "script"};
    return names.contains(name);
}

// Table parts vanish or turn into spacing while insideDroppedTable holds.
bool isTablePart(const QString &name)
{
    static const QSet<QString> names = {"tr", "td", "th", "thead", "tbody", "tfoot", "caption", "col", "colgroup"};
    return names.contains(name);
}

// When one of these opens with a p on top of the stack, closeImplied ends that p.
bool isBlockOpener(const QString &name)
{
    static const QSet<QString> names = {"p", "div", "table", "ul", "ol", "dl", "h1", "h2", "h3", "h4", "h5",
                                        "h6", "blockquote", "pre", "hr", "center"};
    return names.contains(name);
}

// Only these five entities are decoded, and &amp; goes last so that "&amp;lt;" becomes "&lt;"
// rather than "<".
QString decodeEntities(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// The filter's running state over one page.
class PageFilter {
public:
    PageFilter(const QUrl &base, const WebPageLimits &limits) : base_(base), limits_(limits) {}

    // out_ is moved into the result at the end, so each PageFilter serves a single run.
    FilteredWebPage run(QString html);

private:
    void tag(const QString &text);
    void openTag(const QString &name, const QString &text, bool selfClosing);
    void closeTag(const QString &name);
    void picture(const QString &text);
    void popThrough(const QSet<QString> &targets, const QSet<QString> &boundaries);
    void closeImplied(const QString &name);
    // Counts every open table on the stack, whatever lies between them.
    int tableDepth() const { return int(stack_.count(QStringLiteral("table"))); }
    // Once flattenTables_ is set it stays set, so this holds for the rest of the page.
    bool insideDroppedTable() const { return dropped_.value(QStringLiteral("table")) > 0 || flattenTables_; }

    QUrl base_;
    WebPageLimits limits_;
    FilteredWebPage out_;
    QStringList stack_;           // open elements that count in the depth
    QHash<QString, int> dropped_; // opening tags dropped, by name, whose closing tags go too
    QSet<QString> seenPictures_;
    // Tags add their plain length; only text is weighted.
    qsizetype cost_ = 0; // characters so far, those inside tables weighted by their depth
    // Cells opened across the whole page; it never goes down.
    int cells_ = 0;
    bool flattenTables_ = false;
};

FilteredWebPage PageFilter::run(QString html)
{
    // A page already over maxChars is cut there first. If its last '<' comes after its last '>',
    // the tail is a half tag and goes too, including when there is no '>' at all (lastIndexOf
    // gives -1).
    if (html.size() > limits_.maxChars) {
        html.truncate(limits_.maxChars);
        const qsizetype open = html.lastIndexOf(u'<');
        if (open > html.lastIndexOf(u'>'))
            html.truncate(open); // no half tag at the end
        out_.bounded = true;
    }
    QString &o = out_.html;
    o.reserve(html.size());
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        const qsizetype lt = html.indexOf(u'<', i);
        const qsizetype textEnd = lt < 0 ? n : lt;
        // Text costs its length, doubled for each table around it; past the bound the page ends.
        const qsizetype weight = qsizetype(1) << std::min(tableDepth(), 16);
        const qsizetype affordable = (limits_.maxChars - cost_) / weight;
        if (textEnd - i > affordable) {
            // affordable goes negative once tag lengths have pushed cost_ past maxChars, so it is
            // clamped to 0.
            o += QStringView(html).mid(i, std::max<qsizetype>(0, affordable));
            out_.bounded = true;
            break;
        }
        cost_ += (textEnd - i) * weight;
        o += QStringView(html).mid(i, textEnd - i);
        if (lt < 0)
            break;
        i = lt;
        // A comment is dropped whole; one with no "-->" swallows the rest of the page.
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        const QChar next = i + 1 < n ? html[i + 1] : QChar();
        // A '<' not followed by a letter, '/', '!' or '?' is plain text and is escaped, so "a < b"
        // comes out as "a &lt; b".
        if (!next.isLetter() && next != u'/' && next != u'!' && next != u'?') {
            o += QLatin1String("&lt;");
            ++i;
            continue;
        }
        // The tag runs to the first '>' outside quotes.
        qsizetype j = i + 1;
        QChar quote;
        for (; j < n; ++j) {
            const QChar c = html[j];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if ((c == u'"' || c == u'\'') && j > 0 && (html[j - 1] == u'=' || html[j - 1].isSpace())) {
                quote = c;
            } else if (c == u'>') {
                break;
            }
        }
        // The '<' is escaped and scanning resumes just after it, so the rest of the would-be tag
        // is read as text.
        if (j >= n) { // an unfinished tag is text
            o += QLatin1String("&lt;");
            ++i;
            continue;
        }
        const QString text = html.mid(i, j - i + 1);
        i = j + 1;
        cost_ += text.size();
        // Declarations and processing instructions, such as a doctype, pass unchanged and
        // uncounted in the depth.
        if (next == u'!' || next == u'?') {
            o += text;
            continue;
        }
        tag(text);
        // Raw text elements pass unchanged up to their closing tag.
        static const QRegularExpression rawOpen(QStringLiteral("^<(style|script)[\\s>]"),
                                                QRegularExpression::CaseInsensitiveOption);
        // tag has already handled the opening tag. The body up to "</style" or "</script" is
        // copied without being scanned or charged, and the closing tag is parsed on the next turn
        // of the loop. With no closing tag, the rest of the page is copied.
        if (const auto m = rawOpen.match(text); m.hasMatch()) {
            const QString close = QStringLiteral("</") + m.captured(1).toLower();
            const qsizetype end = html.indexOf(close, i, Qt::CaseInsensitive);
            const qsizetype stop = end < 0 ? n : end;
            o += QStringView(html).mid(i, stop - i);
            i = stop;
        }
    }
    return std::move(out_);
}

// The name is the letters, digits, '-' and ':' right after "<" or "</", lowercased. A tag with no
// name, such as "</ >", produces no output at all.
void PageFilter::tag(const QString &text)
{
    const bool closing = text.size() > 1 && text[1] == u'/';
    qsizetype k = closing ? 2 : 1;
    qsizetype start = k;
    while (k < text.size() && (text[k].isLetterOrNumber() || text[k] == u'-' || text[k] == u':'))
        ++k;
    const QString name = text.mid(start, k - start).toLower();
    if (name.isEmpty())
        return;
    if (closing)
        closeTag(name);
    else
        openTag(name, text, text.endsWith(QLatin1String("/>")));
}

// Searches down from the top for the nearest target and pops it with everything above it. A
// boundary met first stops the search and leaves the stack as it was. Example: [ul, li, b] with
// targets {li} becomes [ul], while [ul, li, ul] stops at the inner ul.
void PageFilter::popThrough(const QSet<QString> &targets, const QSet<QString> &boundaries)
{
    for (qsizetype i = stack_.size() - 1; i >= 0; --i) {
        if (boundaries.contains(stack_[i]))
            return;
        if (targets.contains(stack_[i])) {
            stack_.resize(i);
            return;
        }
    }
}

// Ends what HTML ends without a closing tag, so that such elements do not pile up in the depth.
void PageFilter::closeImplied(const QString &name)
{
    if (name == QLatin1String("li"))
        popThrough({"li"}, {"ul", "ol", "table"});
    else if (name == QLatin1String("dt") || name == QLatin1String("dd"))
        popThrough({"dt", "dd"}, {"dl", "table"});
    else if (name == QLatin1String("td") || name == QLatin1String("th"))
        popThrough({"td", "th"}, {"tr", "table"});
    else if (name == QLatin1String("tr"))
        popThrough({"tr"}, {"table"});
    else if (name == QLatin1String("thead") || name == QLatin1String("tbody") || name == QLatin1String("tfoot"))
        popThrough({"thead", "tbody", "tfoot"}, {"table"});
    else if (name == QLatin1String("option"))
        popThrough({"option"}, {"select"});
    // Only the stack changes here; the tag text is still written by openTag. Only the top is
    // checked, so a p under an open inline element stays counted.
    if (isBlockOpener(name) && !stack_.isEmpty() && stack_.last() == QLatin1String("p"))
        stack_.removeLast();
}

// Checks run in this order: pictures at any depth, table parts of a dropped table, tables past the
// depth bound or under flattening, uncounted elements, implied ends, the depth bound, then the
// cell bound.
void PageFilter::openTag(const QString &name, const QString &text, bool selfClosing)
{
    if (name == QLatin1String("img")) {
        picture(text);
        return;
    }
    if (isTablePart(name) && insideDroppedTable()) {
        out_.bounded = true;
        return;
    }
    if (name == QLatin1String("table") && (flattenTables_ || tableDepth() >= limits_.maxTableDepth)) {
        // The count makes the matching closing tag disappear too.
        ++dropped_[name];
        out_.bounded = true;
        return;
    }
    if (isVoidElement(name) || isFrameElement(name) || selfClosing) {
        out_.html += text;
        return;
    }
    closeImplied(name);
    // The depth check comes after closeImplied, so a sibling li replacing an open one does not
    // count twice.
    if (stack_.size() >= limits_.maxDepth) {
        ++dropped_[name];
        out_.bounded = true;
        return;
    }
    if (name == QLatin1String("td") || name == QLatin1String("th")) {
        // Example: with maxTableCells 2000, the 2001st cell starts flattening. That cell is
        // dropped without entering dropped_, because insideDroppedTable now covers its closing
        // tag. Tables opened earlier still close normally.
        if (++cells_ > limits_.maxTableCells) {
            flattenTables_ = true;
            out_.bounded = true;
            return;
        }
    }
    stack_.append(name);
    out_.html += text;
}

void PageFilter::closeTag(const QString &name)
{
    // Inside a dropped or flattened table, a cell end becomes a blank, a row end becomes a line
    // break, and other table parts vanish.
    if (isTablePart(name) && insideDroppedTable()) {
        if (name == QLatin1String("td") || name == QLatin1String("th"))
            out_.html += u' ';
        else if (name == QLatin1String("tr"))
            out_.html += QLatin1String("<br>");
        return;
    }
    // Matching is by name count, not by position: the next closing tag of that name uses up one
    // dropped opening.
    if (auto it = dropped_.find(name); it != dropped_.end() && it.value() > 0) {
        if (--it.value() == 0)
            dropped_.erase(it);
        if (name == QLatin1String("table"))
            out_.html += QLatin1String("<br>");
        return;
    }
    if (isVoidElement(name))
        return;
    // Frame elements are never on the stack, so their closing tags always pass. Any other closing
    // tag must match an open element; it pops that element and everything above it, which HTML had
    // ended implicitly. A stray closing tag is dropped.
    if (!isFrameElement(name)) {
        const qsizetype at = stack_.lastIndexOf(name);
        if (at < 0)
            return; // nothing of that name is open
        stack_.resize(at);
    }
    out_.html += QStringLiteral("</") + name + u'>';
}

// Rebuilds the img tag from scratch: src is kept only when it resolves to http or https with a
// host, and width, height, alt, align and title are re-escaped. All other attributes are lost.
void PageFilter::picture(const QString &text)
{
    static const QRegularExpression attribute(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*(?:=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+)))?"));
    QString kept;
    QUrl source;
    auto it = attribute.globalMatch(text, 4); // after "<img"
    while (it.hasNext()) {
        const auto m = it.next();
        const QString key = m.captured(1).toLower();
        const QString value = decodeEntities(m.captured(2) + m.captured(3) + m.captured(4));
        if (key == QLatin1String("src")) {
            // A relative src such as "b.png" takes the scheme and host of base_.
            const QUrl url = base_.resolved(QUrl(value.trimmed()));
            const QString scheme = url.scheme().toLower();
            // If several src attributes qualify, the last one wins.
            if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
                source = url;
        } else if (key == QLatin1String("width") || key == QLatin1String("height") || key == QLatin1String("alt")
                   || key == QLatin1String("align") || key == QLatin1String("title")) {
            kept += u' ' + key + QStringLiteral("=\"") + value.toHtmlEscaped() + u'"';
        }
    }
    // With no acceptable source, the picture is dropped entirely.
    if (!source.isValid()) {
        out_.bounded = true;
        return;
    }
    // The encoded form is both the src written out and the key for removing duplicates, and the
    // pictures entry is parsed back from that same string.
    const QString address = QString::fromUtf8(source.toEncoded());
    out_.html += QStringLiteral("<img src=\"") + address.toHtmlEscaped() + u'"' + kept + u'>';
    if (!seenPictures_.contains(address)) {
        seenPictures_.insert(address);
        out_.pictures.push_back(QUrl::fromEncoded(address.toUtf8()));
    }
}

} // namespace

// Each call uses a fresh filter, so no state carries over between pages.
FilteredWebPage filterWebPage(const QString &html, const QUrl &baseURL, const WebPageLimits &limits)
{
    return PageFilter(baseURL, limits).run(html);
}

} // namespace plat
