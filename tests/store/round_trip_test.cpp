/*
 * Checks that keys and values come back from a SettingsStore exactly as written, and how a value
 * reads as the other numeric type. The file-backed tests write in an inner scope, whose end
 * destroys the store and flushes it, then open the same file again and compare. The last test
 * works in memory and aims at lookups that are remembered between calls. Floats that may be NaN or
 * negative zero are compared by their bits, because == never matches a NaN and treats both zeros
 * as equal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "tests/store/store_test_support.h"

namespace bb {
namespace {

using Kind = SettingsStore::Kind;

// Keys chosen to break SQL text building, text encodings and case folding.
const std::vector<std::pair<std::string, int>>& int_cases() {
  // Built once and returned by reference, so the write loop, the read loop and the size check all
  // work from the same list.
  static const std::vector<std::pair<std::string, int>> cases = {
      {"best_score", 123456},
      {"Best_Score", -7},
      {"BEST_SCORE", 0},  // written as 0: present, unlike a key never written
      {"min", std::numeric_limits<int>::min()},
      {"max", std::numeric_limits<int>::max()},
      {"", 42},
      {" spaced  key ", 5},
      {"it's \"quoted\"", 6},
      {"'); DROP TABLE settings; --", 7},
      {"ключ", 8},
      {"\xF0\x9F\x8E\xB5 beat", 9},
      {std::string("nul\0byte", 8), 10},
      {std::string("nul", 3), 11},  // must stay distinct from the key above
      {"\xFF\xFE not utf-8", 12},
  };
  return cases;
}

// Values are held as bit patterns, so a NaN's sign and payload are spelled out exactly and a store
// that normalised them would be caught.
const std::vector<std::pair<std::string, std::uint32_t>>& float_cases() {
  static const std::vector<std::pair<std::string, std::uint32_t>> cases = {
      {"f.tenth", std::bit_cast<std::uint32_t>(0.1f)},
      {"f.neg_zero", std::bit_cast<std::uint32_t>(-0.0f)},
      {"f.inf", std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity())},
      {"f.neg_inf", std::bit_cast<std::uint32_t>(-std::numeric_limits<float>::infinity())},
      {"f.nan_payload", 0x7fc12345u},
      {"f.neg_nan", 0xffc00001u},
      {"f.denorm", std::bit_cast<std::uint32_t>(std::numeric_limits<float>::denorm_min())},
      {"f.max", std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max())},
      {"f.lowest", std::bit_cast<std::uint32_t>(std::numeric_limits<float>::lowest())},
  };
  return cases;
}

TEST(SettingsStoreRoundTrip, ValuesSurviveReopenExactly) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  // Captures both opens and the flush between them; the test ends by requiring that none of them
  // logged anything.
  LogCapture log;
  {
    auto store = SettingsStore::open(file);
    EXPECT_EQ(store->origin(), SettingsStore::Origin::Created);
    for (const auto& [key, v] : int_cases()) store->set_int(key, v);
    for (const auto& [key, bits] : float_cases()) store->set_float(key, std::bit_cast<float>(bits));
  }  // the destructor flushes

  auto store = SettingsStore::open(file);
  EXPECT_EQ(store->origin(), SettingsStore::Origin::Loaded);
  for (const auto& [key, v] : int_cases()) {
    EXPECT_TRUE(store->has(key)) << key;
    EXPECT_EQ(store->get_int(key), v) << key;
  }
  for (const auto& [key, bits] : float_cases()) {
    EXPECT_TRUE(store->has(key)) << key;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->get_float(key)), bits) << key;
  }
  // The last two names differ from best_score by one capital letter and by a trailing space, so a
  // lookup that folds case or trims would find them.
  for (const char* absent : {"never_written", "best_scorE", "best_score "}) {
    EXPECT_FALSE(store->has(absent)) << absent;
    EXPECT_EQ(store->get_int(absent), 0);
    // Comparing with zero bits demands positive zero as the default; negative zero would fail.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->get_float(absent)), 0u);
  }

  // entries(): every key once, sorted by unsigned bytes (so the 0xFF key comes last).
  const auto entries = store->entries();
  // 14 int keys and 9 float keys make 23 entries. Keys merged by case, or cut at the embedded NUL,
  // would lower the count.
  ASSERT_EQ(entries.size(), int_cases().size() + float_cases().size());
  // std::string compares its chars as unsigned bytes, so this check uses the order expected of
  // entries(): 0xFF sorts after the 0xF0 that starts another key.
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return a.key < b.key; }));
  EXPECT_EQ(entries.front().key, "");
  EXPECT_EQ(entries.back().key, "\xFF\xFE not utf-8");
  EXPECT_EQ(entries.back().kind, Kind::Int);
  EXPECT_EQ(entries.back().int_value, 12);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// write_float chooses which input is stored; the other input is ignored. Both outputs are checked
// for every case.
struct Conversion {
  const char* name;
  bool write_float;
  int int_in;
  float float_in;
  int int_out;
  float float_out;
};

// A float read as an int drops its fraction toward zero, so -2.9 gives -2, stops at the int limits
// when out of range, and gives 0 for NaN. An int read as a float rounds to the nearest one:
// 16777217 needs 25 bits where a float holds 24, so it reads as 16777216, while the int reading
// stays exact.
TEST(SettingsStoreRoundTrip, ReadingTheOtherTypeConverts) {
  constexpr int kIntMax = std::numeric_limits<int>::max();
  constexpr int kIntMin = std::numeric_limits<int>::min();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Conversion cases[] = {
      {"int 7", false, 7, 0, 7, 7.0f},
      {"int -3", false, -3, 0, -3, -3.0f},
      {"int 2^24+1 rounds", false, 16777217, 0, 16777217, 16777216.0f},
      {"int max", false, kIntMax, 0, kIntMax, 2147483648.0f},
      {"float 2.9", true, 0, 2.9f, 2, 2.9f},
      {"float -2.9", true, 0, -2.9f, -2, -2.9f},
      {"float 0.5", true, 0, 0.5f, 0, 0.5f},
      {"float 1e10 saturates", true, 0, 1e10f, kIntMax, 1e10f},
      {"float -1e10 saturates", true, 0, -1e10f, kIntMin, -1e10f},
      {"float -2^31", true, 0, -2147483648.0f, kIntMin, -2147483648.0f},
      {"float inf", true, 0, inf, kIntMax, inf},
      {"float nan", true, 0, nan, 0, nan},
  };
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  {
    auto store = SettingsStore::open(file);
    for (const auto& c : cases) {
      if (c.write_float)
        store->set_float(c.name, c.float_in);
      else
        store->set_int(c.name, c.int_in);
    }
  }
  auto store = SettingsStore::open(file);  // conversions apply to the stored type
  for (const auto& c : cases) {
    EXPECT_EQ(store->get_int(c.name), c.int_out) << c.name;
    // Compared as bits so that the NaN case can match itself.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->get_float(c.name)),
              std::bit_cast<std::uint32_t>(c.float_out))
        << c.name;
  }
}

// The kind belongs to the last write, not to the first. An entry also carries its value in both
// types, converted as by the getters: 1.5 shows an int_value of 1.
TEST(SettingsStoreRoundTrip, LastWriteSetsTheType) {
  test::TempDir dir;
  const auto file = dir / SettingsStore::kFileName;
  {
    auto store = SettingsStore::open(file);
    store->set_int("speed", 3);
    store->set_float("speed", 1.5f);
    store->set_float("lives", 2.0f);
    // Puts lives on disk as a float, so the next write has to replace the kind of an existing row
    // as well as its value.
    store->flush();
    store->set_int("lives", 4);  // changes the type of a key already on disk
  }
  auto store = SettingsStore::open(file);
  const auto entries = store->entries();
  ASSERT_EQ(entries.size(), 2u);
  // Entries come in key order, so lives precedes speed although speed was written first.
  EXPECT_EQ(entries[0].key, "lives");
  EXPECT_EQ(entries[0].kind, Kind::Int);
  EXPECT_EQ(entries[0].int_value, 4);
  EXPECT_EQ(entries[0].float_value, 4.0f);
  EXPECT_EQ(entries[1].key, "speed");
  EXPECT_EQ(entries[1].kind, Kind::Float);
  EXPECT_EQ(entries[1].int_value, 1);
  EXPECT_EQ(entries[1].float_value, 1.5f);
}

}  // namespace
}  // namespace bb

namespace bb {
namespace {

// Reads remember the entry a key's characters named; one buffer holding another key later (or a
// key never written) must still read that key's own value, for reads and writes alike.
TEST(SettingsStoreReads, ABufferRewrittenWithAnotherKeyReadsThatKey) {
  auto store = SettingsStore::open_in_memory();
  store->set_int("LevelA", 1);
  store->set_int("LevelB", 2);
  std::string key = "LevelA";
  EXPECT_EQ(store->get_int(key), 1);
  key[5] = 'B';  // same characters' address and length, another key
  EXPECT_EQ(store->get_int(key), 2);
  key[5] = 'C';  // never written
  EXPECT_EQ(store->get_int(key), 0);
  EXPECT_FALSE(store->has(key));
  // Adds LevelC through the buffer, which then turns back into LevelA for the next write. A stale
  // lookup would put the 10 into LevelC; the three literal reads below would show it.
  store->set_int(key, 3);
  key[5] = 'A';
  store->set_int(key, 10);
  EXPECT_EQ(store->get_int("LevelA"), 10);
  EXPECT_EQ(store->get_int("LevelB"), 2);
  EXPECT_EQ(store->get_int("LevelC"), 3);
  const std::string later = "LevelD";
  // This read misses. The miss must not be remembered as lasting, since the key is created next
  // and read again through this same string.
  EXPECT_EQ(store->get_float(later), 0.0f);
  store->set_float("LevelD", 0.5f);  // written through other characters
  EXPECT_EQ(store->get_float(later), 0.5f);
  EXPECT_TRUE(store->has(later));
}

}  // namespace
}  // namespace bb
