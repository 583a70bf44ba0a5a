// SPDX-License-Identifier: MIT
#include "ui/report_window/report_plain_text.h"

#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace tarvesko {
namespace {

// Runs in a world of its own, apart from the page (whose scripts are off anyway). The marks are
// put into the raised and lowered runs, the browser's text is taken, and the marks are gone again
// before anything is drawn: the page never shows them, and its markup is left as it was.
constexpr char16_t kScript[] =
    uR"((function (selectionOnly, superscript, subscript) {
  const body = document.body;
  if (!body) return '';
  const selection = window.getSelection();
  const range = selection.rangeCount ? selection.getRangeAt(0) : null;
  if (selectionOnly && (!range || range.collapsed)) return '';
  const marks = [];
  for (const run of body.querySelectorAll('sup, sub')) {
    if (selectionOnly && !range.intersectsNode(run)) continue;
    const mark = document.createTextNode(run.localName === 'sup' ? superscript : subscript);
    run.insertBefore(mark, run.firstChild);
    marks.push(mark);
  }
  try {
    return selectionOnly ? selection.toString() : body.innerText;
  } finally {
    for (const mark of marks) mark.remove();
  }
})(%1, '%2', '%3'))";

}  // namespace

void reportPlainText(QWebEnginePage& page, TextScope scope,
                     std::function<void(const QString&)> done) {
    const QString script =
        QString::fromUtf16(kScript)
            .arg(scope == TextScope::Selection ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(QChar(kSuperscriptMark))
            .arg(QChar(kSubscriptMark));
    page.runJavaScript(script, QWebEngineScript::ApplicationWorld,
                       [done = std::move(done)](const QVariant& text) { done(text.toString()); });
}

}  // namespace tarvesko
