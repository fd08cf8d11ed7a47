#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>
#include <vector>

namespace plat {

// Text with fonts and colours over ranges (UTF-16 positions). Ranges laid later win where they
// overlap; text outside every range takes the label's font and colour.
class AttributedString {
public:
    struct Run {
        int start = 0;
        int length = 0;
        std::optional<QFont> font;
        std::optional<QColor> color;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &text) : text_(text) {}

    const QString &text() const { return text_; }
    int length() const { return int(text_.size()); }
    bool isEmpty() const { return text_.isEmpty(); }
    const std::vector<Run> &runs() const { return runs_; }

    void setFont(const QFont &font, int start, int length) { add(start, length, font, std::nullopt); }
    void setColor(const QColor &color, int start, int length) { add(start, length, std::nullopt, color); }
    // Adds text at the end with its own font and colour (either may be left unset).
    void append(const QString &text, std::optional<QFont> font = std::nullopt, std::optional<QColor> color = std::nullopt)
    {
        const int start = length();
        text_ += text;
        if (font || color)
            runs_.push_back(Run{start, int(text.size()), font, color});
    }

private:
    void add(int start, int length, std::optional<QFont> font, std::optional<QColor> color)
    {
        start = std::max(0, start);
        length = std::min(length, int(text_.size()) - start);
        if (length > 0)
            runs_.push_back(Run{start, length, std::move(font), std::move(color)});
    }
    QString text_;
    std::vector<Run> runs_;
};

} // namespace plat
