#pragma once
// Precompiled: the heavy, stable headers every folder uses. Not Qt Network: only the network
// module (platform/net/transport) and the sample server use it.
#include <QtCore/QtCore>
#include <QtGui/QtGui>
#include <QtWidgets/QtWidgets>

#include <functional>
#include <memory>
#include <string>
#include <vector>
