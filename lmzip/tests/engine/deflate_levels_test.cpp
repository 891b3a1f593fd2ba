#include "lmzip/engine/codec/deflate_levels.h"

#include <gtest/gtest.h>

namespace lmzip::engine {
namespace {

TEST(DeflateLevelsTest, FlagBitsPerLevel) {
  struct Case {
    int level;
    uint16_t flags;
  };
  const Case cases[] = {{1, 4}, {2, 4}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 2}, {9, 2}};
  for (const auto& c : cases) EXPECT_EQ(deflateFlagBits(c.level), c.flags) << "level " << c.level;
}

TEST(DeflateLevelsTest, ChoicesMapToLevels) {
  struct Case {
    int choice;
    const char* text;
    int level;
  };
  const Case cases[] = {
      {kPackChoiceMaximum, "Maximum (slow)", 9},
      {kPackChoiceNormal, "Normal", 4},
      {kPackChoiceMinimum, "Minimum", 2},
      {kPackChoiceStore, "No compression (fast)", 0},
      {kPackChoiceNone, "", 9},
      {7, "", 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(packLevelForChoice(c.choice), c.level) << c.text;
    EXPECT_EQ(packChoiceText(c.choice), c.text) << c.choice;
  }
}

TEST(DeflateLevelsTest, LevelsMapBackToChoices) {
  const int expected[10] = {kPackChoiceStore,   kPackChoiceMinimum, kPackChoiceMinimum, kPackChoiceNormal,
                            kPackChoiceNormal,  kPackChoiceNormal,  kPackChoiceMaximum, kPackChoiceMaximum,
                            kPackChoiceMaximum, kPackChoiceMaximum};
  for (int level = 0; level <= 9; ++level) {
    EXPECT_EQ(packChoiceForLevel(level), expected[level]) << "level " << level;
    // Every choice survives the way to a level and back.
    if (level == 0 || level == 2 || level == 4 || level == 9) {
      EXPECT_EQ(packLevelForChoice(packChoiceForLevel(level)), level);
    }
  }
}

}  // namespace
}  // namespace lmzip::engine
