// Planning of a write run (see write_plan.h).
#include "lmzip/engine/archive/write/write_plan.h"

#include <strings.h>

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "lmzip/engine/archive/util/wildcard.h"
#include "lmzip/engine/platform/dos_time.h"

namespace lmzip::engine {

WritePlan planAdding(const TSortedZip& entries, const std::vector<SourceFile>& sources, TZipAction action,
                     const std::function<void(TUpdateAction, int)>& onUpdate) {
  WritePlan plan;
  std::unordered_map<std::string, std::deque<int>> byName;  // files not yet matched, in list order
  for (int j = 0; j < static_cast<int>(sources.size()); ++j) byName[sources[j].storedName].push_back(j);
  std::vector<bool> used(sources.size(), false);
  for (int i = 0; i < entries.Count(); ++i) {
    const TZipHeaderInfo& e = *entries.Items(i);
    auto it = byName.find(e.FullName());
    if (it == byName.end() || it->second.empty()) {
      plan.steps.push_back({PlanStep::Kind::Carry, i, -1});
      continue;
    }
    const int j = it->second.front();
    it->second.pop_front();
    used[j] = true;
    const SourceFile& s = sources[j];
    const uint32_t fileDate = s.info.kind == platform::FileKind::Missing ? 0 : platform::timeToDos(s.info.mtime);
    if (action == TZipAction::zaReplace || fileDate > e.DosDateTime) {
      if (onUpdate) onUpdate(TUpdateAction::Replace, i);
      plan.steps.push_back({PlanStep::Kind::Replace, i, j});
      ++plan.filesToWrite;
      if (s.kind != SourceKind::Directory) plan.bytesToWrite += s.info.size;
    } else {
      if (onUpdate) onUpdate(TUpdateAction::Keep, i);
      plan.steps.push_back({PlanStep::Kind::Carry, i, -1});
      plan.keptSources.push_back(j);
    }
  }
  for (int j = 0; j < static_cast<int>(sources.size()); ++j) {
    if (used[j]) continue;
    plan.steps.push_back({PlanStep::Kind::Add, -1, j});
    ++plan.filesToWrite;
    if (sources[j].kind != SourceKind::Directory) plan.bytesToWrite += sources[j].info.size;
  }
  return plan;
}

WritePlan planDeleting(const TSortedZip& entries, std::vector<std::string> items,
                       const std::function<bool(const std::string&)>& keep) {
  for (auto& item : items) std::replace(item.begin(), item.end(), '\\', '/');
  WritePlan plan;
  for (int i = 0; i < entries.Count(); ++i) {
    const TZipHeaderInfo& e = *entries.Items(i);
    const std::string name = e.FullName();
    bool chosen = e.Selected;
    for (auto it = items.begin(); !chosen && it != items.end(); ++it) {
      if (it->find_first_of("*?<") != std::string::npos) {
        chosen = wildcardMatch(*it, it->find('/') != std::string::npos ? name : e.Filename());
      } else if (strcasecmp(it->c_str(), name.c_str()) == 0) {
        chosen = true;
        items.erase(it);
        break;
      }
    }
    if (chosen && !(keep && keep(name))) {
      plan.steps.push_back({PlanStep::Kind::Delete, i, -1});
      ++plan.deletions;
    } else {
      plan.steps.push_back({PlanStep::Kind::Carry, i, -1});
    }
  }
  return plan;
}

}  // namespace lmzip::engine
