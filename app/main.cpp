/*
 * Program entry: runs the application with a new shared AppDelegate, which its shared_from_this
 * calls require.
 */
#include "app/AppDelegate.h"

int main(int argc, char **argv)
{
    return plat::applicationMain(argc, argv, [] { return std::make_shared<AppDelegate>(); });
}
