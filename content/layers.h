// The project's named layers. Every scene builder and test that needs them calls this first.
#pragma once

namespace sanshi {

inline constexpr int kBlockLayer = 8;   // "Block": every solid block
inline constexpr int kTreeLayer = 9;    // "Tree"
inline constexpr int kStoneLayer = 10;  // "Stone": push stones

void defineLayers();

}  // namespace sanshi
