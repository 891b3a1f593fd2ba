// lmzip-cli sfx's settings: property names, values, and the settings file (see sfx_settings.h).
#include "lmzip/cli/sfx_settings.h"

#include <strings.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace lmzip::cli {

using namespace lmzip::engine;

namespace {

// A settings file is small: its texts fit the block, escaped at most twice over.
constexpr size_t kMaxSettingsFile = 4 * kSFXConfigMaxSize;

bool equalNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Reads the bytes unchanged, so a line break at the end of the file stays part of the data. The
// limit is tested after reading, which lets the message give the actual size.
bool readWholeFile(const std::string& path, size_t limit, std::string& data, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  if (data.size() > limit) {
    error = path + ": " + std::to_string(data.size()) + " bytes, more than the " + std::to_string(limit) + " that fit";
    return false;
  }
  return true;
}

std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only these two pairs are escapes; another backslash, also one at the very end, is kept as it
    // is. The ++i below consumes the second character, so a doubled backslash followed by n gives
    // a backslash and an n, not a line break. A path such as C:\new therefore has to be written
    // C:\\new.
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
      out += text[++i] == 'n' ? '\n' : '\\';
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string trimmed(const std::string& s) {
  // The carriage return is in the set so that files with CRLF line ends work: getline leaves it at
  // the end of the line.
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace

bool applySfxSetting(TSFXConfig& c, const std::string& name, const std::string& value, std::string& error) {
  // "InfoText@" reads the file and calls this function again as "InfoText" with the contents as
  // value. The property's own limit is then checked in that second call. The contents are not
  // unescaped.
  if (!name.empty() && name.back() == '@') {
    std::string text;
    if (!readWholeFile(value, kSFXConfigMaxInfoText, text, error)) return false;
    return applySfxSetting(c, name.substr(0, name.size() - 1), text, error);
  }
  // Each row ties a property name to its member and its limit in bytes, so one loop serves all
  // text properties.
  const struct {
    const char* name;
    std::string TSFXConfig::*text;
    size_t max;
  } texts[] = {{"Caption", &TSFXConfig::Caption, kSFXConfigMaxShortText},
               {"DefaultPath", &TSFXConfig::DefaultPath, kSFXConfigMaxShortText},
               {"CmdLine", &TSFXConfig::CmdLine, kSFXConfigMaxShortText},
               {"InfoTitle", &TSFXConfig::InfoTitle, kSFXConfigMaxShortText},
               {"InfoText", &TSFXConfig::InfoText, kSFXConfigMaxInfoText}};
  for (const auto& t : texts) {
    if (!equalNoCase(name, t.name)) continue;
    // A text that is too long is refused, not cut, and the member keeps its former value.
    if (value.size() > t.max) {
      error = std::string(t.name) + " is " + std::to_string(value.size()) + " bytes long; at most " +
              std::to_string(t.max) + " fit";
      return false;
    }
    c.*t.text = value;
    return true;
  }
  const struct {
    const char* name;
    bool TSFXConfig::*flag;
  } flags[] = {{"AutoExtract", &TSFXConfig::AutoExtract},
               {"UserCanChooseFiles", &TSFXConfig::UserCanChooseFiles},
               {"UserCanChangeOverwrite", &TSFXConfig::UserCanChangeOverwrite},
               {"UserCanDisableCmdLine", &TSFXConfig::UserCanDisableCmdLine}};
  for (const auto& f : flags) {
    if (!equalNoCase(name, f.name)) continue;
    // Both words are tested so that a misspelt value is an error instead of counting as false.
    const bool yes = equalNoCase(value, "1") || equalNoCase(value, "true") || equalNoCase(value, "yes");
    const bool no = equalNoCase(value, "0") || equalNoCase(value, "false") || equalNoCase(value, "no");
    if (!yes && !no) {
      error = std::string(f.name) + " takes 1 or 0, not '" + value + "'";
      return false;
    }
    c.*f.flag = yes;
    return true;
  }
  if (equalNoCase(name, "OverwriteMode")) {
    // Each mode is accepted in a short form and under its enumerator's name: "always" and
    // "omAlways" set the same mode.
    const struct {
      const char* short_;
      const char* full;
      TsfxOverwriteMode mode;
    } modes[] = {{"prompt", "omPrompt", TsfxOverwriteMode::omPrompt},
                 {"always", "omAlways", TsfxOverwriteMode::omAlways},
                 {"never", "omNever", TsfxOverwriteMode::omNever}};
    for (const auto& m : modes) {
      if (equalNoCase(value, m.short_) || equalNoCase(value, m.full)) {
        c.OverwriteMode = m.mode;
        return true;
      }
    }
    error = "unknown overwrite mode '" + value + "' (prompt, always, never)";
    return false;
  }
  error = "unknown setting '" + name + "'";
  return false;
}

// Settings are applied on top of what config already holds. Text lines take effect one by one, so
// after an error the earlier lines remain applied; Cli::sfx then stops without using config. It
// applies the command-line options after this call, so they override the file.
bool readSfxConfigFile(const std::string& path, TSFXConfig& config, std::string& error) {
  std::string data;
  if (!readWholeFile(path, kMaxSettingsFile, data, error)) return false;
  // A file shorter than three bytes compares unequal and is read as text; an empty one succeeds
  // and changes nothing.
  if (data.compare(0, 3, "MPU") == 0) {
    std::string problem;
    if (DecodeSFXConfig(reinterpret_cast<const uint8_t*>(data.data()), data.size(), config, problem)) return true;
    error = path + ": the configuration block is damaged: " + problem;
    return false;
  }
  std::istringstream lines(data);
  std::string line;
  // Blank and comment lines are counted too, so the number in a message is the line's position in
  // the file.
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string text = trimmed(line);
    // Only a "#" that starts the trimmed line makes a comment; a later one belongs to the value.
    if (text.empty() || text[0] == '#') continue;
    // The first "=" separates name and value, so "CmdLine=setup.exe /D=x" gives CmdLine the value
    // "setup.exe /D=x".
    const size_t eq = text.find('=');
    std::string problem;
    if (eq == std::string::npos) {
      problem = "expected Name=Value";
    } else if (applySfxSetting(config, trimmed(text.substr(0, eq)), unescape(trimmed(text.substr(eq + 1))), problem)) {
      continue;
    }
    // The result reads like "settings.txt:4: expected Name=Value"; reading stops at the first bad
    // line.
    error = path + ":" + std::to_string(number) + ": " + problem;
    return false;
  }
  return true;
}

}  // namespace lmzip::cli
