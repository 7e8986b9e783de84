#include "data/SaveData.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace mikiri {

namespace {

using nlohmann::json;

// Serialization header (root id 1, no headers, version 1.0), then a string record with id 1.
constexpr unsigned char kStreamHead[] = {
    0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x01, 0x00, 0x00, 0x00,
};
constexpr size_t kStringRecordAt = 17;
constexpr size_t kLengthAt = sizeof(kStreamHead);
constexpr unsigned char kHeaderRecord = 0x00;
constexpr unsigned char kStringRecord = 0x06;
constexpr unsigned char kEndRecord = 0x0B;
constexpr size_t kMaxLengthBytes = 5;

void AppendArray(std::string& out, const std::vector<int32_t>& values) {
  out += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(values[i]);
  }
  out += ']';
}

// A JSON number that is a whole number within 32 bits; anything else is damage.
bool ReadInt(const json& v, int32_t& out) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
      return false;
    out = static_cast<int32_t>(i);
    return true;
  }
  return false;
}

// Reads an optional key. Returns false on damage; `present` says whether the key was there.
bool ReadIntField(const json& obj, const char* key, int32_t& out, bool& present,
                  std::string& error) {
  const auto it = obj.find(key);
  present = it != obj.end();
  if (!present) return true;
  if (!ReadInt(*it, out)) {
    error = fmt::format("\"{}\" is not a 32-bit whole number", key);
    return false;
  }
  return true;
}

bool ReadArrayField(const json& obj, const char* key, std::vector<int32_t>& out, bool& present,
                    std::string& error) {
  const auto it = obj.find(key);
  present = it != obj.end();
  if (!present) return true;
  if (!it->is_array()) {
    error = fmt::format("\"{}\" is not an array", key);
    return false;
  }
  out.clear();
  out.reserve(it->size());
  for (size_t i = 0; i < it->size(); ++i) {
    int32_t v = 0;
    if (!ReadInt((*it)[i], v)) {
      error = fmt::format("\"{}\"[{}] is not a 32-bit whole number", key, i);
      return false;
    }
    out.push_back(v);
  }
  return true;
}

// Other code indexes every slot directly, so a record always leaves here with exactly the
// slots the game knows: missing ones are taken from a new game, extra ones are dropped (a
// loop over the array must never run past the skill catalogue).
void FitArray(std::vector<int32_t>& values, bool present, const std::vector<int32_t>& fresh,
              const char* key, std::vector<std::string>& mends) {
  if (!present) {
    values = fresh;
    mends.push_back(fmt::format("\"{}\" missing: new-game values", key));
    return;
  }
  if (values.size() < fresh.size()) {
    mends.push_back(fmt::format("\"{}\" has {} of {} slots: the rest from a new game", key,
                                values.size(), fresh.size()));
    values.insert(values.end(), fresh.begin() + static_cast<std::ptrdiff_t>(values.size()),
                  fresh.end());
  } else if (values.size() > fresh.size()) {
    mends.push_back(
        fmt::format("\"{}\" has {} slots: kept the first {}", key, values.size(), fresh.size()));
    values.resize(fresh.size());
  }
}

// Parses the text into a JSON object; false (with an error) when it is not one.
bool ParseObject(std::string_view bytes, json& obj, std::string& error, size_t& trailing) {
  SaveText t = UnwrapSaveText(bytes);
  if (!t.error.empty()) {
    error = std::move(t.error);
    return false;
  }
  trailing = t.trailing;
  obj = json::parse(t.text, nullptr, /*allow_exceptions=*/false);
  if (obj.is_discarded()) {
    error = "the text is not valid JSON";
    return false;
  }
  if (!obj.is_object()) {
    error = "the text is not a JSON object";
    return false;
  }
  return true;
}

void NoteTrailing(size_t trailing, std::vector<std::string>& mends) {
  if (trailing)
    mends.push_back(fmt::format("{} bytes after the end of the stream ignored", trailing));
}

}  // namespace

std::vector<int32_t> NewGameSaveDataValue() {
  std::vector<int32_t> v(kSaveDataValueSlots, 1);  // every stage opens on difficulty 1
  v[kHighestClearedSlot] = 9;                      // the tutorial counts as cleared progress
  v[kStageSelectorSlot] = 9;                       // the next battle is the tutorial
  v[kDifficultySlot] = 1;
  v[kExpSlot] = kNewGameExp;
  const int32_t loadout[] = {1, 17, 3, 6, 18, 19, 18};
  static_assert(std::size(loadout) == kLastLoadoutSlot - kFirstLoadoutSlot + 1);
  for (size_t i = 0; i < std::size(loadout); ++i) v[kFirstLoadoutSlot + i] = loadout[i];
  v[kGoldSlot] = 100;
  v[kDaiaSlot] = 0;
  return v;
}

std::vector<int32_t> NewGameSaveSkillBuff() {
  std::vector<int32_t> v(kSaveSkillBuffSlots, 0);
  // Front and back slashes, charge slash, jump slash, guard, and the first three floor buffs.
  for (size_t id : {1, 2, 3, 6, 17, 18, 19, 20}) v[id] = 1;
  return v;
}

SaveData NewGameSaveData() {
  return {NewGameSaveDataValue(), NewGameSaveSkillBuff(), 0};
}

SaveDataVer1 NewGameSaveDataVer1() {
  return {std::vector<int32_t>(kInfTowerSlots, 0), kNewInstallAd};
}

std::string SaveDataJson(const SaveData& record) {
  std::string out = "{\"SaveDataValue\":";
  AppendArray(out, record.SaveDataValue);
  out += ",\"SaveSkillBuff\":";
  AppendArray(out, record.SaveSkillBuff);
  out += ",\"Difficulty\":";
  out += std::to_string(record.Difficulty);
  out += '}';
  return out;
}

std::string SaveDataVer1Json(const SaveDataVer1& record) {
  std::string out = "{\"InfTower1\":";
  AppendArray(out, record.InfTower1);
  out += ",\"Ad\":";
  out += std::to_string(record.Ad);
  out += '}';
  return out;
}

std::string WrapSaveText(std::string_view text) {
  std::string out(reinterpret_cast<const char*>(kStreamHead), sizeof(kStreamHead));
  // Length in 7-bit groups, low group first, high bit on every byte but the last.
  uint64_t n = text.size();
  do {
    auto b = static_cast<unsigned char>(n & 0x7F);
    n >>= 7;
    if (n) b |= 0x80;
    out += static_cast<char>(b);
  } while (n);
  out += text;
  out += static_cast<char>(kEndRecord);
  return out;
}

std::string EncodeSaveData(const SaveData& record) {
  return WrapSaveText(SaveDataJson(record));
}

std::string EncodeSaveDataVer1(const SaveDataVer1& record) {
  return WrapSaveText(SaveDataVer1Json(record));
}

SaveText UnwrapSaveText(std::string_view bytes) {
  SaveText r;
  const auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.empty()) {
    r.error = "the file is empty";
    return r;
  }
  if (at(0) != kHeaderRecord) {
    r.error = "not a serialization stream";
    return r;
  }
  if (bytes.size() <= kLengthAt) {
    r.error = "the stream header is cut short";
    return r;
  }
  // Ids and versions are not checked: only the record types and the length matter.
  if (at(kStringRecordAt) != kStringRecord) {
    r.error = "the stream holds no string";
    return r;
  }
  size_t pos = kLengthAt;
  uint64_t length = 0;
  for (size_t k = 0;; ++k) {
    if (k == kMaxLengthBytes) {
      r.error = "the text length is malformed";
      return r;
    }
    if (pos >= bytes.size()) {
      r.error = "the text length is cut short";
      return r;
    }
    const unsigned char b = at(pos++);
    length |= static_cast<uint64_t>(b & 0x7F) << (7 * k);
    if (!(b & 0x80)) break;
  }
  if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    r.error = "the text length is malformed";
    return r;
  }
  if (length > bytes.size() - pos) {
    r.error = "the text runs past the end of the file";
    return r;
  }
  r.text = std::string(bytes.substr(pos, length));
  pos += length;
  if (pos >= bytes.size() || at(pos) != kEndRecord) {
    r.text.clear();
    r.error = "the stream has no end record";
    return r;
  }
  // A reader of this format stops at the end record; what follows cannot change the record.
  r.trailing = bytes.size() - pos - 1;
  return r;
}

SaveReadResult<SaveData> DecodeSaveData(std::string_view bytes) {
  SaveReadResult<SaveData> r;
  json obj;
  size_t trailing = 0;
  if (!ParseObject(bytes, obj, r.error, trailing)) return r;

  SaveData& d = r.record;
  bool hasValues = false, hasBuffs = false, hasDifficulty = false;
  if (!ReadArrayField(obj, "SaveDataValue", d.SaveDataValue, hasValues, r.error) ||
      !ReadArrayField(obj, "SaveSkillBuff", d.SaveSkillBuff, hasBuffs, r.error) ||
      !ReadIntField(obj, "Difficulty", d.Difficulty, hasDifficulty, r.error)) {
    r.record = {};
    return r;
  }
  NoteTrailing(trailing, r.mends);

  const std::vector<int32_t> freshValues = NewGameSaveDataValue();
  FitArray(d.SaveDataValue, hasValues, freshValues, "SaveDataValue", r.mends);
  FitArray(d.SaveSkillBuff, hasBuffs, NewGameSaveSkillBuff(), "SaveSkillBuff", r.mends);

  // The loadout indexes the skill catalogue; an id outside it would read past its end.
  for (size_t slot = kFirstLoadoutSlot; slot <= kLastLoadoutSlot; ++slot) {
    const int32_t id = d.SaveDataValue[slot];
    if (id < 0 || id >= static_cast<int32_t>(kSaveSkillBuffSlots)) {
      d.SaveDataValue[slot] = freshValues[slot];
      r.mends.push_back(
          fmt::format("SaveDataValue[{}] = {} is no skill: now {}", slot, id, freshValues[slot]));
    }
  }
  // A level below 0 has no meaning (0 is "not owned"); the battle's factors would turn
  // against the player, a negative attack healing the monster so that no battle ends.
  for (size_t id = 0; id < d.SaveSkillBuff.size(); ++id) {
    if (d.SaveSkillBuff[id] < 0) {
      r.mends.push_back(fmt::format("SaveSkillBuff[{}] = {} is below 0: now 0 (not owned)", id,
                                    d.SaveSkillBuff[id]));
      d.SaveSkillBuff[id] = 0;
    }
  }
  // The level is a logarithm of the experience; below a new game's it has no meaning.
  if (d.SaveDataValue[kExpSlot] < kNewGameExp) {
    r.mends.push_back(
        fmt::format("experience {} raised to {}", d.SaveDataValue[kExpSlot], kNewGameExp));
    d.SaveDataValue[kExpSlot] = kNewGameExp;
  }
  return r;
}

SaveReadResult<SaveDataVer1> DecodeSaveDataVer1(std::string_view bytes) {
  SaveReadResult<SaveDataVer1> r;
  json obj;
  size_t trailing = 0;
  if (!ParseObject(bytes, obj, r.error, trailing)) return r;

  SaveDataVer1& d = r.record;
  bool hasTower = false, hasAd = false;
  if (!ReadArrayField(obj, "InfTower1", d.InfTower1, hasTower, r.error) ||
      !ReadIntField(obj, "Ad", d.Ad, hasAd, r.error)) {
    r.record = {};
    return r;
  }
  NoteTrailing(trailing, r.mends);
  FitArray(d.InfTower1, hasTower, std::vector<int32_t>(kInfTowerSlots, 0), "InfTower1", r.mends);
  return r;
}

}  // namespace mikiri
