#pragma once
// Memory for the rows of a large result beyond what a dataset keeps on the heap: blocks of an
// unnamed temporary file mapped into memory. A year of orders then lives in the system's file
// cache, which writes it back and drops it as the system needs, instead of in the process's
// own memory; every address stays valid while its block lives. For the platform's containers
// of rows (a dataset's, a grid's).

#include <cstddef>
#include <cstdint>
#include <new>

namespace orv::data::spill {

// Blocks of at least this many bytes are mapped from a temporary file (std::bad_alloc when
// none can be made); smaller ones come from the heap.
inline constexpr std::size_t kFrom = 1 << 20;

void* Map(std::size_t bytes);
void Unmap(void* p, std::size_t bytes);

inline void* Allocate(std::size_t bytes) { return bytes >= kFrom ? Map(bytes) : ::operator new(bytes); }
inline void Free(void* p, std::size_t bytes) {
  if (p == nullptr) return;
  if (bytes >= kFrom)
    Unmap(p, bytes);
  else
    ::operator delete(p);
}

// A container's allocator that maps its large blocks (a dataset's row index, a grid's rows).
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

}  // namespace orv::data::spill
