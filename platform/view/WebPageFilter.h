#pragma once

#include <QString>
#include <QUrl>

#include <vector>

namespace plat {

// What the web view lays out of a page. Qt's text layout takes time that doubles with each level
// of nested tables and reads local files named by pictures, so a page is bounded before it is
// parsed:
// - at most maxChars characters (the rest is cut at a tag), where text inside tables counts
//   twice for each level of tables around it, as its layout costs;
// - elements nest at most maxDepth deep and tables at most maxTableDepth deep; tags past either
//   bound are dropped, keeping their text (a dropped table's cells end with a blank, its rows
//   with a line break), and past maxTableCells cells every further table tag is dropped;
// - a picture keeps only its size, alignment and text, and its address only when it resolves
//   against the base URL to http or https (it is then absolute); other pictures are dropped;
// - comments are dropped; the text of style and script elements passes unchanged.
struct WebPageLimits {
    qsizetype maxChars = 128 * 1024;
    int maxDepth = 32;
    int maxTableDepth = 4;
    int maxTableCells = 2000;
};

struct FilteredWebPage {
    QString html;
    std::vector<QUrl> pictures; // the http and https pictures, in page order, each once
    bool bounded = false;       // something was cut, dropped or flattened by a bound
};

FilteredWebPage filterWebPage(const QString &html, const QUrl &baseURL, const WebPageLimits &limits = {});

} // namespace plat
