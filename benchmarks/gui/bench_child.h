// SPDX-License-Identifier: MIT
#pragma once

// What the programs measured by tarvesko-gui-benchmark share: they print what they measure on
// standard output, one "word value..." line at a time, as soon as it is known.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace tarvesko::bench {

// A field of /proc/PID/status (VmHWM, VmRSS) or of /proc/PID/smaps_rollup (Pss), in KiB.
inline long procKiB(const QString& pid, const char* file, const char* field) {
    QFile status(QStringLiteral("/proc/%1/%2").arg(pid, QString::fromLatin1(file)));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    return 0;
}

inline long peakKiB(const QString& pid = QStringLiteral("self")) {
    return procKiB(pid, "status", "VmHWM");
}

// This process and every process it started, and they started (the report viewer, the
// browser's helper processes).
inline std::vector<QString> processTree() {
    std::vector<QString> tree{QString::number(::getpid())};
    const QStringList all = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const QString& pid : all) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly)) continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1] == tree[i].toLatin1()) tree.push_back(pid);
        }
    }
    return tree;
}

// The memory the whole tree holds now, each shared page counted once (proportional set sizes
// added up), and the sum of the processes' own peaks, which counts shared libraries once a
// process.
inline void printTreeMemory() {
    long pss = 0, peaks = 0;
    for (const QString& pid : processTree()) {
        pss += procKiB(pid, "smaps_rollup", "Pss");
        peaks += peakKiB(pid);
    }
    std::printf("total %ld %ld\n", pss, peaks);
    std::fflush(stdout);
}

inline void say(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::fflush(stdout);
}

inline void settle(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Says "shown" on the window's first paint, and then the program's peak memory so far; the
// driver takes the time of the line.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(QWidget& window) { window.installEventFilter(this); }
    bool seen() const { return seen_; }
    // Returns after the first paint.
    void wait() {
        while (!seen_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            watched->removeEventFilter(this);
            say("shown\n");
            // Once the painting is done.
            QTimer::singleShot(0, this, [] { say("start-memory %ld\n", peakKiB()); });
        }
        return false;
    }

  private:
    bool seen_ = false;
};

}  // namespace tarvesko::bench
