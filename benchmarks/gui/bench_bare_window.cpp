// SPDX-License-Identifier: MIT
// tarvesko-bench-bare-window: the yardstick of the main window's start, a bare Qt program that
// shows one empty window of the main window's size. Run by tarvesko-gui-benchmark.
#include <QApplication>
#include <QWidget>

#include "benchmarks/gui/bench_child.h"

int main(int argc, char** argv) {
    using namespace tarvesko::bench;
    QApplication application(argc, argv);
    QWidget window;
    window.resize(549, 387);
    FirstPaint firstPaint(window);
    window.show();
    firstPaint.wait();
    settle(50);
    return 0;
}
