#include "lmzip/engine/archive/util/object_list.h"

#include <gtest/gtest.h>

#include "lmzip/engine/archive/read/sorted_zip.h"

namespace lmzip::engine {
namespace {

struct Item {
  explicit Item(int v, int* freed = nullptr) : v(v), freed(freed) {}
  ~Item() {
    if (freed) ++*freed;
  }
  int v;
  int* freed;
};

TEST(ObjectListTest, IndexErrorsNameTheIndex) {
  TObjectList<Item> list;
  list.Add(new Item(1));
  try {
    list.Items(5);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (5)");
  }
  EXPECT_THROW(list.Items(-1), EListError);
  EXPECT_THROW(list.Delete(1), EListError);
}

TEST(ObjectListTest, CapacityGrowsInSteps) {
  TObjectList<Item> list;
  std::vector<int> capacities;
  for (int i = 0; i < 30; ++i) {
    list.Add(new Item(i));
    if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 16, 32}));
}

TEST(ObjectListTest, OwningListFreesItems) {
  int freed = 0;
  {
    TObjectList<Item> owning(true);
    owning.Add(new Item(1, &freed));
    owning.Add(new Item(2, &freed));
    owning.Delete(0);
    EXPECT_EQ(freed, 1);
    delete owning.Extract(0);
    EXPECT_EQ(freed, 2);
  }
  Item kept(3, &freed);
  {
    TObjectList<Item> borrowing(false);
    borrowing.Add(&kept);
  }
  EXPECT_EQ(freed, 2);
}

TEST(SortedObjectListTest, DuplicatePolicies) {
  auto cmp = [](const Item* a, const Item* b) { return a->v - b->v; };
  TSortedObjectList<Item> ignore(cmp, dupIgnore), accept(cmp, dupAccept), error(cmp, dupError);
  for (int v : {5, 1, 3}) {
    ignore.Add(new Item(v));
    accept.Add(new Item(v));
    error.Add(new Item(v));
  }
  Item extra(3);
  EXPECT_EQ(ignore.Add(&extra), -1);
  EXPECT_EQ(ignore.Count(), 3);
  accept.Add(new Item(3));
  EXPECT_EQ(accept.Count(), 4);
  Item dup(3);
  try {
    error.Add(&dup);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "Duplicate Object index");
  }
  EXPECT_EQ(error.Items(0)->v, 1);
  EXPECT_EQ(error.Items(2)->v, 5);
  int index;
  Item probe(4);
  EXPECT_FALSE(error.Find(&probe, index));
  EXPECT_EQ(index, 2);
  try {
    Item replacement(0);
    error.Put(0, &replacement);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "Cannot <Put> an Object in a sorted list!");
  }
}

TZipHeaderInfo* entry(const char* dir, const char* name, uint32_t date, uint32_t packed, uint32_t size,
                      uint32_t offset) {
  auto* e = new TZipHeaderInfo;
  e->SetDirectory(dir);
  e->SetFilename(name);
  e->DosDateTime = date;
  e->CompressedSize = packed;
  e->UncompressedSize = size;
  e->LocalHeaderOffset = offset;
  return e;
}

TEST(SortedZipTest, EveryModeOrdersAsTheListingExpects) {
  struct Case {
    TZipSortMode mode;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {TZipSortMode::ByNone, {"b.txt", "A.txt", "c.txt"}},
      {TZipSortMode::ByName, {"A.txt", "c.txt", "b.txt"}},  // "" < "sub/" (directory first)
      {TZipSortMode::ByFileName, {"A.txt", "b.txt", "c.txt"}},
      {TZipSortMode::ByDirectoryName, {"c.txt", "A.txt", "b.txt"}},  // equal items: the later first
      {TZipSortMode::ByDate, {"c.txt", "A.txt", "b.txt"}},           // newest first
      {TZipSortMode::ByCompressedSize, {"A.txt", "b.txt", "c.txt"}},
      {TZipSortMode::ByUnCompressedSize, {"c.txt", "b.txt", "A.txt"}},
      {TZipSortMode::ByRate, {"A.txt", "b.txt", "c.txt"}},  // least compressed first
  };
  for (const auto& c : cases) {
    TSortedZip list(c.mode, dupAccept, true);
    list.Add(entry("sub", "b.txt", 100, 50, 100, 0));  // 50 %
    list.Add(entry("", "A.txt", 200, 90, 90, 10));     // 100 %
    list.Add(entry("", "c.txt", 300, 10, 1000, 20));   // 1 %
    std::vector<std::string> order;
    for (int i = 0; i < list.Count(); ++i) order.push_back(list.Items(i)->Filename());
    EXPECT_EQ(order, c.order) << static_cast<int>(c.mode);
  }
}

TEST(SortedZipTest, PhysicalOrderRejectsSameDiskAndOffset) {
  TSortedZip list(TZipSortMode::ByNone, dupError, true);
  list.Add(entry("", "a", 0, 0, 0, 100));
  std::unique_ptr<TZipHeaderInfo> twin(entry("", "b", 0, 0, 0, 100));
  EXPECT_THROW(list.Add(twin.get()), EListError);
  twin->DiskNumberStart = 1;
  EXPECT_NO_THROW(list.Add(twin.release()));
}

TEST(SortedZipTest, PackedPercent) {
  TZipHeaderInfo e;
  e.CompressedSize = 1;
  e.UncompressedSize = 0;
  EXPECT_EQ(packedPercent(e), 0);
  e.UncompressedSize = 3;
  EXPECT_EQ(packedPercent(e), 33);
  e.CompressedSize = 5;
  EXPECT_EQ(packedPercent(e), 100);  // stored data grows with the encryption header: capped
}

}  // namespace
}  // namespace lmzip::engine
