// Sanitizer builds keep the sanitizer's own operator new (it checks every delete against its
// new), so the heap is not measured there.
#include "app/heap_meter.h"

namespace sanshi {
HeapUse heapUse() {
    return {};
}
}  // namespace sanshi
