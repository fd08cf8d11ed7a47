/*
 * Answers two questions about the main screen. Each answer is computed on the first call and
 * cached in a static for the rest of the run.
 */
#include "ui/UIScreenHUIAddtion.h"

#include "platform/view/Application.h"

namespace UIScreenHUIAddtion {

bool isRetinaDisplay()
{
    // The comparison is exact, so a scale of 3 answers false.
    static const bool retina = plat::Application::mainScreenScale() == 2.0;
    return retina;
}

bool isIPhone5()
{
    static const bool tall = plat::Application::mainScreenBounds().height() >= 568;
    return tall;
}

} // namespace UIScreenHUIAddtion
