// The yardstick of the start-up benchmark: a Qt program that shows one empty main window, says so on its
// first line as the main program does, and closes.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.showMaximized();
  QTimer::singleShot(0, &window, [&window] {
    std::printf("main window shown\n");
    std::fflush(stdout);
    window.close();
  });
  return QApplication::exec();
}
