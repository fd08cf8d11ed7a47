#pragma once

#include "classifieds/PublishFormViewController.h"

// The rental form of every housing kind but "求租房"; its opener sets the title ("<kind>出租").
// It keeps its record, and its photo strip takes pictures from the album (the camera's photo is
// not kept).
class RentOfficeBuildingViewController : public PublishFormViewController {
public:
    RentOfficeBuildingViewController();
    void addMorePicture() override { offerPhotoSources(); }
};

// The wanted-to-rent form "求租房": rows and record, no photos.
class ForRentViewController : public PublishFormViewController {
public:
    ForRentViewController();
};

// The whole-flat rental form "整套出租": keeps no record, so its fields always show their hints;
// its album picker hands nothing back.
class RentWholeViewController : public PublishFormViewController {
public:
    RentWholeViewController();
    void addMorePicture() override { presentAlbum(false); }
};
