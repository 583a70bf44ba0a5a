// SPDX-License-Identifier: MIT
#pragma once

// The one wording of a file or folder the program could not make or write: "Не удалось " + what
// it could not do + " " + the path + " !!!" ("Не удалось записать файл PATH !!!", "Не удалось
// составить книгу Excel для файла PATH !!!"). Each caller names what it failed at; the frame is
// kept here, so that every such message reads alike and a path stands in it as given. Header
// only, on the ground floor, so that every floor above words it the same way.

#include <string>
#include <string_view>

namespace tarvesko {

inline std::string failureMessage(std::string_view what, std::string_view path) {
    std::string message = "Не удалось ";
    message.append(what).append(" ").append(path).append(" !!!");
    return message;
}

}  // namespace tarvesko
