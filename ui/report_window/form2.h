// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

namespace tarvesko {

class ReportView;

// The report window: nothing but the browser, at a fixed place and size, showing the report file.
// Created centred, without owner; it deletes itself when the user closes it.
class Form2 : public QWidget {
    Q_OBJECT
  public:
    Form2();

    // Has the browser load the file afresh from disk; returns as soon as loading has begun.
    void navigate(const QString& path);

    ReportView* WebBrowser1 = nullptr;
};

}  // namespace tarvesko
