/*
 * Keeps its values either inside the object or in one heap block, the two sharing a union.
 * capacity_ tells which is in use: N means inline_, more means heap_, and data() chooses by it on
 * each access. Code that changes the storage must therefore change capacity_ and the union
 * together.
 */
#pragma once
// A vector of plain values that keeps its first N in place. A chat row's successors are almost always one
// to four ids; holding them inline spares the row an allocation of its own, which is most of the cost of
// reading a chapter. Past N it grows on the heap like std::vector.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

template <class T, size_t N>
class SmallArray {
  // Values are moved as raw bytes and never destroyed one by one, hence trivially copyable.
  // push_back doubles the capacity, which would never leave 0 if N were 0.
  static_assert(std::is_trivially_copyable_v<T> && N > 0, "SmallArray holds plain values");

 public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  SmallArray() = default;
  SmallArray(std::initializer_list<T> values) { assign(values.begin(), values.size()); }
  SmallArray(const SmallArray& o) { assign(o.data(), o.size()); }
  SmallArray(SmallArray&& o) noexcept { Steal(o); }
  SmallArray& operator=(const SmallArray& o) {
    if (this != &o) assign(o.data(), o.size());
    return *this;
  }
  SmallArray& operator=(SmallArray&& o) noexcept {
    if (this != &o) {
      Release();
      Steal(o);
    }
    return *this;
  }
  SmallArray& operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.size());
    return *this;
  }
  ~SmallArray() { Release(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return capacity_; }
  T* data() { return OnHeap() ? heap_ : inline_; }
  const T* data() const { return OnHeap() ? heap_ : inline_; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }

  // Keeps a heap block for reuse; only Release frees it.
  void clear() { size_ = 0; }
  void reserve(size_t n) {
    if (n > capacity_) Regrow(n, true);
  }
  // Taken by value, so pushing an element of this same array still works when Regrow frees the old
  // storage.
  void push_back(T value) {
    if (size_ == capacity_) Regrow(static_cast<size_t>(capacity_) * 2, true);
    data()[size_++] = value;
  }
  // New places hold T{}.
  void resize(size_t n) {
    reserve(n);
    if (n > size_) std::fill(data() + size_, data() + n, T{});
    size_ = static_cast<uint32_t>(n);
  }
  // The old values are about to be overwritten, so Regrow need not keep them. `values` may lie
  // inside this array: such a range never exceeds capacity_, so nothing is freed, and memmove
  // handles the overlap.
  void assign(const T* values, size_t n) {
    if (n > capacity_) Regrow(n, false);
    if (n > 0) std::memmove(data(), values, n * sizeof(T));
    size_ = static_cast<uint32_t>(n);
  }

  friend bool operator==(const SmallArray& a, const SmallArray& b) {
    return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  bool OnHeap() const { return capacity_ > N; }
  // The old values are copied out before heap_ is written, because heap_ overlays inline_.
  // Allocating first leaves the array unchanged if new throws.
  void Regrow(size_t capacity, bool keep) {
    T* grown = static_cast<T*>(::operator new(capacity * sizeof(T)));
    if (keep && size_ > 0) std::memcpy(grown, data(), size_ * sizeof(T));
    Release();
    heap_ = grown;
    capacity_ = static_cast<uint32_t>(capacity);
  }
  // Leaves size_ and the union's bytes as they were; callers set them next, unless the array is
  // being destroyed.
  void Release() {
    if (OnHeap()) ::operator delete(heap_);
    capacity_ = N;
  }
  // Overwrites the union without freeing, so this array must hold no heap block. Resetting the
  // capacity of `o` leaves the block with a single owner.
  void Steal(SmallArray& o) {
    size_ = o.size_;
    capacity_ = o.capacity_;
    if (o.OnHeap()) {
      heap_ = o.heap_;
    } else {
      std::memcpy(inline_, o.inline_, sizeof inline_);
    }
    o.size_ = 0;
    o.capacity_ = N;
  }

  uint32_t size_ = 0;
  uint32_t capacity_ = N;
  union {
    T inline_[N]{};
    T* heap_;
  };
};
