// SPDX-License-Identifier: MIT
// tarvesko-gui-benchmark: how long the windows take and how much memory they hold.
//   start  - from starting the process to the main window's first paint (measured by the parent,
//            so loading the libraries counts);
//   first  - from the click to the report loaded in the report window, first run (creates the
//            window and starts the browser);
//   later  - the same for the runs after it (window reused);
//   and the peak resident memory of the program at each stage and of the browser's helper
//   processes at the end. Run it under a real X server (xvfb-run -a) or offscreen.
//   With a number of materials, each process starts with a user's materials file of that many
//   entries (made-up test data), to see what loading it adds to the start.
//   Usage: tarvesko-gui-benchmark [processes=5] [later runs per process=10] [materials=0]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/footer_settings.h"
#include "app/settings.h"
#include "benchmarks/gui/gui_driver.h"
#include "calc/material_catalogue.h"
#include "calc/material_file.h"
#include "report/file_replace.h"
#include "report/report_writer.h"
#include "ui/common/application_setup.h"

extern char** environ;

namespace {

using namespace tarvesko;

// Peak resident set of a process in KiB, from /proc.
long peakKiB(const QString& pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The browser's helper processes are started by the program; their peaks add to its own.
long helperPeaksKiB() {
    long sum = 0;
    const QString self = QString::number(::getpid());
    std::vector<QString> parents{self};
    for (std::size_t i = 0; i < parents.size(); ++i) {
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly)) continue;
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1] == parents[i].toLatin1()) {
                parents.push_back(pid);
                sum += peakKiB(pid);
            }
        }
    }
    return sum;
}

// One process: prints "shown", then "first <ns>", "later <ns>"..., "memory <shown> <first>
// <end> <helpers>" (KiB), each on its own line as soon as it is known.
int measureOnce(int argc, char** argv, int laterRuns, const std::string& materials) {
    prepareBeforeApplication();
    QApplication application(argc, argv);
    installRussianTranslations(application);
    QTemporaryDir folder;
    Form1 form(
        reportingRunSetup('.', folder.filePath("tarvesko.htm").toStdString(), footerFromSettings()),
        materials);
    struct FirstPaint : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && !seen) {
                seen = true;
                std::printf("shown\n");
                std::fflush(stdout);
                QTimer::singleShot(0, qApp, [] { qApp->exit(0); });
            }
            return false;
        }
    } firstPaint;
    form.installEventFilter(&firstPaint);
    form.show();
    application.exec();
    const long shownKiB = peakKiB(QStringLiteral("self"));
    gui::chooseExample(form);
    std::printf("first %lld\n", static_cast<long long>(gui::clickAndWaitForReport(form)));
    const long firstKiB = peakKiB(QStringLiteral("self"));
    for (int i = 0; i < laterRuns; ++i)
        std::printf("later %lld\n", static_cast<long long>(gui::clickAndWaitForReport(form)));
    std::printf("memory %ld %ld %ld %ld\n", shownKiB, firstKiB, peakKiB(QStringLiteral("self")),
                helperPeaksKiB());
    std::fflush(stdout);
    return 0;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A user's file of `count` entries: half of them fill catalogue brands without data, half add
// brands of their own; made-up values.
std::string writeMaterials(const QTemporaryDir& folder, int count) {
    if (count <= 0) return {};
    std::vector<MaterialEntry> entries;
    std::vector<std::string_view> empty;
    for (std::string_view brand : MaterialCatalogue::brandList())
        if (!MaterialCatalogue::find(brand).hasReferenceData &&
            std::find(empty.begin(), empty.end(), brand) == empty.end())
            empty.push_back(brand);
    for (int i = 0; i < count; ++i) {
        MaterialEntry e;
        const bool fill = i < count / 2 && std::size_t(i) < empty.size();
        e.brand = fill ? std::string(empty[std::size_t(i)]) : "Тестовая эмаль " + std::to_string(i);
        e.kind = fill ? MaterialCatalogue::find(e.brand).kind : MaterialKind::Enamel;
        e.volatileShare = e.kind == MaterialKind::Thinner ? 100 : 40 + i % 50;
        e.content[std::size_t(i) % kVolatileCount] = 60;
        e.content[std::size_t(i + 5) % kVolatileCount] = 35.5;
        e.source = "Тестовые данные: паспорт безопасности № " + std::to_string(i) + ", разд. 3";
        entries.push_back(std::move(e));
    }
    const std::string path = folder.filePath("materials.csv").toStdString();
    if (!replaceFileContents(path, userMaterialFileText(entries))) return {};
    return path;
}

int measureMany(const char* self, int processes, int laterRuns, int materialsCount) {
    QTemporaryDir folder;
    const std::string materials = writeMaterials(folder, materialsCount);
    std::vector<double> start, first, later, shownMiB, firstMiB, endMiB, helpersMiB;
    for (int p = 0; p < processes; ++p) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return 1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        const std::string runs = std::to_string(laterRuns);
        char* childArgs[] = {const_cast<char*>(self), const_cast<char*>("--once"),
                             const_cast<char*>(runs.c_str()), const_cast<char*>(materials.c_str()),
                             nullptr};
        const auto spawned = std::chrono::steady_clock::now();
        pid_t child = 0;
        if (posix_spawn(&child, self, &actions, nullptr, childArgs, environ) != 0) return 1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        FILE* out = ::fdopen(pipeEnds[0], "r");
        char line[256];
        while (std::fgets(line, sizeof line, out)) {
            long long ns = 0;
            long a = 0, b = 0, c = 0, d = 0;
            if (std::strncmp(line, "shown", 5) == 0) {
                start.push_back(std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - spawned)
                                    .count());
            } else if (std::sscanf(line, "first %lld", &ns) == 1) {
                first.push_back(ns / 1e6);
            } else if (std::sscanf(line, "later %lld", &ns) == 1) {
                later.push_back(ns / 1e6);
            } else if (std::sscanf(line, "memory %ld %ld %ld %ld", &a, &b, &c, &d) == 4) {
                shownMiB.push_back(a / 1024.0);
                firstMiB.push_back(b / 1024.0);
                endMiB.push_back(c / 1024.0);
                helpersMiB.push_back(d / 1024.0);
            }
        }
        std::fclose(out);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    std::printf("%d processes, %d later runs each, %d entries of the user's; medians\n", processes,
                laterRuns, materials.empty() ? 0 : materialsCount);
    std::printf("start to main window shown      %8.1f ms   peak memory %6.1f MiB\n", median(start),
                median(shownMiB));
    std::printf("click to report loaded, first   %8.1f ms   peak memory %6.1f MiB\n", median(first),
                median(firstMiB));
    std::printf("click to report loaded, later   %8.1f ms   peak memory %6.1f MiB\n", median(later),
                median(endMiB));
    std::printf("browser helper processes, sum of their peaks          %6.1f MiB\n",
                median(helpersMiB));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--once") == 0)
        return measureOnce(argc, argv, argc >= 3 ? std::atoi(argv[2]) : 10,
                           argc >= 4 ? argv[3] : "");
    const int processes = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5;
    const int laterRuns = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 10;
    const int materials = argc >= 4 ? std::max(0, std::atoi(argv[3])) : 0;
    return measureMany("/proc/self/exe", processes, laterRuns, materials);
}
