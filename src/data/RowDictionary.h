#pragma once
// A registry of rows keyed by num that enumerates in insertion order (file order). Rows never move once
// added, so a pointer from Find stays valid as long as the dictionary lives. Rows live in fixed-size
// chunks and the key index is an open-addressing table of row pointers: adding a row allocates nothing
// most of the time.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <utility>
#include <vector>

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
      slots_ = std::move(o.slots_);
      size_ = std::exchange(o.size_, 0);
      shift_ = o.shift_;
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
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    T* stored = new (NextPlace()) T(std::move(row));
    ++size_;
    Insert(key, stored);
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
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    T* row = new (NextPlace()) T;
    struct Undo {
      T* row;
      ~Undo() {
        if (row != nullptr) row->~T();
      }
    } undo{row};
    if (!fill(*row)) return Filled::No;
    const int32_t key = row->NUM();
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(key);
    for (; slots_[i].row != nullptr; i = (i + 1) & mask) {
      if (slots_[i].key == key) return Filled::Duplicate;
    }
    slots_[i] = Entry{key, row};
    undo.row = nullptr;
    ++size_;
    return Filled::Added;
  }

  // Makes room in the key index for `rows` rows in all.
  void Reserve(size_t rows) {
    size_t slots = slots_.empty() ? 512 : slots_.size();
    while (rows * 4 > slots * 3) slots *= 2;
    if (slots != slots_.size()) Rehash(slots);
    chunks_.reserve(rows / kChunk + 1);
  }

  const T* Find(int32_t key) const {
    const Entry* e = Slot(key);
    return e != nullptr ? e->row : nullptr;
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
  static constexpr size_t kChunk = sizeof(T) >= 4096 ? 4 : 16384 / sizeof(T);
  static constexpr std::align_val_t Align() { return std::align_val_t(alignof(T)); }

  struct Entry {
    int32_t key;
    const T* row;  // nullptr: free slot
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
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key);; i = (i + 1) & mask) {
      const Entry& e = slots_[i];
      if (e.row == nullptr) return nullptr;
      if (e.key == key) return &e;
    }
  }
  void Insert(int32_t key, const T* row) {
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(key);
    while (slots_[i].row != nullptr) i = (i + 1) & mask;
    slots_[i] = Entry{key, row};
  }
  // Where the row at index size_ goes; a chunk is added only when every one is full, so a place handed out
  // for a row that was not kept serves the next row.
  T* NextPlace() {
    if (size_ == chunks_.size() * kChunk) {
      chunks_.push_back(static_cast<T*>(::operator new(sizeof(T) * kChunk, Align())));
    }
    return chunks_[size_ / kChunk] + size_ % kChunk;
  }
  void Grow() { Rehash(slots_.empty() ? 512 : slots_.size() * 2); }
  void Rehash(size_t slots) {
    std::vector<Entry> old = std::move(slots_);
    slots_.assign(slots, Entry{0, nullptr});
    shift_ = 64 - (std::countr_zero(slots_.size()) - 8);
    for (const Entry& e : old) {
      if (e.row != nullptr) Insert(e.key, e.row);
    }
  }
  void Clear() {
    for (size_t i = 0; i < size_; ++i) chunks_[i / kChunk][i % kChunk].~T();
    for (T* chunk : chunks_) ::operator delete(chunk, Align());
    chunks_.clear();
    slots_.clear();
    size_ = 0;
  }

  std::vector<T*> chunks_;
  std::vector<Entry> slots_;
  size_t size_ = 0;
  int shift_ = 64;
};
