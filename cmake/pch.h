#pragma once
// Precompiled: the heavy, stable headers every folder uses.
#include <QtCore/QtCore>
#include <QtGui/QtGui>
#include <QtWidgets/QtWidgets>
#include <QtNetwork/QtNetwork>

#include <functional>
#include <memory>
#include <string>
#include <vector>
