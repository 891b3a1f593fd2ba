// The archiver's message boxes: information, error and Yes/No questions, each with the program's
// title. Every box of the application goes through here, so that a test can answer them: with a
// script installed, no box is shown, the script sees each text and gives the answer of questions.
// GUI thread only.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lmzip::app {

enum class MessageKind { Information, Error, Question };

class AppMessages {
 public:
  static void Information(QWidget* parent, const QString& text);
  static void Error(QWidget* parent, const QString& text);
  // True for Yes.
  static bool Question(QWidget* parent, const QString& text);

  // Test hook: called instead of showing a box; the return value answers questions.
  using Script = std::function<bool(MessageKind kind, const QString& text)>;
  static void SetScript(Script script);
};

}  // namespace lmzip::app
