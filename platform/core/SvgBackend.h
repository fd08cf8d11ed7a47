#pragma once

#include <QImage>
#include <QString>

// The entry point the SVG module exports (Qt Svg, loaded when an icon the build did not draw is
// first named; the build's icon tool links it in): draws the SVG file at `scale` times its own
// size on transparent pixels into `out`; false when the file is not an SVG it can draw.
extern "C" Q_DECL_EXPORT bool qorvane_render_svg(const QString &path, double scale, QImage *out);

namespace plat {

using SvgRenderFunction = decltype(&qorvane_render_svg);
inline constexpr char kSvgRenderName[] = "qorvane_render_svg";

} // namespace plat
