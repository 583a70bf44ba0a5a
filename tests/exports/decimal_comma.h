// SPDX-License-Identifier: MIT
#pragma once

// The C library's locale a Qt program has in Russia: QApplication sets it from the environment,
// and its decimal separator is a comma. The machine need not have the locale; ctest builds one
// under LOCPATH for the suites' ".ru_RU" runs, and elsewhere these tests are skipped.

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace tarvesko::testsupport {

inline constexpr const char* kDecimalCommaLocale = "ru_RU.UTF-8";

class DecimalCommaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* before = std::setlocale(LC_ALL, nullptr);
        previous_ = before ? before : "C";
        if (!std::setlocale(LC_ALL, kDecimalCommaLocale))
            GTEST_SKIP() << "no " << kDecimalCommaLocale << " locale here";
        changed_ = true;
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override {
        if (changed_) std::setlocale(LC_ALL, previous_.c_str());
    }

  private:
    std::string previous_;
    bool changed_ = false;
};

}  // namespace tarvesko::testsupport
