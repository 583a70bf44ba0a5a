// SPDX-License-Identifier: MIT
// tarvesko-bench-bare-window: the yardstick of the main window's start, a bare Qt program that
// shows one empty window of the main window's size; with "text", one label in it, which loads
// the fonts as any window with text must. Run by tarvesko-gui-benchmark.
//   Usage: tarvesko-bench-bare-window RUNS [text]
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "benchmarks/gui/bench_child.h"

int main(int argc, char** argv) {
    using namespace tarvesko::bench;
    QApplication application(argc, argv);
    QWidget window;
    window.resize(549, 387);
    if (argc >= 3 && std::strcmp(argv[2], "text") == 0)
        (new QLabel(QStringLiteral("Расчет выделений ЗВ при окраске и сушке"), &window))
            ->move(24, 16);
    FirstPaint firstPaint(window);
    window.show();
    firstPaint.wait();
    settle(50);
    return 0;
}
