/*
 * Builds the bank of sound recipes and tunes from the JSON files of the sound folder.
 * LoadSoundBank collects and sorts the files, ReadSounds splits each into entries, and ReadRecipe
 * or ReadTune checks an entry's values through Entry before the bank takes it. Faults travel as
 * text: Entry keeps the first one of an entry, ReadSounds adds file and clip name, and
 * LoadSoundBank logs the lot at the end. A bad entry costs only itself, and a clip without a
 * recipe still gets the fallback blip.
 */
#include "platform/SoundBank.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/Log.h"

namespace mikiri {

namespace {

using Json = nlohmann::json;

// The message in WaveOf spells out these names by hand, so a new wave has to be added there too.
constexpr std::pair<std::string_view, Wave> kWaves[] = {
    {"sine", Wave::Sine},         {"square", Wave::Square}, {"saw", Wave::Saw},
    {"triangle", Wave::Triangle}, {"noise", Wave::Noise},
};

// Longest sound, and most notes in one voice of a tune: a typo cannot ask for minutes of
// samples.
constexpr double kMaxSeconds = 30;
constexpr size_t kMaxNotes = 1024;

// Reads the keys of one entry, remembering the first thing wrong with it.
class Entry {
 public:
  // Runs before any value is read, so a misspelt "secnds" is reported as an unknown key and not as
  // a missing "seconds". The list must include "name", although ReadSounds reads that one itself.
  Entry(const Json& j, std::initializer_list<std::string_view> keys) : j_(j) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
        Fail(fmt::format("unknown key \"{}\"", it.key()));
  }

  // A number from `low` to `high`; `fallback` when the key is absent and optional.
  float Number(std::string_view key, double low, double high, std::optional<float> fallback) {
    auto it = j_.find(key);
    if (it == j_.end()) {
      if (!fallback) Fail(fmt::format("\"{}\" is missing", key));
      return fallback.value_or(0);
    }
    // Anything but a number turns into NaN, which fails both comparisons; the negated test below
    // therefore rejects it together with values out of range.
    const double v = it->is_number() ? it->get<double>() : std::nan("");
    if (!(v >= low && v <= high)) {
      Fail(fmt::format("\"{}\" must be a number from {} to {}", key, low, high));
      // Only a placeholder to let reading go on: the recorded problem keeps the entry out of the
      // bank.
      return fallback.value_or(0);
    }
    return static_cast<float>(v);
  }

  Wave WaveOf(std::string_view key, std::optional<Wave> fallback) {
    auto it = j_.find(key);
    if (it == j_.end()) {
      if (!fallback) Fail(fmt::format("\"{}\" is missing", key));
      return fallback.value_or(Wave::Sine);
    }
    // The match is exact, so "Sine" is refused.
    if (it->is_string())
      for (auto& [name, wave] : kWaves)
        if (it->get<std::string>() == name) return wave;
    Fail(fmt::format("\"{}\" must be one of sine, square, saw, triangle, noise", key));
    return Wave::Sine;
  }

  // MIDI notes, 0 a rest, -1 holding the note before.
  std::vector<int> Notes(std::string_view key, bool required) {
    std::vector<int> out;
    auto it = j_.find(key);
    if (it == j_.end()) {
      if (required) Fail(fmt::format("\"{}\" is missing", key));
      return out;
    }
    const auto bad = [&] {
      Fail(fmt::format("\"{}\" must be a list of up to {} notes, each -1 to 127", key, kMaxNotes));
    };
    // An empty list is an error only for a required key; an optional one may be empty or absent.
    if (!it->is_array() || it->size() > kMaxNotes || (required && it->empty())) {
      bad();
      return out;
    }
    for (const Json& n : *it) {
      // The range is tested in 64 bits before narrowing: 4294967356 is refused, where a 32-bit int
      // would have cut it to 60. A note written 60.0 is refused as well, since it parses as a
      // float.
      if (!n.is_number_integer() || n.get<int64_t>() < -1 || n.get<int64_t>() > 127) {
        bad();
        return {};
      }
      out.push_back(n.get<int>());
    }
    return out;
  }

  const std::string& problem() const { return problem_; }

 private:
  void Fail(std::string why) {
    // Later faults are dropped, so each entry yields at most one message.
    if (problem_.empty()) problem_ = std::move(why);
  }

  // Held by reference: the parsed JSON must outlive this reader.
  const Json& j_;
  std::string problem_;
};

Recipe ReadRecipe(const Json& j, std::string& problem) {
  Entry e(j, {"name", "wave", "startHz", "endHz", "seconds", "attack", "decay", "sustain",
              "release", "noise", "volume"});
  // A default-made recipe supplies the fallbacks, so the defaults live only in the struct. "wave"
  // and "seconds" pass nullopt instead, which makes them required.
  const Recipe d;
  Recipe r;
  r.wave = e.WaveOf("wave", std::nullopt);
  r.startHz = e.Number("startHz", 0, 20000, d.startHz);
  r.endHz = e.Number("endHz", 0, 20000, d.endHz);
  r.seconds = e.Number("seconds", 0.001, kMaxSeconds, std::nullopt);
  r.envelope.attack = e.Number("attack", 0, kMaxSeconds, d.envelope.attack);
  r.envelope.decay = e.Number("decay", 0, kMaxSeconds, d.envelope.decay);
  r.envelope.sustain = e.Number("sustain", 0, 1, d.envelope.sustain);
  r.envelope.release = e.Number("release", 0, kMaxSeconds, d.envelope.release);
  r.noise = e.Number("noise", 0, 1, d.noise);
  r.volume = e.Number("volume", 0, 1, d.volume);
  problem = e.problem();
  return r;
}

Tune ReadTune(const Json& j, std::string& problem) {
  Entry e(j, {"name", "bpm", "lead", "bass", "melody", "bassLine", "volume"});
  const Tune d;
  Tune t;
  // The tempo and the melody have no default; a tune without either is left out.
  t.bpm = e.Number("bpm", 20, 400, std::nullopt);
  t.lead = e.WaveOf("lead", d.lead);
  t.bass = e.WaveOf("bass", d.bass);
  t.melody = e.Notes("melody", true);
  t.bassLine = e.Notes("bassLine", false);
  t.volume = e.Number("volume", 0, 1, d.volume);
  problem = e.problem();
  return t;
}

}  // namespace

const Recipe& SoundBank::Fallback() {
  // Built on first use and kept until the program ends, so the returned reference stays valid. Its
  // empty clip name can't clash with an entry, as Add refuses empty names.
  static const Recipe blip{"", Wave::Triangle, 660, 520, 0.12f, {0.003f, 0.03f, 0.6f, 0.06f},
                           0,  0.45f};
  return blip;
}

bool SoundBank::Add(Recipe recipe) {
  if (recipe.clip.empty() || Has(recipe.clip)) return false;
  recipes_.push_back(std::move(recipe));
  return true;
}

bool SoundBank::Add(Tune tune) {
  if (tune.clip.empty() || Has(tune.clip)) return false;
  tunes_.push_back(std::move(tune));
  return true;
}

const Recipe* SoundBank::FindRecipe(std::string_view clip) const {
  for (const Recipe& r : recipes_)
    if (r.clip == clip) return &r;
  return nullptr;
}

// Unlike TuneFor, which returns null for an unknown clip, this has an answer for any name.
const Recipe& SoundBank::RecipeFor(std::string_view clip) const {
  const Recipe* r = FindRecipe(clip);
  return r ? *r : Fallback();
}

const Tune* SoundBank::TuneFor(std::string_view clip) const {
  for (const Tune& t : tunes_)
    if (t.clip == clip) return &t;
  return nullptr;
}

std::vector<std::string> SoundBank::Names() const {
  std::vector<std::string> out;
  for (const Recipe& r : recipes_) out.push_back(r.clip);
  for (const Tune& t : tunes_) out.push_back(t.clip);
  return out;
}

void ReadSounds(std::string_view text, std::string_view file, SoundBank& bank,
                std::vector<std::string>& problems) {
  Json j;
  try {
    j = Json::parse(text);
  } catch (const Json::parse_error& e) {
    problems.push_back(fmt::format("{}: not JSON ({})", file, e.what()));
    return;
  }
  if (!j.is_object()) {
    problems.push_back(fmt::format("{}: must be an object with \"sounds\" and \"tunes\"", file));
    return;
  }
  // The library keeps object keys sorted by default, so "sounds" is read before "tunes" whatever
  // their order in the file.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const bool tunes = it.key() == "tunes";
    if (!tunes && it.key() != "sounds") {
      problems.push_back(
          fmt::format("{}: unknown key \"{}\" (only \"sounds\" and \"tunes\")", file, it.key()));
      continue;
    }
    if (!it->is_array()) {
      problems.push_back(fmt::format("{}: \"{}\" must be a list", file, it.key()));
      continue;
    }
    size_t index = 0;
    for (const Json& entry : *it) {
      // Counted before the checks, so messages number the entries from 1 and skipped ones still
      // count.
      ++index;
      auto name = entry.is_object() ? entry.find("name") : entry.end();
      if (!entry.is_object() || name == entry.end() || !name->is_string() ||
          name->get<std::string>().empty()) {
        problems.push_back(
            fmt::format("{}: entry {} of \"{}\" has no \"name\"", file, index, it.key()));
        continue;
      }
      const std::string clip = name->get<std::string>();
      std::string problem;
      bool added = false;
      if (tunes) {
        Tune t = ReadTune(entry, problem);
        t.clip = clip;
        // The bank is asked only when the entry has no fault, so a broken entry does not take up
        // its name and a later good one can still use it.
        added = problem.empty() && bank.Add(std::move(t));
      } else {
        Recipe r = ReadRecipe(entry, problem);
        r.clip = clip;
        added = problem.empty() && bank.Add(std::move(r));
      }
      // Add refuses only empty or taken names, and an empty one was turned away above.
      if (problem.empty() && !added) problem = "the name is already taken";
      if (!problem.empty())
        problems.push_back(fmt::format("{}: \"{}\" left out: {}", file, clip, problem));
    }
  }
}

SoundBank LoadSoundBank(const std::string& assetDir, Log& log) {
  namespace fs = std::filesystem;
  SoundBank bank;
  const fs::path dir = fs::path(assetDir) / kSoundFolder;
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    // A separate error code: a single entry whose type can't be read is passed over without ending
    // the walk through ec.
    std::error_code kind;
    if (it->path().extension() == ".json" && it->is_regular_file(kind)) files.push_back(it->path());
  }
  // This also covers a walk that fails midway; the files found until then are not read.
  if (ec) {
    log.Warn("sounds: no sound folder at {} ({}); every sound is a plain blip", dir.string(),
             ec.message());
    return bank;
  }
  // The first entry to claim a name keeps it, so a fixed file order makes the winner the same on
  // every system: "a.json" beats "b.json".
  std::sort(files.begin(), files.end());
  std::vector<std::string> problems;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file passes this test and is then reported by ReadSounds as not JSON.
    if (!in.is_open() || in.bad()) {
      problems.push_back(fmt::format("{}: cannot be read", file.filename().string()));
      continue;
    }
    ReadSounds(text, file.filename().string(), bank, problems);
  }
  for (const std::string& p : problems) log.Warn("sounds: {}", p);
  return bank;
}

}  // namespace mikiri
