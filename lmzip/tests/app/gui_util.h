// Helpers of the GUI tests: a private home (settings, XDG folders, files) per test, a recorder
// that answers the application's message boxes, a way to act on the next modal dialog, and small
// archives made with Python's zipfile or the engine.
#pragma once

#include <gtest/gtest.h>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lmzip/app/app_messages.h"
#include "lmzip/app/lmz_settings.h"
#include "lmzip/app/main_window.h"
#include "lmzip/engine/archive/lmzip.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace lmzip::app::test {

struct Message {
  MessageKind kind;
  QString text;
};

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A path inside the test's folder; Write creates the file (and its folders).
  QString Path(const QString& relative) const { return home.path() + "/" + relative; }
  void Write(const QString& relative, const QByteArray& data) const;
  // Makes an archive with Python's zipfile from a script body that has `z` open for writing.
  QString MakeZipWithPython(const QString& name, const QString& body) const;
  // A window on a fresh settings object (loaded from this test's store), not yet shown.
  std::unique_ptr<TFormMainZip> NewWindow(const QStringList& args = {});
  // Adds `files` to `archive` with the engine: full paths, or with `rootDir` patterns below it
  // stored relative to it. Returns the number added.
  static int ZipWithEngine(const QString& archive, const QStringList& files, const QString& rootDir = {},
                           const QString& password = {});
  // A file's bytes (empty when it cannot be read).
  static QByteArray ReadAll(const QString& path);
  // The text of the last message box shown (empty when none was).
  QString LastMessage() const { return messages.empty() ? QString() : messages.back().text; }
  // The names (full stored paths) of an archive's entries, read by the engine.
  static QStringList EntryNames(const QString& archive);
  // Row texts of the window's list, by row as shown.
  static QStringList Column(const TFormMainZip& window, int column);
  static int RowCount(const TFormMainZip& window);
  // Adds the row shown at `row` to the selection, as a Ctrl+click does.
  static void SelectRow(const TFormMainZip& window, int row);
  // The file names of the selected rows, sorted.
  static QStringList SelectedNames(const TFormMainZip& window);
  // Runs the event loop until `done` or a generous limit (a failure then).
  static void WaitUntil(const std::function<bool()>& done, int limitMs = 20000);

  QTemporaryDir home;
  // The windows NewWindow makes show the folder view instead of the flat list.
  bool folderView = false;
  std::unique_ptr<TLMZSettings> settings;
  std::vector<Message> messages;
  // Answers of the next questions, in order; Yes when empty.
  std::vector<bool> answers;
  // What the next file dialogs return, in order (an empty list = cancelled).
  std::vector<QStringList> chosenFiles;
};

// Calls `action` with the next modal dialog once it is shown (from a timer: the caller then opens
// the dialog). Chains may be built by calling WhenModal inside `action`.
void WhenModal(std::function<void(QWidget*)> action);
// Clicks the button named `name` inside `dialog`.
void Click(QWidget* dialog, const char* name);

}  // namespace lmzip::app::test
