// The web build's save folder as the page's script sees it (web/pre-saves.js): the page writes
// the folder out to the browser's storage and reads it back, and calls in here to have the
// game's store flushed before a write-out, to merge its save file with a copy another tab wrote
// meanwhile (core/save_merge.h), and to have the store read its file again once the page has
// put a newer one in the folder. Nothing to do outside a browser.
#pragma once

#include <memory>

#include "engine/base/store.h"

namespace chargeball {

// The store the page's calls act on, for as long as it lives.
void servePageSaves(const std::shared_ptr<eng::Store>& store);

}  // namespace chargeball
