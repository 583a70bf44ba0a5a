// SPDX-License-Identifier: MIT
#include "ui/report_window/report_paper.h"

#include <QString>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include "report/report_sink.h"
#include "ui/common/qt_text.h"

namespace tarvesko {
namespace {

// Runs in a world of its own, apart from the page (whose scripts are off anyway). The writer
// opens the window's block with the one cell of its background and lets it run to the end of
// the report's outer table: that cell's row and every row after it are marked. Marked again at
// each print, the same rows: the page may have been loaded afresh in between.
constexpr char16_t kScript[] =
    uR"((function (background, attribute) {
  if (!document.getElementById(attribute)) {
    const style = document.createElement('style');
    style.id = attribute;
    style.textContent = '@media print { [' + attribute + '] { display: none !important; } }';
    (document.head || document.documentElement).appendChild(style);
  }
  for (const cell of document.querySelectorAll('td[bgcolor]')) {
    if (cell.getAttribute('bgcolor').trim().toUpperCase() !== background) continue;
    for (let row = cell.closest('tr'); row; row = row.nextElementSibling)
      row.setAttribute(attribute, '');
  }
  return document.querySelectorAll('[' + attribute + ']').length;
})('%1', '%2'))";

}  // namespace

void hideScreenOnlyOnPaper(QWebEnginePage& page, std::function<void(int)> done) {
    const QString script = QString::fromUtf16(kScript).arg(
        qtText(report::kScreenOnlyBackground).toUpper(), QString::fromLatin1(kScreenOnlyAttribute));
    page.runJavaScript(script, QWebEngineScript::ApplicationWorld,
                       [done = std::move(done)](const QVariant& rows) { done(rows.toInt()); });
}

}  // namespace tarvesko
