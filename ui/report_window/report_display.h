// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvesko {

// The report as the viewer shows it: the file's Windows-1251 bytes as text, with every run of
// letters set in the Symbol font turned into the Greek letters that font draws for them (the
// report writes δ as "d" in Symbol; few systems today map that font). The file is not touched.
QString displayHtml(const QByteArray& reportFile);

// The Greek letter the Symbol font draws for an ASCII letter; other characters come back as
// they are.
QChar greekOfSymbolLetter(QChar letter);

}  // namespace tarvesko
