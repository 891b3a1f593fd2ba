// The engine's containers: TObjectList, an ordered list of object pointers that may own its items,
// and TSortedObjectList, which keeps them ordered by a compare operation with a duplicates policy.
// Not thread-safe.
#pragma once

#include <functional>
#include <vector>

#include "lmzip/engine/archive/errors.h"

namespace lmzip::engine {

template <class T>
class TObjectList {
 public:
  explicit TObjectList(bool ownsObjects = true) : ownsObjects(ownsObjects) {}
  virtual ~TObjectList() { Clear(); }
  TObjectList(const TObjectList&) = delete;
  TObjectList& operator=(const TObjectList&) = delete;

  int Count() const { return static_cast<int>(items.size()); }
  int Capacity() const { return capacity; }
  bool OwnsObjects() const { return ownsObjects; }

  T* Items(int index) const {
    check(index);
    return items[static_cast<size_t>(index)];
  }
  // Stores into a position, freeing the previous object when owning.
  virtual void Put(int index, T* item) {
    check(index);
    if (ownsObjects && items[static_cast<size_t>(index)] != item) delete items[static_cast<size_t>(index)];
    items[static_cast<size_t>(index)] = item;
  }
  virtual int Add(T* item) {
    Insert(Count(), item);
    return Count() - 1;
  }
  void Insert(int index, T* item) {
    if (index < 0 || index > Count()) throw EListError(formatIndexMessage("List index out of bounds (%d)", index));
    grow();
    items.insert(items.begin() + index, item);
  }
  void Delete(int index) {
    check(index);
    T* item = items[static_cast<size_t>(index)];
    items.erase(items.begin() + index);
    if (ownsObjects) delete item;
  }
  // Takes an item out without freeing it.
  T* Extract(int index) {
    check(index);
    T* item = items[static_cast<size_t>(index)];
    items.erase(items.begin() + index);
    return item;
  }
  int IndexOf(const T* item) const {
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == item) return static_cast<int>(i);
    }
    return -1;
  }
  void Clear() {
    if (ownsObjects) {
      for (T* item : items) delete item;
    }
    items.clear();
    capacity = 0;
  }

 protected:
  void check(int index) const {
    if (index < 0 || index >= Count()) throw EListError(formatIndexMessage("List index out of bounds (%d)", index));
  }
  // Capacity grows by 4 below 5, by 8 below 9, else by 16. That is the list's reported capacity;
  // the storage itself grows geometrically, so that a directory of many thousand entries is not
  // copied again every 16 entries.
  void grow() {
    if (Count() < capacity) return;
    capacity += capacity < 5 ? 4 : capacity < 9 ? 8 : 16;
  }
  std::vector<T*> items;

 private:
  bool ownsObjects;
  int capacity = 0;
};

enum TDuplicates { dupIgnore = 0, dupAccept = 1, dupError = 2 };

template <class T>
class TSortedObjectList : public TObjectList<T> {
 public:
  // compare(a, b) < 0 when a sorts before b.
  using Compare = std::function<int(const T*, const T*)>;
  TSortedObjectList(Compare compare, TDuplicates duplicates, bool ownsObjects = true)
      : TObjectList<T>(ownsObjects), compare(std::move(compare)), duplicates(duplicates) {}

  // Binary search: returns whether an equal item exists and the index where `item` belongs (the
  // first equal item unless duplicates are accepted).
  bool Find(const T* item, int& index) const {
    int lo = 0, hi = this->Count() - 1;
    bool found = false;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      const int c = compare(this->items[static_cast<size_t>(mid)], item);
      if (c < 0) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
        if (c == 0) {
          found = true;
          if (duplicates != dupAccept) lo = mid;
        }
      }
    }
    index = lo;
    return found;
  }
  // Adds in order; returns the index, or -1 when an equal item was ignored (the caller then keeps
  // ownership of `item`).
  int Add(T* item) override {
    int index;
    if (Find(item, index)) {
      if (duplicates == dupIgnore) return -1;
      if (duplicates == dupError) throw EListError("Duplicate Object index");
    }
    this->Insert(index, item);
    return index;
  }
  void Put(int, T*) override { throw EListError("Cannot <Put> an Object in a sorted list!"); }

 private:
  Compare compare;
  TDuplicates duplicates;
};

}  // namespace lmzip::engine
