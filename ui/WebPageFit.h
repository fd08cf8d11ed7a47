#pragma once

namespace plat {
class WebView;
}

// Gives a loaded web view the height of its page (its body's scroll height; 0 when the page
// answers no usable height) and returns that height. Moving what lies below it and the scroll
// extent are left to the caller.
double fitWebViewToPage(plat::WebView &webView);
