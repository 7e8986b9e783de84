/*
 * Pins the byte layout of both save files and the reader's answer to files that are odd, damaged
 * or incomplete. Expected streams are assembled here by hand from a fixed head, a length prefix,
 * JSON text and an end byte, so an error shared by encoder and decoder still shows up. Framing
 * faults, wrong value types and numbers outside 32 bits must be errors. Missing, surplus or
 * out-of-range entries are repaired instead, and a repaired main record also has to list its
 * mends.
 */
#include "data/SaveData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace mikiri {
namespace {

// The stream bytes written out by hand: header, string record, length, text, end record.
std::string Head() {
  // The head is 22 bytes long, so the length prefix starts at index 22. Tests below patch bytes 0,
  // 1, 9, 17, 18 and 22 by position, so a change in this array's size would shift what they
  // damage.
  const unsigned char head[] = {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x01, 0x00, 0x00, 0x00};
  // The size is passed explicitly because the array holds zero bytes; built from the pointer
  // alone, the string would end at the very first one and be empty.
  return std::string(reinterpret_cast<const char*>(head), sizeof(head));
}

// Frames any text without calling WrapSaveText, so the decoding tests do not depend on the encoder
// being right.
std::string Stream(const std::string& text) {
  std::string length;
  size_t n = text.size();
  // The loop body runs at least once, so an empty text still gets its one length byte of 0. For
  // 209 the first pass keeps 0x51, leaves n = 1 and sets the high bit, giving 0xD1; the second
  // pass writes 0x01.
  do {
    unsigned char b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    length += static_cast<char>(b);
  } while (n);
  return Head() + length + text + "\x0B";
}

// Compared byte for byte with the encoder's output, so key order and the absence of spaces matter
// as much as the 43 values and 32 levels.
const std::string kNewGameMainJson =
    R"({"SaveDataValue":[9,9,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,10,1,17,3,6,18,19,18,100,0],)"
    R"("SaveSkillBuff":[0,1,1,1,0,0,1,0,0,0,0,0,0,0,0,0,0,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0],"Difficulty":0})";

TEST(SaveFile, NewGameMainFileBytes) {
  // Guards the hand-written prefix below: if the JSON changed length, this would fail first and
  // say why.
  ASSERT_EQ(kNewGameMainJson.size(), 209u);
  // 209 = 0x51 + 1 * 128: two length bytes, low group first with the high bit set.
  const std::string expected = Head() + "\xD1\x01" + kNewGameMainJson + "\x0B";
  EXPECT_EQ(EncodeSaveData(NewGameSaveData()), expected);
}

TEST(SaveFile, NewGameSecondFileBytes) {
  // The text is 27 bytes, 0x1B, which is below 128 and so needs a single length byte.
  const std::string expected = Head() + "\x1B" + R"({"InfTower1":[0,0],"Ad":10})" + "\x0B";
  EXPECT_EQ(EncodeSaveDataVer1(NewGameSaveDataVer1()), expected);
}

TEST(SaveFile, LengthPrefixTakesSevenBitGroups) {
  struct Case {
    size_t length;
    std::string prefix;
  };
  // Apart from 209, the lengths sit on both sides of the points where the prefix grows: 127 to 128
  // goes from one byte to two, 16383 to 16384 from two to three. The zero-length prefix is built
  // by count because a plain literal would stop at its zero byte.
  const Case cases[] = {
      {0, std::string(1, '\0')}, {127, "\x7F"},       {128, "\x80\x01"},
      {209, "\xD1\x01"},         {16383, "\xFF\x7F"}, {16384, std::string("\x80\x80\x01", 3)},
  };
  for (const Case& c : cases) {
    const std::string text(c.length, 'x');
    const std::string bytes = WrapSaveText(text);
    EXPECT_EQ(bytes.substr(22, c.prefix.size()), c.prefix) << c.length;
    // Head, prefix, text and one end byte: for 209 that is 22 + 2 + 209 + 1 = 234.
    EXPECT_EQ(bytes.size(), 22 + c.prefix.size() + c.length + 1) << c.length;
    const SaveText back = UnwrapSaveText(bytes);
    EXPECT_EQ(back.error, "") << c.length;
    EXPECT_EQ(back.text, text) << c.length;
  }
}

TEST(SaveFile, RoundTripKeepsEveryValue) {
  SaveData d = NewGameSaveData();
  // The values are extreme, but each is one the reader keeps: experience is not below a new game's
  // 10, the equipped id 31 is the last in the catalogue, and no skill level is negative. Anything
  // else would be mended and break the equality below.
  d.SaveDataValue[kHighestClearedSlot] = 65;
  d.SaveDataValue[kExpSlot] = std::numeric_limits<int32_t>::max();
  d.SaveDataValue[kGoldSlot] = -7;  // other code may overspend; the file keeps what it is given
  d.SaveDataValue[kDaiaSlot] = std::numeric_limits<int32_t>::min();
  d.SaveDataValue[kFirstSkillSlot + 3] = 31;
  d.SaveSkillBuff[31] = 11;
  d.Difficulty = 0;
  const auto main = DecodeSaveData(EncodeSaveData(d));
  ASSERT_TRUE(main.ok()) << main.error;
  EXPECT_EQ(main.record, d);
  EXPECT_TRUE(main.mends.empty());

  // The tower values have no lower bound on reading, so -1 must come back as -1.
  const SaveDataVer1 v{{123, -1}, 20};
  const auto second = DecodeSaveDataVer1(EncodeSaveDataVer1(v));
  ASSERT_TRUE(second.ok()) << second.error;
  EXPECT_EQ(second.record, v);
  EXPECT_TRUE(second.mends.empty());
}

// Files in the format that other writers may produce: all read as the new game.
TEST(SaveFile, ReadingIsTolerant) {
  std::string ids = Stream(kNewGameMainJson);
  ids[1] = 5;   // root id
  ids[9] = 2;   // major version
  ids[18] = 9;  // object id
  // The same 209 with a spare group: 0x51 + 1 * 128 + 0. The byte 0x81 carries the high bit, so
  // the reader has to go on to the final zero. The explicit count of 3 keeps that zero in the
  // string.
  std::string longLength =
      Head() + std::string("\xD1\x81\x00", 3) + kNewGameMainJson + "\x0B";  // not minimal
  // Bytes after the end record are ignored, and so are key order, white space and unknown keys.
  // The 1.5 under "Extra" does no harm, while the same number inside a known array makes the file
  // an error.
  const std::string cases[] = {
      ids,
      longLength,
      Stream(kNewGameMainJson) + "trailing",
      Stream(
          R"({"Difficulty":0, "SaveSkillBuff":[0,1,1,1,0,0,1,0,0,0,0,0,0,0,0,0,0,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0],)"
          "\n\t\"SaveDataValue\" : [9,9,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,"
          "1,1,1,1,1,10,1,17,3,6,18,19,18,100,0] ,\"Extra\":{\"a\":[1.5,null]}}\r\n"),
  };
  for (const std::string& bytes : cases) {
    const auto r = DecodeSaveData(bytes);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.record, NewGameSaveData());
  }
}

TEST(SaveFile, DamagedFilesAreErrors) {
  const std::string good = Stream(kNewGameMainJson);
  std::string wrongHead = good;
  wrongHead[0] = 0x01;
  std::string wrongRecord = good;
  wrongRecord[17] = 0x07;
  std::string longer = good;
  // The low group becomes 0x59 instead of 0x51, so the prefix claims 217 bytes while only 210
  // follow it, the end byte included.
  longer[22] = static_cast<char>(0xD9);  // eight bytes more than there is
  std::string wrongEnd = good;
  wrongEnd.back() = 0x0C;
  // Cases go from the outside in: truncated or altered framing first, then well-framed text that
  // is not an object, then known keys with unusable values. Even 1.0 and 1e3 are refused, though
  // they equal whole numbers, and 2147483648 is one past the 32-bit maximum.
  const std::string cases[] = {
      "",
      good.substr(0, 10),
      good.substr(0, 22),
      Head() + "\xD1",                  // length cut short
      Head() + "\xFF\xFF\xFF\xFF\x7F",  // length beyond 31 bits
      Head() + "\x80\x80\x80\x80\x80\x01",
      wrongHead,
      wrongRecord,
      longer,
      good.substr(0, good.size() - 1),  // no end record
      good.substr(0, good.size() - 5),
      wrongEnd,
      Stream(""),
      Stream("{\"SaveDataValue\":[1,2"),
      Stream("[9,9,1]"),
      Stream("42"),
      Stream("null"),
      Stream("\"SaveDataValue\""),
      Stream("{\"SaveDataValue\":[1,2.5]}"),
      Stream("{\"SaveDataValue\":[1,1.0]}"),
      Stream("{\"SaveDataValue\":[1e3]}"),
      Stream("{\"SaveDataValue\":[\"1\"]}"),
      Stream("{\"SaveDataValue\":[true]}"),
      Stream("{\"SaveDataValue\":[null]}"),
      Stream("{\"SaveDataValue\":[[1]]}"),
      Stream("{\"SaveDataValue\":[2147483648]}"),
      Stream("{\"SaveDataValue\":[-2147483649]}"),
      Stream("{\"SaveDataValue\":[18446744073709551616]}"),
      Stream("{\"SaveDataValue\":null}"),
      Stream("{\"SaveDataValue\":{}}"),
      Stream("{\"SaveDataValue\":7}"),
      Stream("{\"SaveSkillBuff\":[0,-0.5]}"),
      Stream("{\"Difficulty\":1.5}"),
      Stream("{\"Difficulty\":\"0\"}"),
      Stream("{\"Difficulty\":[0]}"),
      Stream("{\"Other\":\"\xFF\xFE\"}"),  // not UTF-8
      Stream("{} x"),
  };
  // The failure message gives the index because many of the cases contain bytes that do not print.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto r = DecodeSaveData(cases[i]);
    EXPECT_FALSE(r.ok()) << "case " << i;
  }
}

TEST(SaveFile, DamagedSecondFilesAreErrors) {
  // 4294967296 is 2 to the 32nd and would turn into 0 if it were cut to 32 bits, so the range has
  // to be checked before narrowing.
  const std::string cases[] = {
      "",
      Stream("{\"InfTower1\":[0,0.5],\"Ad\":10}"),
      Stream("{\"InfTower1\":\"0,0\",\"Ad\":10}"),
      Stream("{\"InfTower1\":[0,0],\"Ad\":true}"),
      Stream("{\"InfTower1\":[0,0],\"Ad\":4294967296}"),
      Stream("[0,0,10]"),
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_FALSE(DecodeSaveDataVer1(cases[i]).ok()) << "case " << i;
}

TEST(SaveFile, GapsAreFilledFromANewGame) {
  const std::vector<int32_t> freshValues = NewGameSaveDataValue();
  const std::vector<int32_t> freshBuffs = NewGameSaveSkillBuff();
  struct Case {
    const char* name;
    std::string json;
    std::function<void(SaveData&)> expect;  // applied to a new game
  };
  std::vector<int32_t> long45(45, 2);
  std::string long45Json = "[";
  // Builds 45 twos, two more than the 43 slots of the main record.
  for (size_t i = 0; i < 45; ++i) long45Json += i ? ",2" : "2";
  long45Json += "]";
  const Case cases[] = {
      {"empty object", "{}", [](SaveData&) {}},
      {"no values",
       R"({"SaveSkillBuff":[0,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3],"Difficulty":0})",
       [](SaveData& d) { d.SaveSkillBuff.assign(32, 3), d.SaveSkillBuff[0] = 0; }},
      {"short values", R"({"SaveDataValue":[25,14,3,5,5]})",
       [](SaveData& d) {
         // Only slots 0 to 4 come from the file; slots 5 to 42 keep their new-game values.
         const int32_t head[] = {25, 14, 3, 5, 5};
         std::copy(std::begin(head), std::end(head), d.SaveDataValue.begin());
       }},
      {"empty values", R"({"SaveDataValue":[]})", [](SaveData&) {}},
      {"long values, the extra dropped", "{\"SaveDataValue\":" + long45Json + "}",
       [](SaveData& d) {
         d.SaveDataValue.assign(43, 2);   // loadout ids 2 are sound skills and buffs
         // The floor applies to an array of full length too: slot 33 holds 2 and is raised to 10.
         d.SaveDataValue[kExpSlot] = 10;  // experience 2 is below a new game's
       }},
      {"short buffs", R"({"SaveSkillBuff":[0,5]})", [](SaveData& d) { d.SaveSkillBuff[1] = 5; }},
      {"long buffs",
       R"({"SaveSkillBuff":[0,1,1,1,0,0,1,0,0,0,0,0,0,0,0,0,0,1,1,1,1,0,0,0,0,0,0,0,0,0,0,0,4,4]})",
       [](SaveData&) {}},
      {"equipped ids outside the catalogue",
       R"({"SaveDataValue":[9,9,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,10,32,0,31,-1,2147483647,-2147483648,99,100,0]})",
       [](SaveData& d) {
         // Each bad id falls back to the new-game id of its own slot: 32 becomes 1 in slot 34, -1
         // becomes 6 in slot 37, and the three panel slots return to 18, 19 and 18.
         d.SaveDataValue[kFirstSkillSlot + 1] = 0;   // 0 and 31 are the edges of the catalogue:
         d.SaveDataValue[kFirstSkillSlot + 2] = 31;  // kept; the rest take the new-game loadout
       }},
      {"experience below a new game's",
       R"({"SaveDataValue":[9,9,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,9,1,17,3,6,18,19,18,100,0]})",
       [](SaveData&) {}},
      {"skill levels below 0, read as not owned",
       R"({"SaveSkillBuff":[0,-1000,1,1,0,0,1,0,0,0,0,0,0,0,0,0,0,-1,1,-2147483648,1,0,0,0,0,0,0,0,0,0,0,12]})",
       [](SaveData& d) {
         // A negative level becomes 0 and not the new-game level, which is 1 for these three
         // skills.
         d.SaveSkillBuff[1] = d.SaveSkillBuff[17] = d.SaveSkillBuff[19] = 0;
         d.SaveSkillBuff[31] = 12;  // a boss skill taught again and again rises past 10: kept
       }},
      {"negative experience",
       R"({"SaveDataValue":[9,9,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,-40,1,17,3,6,18,19,18,100,0]})",
       [](SaveData&) {}},
  };
  for (const Case& c : cases) {
    const auto r = DecodeSaveData(Stream(c.json));
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
    SaveData expected = NewGameSaveData();
    c.expect(expected);
    EXPECT_EQ(r.record.SaveDataValue, expected.SaveDataValue) << c.name;
    EXPECT_EQ(r.record.SaveSkillBuff, expected.SaveSkillBuff) << c.name;
    EXPECT_EQ(r.record.Difficulty, 0) << c.name;
    // Even where the repaired record equals a new game, as with the surplus levels, the caller
    // must be able to tell that something was changed.
    EXPECT_FALSE(r.mends.empty()) << c.name;
  }
  // Experience exactly at a new game's, and a sound loadout, need no mending.
  const auto clean = DecodeSaveData(Stream(kNewGameMainJson));
  EXPECT_TRUE(clean.mends.empty());
}

TEST(SaveFile, SecondFileGapsAreFilled) {
  struct Case {
    std::string json;
    SaveDataVer1 expected;
  };
  // Tower values are padded with 0 or cut to two. An absent counter becomes 0, not the 10 that a
  // new second file starts with.
  const Case cases[] = {
      {R"({"Ad":12})", {{0, 0}, 12}},
      {R"({"InfTower1":[7],"Ad":3})", {{7, 0}, 3}},
      {R"({"InfTower1":[7,8,9],"Ad":3})", {{7, 8}, 3}},
      {R"({"InfTower1":[4,-1]})", {{4, -1}, 0}},  // an absent counter reads as 0
  };
  for (const Case& c : cases) {
    const auto r = DecodeSaveDataVer1(Stream(c.json));
    ASSERT_TRUE(r.ok()) << c.json << ": " << r.error;
    EXPECT_EQ(r.record, c.expected) << c.json;
  }
}

}  // namespace
}  // namespace mikiri
