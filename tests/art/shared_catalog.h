// Catalogs with everything made, one of pictures and one of sound, shared by the checks in a
// test process: making them is the slow part, and most checks need only one of the two.
#pragma once

#include "art/catalog.h"

namespace art_test {

inline art::Catalog& PictureCatalog() {
    static art::Catalog catalog({.sounds = false});
    static const bool ready = (catalog.WaitAll(), true);
    (void)ready;
    return catalog;
}

inline art::Catalog& SoundCatalog() {
    static art::Catalog catalog({.pictures = false, .keepSamples = true});
    static const bool ready = (catalog.WaitAll(), true);
    (void)ready;
    return catalog;
}

}  // namespace art_test
