// A masked edit field that shows "*" for each character, as the password dialogs ask.
#pragma once

#include <QLineEdit>

namespace lmzip::app {

QLineEdit* NewPasswordEdit(QWidget* parent, const char* objectName, int maxLength = 32767);

}  // namespace lmzip::app
