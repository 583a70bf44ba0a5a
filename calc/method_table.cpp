// SPDX-License-Identifier: MIT
#include "calc/method_table.h"

#include <string>

#include "calc/brand_look.h"

namespace tarvesko {
namespace {

// Keeps the application methods as a constant table and finds a row by its name, either exactly or
// in a folded spelling. Both look-ups return references to static storage, so a result stays
// valid, and a failed one shows by its empty name. In each row the last two shares add up to 100.
constexpr ApplicationMethod kMethods[] = {
    {"Пневматический", 30, 25, 75},
    {"Безвоздушный", 2.5, 23, 77},
    {"Гидроэлектростатический", 1, 25, 75},
    {"Пневмоэлектростатический", 3.5, 20, 80},
    {"Электростатический", 0.3, 50, 50},
    {"Горячее распыление", 20, 22, 78},
    {"Окунание", 0, 28, 72},
    {"Струйный облив", 0, 35, 65},
    {"Электроосаждение", 0, 10, 90},
    {"Покрытие лаком металлических изделий", 0, 60, 40},
    {"Покрытие лаком деревянных изделий", 0, 80, 20},
};

}  // namespace

std::span<const ApplicationMethod> MethodTable::rows() { return kMethods; }

const ApplicationMethod& findMethod(std::string_view name) {
    // Static, because the reference returned below must outlive the call.
    static constexpr ApplicationMethod kNone{};
    for (const ApplicationMethod& method : kMethods)
        if (method.name == name) return method;
    return kNone;
}

const ApplicationMethod& findMethodAsTyped(std::string_view name) {
    if (const ApplicationMethod& exact = findMethod(name); !exact.name.empty()) return exact;
    const std::string wanted = foldedWord(name);
    // If two names ever folded to the same word, the earlier row would win.
    for (const ApplicationMethod& method : kMethods)
        if (foldedWord(method.name) == wanted) return method;
    // No row has an empty name, so this yields the same empty method as a failed findMethod.
    return findMethod({});
}

}  // namespace tarvesko
