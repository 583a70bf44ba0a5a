// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tarvesko {

// The core speaks UTF-8; the windows speak QString.
inline QString qtText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

inline std::string utf8Text(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace tarvesko
