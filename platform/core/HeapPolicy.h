#pragma once

namespace plat {

// The app's malloc policy, set once, first thing in main() (applicationMain does):
// - Blocks of 4 MB and more (long replies, large pictures) get pages of their own, given back to
//   the system as soon as they are freed. glibc otherwise raises that bound to the size of the
//   first large block freed and serves later ones from the heap, whose pages stay resident: a few
//   long or endless replies would leave the app tens of megabytes larger for good.
// - One heap for all threads. glibc gives each thread that allocates an arena of its own; the
//   app's few threads (network, picture decoding, D-Bus) rarely allocate at once, and each arena
//   kept its own free pages: about 1 MB more resident at the home tab.
void applyHeapPolicy();

} // namespace plat
