#pragma once
// A registry of rows keyed by num that enumerates in insertion order (file order). Rows never move once
// added, so a pointer from Find stays valid as long as the dictionary lives. Rows live in fixed-size
// chunks and the key index is an open-addressing table of row numbers: adding a row allocates nothing
// most of the time. Room reserved for many rows comes as one block the kernel may back with huge pages,
// which spares a chapter of tens of thousands of rows most of its page faults.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace row_memory {
// Memory for `bytes` with `align`; blocks of a few megabytes are aligned to and advised for huge pages.
void* Allocate(size_t bytes, size_t align);
void Free(void* block, size_t bytes, size_t align);
}  // namespace row_memory

template <class T>
class RowDictionary {
 public:
  using value_type = T;

  RowDictionary() = default;
  RowDictionary(RowDictionary&& o) noexcept { *this = std::move(o); }
  RowDictionary& operator=(RowDictionary&& o) noexcept {
    if (this != &o) {
      Clear();
      chunks_ = std::move(o.chunks_);
      blocks_ = std::move(o.blocks_);
      slots_ = std::exchange(o.slots_, nullptr);
      slotCount_ = std::exchange(o.slotCount_, 0);
      size_ = std::exchange(o.size_, 0);
      shift_ = o.shift_;
      o.chunks_.clear();
      o.blocks_.clear();
    }
    return *this;
  }
  RowDictionary(const RowDictionary&) = delete;
  RowDictionary& operator=(const RowDictionary&) = delete;
  ~RowDictionary() { Clear(); }

  // False, and nothing changes, when the key is present.
  bool Add(T&& row) {
    const int32_t key = row.NUM();
    if (Slot(key) != nullptr) return false;
    if ((size_ + 1) * 4 > slotCount_ * 3) Grow();
    new (NextPlace()) T(std::move(row));
    Insert(key, size_);
    ++size_;
    return true;
  }
  bool Add(const T& row) {
    T copy = row;
    return Add(std::move(copy));
  }

  enum class Filled { No, Duplicate, Added };
  // Builds the next row where it is to stay: `fill(T&)` gets a default-constructed row and answers whether
  // it is complete. An incomplete row, or one whose key is present, is destroyed again and nothing changes
  // (the first row with a key stays). Saves the move of a row read elsewhere.
  template <class Fill>
  Filled FillNext(Fill&& fill) {
    if ((size_ + 1) * 4 > slotCount_ * 3) Grow();
    T* row = new (NextPlace()) T;
    struct Undo {
      T* row;
      ~Undo() {
        if (row != nullptr) row->~T();
      }
    } undo{row};
    if (!fill(*row)) return Filled::No;
    const int32_t key = row->NUM();
    const size_t mask = slotCount_ - 1;
    size_t i = Hash(key);
    for (; slots_[i].number != 0; i = (i + 1) & mask) {
      if (slots_[i].key == key) return Filled::Duplicate;
    }
    slots_[i] = Entry{key, static_cast<uint32_t>(size_ + 1)};
    undo.row = nullptr;
    ++size_;
    return Filled::Added;
  }

  // Makes room for `rows` rows in all: in the key index and, for rows not yet placed, in one block.
  void Reserve(size_t rows) {
    ReserveIndex(rows);
    const size_t chunks = (rows + kChunk - 1) / kChunk;
    if (chunks > chunks_.size()) AddChunks(chunks - chunks_.size());
  }
  // Makes room in the key index alone, which costs far less per row than the rows do.
  void ReserveIndex(size_t rows) {
    size_t slots = slotCount_ == 0 ? 512 : slotCount_;
    while (rows * 4 > slots * 3) slots *= 2;
    if (slots != slotCount_) Rehash(slots);
  }

  const T* Find(int32_t key) const {
    const Entry* e = Slot(key);
    return e != nullptr ? &At(e->number - 1) : nullptr;
  }
  bool ContainsKey(int32_t key) const { return Slot(key) != nullptr; }
  size_t Count() const { return size_; }
  bool Empty() const { return size_ == 0; }
  const T& At(size_t index) const { return chunks_[index / kChunk][index % kChunk]; }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator() = default;
    const_iterator(const RowDictionary* d, size_t i) : d_(d), i_(i) {}
    reference operator*() const { return d_->At(i_); }
    pointer operator->() const { return &d_->At(i_); }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++i_;
      return old;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const RowDictionary* d_ = nullptr;
    size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  // Rows per chunk: a power of two near 16 KiB of rows, so that At is a shift and a mask.
  static constexpr size_t kChunk = sizeof(T) >= 4096 ? 4 : std::bit_floor(16384 / sizeof(T));
  static constexpr size_t kChunkBytes = sizeof(T) * kChunk;

  struct Entry {
    int32_t key;
    uint32_t number;  // row index + 1; 0: free slot
  };
  struct Block {
    void* memory;
    size_t bytes;
  };
  // The low 8 bits of the key pick the slot within a block of 256, Fibonacci hashing of the rest picks the
  // block: keys read in ascending order touch the table almost sequentially, and strides of any power of
  // two still spread over every block.
  size_t Hash(int32_t key) const {
    const uint32_t k = static_cast<uint32_t>(key);
    const uint64_t block = (static_cast<uint64_t>(k >> 8) * 0x9E3779B97F4A7C15ull) >> shift_;
    return static_cast<size_t>(block << 8) | (k & 0xFF);
  }
  const Entry* Slot(int32_t key) const {
    if (slotCount_ == 0) return nullptr;
    const size_t mask = slotCount_ - 1;
    for (size_t i = Hash(key);; i = (i + 1) & mask) {
      const Entry& e = slots_[i];
      if (e.number == 0) return nullptr;
      if (e.key == key) return &e;
    }
  }
  void Insert(int32_t key, size_t index) {
    const size_t mask = slotCount_ - 1;
    size_t i = Hash(key);
    while (slots_[i].number != 0) i = (i + 1) & mask;
    slots_[i] = Entry{key, static_cast<uint32_t>(index + 1)};
  }
  // Where the row at index size_ goes; chunks are added only when every one is full, so a place handed out
  // for a row that was not kept serves the next row.
  T* NextPlace() {
    if (size_ == chunks_.size() * kChunk) AddChunks(1);
    return chunks_[size_ / kChunk] + size_ % kChunk;
  }
  void AddChunks(size_t count) {
    // Room first, growing geometrically, so that nothing after the allocation can throw.
    if (chunks_.size() + count > chunks_.capacity()) chunks_.reserve(std::max(chunks_.size() + count, 2 * chunks_.size()));
    if (blocks_.size() == blocks_.capacity()) blocks_.reserve(std::max<size_t>(8, 2 * blocks_.size()));
    auto* memory = static_cast<unsigned char*>(row_memory::Allocate(kChunkBytes * count, alignof(T)));
    blocks_.push_back(Block{memory, kChunkBytes * count});
    for (size_t i = 0; i < count; ++i) chunks_.push_back(reinterpret_cast<T*>(memory + i * kChunkBytes));
  }
  void Grow() { Rehash(slotCount_ == 0 ? 512 : slotCount_ * 2); }
  void Rehash(size_t slots) {
    Entry* old = slots_;
    const size_t oldCount = slotCount_;
    slots_ = static_cast<Entry*>(row_memory::Allocate(slots * sizeof(Entry), alignof(Entry)));
    std::memset(static_cast<void*>(slots_), 0, slots * sizeof(Entry));
    slotCount_ = slots;
    shift_ = 64 - (std::countr_zero(slots) - 8);
    for (size_t i = 0; i < oldCount; ++i) {
      if (old[i].number != 0) Insert(old[i].key, old[i].number - 1);
    }
    if (old != nullptr) row_memory::Free(old, oldCount * sizeof(Entry), alignof(Entry));
  }
  void Clear() {
    for (size_t i = 0; i < size_; ++i) chunks_[i / kChunk][i % kChunk].T::~T();  // rows are T itself: no dispatch
    for (const Block& b : blocks_) row_memory::Free(b.memory, b.bytes, alignof(T));
    chunks_.clear();
    blocks_.clear();
    if (slots_ != nullptr) row_memory::Free(slots_, slotCount_ * sizeof(Entry), alignof(Entry));
    slots_ = nullptr;
    slotCount_ = 0;
    size_ = 0;
  }

  std::vector<T*> chunks_;
  std::vector<Block> blocks_;
  Entry* slots_ = nullptr;
  size_t slotCount_ = 0;
  size_t size_ = 0;
  int shift_ = 64;
};
