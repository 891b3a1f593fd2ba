// The GUI tests' main: one QApplication for every test, on the offscreen platform unless the
// caller chose another (the screenshots run on a real X server).
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName("lmzip");
  QApplication::setApplicationDisplayName("Lumora ZIP");
  QApplication::setOrganizationName("lumora");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
