#pragma once

#include <QString>

namespace plat {

// The app's folders. Everything the app writes lives under one root, which the environment
// variable QORVANE_HOME or the option --home sets, so that tests and several users run side
// by side. Resources are read from QORVANE_RESOURCES or the resources folder of the source tree;
// resources that the build makes (the city database) are found in the build tree's folder.
class AppFolders {
public:
    static QString root();
    static void setRoot(const QString &path); // creates the folders

    static QString documents(); // <root>/Documents
    static QString caches();    // <root>/Library/Caches
    static QString preferences(); // <root>/Library/Preferences
    static QString resources();
    static void setResources(const QString &path);

    // The folder of resources made by the build (empty when there is none).
    static QString generatedResources();
    static void setGeneratedResources(const QString &path);

    // A file inside the documents folder.
    static QString documentPath(const QString &name);
    // A resource: the file in resources() when it is there, else the one the build made, else
    // the path in resources() (which does not exist).
    static QString resourcePath(const QString &name);
};

} // namespace plat
