#pragma once

#include "platform/core/Json.h"
#include "ui/Money.h"

#include <QList>
#include <QString>

#include <utility>

// A chosen dish: its count and the dish record.
using DannerPair = std::pair<int, plat::JsonValue>;

// The meal content: "<dish id>@<count>," for each pair whose count is above 0, in the given
// order, run together (with the trailing comma).
QString dannerContent(const QList<DannerPair> &pairs);
