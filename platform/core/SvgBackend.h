#pragma once

#include <QImage>
#include <QString>

namespace plat {

// The entry point the SVG module exports (Qt Svg, loaded when an icon the build did not draw is
// first named): draws the SVG file at `scale` times its own size on transparent pixels into
// `out`; false when the file is not an SVG it can draw.
using SvgRenderFunction = bool (*)(const QString &path, double scale, QImage *out);
inline constexpr char kSvgRenderName[] = "qorvane_render_svg";

} // namespace plat
