#pragma once

namespace plat {

// Blocks of 4 MB and more (long replies, large pictures) get pages of their own, given back to
// the system as soon as they are freed. glibc otherwise raises that bound to the size of the first
// large block freed and serves later ones from the heap, whose pages stay resident: a few long
// or endless replies would leave the app tens of megabytes larger for good. Call once, first
// thing in main(); applicationMain does.
void keepLargeBlocksOutOfTheHeap();

} // namespace plat
