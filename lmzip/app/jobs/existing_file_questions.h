// ExistingFileQuestions: while it lives, an extraction run asks about each file it would write over
// (Replace, Skip, Rename, or Cancel the run, each optionally for the rest of the run), as other
// desktop archivers do. It takes the component's OnStartUnZip (where a rename still chooses the
// place the entry is written) and OnPromptForOverwrite (the engine's own question when the file
// exists: it asks when the file appeared after OnStartUnZip, from an earlier entry of the same name
// or a name typed for a rename); the component's OverwriteMode must be Prompt. On destruction it
// gives the handlers back.
//
// The events come on the run's worker thread; the prompt is called on the GUI thread through the
// job (ZipJob::AskOnGuiThread), which waits for the answer. No widgets here: the window installs
// the prompt (a dialog).
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

#include "lmzip/engine/archive/lmunzip.h"

namespace lmzip::app {

class ZipJob;

struct ExistingFile {
  QString path;            // the file on disk that the entry would replace
  QString entryName;       // the entry's stored name
  quint64 entrySize = 0;   // uncompressed
  QDateTime entryTime;     // the entry's modification time
  QString suggestedName;   // a name free in the same folder ("name (2).ext")
  bool canRename = true;   // false when the place can no longer change (see above)
};

struct OverwriteAnswer {
  enum Kind { Replace, Skip, Rename, Cancel };
  Kind kind = Skip;
  QString newName;      // Rename: the new file name (no folder part)
  bool forAll = false;  // the same answer for the run's further existing files (Rename: each a free name)
};

using OverwritePrompt = std::function<OverwriteAnswer(const ExistingFile&)>;

class ExistingFileQuestions {
 public:
  ExistingFileQuestions(engine::TLMUnZip& zip, ZipJob& job, OverwritePrompt prompt);
  ~ExistingFileQuestions();
  ExistingFileQuestions(const ExistingFileQuestions&) = delete;
  ExistingFileQuestions& operator=(const ExistingFileQuestions&) = delete;

 private:
  // Worker thread.
  void BeforeEntry(int index, std::string& fname, bool& skip);
  bool MayReplace(int index, const std::string& fname);
  OverwriteAnswer Ask(int index, const QString& path, bool canRename);

  engine::TLMUnZip& zip;
  ZipJob& job;
  OverwritePrompt prompt;
  decltype(engine::TLMUnZip::OnStartUnZip) savedStartUnZip;
  decltype(engine::TLMUnZip::OnPromptForOverwrite) savedPromptForOverwrite;
  std::mutex lock;
  std::optional<OverwriteAnswer> forAll;  // the answer given "for all"
  std::set<int> replace;                  // entries the user let replace their file
  std::set<int> decided;                  // entries already answered (Skip: not asked twice)
};

}  // namespace lmzip::app
