// Our own heap: every C++ allocation of the game's process (the GL, window and sound libraries
// allocate with malloc and are not counted), live and at its peak, in bytes.
#pragma once

#include <cstddef>

namespace sanshi {

struct HeapUse {
    std::size_t live = 0, peak = 0;
    bool measured = false;  // false in builds whose allocator belongs to a sanitizer
};
HeapUse heapUse();

}  // namespace sanshi
