// Engine-internal: rendered strings kept for reuse, least recently drawn dropped first, within a
// byte budget and an entry count, so a game that shows ever-changing numbers stays bounded.
#pragma once

// Engine-internal: only the engine's own sources may include this header.
#ifndef CHARGEBALL_ENGINE_INTERNAL
#error "an engine-internal header, included from outside the engine"
#endif

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/render/internal/texture.h"

namespace eng::render {

struct TextKey {
    std::string text;
    int size = 0;
    int outline = 0;
    int align = 0;  // multi-line text only: 0 left, 1 centre, 2 right
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    size_t operator()(const TextKey& k) const;
};

// White glyphs (tinted when drawn) and, with an outline, the outline's white silhouette.
struct RenderedText {
    Texture fill;
    Texture outline;
    size_t bytes() const { return fill.bytes() + outline.bytes(); }
};

class TextCache {
  public:
    TextCache(size_t budgetBytes, size_t maxEntries);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The cached string, now the most recently used; nullptr when absent.
    RenderedText* find(const TextKey& key);
    // Keeps `text` (dropping the least recently used to make room) and returns it; nullptr when
    // it alone exceeds the budget, in which case the caller still owns it.
    RenderedText* insert(const TextKey& key, RenderedText text);
    void clear();

    size_t entries() const { return index_.size(); }
    size_t bytes() const { return bytes_; }
    size_t budgetBytes() const { return budgetBytes_; }
    size_t maxEntries() const { return maxEntries_; }

  private:
    using Entry = std::pair<TextKey, RenderedText>;
    void dropOldest();

    size_t budgetBytes_, maxEntries_;
    size_t bytes_ = 0;
    std::list<Entry> lru_;  // most recent first
    std::unordered_map<TextKey, std::list<Entry>::iterator, TextKeyHash> index_;
};

}  // namespace eng::render
